#pragma once

struct sqlite3;

namespace db::oracle {

// A database folder stands for a server whose catalogue belongs to the system: the SYS schema
// (views, routines, roles, the server's clock) and DUAL. From this call on, the connection's
// statements may read them but not write them, nor change what the folder is made of
// (attaching files, defining objects, pragmas): such a statement does not compile, and its
// error reads as Oracle's ORA-01031. The tools that build a database write the catalogue on
// a connection of their own, without the dialect.
void restrictToOrdinarySession(sqlite3* connection);

// Oracle's wording of a statement the session has no right to run.
inline constexpr const char* insufficientPrivileges = "ORA-01031: insufficient privileges";

}  // namespace db::oracle

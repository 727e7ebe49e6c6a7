#pragma once

struct sqlite3;

namespace db::oracle {

struct ConnectionState;

// Registers Oracle's built-in functions that the translated SQL calls (oracle_to_char,
// oracle_substr, oracle_concat, ...). `state` is shared by them and freed with the connection.
void registerBuiltinFunctions(sqlite3* connection, ConnectionState* state);

}  // namespace db::oracle

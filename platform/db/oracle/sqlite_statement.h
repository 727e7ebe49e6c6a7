#pragma once

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace db::oracle {

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Compiles exactly one statement: whatever follows it, but blanks and a semicolon, is refused
// rather than left unrun or run. Raises DatabaseError with the engine's message.
StatementPtr prepareSingle(sqlite3* connection, const std::string& sql);

// Compiles and runs one statement to its end.
void runSingle(sqlite3* connection, const std::string& sql);

// Whether the folder has a catalogue table SYS.<table>.
bool hasCatalogueTable(sqlite3* connection, const std::string& table);

}  // namespace db::oracle

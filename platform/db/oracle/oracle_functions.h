#pragma once

struct sqlite3;

namespace db::oracle {

struct ConnectionState;

// Registers Oracle's built-in functions that the translated SQL calls (oracle_to_char,
// oracle_substr, oracle_concat, ...). `state` is shared by them and freed with the connection.
void registerBuiltinFunctions(sqlite3* connection, ConnectionState* state);

// UPPER and LOWER as the folder's indexes compute them (oracle_upper, oracle_lower): every
// connection that writes the indexed tables needs them, whatever dialect it speaks.
void registerIndexedFunctions(sqlite3* connection);

}  // namespace db::oracle

#pragma once

#include <string>

struct sqlite3;

namespace db::oracle {

// Whether the folder's catalogue names an object of `schema`: a view's text, or a server
// routine's name or body. False without a catalogue.
bool catalogueNamesSchema(sqlite3* connection, const std::string& schema);

}  // namespace db::oracle

#pragma once

#include <string>
#include <string_view>

namespace db::oracle {

// Words an error that SQLite reported the way Oracle words the same fault ("no such table"
// becomes "ORA-00942: table or view does not exist"); texts that already carry an Oracle code
// and faults Oracle has no wording for keep their text.
std::string oracleErrorText(std::string_view sqliteMessage);

}  // namespace db::oracle

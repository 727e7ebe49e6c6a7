#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/oracle/oracle_numbers.h"
#include "platform/db/sqlite_dialect.h"

namespace db::oracle {

// What the dialect's SQL functions know of the connection they run on. Owned by the
// connection: it is freed when SQLite drops the functions at close.
struct ConnectionState {
    std::string user;            // USER: the connection's user name in upper case
    double clockOffsetDays = 0;  // how far the server's clock runs ahead of this machine's
    int callDepth = 0;           // server routines under way, each inside the one before
    // The session's NLS_NUMERIC_CHARACTERS: the decimal mark, then the group mark.
    NumericCharacters numericCharacters;
    std::function<std::shared_ptr<const Translation>(std::string_view)> translate;
};

}  // namespace db::oracle

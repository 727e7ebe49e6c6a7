#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

// The parameter names (":name", ":1") that a statement refers to, each once, in the order of
// their first occurrence; names that differ only in case are one name. Text inside string
// literals, double-quoted identifiers and comments is not looked at, and ":=" is not a
// parameter.
std::vector<std::string> sqlParamNames(std::string_view sql);

// A statement whose parameter references are numbered instead ($1, $2, ...; every reference to
// a name gets the same number), with the names in number order.
struct NumberedParams {
    std::string sql;
    std::vector<std::string> names;
};
NumberedParams numberParams(std::string_view sql);

}  // namespace db

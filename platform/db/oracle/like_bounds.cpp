#include "platform/db/oracle/like_bounds.h"

namespace db::oracle {

std::string_view fixedStart(std::string_view pattern) {
    return pattern.substr(0, pattern.find_first_of("%_"));
}

std::optional<std::string> textAfterEveryExtension(std::string_view start) {
    std::string after(start);
    while (!after.empty() && static_cast<unsigned char>(after.back()) == 0xFF)
        after.pop_back();
    if (after.empty())
        return std::nullopt;
    after.back() = static_cast<char>(static_cast<unsigned char>(after.back()) + 1);
    return after;
}

}  // namespace db::oracle

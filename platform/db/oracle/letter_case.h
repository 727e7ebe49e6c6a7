#pragma once

#include <string>
#include <string_view>

namespace db::oracle {

// UPPER and LOWER as Oracle applies them: every letter changes case, accented ones too
// ("ção" gives "ÇÃO"). Text is UTF-8; bytes that are not valid UTF-8 are copied unchanged.
std::string toUpperText(std::string_view text);
std::string toLowerText(std::string_view text);

}  // namespace db::oracle

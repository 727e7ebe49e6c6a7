/*
 * Splits text into lines at any line break and joins lines back, ending each one with CR LF.
 */
#include "platform/db/text_lines.h"

namespace db {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty text gives no lines; "a\n" gives just {"a"}, since the loop ends at the text's end.
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // A CR directly followed by LF is one break: "a\r\nb" gives {"a","b"}, but "a\n\rb" gives
        // {"a","","b"}.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace db

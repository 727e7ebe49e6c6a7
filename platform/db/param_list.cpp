/*
 * Converts connection parameters between text lines and a ParamList, and looks up a value by name
 * by scanning the stored lines.
 */
#include "platform/db/param_list.h"

#include "platform/core/ascii_case.h"
#include "platform/db/text_lines.h"

namespace db {

ParamList ParamList::fromText(std::string_view text) {
    return ParamList(splitLines(text));
}

std::string ParamList::text() const {
    return joinLines(lines_);
}

// The name is everything before the first '=', so a value may itself hold '='; lines without '='
// are skipped.
std::optional<std::string> ParamList::value(std::string_view name) const {
    for (const std::string& line : lines_) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos &&
            core::equalsIgnoringAsciiCase(std::string_view(line).substr(0, eq), name)) {
            return line.substr(eq + 1);
        }
    }
    return std::nullopt;
}

}  // namespace db

/*
 * Parses a bracketed list of name="value" pairs into ordered pairs, and looks a value up by name.
 * Only spaces are skipped, before each name and after each value. Values cannot contain a double
 * quote.
 */
#include "platform/soap/attribute_text.h"

#include "platform/core/errors.h"

namespace soap {

namespace {

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

[[noreturn]] void malformed(std::string_view text) {
    throw core::Error("Malformed attribute text: " + std::string(text));
}

}  // namespace

Attributes parseAttributeText(std::string_view text) {
    Attributes result;
    // An empty text means no attributes, while "[]" is malformed because there is no pair inside.
    if (text.empty())
        return result;
    if (text.front() != '[' || text.back() != ']')
        malformed(text);
    const std::string_view body = text.substr(1, text.size() - 2);
    std::size_t pos = 0;
    while (true) {
        skipBlanks(body, pos);
        const std::size_t eq = body.find('=', pos);
        // The name is everything from the current position up to '=', so a space before '='
        // becomes part of the name.
        if (eq == std::string_view::npos || eq + 1 >= body.size() || body[eq + 1] != '"') {
            malformed(text);
        }
        const std::size_t close = body.find('"', eq + 2);
        if (close == std::string_view::npos)
            malformed(text);
        result.emplace_back(std::string(body.substr(pos, eq - pos)),
                            std::string(body.substr(eq + 2, close - eq - 2)));
        pos = close + 1;
        skipBlanks(body, pos);
        // A comma must follow each value unless it ends the list, so a trailing comma before ']'
        // is malformed.
        if (pos == body.size())
            return result;
        if (body[pos] != ',')
            malformed(text);
        ++pos;
    }
}

// Finds the first pair whose name matches exactly, with case counting. A missing name gives an
// empty string, the same as an empty value.
std::string attributeValue(const Attributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes) {
        if (key == name)
            return value;
    }
    return {};
}

}  // namespace soap

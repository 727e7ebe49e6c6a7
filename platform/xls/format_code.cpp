/*
 * Rewrites this system's number and date display formats as Excel format codes. CodeBuilder
 * collects the output, opening a double quote before the first literal character and closing it
 * before the next code character, so consecutive literals share one quoted run. numberFormatCode
 * splits a format at unquoted ';' and rewrites each section, regrouping its integer placeholders
 * when the section holds an unquoted comma. dateFormatCode maps the format letter by letter. Both
 * copy text in single or double quotes as literals.
 */
#include "platform/xls/format_code.h"

#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/core/format_settings.h"

namespace xls {
namespace {

constexpr std::string_view kPlainLiterals = "$-+/():!^&~{}<>= ";

// Builds a format code, gathering literal characters into one double-quoted run.
class CodeBuilder {
  public:
    void code(char c) {
        closeQuote();
        text_ += c;
    }
    void code(std::string_view s) {
        closeQuote();
        text_ += s;
    }
    void literal(char c) {
        // A double quote cannot sit inside a quoted run, so it closes any open run and is written
        // escaped.
        if (c == '"') {
            closeQuote();
            text_ += "\\\"";
            return;
        }
        if (!quoted_) {
            text_ += '"';
            quoted_ = true;
        }
        text_ += c;
    }
    std::string finish() {
        closeQuote();
        return std::move(text_);
    }

  private:
    void closeQuote() {
        if (quoted_) {
            text_ += '"';
            quoted_ = false;
        }
    }

    std::string text_;
    bool quoted_ = false;
};

// Splits at ';' outside quotes.
std::vector<std::string_view> sections(std::string_view format) {
    std::vector<std::string_view> out;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            // Only the character that opened the quote closes it, so a ' inside "..." stays text.
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last section is always added: no ';' gives one section, and a trailing ';' gives an
    // empty last one.
    out.push_back(format.substr(start));
    return out;
}

// Copies quoted text starting at `i` (the opening quote) as a literal; returns the index after
// the closing quote.
std::size_t copyQuoted(std::string_view format, std::size_t i, CodeBuilder& out) {
    const char quote = format[i++];
    while (i < format.size() && format[i] != quote) {
        out.literal(format[i++]);
    }
    // An unclosed quote runs to the end. The index returned is then one past the size, which still
    // ends the callers' loops.
    return i + 1;
}

bool groupsThousands(std::string_view section) {
    char quote = 0;
    for (char c : section) {
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ',') {
            return true;
        }
    }
    return false;
}

// Digit placeholders of the integer part, widened to at least four so that one group
// separator fits after the first: "0" -> "#,##0", "00000" -> "0,0000".
std::string groupedInteger(std::string placeholders) {
    if (placeholders.size() < 4) {
        placeholders.insert(0, 4 - placeholders.size(), '#');
    }
    placeholders.insert(1, 1, ',');
    return placeholders;
}

std::string numberSection(std::string_view section) {
    const bool grouped = groupsThousands(section);
    CodeBuilder out;
    bool integerDone = false;
    std::size_t i = 0;
    while (i < section.size()) {
        const char c = section[i];
        if (c == '\'' || c == '"') {
            i = copyQuoted(section, i, out);
        } else if ((c == '0' || c == '#') && !integerDone) {
            std::string placeholders;
            for (; i < section.size() &&
                   (section[i] == '0' || section[i] == '#' || section[i] == ',');
                 ++i) {
                if (section[i] != ',') {
                    placeholders += section[i];
                }
            }
            out.code(grouped ? groupedInteger(placeholders) : placeholders);
            integerDone = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            out.code(section.substr(i, 2));
            i += 2;
        } else if (c == ',') {
            ++i;
        } else if (c == '0' || c == '#' || c == '.' || c == '%') {
            // A '.' ends the integer part, so later placeholders are copied without grouping.
            integerDone = integerDone || c == '.';
            out.code(c);
            ++i;
        } else if (kPlainLiterals.find(c) != std::string_view::npos) {
            out.code(c);
            ++i;
        } else {
            // Any other character, letters included, goes into a quoted run: "Total:,0" gives the
            // quoted Total, then :#,##0.
            out.literal(c);
            ++i;
        }
    }
    return out.finish();
}

}  // namespace

std::string numberFormatCode(std::string_view displayFormat) {
    if (displayFormat.empty()) {
        return "General";
    }
    const std::vector<std::string_view> parts = sections(displayFormat);
    std::string code;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        code += k == 0 ? "" : ";";
        code += numberSection(parts[k]);
    }
    return code;
}

std::string dateFormatCode(std::string_view displayFormat) {
    if (displayFormat.empty()) {
        return dateFormatCode(core::formatSettings().shortDateFormat);
    }
    CodeBuilder out;
    std::size_t i = 0;
    while (i < displayFormat.size()) {
        const char c = displayFormat[i];
        const char lower = core::asciiLower(c);
        if (c == '\'' || c == '"') {
            i = copyQuoted(displayFormat, i, out);
        } else if (core::startsWithIgnoringAsciiCase(displayFormat.substr(i), "am/pm")) {
            out.code("AM/PM");
            i += 5;
        } else if (lower == 'n') {
            out.code('m');
            ++i;
        } else if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's') {
            // Lowercased, so "DD/MM/YYYY" gives "dd/mm/yyyy".
            out.code(lower);
            ++i;
        } else if (kPlainLiterals.find(c) != std::string_view::npos || c == '.' || c == ',') {
            out.code(c);
            ++i;
        } else {
            out.literal(c);
            ++i;
        }
    }
    return out.finish();
}

}  // namespace xls

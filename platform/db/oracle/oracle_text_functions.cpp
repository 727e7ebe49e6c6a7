/*
 * Gives SQLite scalar functions that reproduce Oracle's LPAD, RPAD, INITCAP, TRANSLATE and INSTR
 * on UTF-8 text, counting characters rather than bytes. Each function splits its text into a
 * vector of per-character byte slices with `characters`, works on positions in that vector, and
 * writes the result through resultText or sqlite3_result_int64. Each one answers NULL when one of
 * its arguments is NULL. registerTextFunctions binds every entry of the `functions` table to a
 * connection, once per name and argument count.
 */
#include "platform/db/oracle/oracle_text_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"
#include "platform/db/oracle/letter_case.h"
#include "platform/db/oracle/sqlite_values.h"

namespace db::oracle {
namespace {

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string_view> characters(std::string_view text) {
    // A character starts at a byte whose top two bits are not 10 and takes in the continuation
    // bytes (10xxxxxx) after it: "aé", bytes 61 C3 A9, gives "a" and then "é".
    std::vector<std::string_view> out;
    for (size_t i = 0; i < text.size();) {
        size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// Concatenates chars[from, to); callers keep `to` within chars.size().
std::string joined(const std::vector<std::string_view>& chars, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i)
        out += chars[i];
    return out;
}

// Looks at only the first argc arguments.
bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            return true;
    }
    return false;
}

// A count or a position: Oracle drops the decimals.
long long wholeArgument(sqlite3_value* v) {
    // Clamps to ±1e15 before the cast, so a huge or infinite value cannot overflow long long;
    // trunc goes toward zero, so 2.9 gives 2 and -2.9 gives -2.
    const double n = std::fmax(-1e15, std::fmin(1e15, numberArgument(v).toDouble()));
    return static_cast<long long>(std::trunc(n));
}

// LPAD and RPAD: the text cut or padded to `width` characters with the pad repeated.
void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    // A NULL text, width or pad gives NULL before anything else is read.
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const std::string text = oracleText(argv[0]);
        const long long width = wholeArgument(argv[1]);
        const std::string filler = argc > 2 ? oracleText(argv[2]) : " ";
        const std::vector<std::string_view> chars = characters(text);
        // A width below 1 or above 32767 gives NULL: LPAD('ab', 0) is NULL.
        if (width < 1 || width > 32767)
            return sqlite3_result_null(ctx);
        const auto wanted = static_cast<size_t>(width);
        // Text at least as wide is cut to its first `wanted` characters on either side:
        // RPAD('abcdef', 3) gives 'abc'.
        if (chars.size() >= wanted)
            return resultText(ctx, joined(chars, 0, wanted));
        // The pad repeats from its first character: LPAD('7', 4, 'xy') needs 3 characters, which
        // gives 'xyx' and then 'xyx7'.
        const std::vector<std::string_view> fill = characters(filler);
        std::string padding;
        for (size_t i = 0; i < wanted - chars.size(); ++i)
            padding += fill[i % fill.size()];
        resultText(ctx, left ? padding + text : text + padding);
    });
}

void lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, true);
}

void rpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, false);
}

// Letters and digits make words; every other character separates them. A character beyond
// ASCII counts as a letter, as the accented letters of Portuguese are.
bool isWordCharacter(std::string_view c) {
    // Only the first byte is tested, and any lead byte of 0x80 or more counts as a letter.
    const auto first = static_cast<unsigned char>(c.front());
    return first >= 0x80 || core::isAsciiLetterOrDigit(c.front());
}

void initcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // The character that starts a word is upper-cased and every other character is lower-cased, so
    // 'hello WORLD-x' gives 'Hello World-X'.
    std::string out;
    bool inWord = false;
    const std::string text = oracleText(argv[0]);
    for (std::string_view c : characters(text)) {
        const bool word = isWordCharacter(c);
        out += word && !inWord ? toUpperText(c) : toLowerText(c);
        inWord = word;
    }
    resultText(ctx, out);
}

// Each character of `from` becomes the one at the same place in `to`, or goes when `to` is
// shorter; the first place of a character repeated in `from` counts.
void translate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // TRANSLATE('abc', 'ab', 'X') gives 'Xc': 'a' finds 'X', 'b' has no partner in `to` and is
    // dropped, and 'c' is not in `from` and is kept.
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const std::string text = oracleText(argv[0]);
    const std::string fromText = oracleText(argv[1]);
    const std::string toText = oracleText(argv[2]);
    const std::vector<std::string_view> from = characters(fromText);
    const std::vector<std::string_view> to = characters(toText);
    std::string out;
    for (std::string_view c : characters(text)) {
        size_t at = 0;
        while (at < from.size() && from[at] != c)
            ++at;
        if (at == from.size())
            out += c;
        else if (at < to.size())
            out += to[at];
    }
    resultText(ctx, out);
}

bool matchesAt(const std::vector<std::string_view>& text, const std::vector<std::string_view>& part,
               size_t at) {
    // False when `part` would run past the end of `text`; otherwise the two are compared character
    // by character.
    if (at + part.size() > text.size())
        return false;
    for (size_t i = 0; i < part.size(); ++i) {
        if (text[at + i] != part[i])
            return false;
    }
    return true;
}

// The character position of the occurrence-th match, searching on from `start` (1-based), or
// backwards from the start counted from the end when it is negative; 0 when there is none.
long long position(const std::vector<std::string_view>& text,
                   const std::vector<std::string_view>& part, long long start,
                   long long occurrence) {
    const auto length = static_cast<long long>(text.size());
    // A start of 0 or an empty search text gives 0 without scanning.
    if (start == 0 || part.empty())
        return 0;
    long long found = 0;
    const long long step = start > 0 ? 1 : -1;
    // A positive start scans forward from index start-1, and a negative one scans backward from
    // length+start, so -1 is the last character. INSTR('abcabc', 'bc', -1): length 6, so i starts
    // at 5, where 'bc' does not fit; at 4 it matches and 5 is returned. A start beyond the text
    // never enters the loop and gives 0.
    for (long long i = start > 0 ? start - 1 : length + start; i >= 0 && i < length; i += step) {
        // `found` grows only on a match, and the occurrence-th match returns its 1-based position.
        if (matchesAt(text, part, static_cast<size_t>(i)) && ++found == occurrence)
            return i + 1;
    }
    return 0;
}

void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        // Start and occurrence are 1 when not given.
        const long long start = argc > 2 ? wholeArgument(argv[2]) : 1;
        const long long occurrence = argc > 3 ? wholeArgument(argv[3]) : 1;
        // An occurrence below 1 is an error, not NULL.
        if (occurrence < 1)
            throw SqlError{"ORA-01428: argument is out of range"};
        const std::string text = oracleText(argv[0]);
        const std::string part = oracleText(argv[1]);
        sqlite3_result_int64(ctx, position(characters(text), characters(part), start, occurrence));
    });
}

// One SQLite registration: the SQL name, the exact argument count it accepts, and the callback.
struct TextFunction {
    const char* name;
    int arguments;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

// A name appears once for each argument count it takes, because each sqlite3_create_function_v2
// call registers a single arity.
constexpr TextFunction functions[] = {
    {"oracle_lpad", 2, lpad},   {"oracle_lpad", 3, lpad},       {"oracle_rpad", 2, rpad},
    {"oracle_rpad", 3, rpad},   {"oracle_initcap", 1, initcap}, {"oracle_translate", 3, translate},
    {"oracle_instr", 2, instr}, {"oracle_instr", 3, instr},     {"oracle_instr", 4, instr},
};

}  // namespace

void registerTextFunctions(sqlite3* connection) {
    // DETERMINISTIC lets SQLite use the functions in indexes and merge repeated calls. INNOCUOUS
    // allows them in schema objects when the connection refuses functions without that flag.
    constexpr int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    for (const TextFunction& f : functions) {
        // The first failure throws and leaves the earlier entries registered.
        if (sqlite3_create_function_v2(connection, f.name, f.arguments, flags, nullptr, f.function,
                                       nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw DatabaseError(std::string("Cannot register ") + f.name + ": " +
                                sqlite3_errmsg(connection));
        }
    }
}

}  // namespace db::oracle

// Feeds the Oracle translator arbitrary text. Besides the sanitizers' checks it holds the
// translator to two promises: the text of a string literal is never read as SQL, and what
// comes out grows no faster than what went in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/database_error.h"
#include "platform/db/oracle/oracle_translator.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace {

using db::oracle::TokenKind;

const db::oracle::CatalogueViews views = {{"S.V", ""}, {"S.BROKEN", "it does not compile"}};

struct Outcome {
    bool translated = false;
    std::string sql;  // the statements, one after another
};

Outcome translate(std::string_view sql) {
    Outcome outcome;
    try {
        for (const std::string& statement : db::oracle::translateStatement(sql, views).statements)
            outcome.sql += statement + "\n";
        outcome.translated = true;
    } catch (const db::DatabaseError&) {
    }
    return outcome;
}

// The input with the text of every string literal replaced by letters of the same length:
// text that no reading of it could take for SQL. LIKE's wildcards stay, since whether a
// pattern begins with one decides whether its match is also bounded to a range.
std::string inertLiterals(std::string_view sql) {
    std::string out(sql);
    for (const db::oracle::Token& t : db::oracle::tokenize(sql)) {
        if (t.kind != TokenKind::String)
            continue;
        for (size_t i = t.offset + 1; i + 1 < t.offset + t.text.size(); ++i) {
            if (out[i] != '%' && out[i] != '_')
                out[i] = 'q';
        }
    }
    return out;
}

// The engine's reading of a statement, as far as quoting goes: quoted text ('...', "...",
// [...], `...`) becomes one mark per quote kind and everything else stays, so two statements
// that differ only inside their literals read the same.
std::string shapeOf(std::string_view sql) {
    std::string shape;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        const char close = c == '[' ? ']' : c;
        if (c != '\'' && c != '"' && c != '`' && c != '[') {
            shape += c;
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (true) {
            end = sql.find(close, end);
            if (end == std::string_view::npos || close == ']' || end + 1 >= sql.size() ||
                sql[end + 1] != close) {
                break;
            }
            end += 2;  // a doubled quote inside
        }
        shape += c;
        shape += close;
        i = end == std::string_view::npos ? sql.size() : end + 1;
    }
    return shape;
}

[[noreturn]] void broken(const char* promise, std::string_view input, const std::string& output) {
    std::fprintf(stderr, "%s\ninput:  %.*s\noutput: %s\n", promise, static_cast<int>(input.size()),
                 input.data(), output.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = translate(input);
    if (!outcome.translated)
        return 0;
    // Every token of the input costs at most a few calls' worth of text.
    if (outcome.sql.size() > 128 * input.size() + 4096)
        broken("the translation grew faster than the statement", input, outcome.sql);
    const std::string inert = inertLiterals(input);
    const Outcome inertOutcome = translate(inert);
    if (!inertOutcome.translated || shapeOf(inertOutcome.sql) != shapeOf(outcome.sql))
        broken("a string literal's text was read as SQL", input, outcome.sql);
    return 0;
}

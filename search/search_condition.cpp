/*
 * Builds the text of a search condition: the column, optionally wrapped in UPPER or LOWER,
 * followed by an operator and a quoted value. whereItem joins foldCase and Predicado. The value is
 * trimmed and passed through sqlStringLiteral, and the column through sqlQuotedIdentifier.
 */
#include "search/search_condition.h"

#include "platform/core/ascii_case.h"
#include "search/sql_literal.h"

namespace search {

std::string trimBlanksAndControls(std::string_view text) {
    // Treats every byte up to space as trimmable, control characters included; read unsigned,
    // bytes of 0x80 and above are kept.
    const auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTrimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && isTrimmed(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

FoldedSearch foldCase(std::string_view fieldName, std::string_view typed, CaseMode mode) {
    const std::string column = sqlQuotedIdentifier(fieldName);
    switch (mode) {
        case CaseMode::Maiusculas:
            // The column and the typed value are folded the same way, so the match ignores ASCII
            // case.
            return {"UPPER(" + column + ")", core::asciiUpper(typed)};
        case CaseMode::Minusculas:
            return {"LOWER(" + column + ")", core::asciiLower(typed)};
        case CaseMode::Identico:
            break;
    }
    return {column, std::string(typed)};
}

std::string Predicado(std::string_view operador, std::string_view valor) {
    const std::string v = trimBlanksAndControls(valor);
    // Example: Contendo with " ana " gives LIKE followed by the literal of %ana%.
    if (operador == "Contendo") {
        return "LIKE " + sqlStringLiteral("%" + v + "%") + " ";
    }
    if (operador == "Iniciado") {
        return "LIKE " + sqlStringLiteral(v + "%") + " ";
    }
    if (operador == "Finalizado") {
        return "LIKE " + sqlStringLiteral("%" + v) + " ";
    }
    // Any other operator, such as =, is put into the text exactly as given.
    return std::string(operador) + " " + sqlStringLiteral(v) + " ";
}

std::string whereItem(std::string_view fieldName, std::string_view typed, CaseMode mode,
                      std::string_view operador) {
    const FoldedSearch folded = foldCase(fieldName, typed, mode);
    return "WHERE " + folded.columnExpression + " " + Predicado(operador, folded.value);
}

}  // namespace search

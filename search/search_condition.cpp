#include "search/search_condition.h"

#include "search/sql_literal.h"

namespace search {

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string trimBlanksAndControls(std::string_view text) {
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
            return {"UPPER(" + column + ")", asciiUpper(typed)};
        case CaseMode::Minusculas:
            return {"LOWER(" + column + ")", asciiLower(typed)};
        case CaseMode::Identico:
            break;
    }
    return {column, std::string(typed)};
}

std::string Predicado(std::string_view operador, std::string_view valor) {
    const std::string v = trimBlanksAndControls(valor);
    if (operador == "Contendo") {
        return "LIKE " + sqlStringLiteral("%" + v + "%") + " ";
    }
    if (operador == "Iniciado") {
        return "LIKE " + sqlStringLiteral(v + "%") + " ";
    }
    if (operador == "Finalizado") {
        return "LIKE " + sqlStringLiteral("%" + v) + " ";
    }
    return std::string(operador) + " " + sqlStringLiteral(v) + " ";
}

std::string whereItem(std::string_view fieldName, std::string_view typed, CaseMode mode,
                      std::string_view operador) {
    const FoldedSearch folded = foldCase(fieldName, typed, mode);
    return "WHERE " + folded.columnExpression + " " + Predicado(operador, folded.value);
}

}  // namespace search

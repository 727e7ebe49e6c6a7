#pragma once

#include <string>
#include <string_view>

namespace search {

// The case modes of the search panel ("&Maiúsculas", "Mi&núsculas", "&Idêntico").
enum class CaseMode { Maiusculas, Minusculas, Identico };

// The text without leading and trailing blanks and control characters.
std::string trimBlanksAndControls(std::string_view text);

// The searched column and the value it is compared with, after the case mode.
struct FoldedSearch {
    std::string columnExpression;  // UPPER("F"), LOWER("F") or "F"
    std::string value;
};
FoldedSearch foldCase(std::string_view fieldName, std::string_view typed, CaseMode mode);

// The comparison part of a search condition for an operator of the operator list ("Contendo",
// "Iniciado", "Finalizado", "=", "<", ...) and a value; the value always travels as a string
// literal and the part ends with a blank.
std::string Predicado(std::string_view operador, std::string_view valor);

// The condition item: WHERE, the column expression and the comparison part.
std::string whereItem(std::string_view fieldName, std::string_view typed, CaseMode mode,
                      std::string_view operador);

}  // namespace search

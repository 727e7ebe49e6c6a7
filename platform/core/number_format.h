#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Fixed notation with `decimals` decimals and the process decimal separator: 1234,50.
std::string formatFixed(double value, int decimals);

// As formatFixed, with the thousands separator between groups of three: 1.234,50.
std::string formatGrouped(double value, int decimals);

// The shortest text that reads back as the same number (up to 15 significant digits), with the
// process decimal separator; whole numbers have no decimals: 3, 2,5, -0,125.
std::string formatGeneral(double value);

// Formats with a display format such as "0.00", ",0.000", "#,##0", ",0.00;(,0.00)" or
// "Total:,0". Sections are split by ';': the second is used for negative values, which are then
// written without their sign, the third for zero. '0' is a digit always shown, '#' a digit shown
// when significant, '.' the decimal point, ',' anywhere turns on thousands grouping; other
// characters and quoted text are copied. An empty format gives formatGeneral.
std::string formatFloat(std::string_view format, double value);

// Reads a number written with the process decimal separator and no grouping, surrounding blanks
// allowed; nullopt when the text is not a number.
std::optional<double> parseFloat(std::string_view text);

}  // namespace core

#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace xls {

enum class HorizontalAlignment : std::uint8_t { General = 0, Left = 1, Center = 2, Right = 3 };

// How a cell looks: its font weight, its Excel number format code ("General" when empty; for
// example "#,##0.00" or "dd/mm/yyyy") and its horizontal alignment.
struct CellStyle {
    bool bold = false;
    std::string numberFormat = {};
    HorizontalAlignment alignment = HorizontalAlignment::General;

    friend auto operator<=>(const CellStyle&, const CellStyle&) = default;
};

// A style registered with a workbook (Workbook::addStyle); the default one is plain General.
struct StyleId {
    std::uint16_t xfIndex = 15;

    friend bool operator==(StyleId, StyleId) = default;
};

}  // namespace xls

#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/variant.h"

namespace grid {

// What a user types into a column's cell of the filter row, read for the column's kind. For a
// text, a part of it, in any letter case and with or without accents. For a number or a date
// (typed as the grid shows them: "1.234,56", "01/11/2026"), a value the cell equals, or a
// comparison ("> 100", "<= 01/11/2026", "= 5"), or a range of both ends included
// ("10..20", "01/11/2026..30/11/2026"); a date compares by its day.
class ColumnFilter {
  public:
    enum class Kind { Text, Number, Date };

    // Raises core::Error, in the user's words, when the text cannot be read for the kind.
    static ColumnFilter parse(std::string_view typed, Kind kind);

    // Whether a cell passes: its value and the text it shows.
    bool matches(const core::Variant& value, const std::string& shown) const;
    // A text filter asks only the cell's text, folded as foldedText() folds it: a view that
    // filters often keeps its cells folded.
    bool isText() const { return kind_ == Kind::Text; }
    bool matchesFolded(const QString& folded) const;

  private:
    ColumnFilter() = default;
    static double valueOf(std::string_view text, Kind kind);

    Kind kind_ = Kind::Text;
    QString part_;
    std::optional<double> low_;
    std::optional<double> high_;
    bool lowOpen_ = false;
    bool highOpen_ = false;
};

}  // namespace grid

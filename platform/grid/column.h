#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <optional>
#include <string>

namespace grid {

class TableView;

enum class ColumnKind {
    Default,    // as the field's type shows it
    Text,       // the field's display text
    Number,     // a number with the column's display format
    CheckBox,   // checked for checkedValue, unchecked for uncheckedValue
    Hyperlink,  // text drawn as a link; a single click starts it
};

enum class Alignment { Left, Center, Right };

// One column of a table view, bound to a field of the view's data source by name.
struct Column {
    std::string name;     // the component name, for code that looks a column up
    std::string caption;  // the header text
    std::string fieldName;
    ColumnKind kind = ColumnKind::Default;
    std::string displayFormat;  // numbers: ",0.00;(,0.00)"; empty: the field's own
    int width = 64;
    Alignment headerAlignment = Alignment::Center;
    // Unset: a footer sum stands as the column's cells do (numbers to the right).
    std::optional<Alignment> footerAlignment;
    bool visible = true;
    bool readOnly = true;
    // Check boxes: the field values meaning checked and unchecked, and their texts.
    std::string checkedValue = "1";
    std::string uncheckedValue = "0";
    std::string checkedText = "Sim";
    std::string uncheckedText = "Não";
    // Hyperlinks: runs on a single click on a data row, with the row of the data source.
    std::function<void(TableView& view, size_t row)> onStart;
};

}  // namespace grid

#pragma once

#include <QString>
#include <vector>

namespace grid {

class TableView;

// Rows of a view as tab-separated text, the header's captions first, each cell as the grid
// shows it: what a spreadsheet pastes as the same columns. A cell holding a tab, a line break
// or a quote is quoted, its quotes doubled.
QString tabSeparated(const TableView& view, const std::vector<size_t>& columns,
                     const std::vector<size_t>& rows);

}  // namespace grid

#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace db {
class Query;
}

// Writes the rows of an open query for people and scripts: a header of field names, then one
// line per row; dates as YYYY-MM-DD HH:MM:SS, numbers with "." and no grouping, as the shortest
// decimal that reads back as the value.

// Rows to write, a block at a time: calls its argument with the query open on each block in
// turn (at least one), so that a listing holds one block of rows, never the whole result.
using RowBlocks = std::function<void(const std::function<void(db::Query&)>&)>;
// The rows of an open query as one block.
RowBlocks allRowsOf(db::Query& query);

// CSV: nulls as empty cells, cells quoted where they hold a comma, a quote or a line break.
void writeCsv(const RowBlocks& rows, std::ostream& out);
// JSON: an array with one object per row, fields in query order, nulls as null.
void writeJson(const RowBlocks& rows, std::ostream& out);
// A text table with aligned columns; it measures every row first, so it reads them all.
void writeTable(db::Query& query, std::ostream& out);

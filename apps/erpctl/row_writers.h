#pragma once

#include <ostream>
#include <string>

namespace db {
class Query;
}

// Writes the rows of an open query for people and scripts: a header of field names, then one
// line per row; dates as YYYY-MM-DD HH:MM:SS, numbers with "." and no grouping, as the shortest decimal
// that reads back as the value.

// CSV: nulls as empty cells, cells quoted where they hold a comma, a quote or a line break.
void writeCsv(db::Query& query, std::ostream& out);
// JSON: an array with one object per row, fields in query order, nulls as null.
void writeJson(db::Query& query, std::ostream& out);
// A text table with aligned columns.
void writeTable(db::Query& query, std::ostream& out);

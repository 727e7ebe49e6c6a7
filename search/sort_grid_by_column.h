#pragma once

#include <string>
#include <string_view>

namespace search {

class DbGrid;

// The statement text re-sorted by a column, for a statement kept as one text: the text is split
// at the first "where" and the first "order by" (in any letter case, wherever they occur), the
// condition is kept and the ordering replaced by the column (quoted), ascending, or descending
// when the text was ordered ascending by that column already.
std::string sortedStatementText(std::string_view text, std::string_view fieldName);

// Re-sorts the rows of a grid's query by the clicked column, rewriting the query's whole text and
// keeping its parameter values. When the re-sorted statement fails, the user is told "Erro no
// filtro!", the old statement is put back and reopened, and the click ends silently.
void SortGridByColumn(DbGrid& grid, int column);

}  // namespace search

#pragma once

namespace db {
class Query;
}

namespace search {

// Run at the end of every search of the word-search and multi-selection dialogs. With two or more
// rows the query goes back to its first row and the whole user action ends silently
// (core::SilentAbort). Returns true when the result holds exactly one row: the dialog then
// confirms it as if OK had been clicked. An empty result returns false.
bool holdsSingleRow(db::Query& query);

}  // namespace search

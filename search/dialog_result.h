#pragma once

#include "platform/core/variant.h"

namespace db {
class Query;
}

namespace search {

// The value a search dialog hands back on OK: field `resultField` (1-based, among all columns of
// the statement) of the query's current row; Null when the list is empty. A position that is
// not a column of the statement raises core::Error.
core::Variant currentRowValue(db::Query& query, int resultField);

// Closes the query when it goes out of scope, also when the dialog's work raised.
class QueryCloser {
  public:
    explicit QueryCloser(db::Query& query) : query_(query) {}
    ~QueryCloser();
    QueryCloser(const QueryCloser&) = delete;
    QueryCloser& operator=(const QueryCloser&) = delete;

  private:
    db::Query& query_;
};

}  // namespace search

/*
 * Counts the rows by walking the query from its first row and stops as soon as a second row is
 * found.
 */
#include "search/single_row_rule.h"

#include "platform/core/errors.h"
#include "platform/db/query.h"

namespace search {

bool holdsSingleRow(db::Query& query) {
    if (query.isEmpty()) {
        return false;
    }
    query.first();
    int counted = 0;
    while (!query.eof()) {
        // Each next() counts the row it leaves, so a single row ends with counted at 1.
        query.next();
        if (++counted == 2) {
            query.first();
            throw core::SilentAbort();
        }
    }
    return counted == 1;
}

}  // namespace search

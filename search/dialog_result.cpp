/*
 * Turns the confirmed row of a search query into the dialog's result, and closes the query at
 * scope exit.
 */
#include "search/dialog_result.h"

#include <string>

#include "platform/core/errors.h"
#include "platform/db/query.h"

namespace search {

core::Variant currentRowValue(db::Query& query, int resultField) {
    // Checked before emptiness, so a wrong position raises even when there are no rows.
    if (resultField < 1 || static_cast<size_t>(resultField) > query.fieldCount()) {
        throw core::Error("ResultField " + std::to_string(resultField) +
                          " is not a column of the statement (1 to " +
                          std::to_string(query.fieldCount()) + ")");
    }
    if (query.isEmpty()) {
        return core::Variant::null();
    }
    return query.field(static_cast<size_t>(resultField - 1)).value();
}

QueryCloser::~QueryCloser() {
    query_.close();
}

}  // namespace search

/*
 * Builds and rewrites the item list of a search statement, using the two marker items as anchors
 * for the condition and the ordering.
 */
#include "search/marked_statement.h"

#include "search/sql_literal.h"

namespace search {

void buildMarkedStatement(db::SqlLines& sql, const SubqueryFrame& frame, std::string callerSql) {
    // The markers are SQL comments, so the fresh five items run as the caller's statement,
    // unfiltered and unordered.
    sql.assign({std::string(frame.open), std::move(callerSql), std::string(frame.close),
                std::string(kWhereMarker), std::string(kOrderByMarker)});
}

size_t lastItemContaining(const db::SqlLines& sql, std::string_view marker) {
    size_t found = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        if (sql[i].find(marker) != std::string::npos) {
            found = i;
        }
    }
    return found;
}

std::string orderByItem(std::string_view fieldName) {
    return "ORDER BY " + sqlQuotedIdentifier(fieldName);
}

void replaceSearchCondition(db::SqlLines& sql, std::string condition) {
    const size_t where = lastItemContaining(sql, kWhereMarker);
    const size_t orderBy = lastItemContaining(sql, kOrderByMarker);
    std::vector<std::string> items = sql.items();
    // On a fresh statement where is 3 and orderBy 4, so the bare marker is erased and the marker
    // plus the condition go in at 3; a later call erases the marker and the old condition the same
    // way.
    if (orderBy > where) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(where),
                    items.begin() + static_cast<std::ptrdiff_t>(orderBy));
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(where),
                 {std::string(kWhereMarker), std::move(condition)});
    sql.assign(std::move(items));
}

void replaceOrdering(db::SqlLines& sql, std::string_view fieldName) {
    const size_t orderBy = lastItemContaining(sql, kOrderByMarker);
    std::vector<std::string> items(sql.items().begin(),
                                   sql.items().begin() + static_cast<std::ptrdiff_t>(orderBy));
    items.emplace_back(kOrderByMarker);
    items.push_back(orderByItem(fieldName));
    sql.assign(std::move(items));
}

}  // namespace search

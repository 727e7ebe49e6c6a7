#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/sql_lines.h"

namespace search {

// Items of the statement a search dialog runs: the caller's SELECT as a subquery, followed by a
// marker after which the search condition goes and a marker after which the ordering goes.
inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";

// How the caller's statement is enclosed.
struct SubqueryFrame {
    std::string_view open;
    std::string_view close;
};
inline constexpr SubqueryFrame kPlainFrame{"SELECT * FROM (", ")"};
inline constexpr SubqueryFrame kAliasedFrame{"SELECT T.*  FROM (", ") T "};

// Clears `sql` and adds the five items: the frame around `callerSql` and the two markers.
void buildMarkedStatement(db::SqlLines& sql, const SubqueryFrame& frame, std::string callerSql);

// The index of the last item in which `marker` occurs anywhere; 0 when none holds it.
size_t lastItemContaining(const db::SqlLines& sql, std::string_view marker);

// The ordering item for a column: ORDER BY and the name as a quoted identifier.
std::string orderByItem(std::string_view fieldName);

// Replaces an earlier search condition (everything from the WHERE marker up to the ORDER BY
// marker) with the WHERE marker and `condition`; an ordering after its marker stays.
void replaceSearchCondition(db::SqlLines& sql, std::string condition);

// Replaces everything from the ORDER BY marker on with the marker and an ascending ordering by
// `fieldName`; the search condition stays.
void replaceOrdering(db::SqlLines& sql, std::string_view fieldName);

}  // namespace search

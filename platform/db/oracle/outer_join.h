#pragma once

#include <string>
#include <vector>

#include "platform/db/oracle/translated_expr.h"

namespace db::oracle {

// One entry of a comma-separated FROM list, already translated.
struct FromItem {
    std::string sql;     // the entry as the FROM list holds it, alias included
    std::string source;  // the table (or subquery) alone, without the alias
    std::string alias;   // upper case; the table name when the item has no alias
    bool ansiJoin = false;
};

struct JoinedFrom {
    std::string from;                // the FROM clause body
    std::vector<std::string> where;  // the conditions left for WHERE
};

// How Oracle's "(+)" outer joins of a comma-joined FROM list are made: every table marked
// optional joins after the tables its "(+)" conditions name, with those conditions as its ON
// clause; conditions without "(+)" stay in WHERE. The plan points into the items and the
// conditions, which must outlive it.
struct OuterJoinPlan {
    struct Optional {
        const FromItem* item;
        std::vector<const TranslatedExpr*> on;
    };
    std::vector<const FromItem*> required;  // in FROM order
    std::vector<Optional> optional;         // each after every table its conditions name
    std::vector<std::string> where;
};

// Raises the Oracle errors of a (+) that cannot be: on a table not in the list, on two tables
// joined to each other, on a list with no table that is not optional, with ANSI joins.
OuterJoinPlan planOuterJoins(const std::vector<FromItem>& items,
                             const std::vector<TranslatedExpr>& conditions);

// The ON clause of an optional table.
std::string onClause(const OuterJoinPlan::Optional& optional);

}  // namespace db::oracle

#pragma once

#include <string>
#include <vector>

#include "platform/db/oracle/translated_expr.h"

namespace db::oracle {

// One entry of a comma-separated FROM list, already translated.
struct FromItem {
    std::string sql;
    std::string alias;  // upper case; the table name when the item has no alias
    bool ansiJoin = false;
};

struct JoinedFrom {
    std::string from;                // the FROM clause body
    std::vector<std::string> where;  // the conditions left for WHERE
};

// Turns Oracle's "(+)" outer joins of a comma-joined FROM list into LEFT JOINs: every table
// marked optional is joined after the tables its "(+)" conditions name, with those conditions
// as its ON clause. Conditions without "(+)" stay in WHERE.
JoinedFrom joinFromList(const std::vector<FromItem>& items,
                        const std::vector<TranslatedExpr>& conditions);

}  // namespace db::oracle

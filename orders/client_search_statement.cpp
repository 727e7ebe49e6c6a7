#include "orders/client_search_statement.h"

#include "orders/order_statements.h"
#include "platform/db/sql_lines.h"
#include "search/marked_statement.h"

std::string clientSearchStatement(const std::string& field, const std::string& typed,
                                  search::CaseMode mode, const std::string& operador,
                                  const std::string& orderBy) {
    db::SqlLines sql;
    search::buildMarkedStatement(sql, search::kPlainFrame, kClientSearchSql);
    search::replaceSearchCondition(sql, search::whereItem(field, typed, mode, operador));
    search::replaceOrdering(sql, orderBy);
    return sql.text();
}

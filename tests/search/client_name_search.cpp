#include "tests/search/client_name_search.h"

#include "orders/order_statements.h"
#include "platform/db/sql_lines.h"
#include "search/marked_statement.h"

namespace search_test {

std::string clientSearch(const std::string& field, const std::string& typed, search::CaseMode mode,
                         const std::string& operador, const std::string& orderBy) {
    db::SqlLines sql;
    search::buildMarkedStatement(sql, search::kPlainFrame, kClientSearchSql);
    search::replaceSearchCondition(sql, search::whereItem(field, typed, mode, operador));
    search::replaceOrdering(sql, orderBy);
    return sql.text();
}

const std::vector<NameSearchCase>& nameSearchCases() {
    static const std::vector<NameSearchCase> cases = {
        {search::CaseMode::Maiusculas, "Iniciado", "padaria", "CLIENTE_RAZAO_SOCIAL_MAIUSCULAS"},
        {search::CaseMode::Minusculas, "Iniciado", "PADARIA", "CLIENTE_RAZAO_SOCIAL_MINUSCULAS"},
        {search::CaseMode::Maiusculas, "Iniciado", "ação", "CLIENTE_RAZAO_SOCIAL_MAIUSCULAS"},
        {search::CaseMode::Maiusculas, "Contendo", "padaria", nullptr},
        {search::CaseMode::Maiusculas, "Finalizado", "ltda", nullptr},
        {search::CaseMode::Maiusculas, "Iniciado", "%adaria", nullptr},
    };
    return cases;
}

}  // namespace search_test

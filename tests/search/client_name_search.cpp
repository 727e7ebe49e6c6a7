/*
 * Forwards the client search to the order screen's statement builder and keeps a fixed table of
 * name searches for the index test. Only the prefix cases name the folded-name index expected to
 * bound them; the other cases leave it null.
 */
#include "tests/search/client_name_search.h"

#include "orders/client_search_statement.h"

namespace search_test {

std::string clientSearch(const std::string& field, const std::string& typed, search::CaseMode mode,
                         const std::string& operador, const std::string& orderBy) {
    return clientSearchStatement(field, typed, mode, operador, orderBy);
}

const std::vector<NameSearchCase>& nameSearchCases() {
    // The table is built once, so the returned reference stays valid. Contendo, Finalizado and a
    // typed leading '%' leave the pattern's start open, so those cases name no index.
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

/*
 * Writes the fixed reference rows that every demo shares, and the random clients and delivery
 * locations. writeReferenceData draws nothing, while writeClients draws from the shared generator,
 * so its rows depend on the draws made before it. Codes here link to the order generators: regions
 * 1 to 5 match regionOfClient, and representatives 1 to 8, charge kinds 1 to 4, payment conditions
 * 1 to 3, price tables 1 and 2 and cancellation reasons 1 to 3 are the ranges writeLargeOrders
 * draws from.
 */
#include "erpdb/demo_reference_data.h"

#include <tuple>

#include "erpdb/brazilian_names.h"
#include "erpdb/server_catalogue.h"

namespace erpdb {
namespace {

template <typename List>
const auto& pick(const List& list, std::mt19937_64& random) {
    // Picks by taking the draw modulo the size, so the list must not be empty.
    return list[random() % list.size()];
}

void writeKnownErrors(DemoWriter& w) {
    for (const KnownError& e : knownErrors())
        w.insert("VORTA.MENSAGEM_ERRO", {e.code, e.message});
}

void writeCompaniesAndUsers(DemoWriter& w) {
    struct Company {
        long long code;
        const char* name;
        const char* city;
        const char* state;
    };
    const Company companies[] = {{1, "Distribuidora São Jorge de Alimentos Ltda", "Curitiba", "PR"},
                                 {2, "Comércio Atacadista Paraná S.A.", "Maringá", "PR"},
                                 {3, "Laticínios Três Corações Ltda", "Uberlândia", "MG"},
                                 {100, "Filial Exportação Cuiabá Ltda", "Cuiabá", "MT"}};
    for (const Company& c : companies) {
        // The tax-number text varies only with the code's last digit: company 100 gives
        // "00.000.000/0000-00" and company 1 gives "00.000.000/0001-00". The name fills two
        // columns.
        w.insert("VORTA_FIS.EMPRESA", {c.code, std::string(c.name), std::string(c.name),
                                       "00.000.000/000" + std::to_string(c.code % 10) + "-00",
                                       std::string(c.city), std::string(c.state)});
        w.insert("VORTA_FIS.PLANO_CONTA", {c.code, std::string("1.1.01"), std::string("Caixa")});
        w.insert("VORTA_FIS.PLANO_CONTA",
                 {c.code, std::string("3.1.01"), std::string("Receita de vendas")});
    }
    w.insert("VORTA.CONFIG_VORTA", {1058LL, std::string("USD"), std::string("Grupo São Jorge")});
    // DEMO sees all four companies, VENDEDOR sees 1 and 2, and SUPERVISOR and DUPLICADO see only
    // company 1; VISITANTE, listed in demoUsers, gets no row here.
    const std::pair<const char*, long long> permitted[] = {
        {"DEMO", 1},     {"DEMO", 2},     {"DEMO", 3},       {"DEMO", 100},
        {"VENDEDOR", 1}, {"VENDEDOR", 2}, {"SUPERVISOR", 1}, {"DUPLICADO", 1}};
    for (const auto& [user, company] : permitted) {
        w.insert("VORTA.USUARIO_EMPRESA", {std::string(user), company});
    }
    // Two employees share the user DUPLICADO.
    const std::tuple<long long, const char*, const char*, long long> employees[] = {
        {1, "Márcia Guimarães", "DEMO", 1},
        {2, "Otávio Falcão", "VENDEDOR", 0},
        {3, "Cecília Brandão", "SUPERVISOR", 2},
        {4, "Sebastião Nóbrega", "DUPLICADO", 1},
        {5, "Sebastião Nóbrega Filho", "DUPLICADO", 1}};
    for (const auto& [code, name, user, regions] : employees) {
        w.insert("VORTA_RH.FUNCIONARIO", {code, std::string(name), std::string(user), regions});
    }
    const char* regions[] = {"Sul", "Sudeste", "Centro-Oeste", "Nordeste", "Norte"};
    for (long long r = 1; r <= 5; ++r) {
        w.insert("VORTA_FIN.REGIAO_VENDA", {r, std::string(regions[r - 1])});
    }
    // Only VENDEDOR is tied to sales regions, namely 1 and 2.
    w.insert("VORTA_FIN.REGIAO_USUARIO", {std::string("VENDEDOR"), 1LL});
    w.insert("VORTA_FIN.REGIAO_USUARIO", {std::string("VENDEDOR"), 2LL});
}

void writeSalesTables(DemoWriter& w) {
    const char* representatives[] = {
        "José Magalhães Representações Ltda", "Antônio Simões & Cia Ltda",
        "Representações Gonçalves Ltda",      "Fátima Araújo Comércio e Representação",
        "Luís Brandão Representações",        "Vinícius Estêvão Agenciamentos Ltda",
        "Sérgio Assunção Representações",     "Conceição Lima Vendas Ltda"};
    for (long long r = 1; r <= 8; ++r) {
        w.insert("VORTA_FIN.REPRESENTANTE", {r, std::string(representatives[r - 1])});
    }
    const char* kinds[] = {"Boleto Bancário", "Depósito em Conta", "Cartão de Crédito", "PIX"};
    for (long long k = 1; k <= 4; ++k)
        w.insert("VORTA_FIN.ESPECIE_COBRANCA", {k, std::string(kinds[k - 1])});
    // Minimum order values: representative 2 and 3 with boleto.
    w.insert("VORTA_FIN.ESPECIE_COBRANCA_REPRES", {2LL, 1LL, 1000.0});
    w.insert("VORTA_FIN.ESPECIE_COBRANCA_REPRES", {3LL, 1LL, 500.0});
    // This row leaves the minimum null for representative 3 with charge kind 2.
    w.insert("VORTA_FIN.ESPECIE_COBRANCA_REPRES", {3LL, 2LL, Value()});
    w.insert("VORTA_VEN.TABELA_PRECO", {1LL, 101LL, std::string("Tabela Padrão Sul")});
    w.insert("VORTA_VEN.TABELA_PRECO", {2LL, 102LL, std::string("Tabela Promoção Verão")});
    w.insert("VORTA_VEN.CONDICAO_PAGAMENTO", {1LL, std::string("AV"), std::string("À vista")});
    w.insert("VORTA_VEN.CONDICAO_PAGAMENTO", {2LL, std::string("30"), std::string("30 dias")});
    w.insert("VORTA_VEN.CONDICAO_PAGAMENTO",
             {3LL, std::string("30/60"), std::string("30/60 dias")});
    const std::pair<const char*, const char*> categories[] = {{"Venda Normal", "V"},
                                                              {"Bonificação", "B"},
                                                              {"Troca", "T"},
                                                              {"Devolução de Venda", "D"},
                                                              {"Outras Operações", "O"},
                                                              {"Transferência entre Filiais", "R"},
                                                              {"Consignação", "X"}};
    // Codes follow the list's order, so "Devolução de Venda" becomes category 4, the one
    // writeLargeOrders picks once in 20 draws.
    long long code = 1;
    for (const auto& [name, operation] : categories) {
        w.insert("VORTA_VEN.CATEGORIA_PEDIDO", {code++, std::string(name), std::string(operation)});
    }
    const char* reasons[] = {"Cliente desistiu da compra", "Crédito não aprovado",
                             "Produto sem estoque"};
    for (long long r = 1; r <= 3; ++r) {
        w.insert("VORTA_VEN.MOTIVO_CANCELAMENTO", {r, std::string(reasons[r - 1])});
    }
    for (const DemoProduct& p : demoProducts()) {
        // A null unit of weight becomes a null column; the gross weight is set 5% over net, e.g.
        // 5.0 gives 5.25.
        w.insert("VORTA_VEN.PRODUTO", {p.sequencial, std::string(p.codigo),
                                       std::string(p.descricao), std::string(p.unidadeMedida),
                                       p.unidadePeso ? Value(std::string(p.unidadePeso)) : Value(),
                                       p.pesoLiquido, p.pesoLiquido * 1.05, p.quantidadeEmbalagem});
    }
}

}  // namespace

const std::vector<std::string>& demoUsers() {
    static const std::vector<std::string> users = {"DEMO", "VENDEDOR", "SUPERVISOR", "DUPLICADO",
                                                   "VISITANTE"};
    return users;
}

const std::vector<DemoProduct>& demoProducts() {
    // Order lines pick any of these by its position in the list, and invoiced lines take their
    // weight from it.
    static const std::vector<DemoProduct> products = {
        {1, "1001", "Açúcar Cristal União 1kg", "UN", nullptr, 1.0, 1, false, 4.59},
        {2, "1002", "Feijão Carioca Tipo 1 1kg", "UN", "UN", 1.0, 1, false, 8.90},
        {3, "2001", "Queijo Muçarela Fatiado", "KG", "KG", 1.0, 1, true, 39.90},
        {4, "2002", "Linguiça Toscana Caixa 5kg", "CX", "KG", 5.0, 10, false, 18.75},
        {5, "3001", "Óleo de Soja 900ml Caixa", "CX", nullptr, 10.8, 12, false, 89.40},
        {6, "3002", "Café Torrado e Moído 500g", "UN", nullptr, 0.5, 1, false, 17.35},
        {7, "2003", "Presunto Cozido Sadia", "KG", "KG", 1.0, 1, true, 32.50},
        {8, "3003", "Macarrão Espaguete 500g Fardo", "FD", nullptr, 10.0, 20, false, 54.00},
        {9, "1003", "Arroz Agulhinha Tipo 1 5kg", "UN", "KG", 5.0, 1, false, 27.90},
        {10, "2004", "Manteiga com Sal 200g", "UN", nullptr, 0.2, 1, false, 12.45},
    };
    return products;
}

void writeReferenceData(DemoWriter& writer) {
    writeKnownErrors(writer);
    writeCompaniesAndUsers(writer);
    writeSalesTables(writer);
}

long long regionOfClient(long long client) {
    // E.g. client 7 gives region 3 and client 5 gives region 1, so clients cycle evenly through
    // the five regions.
    return client % 5 + 1;
}

void writeClients(DemoWriter& w, long long count, std::mt19937_64& random) {
    for (long long c = 1; c <= count; ++c) {
        const std::string first = pick(firstNames(), random);
        const std::string last = pick(surnames(), random);
        const std::string firm = pick(firmWords(), random);
        // Clients never live in the last city, where delivery location 1 lies.
        const City& city = cities()[random() % (cities().size() - 1)];
        const std::string phone = "(41) 3" + std::to_string(100 + random() % 900) + "-" +
                                  std::to_string(1000 + random() % 9000);
        // Every third client has a null fax; the others repeat their phone number.
        const Value fax = c % 3 == 0 ? Value() : Value(phone);
        // A braced list evaluates its elements left to right, so the street, number, district and
        // postal-code draws keep their order for a seed; the postal-code parts range over 10000 to
        // 99998 and 100 to 998.
        w.insert(
            "VORTA_FIN.CLIENTE",
            {c, firm + " " + last + " Ltda", firm + " " + first, first + " " + last,
             std::string("contato") + std::to_string(c) + "@cliente.com.br", phone, fax,
             std::string(pick(streetNames(), random)), std::to_string(1 + random() % 2000),
             std::string(pick(districts(), random)), std::string(city.name),
             std::to_string(10000 + random() % 89999) + "-" + std::to_string(100 + random() % 899),
             std::string(city.state)});
    }
    // Delivery locations elsewhere than the client's own address.
    for (long long l = 1; l <= std::min<long long>(count, 50); ++l) {
        // Location 1 always lies in the last city, where no client lives. There are at most 50
        // locations, fewer when there are fewer clients, and location l belongs to client l at
        // street number l × 7, e.g. location 3 at number 21.
        const City& city = l == 1 ? cities().back() : pick(cities(), random);
        w.insert("VORTA_FIN.LOCAL_ENTREGA",
                 {l, l, std::string(pick(streetNames(), random)) + ", " + std::to_string(l * 7),
                  std::string(city.name), std::string(city.state)});
    }
}

}  // namespace erpdb

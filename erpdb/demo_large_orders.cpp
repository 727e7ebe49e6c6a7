/*
 * Generates the large demo's clients, orders, order lines and outgoing invoices from one random
 * generator, with every count scaled by `scale`. Each order draws its fields in a fixed order, is
 * written, and then gets its lines. The order of the random() calls fixes the data a seed
 * produces, so adding or moving a draw changes every row after it.
 */
#include "erpdb/demo_large_orders.h"

#include <cmath>

#include "erpdb/demo_orders.h"
#include "erpdb/demo_reference_data.h"

namespace erpdb {
namespace {

constexpr long long ordersPerScale = 50000;
constexpr long long linesPerScale = 250000;
constexpr long long clientsPerScale = 20000;

// Cumulative cut-offs over a roll of 0 to 99: 60% "F", 15% "A", 10% "P", 8% "C" and 7% "R".
const char* statusFor(unsigned roll) {
    if (roll < 60)
        return "F";
    if (roll < 75)
        return "A";
    if (roll < 85)
        return "P";
    if (roll < 93)
        return "C";
    return "R";
}

// E.g. rounded(4.3605, 2) gives 4.36.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace

DemoSummary writeLargeOrders(DemoWriter& w, std::mt19937_64& random, long long scale) {
    const long long orderCount = ordersPerScale * scale;
    const long long lineCount = linesPerScale * scale;
    const long long clientCount = clientsPerScale * scale;
    writeClients(w, clientCount, random);
    // February has 28 days, as it does in 2026.
    const int daysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long long line = 1;
    long long invoice = 1;
    // Each company numbers its orders from its own block.
    long long numero[4] = {0, 100000 * scale, 200000 * scale, 300000 * scale};
    for (long long n = 1; n <= orderCount; ++n) {
        DemoOrder o;
        o.sequencial = n;
        o.empresa = 1 + static_cast<long long>(random() % 3);
        // Companies are 1 to 3, so numero[0] is never used; at scale 1, company 1's first order is
        // 100001 and company 2's is 200001.
        o.numero = ++numero[o.empresa];
        const long long client = 1 + static_cast<long long>(random() % clientCount);
        o.cliente = client;
        o.regiao = regionOfClient(client);
        o.representante = 1 + static_cast<long long>(random() % 8);
        o.especie = 1 + static_cast<long long>(random() % 4);
        o.condicao = 1 + static_cast<long long>(random() % 3);
        // One draw in 20 picks category 4, the fourth CATEGORIA_PEDIDO row of the reference data;
        // otherwise a second draw picks 1 to 3.
        o.categoria = random() % 20 == 0 ? 4 : 1 + static_cast<long long>(random() % 3);
        o.tabela = 1 + static_cast<long long>(random() % 2);
        const int month = 1 + static_cast<int>(random() % 12);
        const int day = 1 + static_cast<int>(random() % daysInMonth[month - 1]);
        o.emissao = demoDate(2026, month, day);
        // Delivery falls three days after emission, held to the month's end: 30 January gives 31
        // January.
        o.entrega = demoDate(2026, month, std::min(day + 3, daysInMonth[month - 1]));
        o.situacao = statusFor(static_cast<unsigned>(random() % 100));
        o.descontoPromocional = static_cast<double>(random() % 4);
        o.descontoConcedido = static_cast<double>(random() % 3);
        o.descontoDuplicata = random() % 10 == 0 ? 2.0 : 0.0;
        o.usuarioAprovacao = std::string("GERENTE");
        if (o.situacao == "C" || o.situacao == "R")
            o.usuarioCancelamento = std::string("CREDITO");
        if (o.situacao == "C")
            o.motivoCancelamento = 1 + static_cast<long long>(random() % 3);
        if (random() % 25 == 0)
            o.localEntrega = 1 + static_cast<long long>(random() % 50);
        // Only "F" orders are invoiced. They get a billing date two days after emission (also held
        // to the month's end), shipped lines and an invoice number.
        const bool invoiced = o.situacao == "F";
        if (invoiced) {
            o.faturamento = demoDate(2026, month, std::min(day + 2, daysInMonth[month - 1]));
        }
        writeOrder(w, o);
        // Five lines per order on average: 250,000 in all at scale 1.
        const long long lines =
            n == orderCount ? lineCount - line + 1 : 1 + static_cast<long long>(random() % 9);
        // Invoice numbers run 1, 2, 3 over the invoiced orders only.
        const long long nota = invoiced ? invoice++ : 0;
        for (long long k = 0; k < lines && line <= lineCount; ++k) {
            const DemoProduct& p = demoProducts()[random() % demoProducts().size()];
            DemoLine l;
            l.sequencial = line++;
            l.pedido = n;
            l.produto = p.sequencial;
            l.quantidade = static_cast<double>(1 + random() % 120);
            l.quantidadeOriginal = l.quantidade;
            l.tipoUnidade = p.soldByWeight ? "P" : "U";
            // For a product sold by weight, the quantity is itself the weight; otherwise it is
            // units times net weight, e.g. 3 units at 5.0 give 15.0.
            const double weight = p.soldByWeight ? l.quantidade : l.quantidade * p.pesoLiquido;
            l.quantidadePeso = rounded(weight, 3);
            // The unit price varies between 90% and 109% of the product's price.
            l.valorUnitario =
                rounded(p.preco * (0.9 + static_cast<double>(random() % 20) / 100), 2);
            l.desconto = static_cast<double>(random() % 5);
            l.quantidadeExpedido = 0.0;
            if (invoiced) {
                l.quantidadeExpedido = l.quantidade;
                l.quantidadePesoBruto = rounded(weight * 1.02, 3);
                l.expedido = "S";
                l.notaFiscal = nota;
            }
            writeLine(w, l);
        }
        // One invoiced order in 20 gets no NOTA_SAIDA row, though its lines keep the invoice
        // number.
        if (invoiced && random() % 20 != 0) {
            w.insert("VORTA_MAT.NOTA_SAIDA", {nota, n, o.empresa, nota, o.faturamento, 0.0});
        }
    }
    // line - 1 is the number of lines written; loginsWithoutPassword is left empty.
    return {orderCount, line - 1, clientCount};
}

}  // namespace erpdb

#include "erpdb/demo_small_orders.h"

#include <cmath>

#include "erpdb/demo_orders.h"
#include "erpdb/demo_reference_data.h"

namespace erpdb {
namespace {

class ScenarioWriter {
  public:
    explicit ScenarioWriter(DemoWriter& writer) : w_(writer) {}

    // An approved order of company 1, client 1, region Sul, emitted on 2026-11-`day`.
    DemoOrder order(long long numero, const std::string& situacao, int day) {
        DemoOrder o;
        o.sequencial = nextOrder_++;
        o.numero = numero;
        o.cliente = 1LL;
        o.situacao = situacao;
        o.emissao = demoDate(2026, 11, day);
        o.entrega = demoDate(2026, 11, std::min(day + 5, 30));
        if (situacao == "A" || situacao == "F")
            o.usuarioAprovacao = std::string("GERENTE");
        if (situacao == "F")
            o.faturamento = demoDate(2026, 11, std::min(day + 2, 30));
        return o;
    }

    void save(const DemoOrder& o) {
        writeOrder(w_, o);
        ++summary_.orders;
    }

    // A line of `quantity` of product `product` at its list price; invoiced orders' lines are
    // shipped in full under invoice `nota`.
    DemoLine line(const DemoOrder& o, long long product, double quantity, Value nota = Value()) {
        const DemoProduct& p = demoProducts()[product - 1];
        DemoLine l;
        l.sequencial = nextLine_++;
        l.pedido = o.sequencial;
        l.produto = product;
        l.quantidade = quantity;
        l.quantidadeOriginal = quantity;
        l.tipoUnidade = p.soldByWeight ? "P" : "U";
        l.quantidadePeso = p.soldByWeight ? quantity : quantity * p.pesoLiquido;
        l.quantidadeExpedido = 0.0;
        l.valorUnitario = p.preco;
        if (o.situacao == "F") {
            l.quantidadeExpedido = quantity;
            l.quantidadePesoBruto =
                std::round(std::get<double>(l.quantidadePeso) * 1.02 * 1000) / 1000;
            l.expedido = "S";
            l.notaFiscal = nota;
        }
        return l;
    }

    void save(const DemoLine& l) {
        writeLine(w_, l);
        ++summary_.lines;
    }

    void invoice(const DemoOrder& o, long long number) {
        w_.insert("VORTA_MAT.NOTA_SAIDA",
                  {nextInvoice_++, o.sequencial, o.empresa, number, o.faturamento, 1000.0});
    }

    // An order with the usual two lines (a unit line and a weight line).
    DemoOrder standard(long long numero, const std::string& situacao, int day,
                       Value nota = Value()) {
        DemoOrder o = order(numero, situacao, day);
        save(o);
        save(line(o, 1, 100, nota));
        save(line(o, 3, 12.5, nota));
        return o;
    }

    DemoSummary summary() const { return summary_; }
    DemoWriter& writer() { return w_; }

  private:
    DemoWriter& w_;
    long long nextOrder_ = 1;
    long long nextLine_ = 1;
    long long nextInvoice_ = 1;
    DemoSummary summary_;
};

void writeStatusScenarios(ScenarioWriter& s) {
    // 1001: invoiced, one invoice record: "Faturado".
    s.invoice(s.standard(1001, "F", 2, 5001LL), 5001);
    {  // 1002: invoiced under two invoice numbers: two order rows.
        DemoOrder o = s.order(1002, "F", 3);
        s.save(o);
        s.save(s.line(o, 1, 40, 5002LL));
        s.save(s.line(o, 6, 20, 5002LL));
        s.save(s.line(o, 3, 8, 5003LL));
        s.invoice(o, 5002);
        s.invoice(o, 5003);
    }
    // 1003: stored "F" without invoice record: "Pendente".
    s.standard(1003, "F", 4, 5004LL);
    {  // 1004: stored "F", no invoice record, special discount 100: "Faturado".
        DemoOrder o = s.order(1004, "F", 4);
        o.descontoEspecial = 100;
        s.save(o);
        s.save(s.line(o, 2, 10, 5005LL));
    }
    {  // 1005: stored "F", no invoice record, on a loading list: "Expedido".
        DemoOrder o = s.order(1005, "F", 5);
        o.romaneio = 9001LL;
        o.usuarioRomaneio = std::string("EXPEDICAO");
        o.dataRomaneio = demoDate(2026, 11, 6, 8, 15);
        s.save(o);
        s.save(s.line(o, 1, 30, 5006LL));
    }
    s.standard(1006, "A", 5);  // approved, complete: "Aprovado"
    s.standard(1007, "P", 6);  // pending, complete: "Pendente"
    {                          // 1008: approved on a loading list: "Expedido".
        DemoOrder o = s.order(1008, "A", 6);
        o.romaneio = 9002LL;
        o.usuarioRomaneio = std::string("EXPEDICAO");
        o.dataRomaneio = demoDate(2026, 11, 7, 9, 0);
        s.save(o);
        s.save(s.line(o, 6, 12));
    }
    {  // 1009: cancelled with a reason, invoicing date in the period: "Cancelado".
        DemoOrder o = s.order(1009, "C", 7);
        o.faturamento = demoDate(2026, 11, 10);
        o.motivoCancelamento = 2LL;
        o.usuarioCancelamento = std::string("FINANCEIRO");
        s.save(o);
        s.save(s.line(o, 1, 25));
    }
    {  // 1010: rejected: "Reprovado", approval user = the user who cancelled it.
        DemoOrder o = s.order(1010, "R", 7);
        o.usuarioAprovacao = std::string("GERENTE");
        o.usuarioCancelamento = std::string("CREDITO");
        s.save(o);
        s.save(s.line(o, 2, 15));
    }
    {  // 1011: rejected on a loading list: "Expedido".
        DemoOrder o = s.order(1011, "R", 8);
        o.romaneio = 9003LL;
        o.usuarioCancelamento = std::string("CREDITO");
        s.save(o);
        s.save(s.line(o, 2, 15));
    }
    {  // 1012: rejected with an invoice record: "Faturado".
        DemoOrder o = s.order(1012, "R", 8);
        o.usuarioCancelamento = std::string("CREDITO");
        s.save(o);
        s.save(s.line(o, 2, 15));
        s.invoice(o, 5012);
    }
    // 1013, 1014, 1015: no lines: "Incompletos", "Cancelado", "Reprovado".
    s.save(s.order(1013, "A", 9));
    s.save(s.order(1014, "C", 9));
    s.save(s.order(1015, "R", 9));
    {  // 1016: below the minimum order value of representative 2 with boleto: "Incompletos".
        DemoOrder o = s.order(1016, "A", 10);
        o.representante = 2;
        s.save(o);
        s.save(s.line(o, 6, 10));  // 173.50 < 1000
    }
    {  // 1017: exactly the minimum order value of representative 3 (500): "Aprovado".
        DemoOrder o = s.order(1017, "A", 10);
        o.representante = 3;
        s.save(o);
        DemoLine l = s.line(o, 1, 100);
        l.valorUnitario = 5.0;
        s.save(l);
    }
}

void writeDerivationScenarios(ScenarioWriter& s) {
    {  // 1018: platform order with distribution lines: "Faturado".
        DemoOrder o = s.order(1018, "A", 11);
        o.plataforma = 1;
        s.save(o);
        DemoLine l = s.line(o, 1, 60);
        s.save(l);
        s.writer().insert("VORTA_VEN.ITEM_DISTRIBUICAO_PEDIDO",
                          {1LL, o.sequencial, l.sequencial, 2LL, 30.0});
        s.writer().insert("VORTA_VEN.ITEM_DISTRIBUICAO_PEDIDO",
                          {2LL, o.sequencial, l.sequencial, 3LL, 30.0});
    }
    {  // 1019: platform flag without distribution lines: "Aprovado".
        DemoOrder o = s.order(1019, "A", 11);
        o.plataforma = 1;
        s.save(o);
        s.save(s.line(o, 1, 60));
    }
    {  // 1020: delivery location 1 (João Pessoa), elsewhere than the client's city.
        DemoOrder o = s.order(1020, "A", 12);
        o.localEntrega = 1LL;
        s.save(o);
        s.save(s.line(o, 6, 30));
    }
    {  // 1021: the four order discounts plus line discounts.
        DemoOrder o = s.order(1021, "A", 12);
        o.descontoPromocional = 2;
        o.descontoEspecial = 3;
        o.descontoConcedido = 5;
        o.descontoDuplicata = 1.5;
        s.save(o);
        DemoLine a = s.line(o, 1, 100);
        a.desconto = 10.0;
        s.save(a);
        DemoLine b = s.line(o, 3, 20);
        b.desconto = 2.5;
        s.save(b);
    }
    {  // 1022: a line without a discount value: empty discount total.
        DemoOrder o = s.order(1022, "A", 13);
        o.descontoPromocional = 2;
        s.save(o);
        DemoLine l = s.line(o, 1, 50);
        l.desconto = Value();
        s.save(l);
    }
    {  // 1023: returned quantity above the quantity: negative value and weight.
        DemoOrder o = s.order(1023, "A", 13);
        s.save(o);
        DemoLine l = s.line(o, 1, 10);
        l.quantidadeDevolvida = 15.0;
        s.save(l);
    }
    {  // 1024: unit line of a product weighed in KG: value by kilos.
        DemoOrder o = s.order(1024, "P", 14);
        s.save(o);
        s.save(s.line(o, 4, 6));  // 6 boxes of 5 kg at 18.75 per kg
    }
    {  // 1025: unit line partly shipped: value by the shipped quantity.
        DemoOrder o = s.order(1025, "P", 14);
        s.save(o);
        DemoLine l = s.line(o, 5, 20);
        l.quantidadeExpedido = 15.0;
        l.pesoMedioEstoque = 10.5;
        s.save(l);
    }
    {  // 1026: cancelled with weight quantities: weight rule for "C".
        DemoOrder o = s.order(1026, "C", 15);
        s.save(o);
        s.save(s.line(o, 5, 4));
        DemoLine zero = s.line(o, 6, 8);
        zero.quantidadePeso = 0.0;
        s.save(zero);
    }
    {  // 1027: region Centro-Oeste, hidden from VENDEDOR.
        DemoOrder o = s.order(1027, "A", 16);
        o.regiao = 3;
        s.save(o);
        s.save(s.line(o, 1, 20));
    }
    {  // 1028: emitted on the last day of November at 14:30: outside a period ending 30/11.
        DemoOrder o = s.order(1028, "A", 30);
        o.emissao = demoDate(2026, 11, 30, 14, 30);
        s.save(o);
        s.save(s.line(o, 1, 20));
    }
    {  // 1029: client 2.
        DemoOrder o = s.order(1029, "A", 17);
        o.cliente = 2LL;
        s.save(o);
        s.save(s.line(o, 2, 20));
    }
    {  // 1030: invoiced with a CRM occurrence: TELEMARKETING 1.
        DemoOrder o = s.standard(1030, "F", 18, 5030LL);
        s.invoice(o, 5030);
        s.writer().insert("VORTA_CRM.HISTORICO_OCORRENCIA",
                          {1LL, o.sequencial, demoDate(2026, 11, 18, 10, 5),
                           std::string("Cliente pediu antecipação da entrega")});
    }
    {  // 1031: a return ("Devolução"), invoiced: listed as an ordinary row.
        DemoOrder o = s.order(1031, "F", 19);
        o.categoria = 4;
        s.save(o);
        s.save(s.line(o, 2, 5, 5031LL));
        s.invoice(o, 5031);
    }
    {  // 1032: no client: never listed, not even for client 0.
        DemoOrder o = s.order(1032, "A", 20);
        o.cliente = Value();
        s.save(o);
        s.save(s.line(o, 1, 5));
    }
    {  // 1033: emitted in November, invoiced in December.
        DemoOrder o = s.order(1033, "F", 26);
        o.faturamento = demoDate(2026, 12, 2);
        s.save(o);
        s.save(s.line(o, 1, 10, 5033LL));
        s.invoice(o, 5033);
    }
    {  // 1034: emitted in October, invoiced in November.
        DemoOrder o = s.order(1034, "F", 1);
        o.emissao = demoDate(2026, 10, 28);
        o.faturamento = demoDate(2026, 11, 3);
        s.save(o);
        s.save(s.line(o, 1, 10, 5034LL));
        s.invoice(o, 5034);
    }
}

// Ordinary orders of the other companies, numbered from company * 10000.
void writeOtherCompanies(ScenarioWriter& s) {
    const long long companies[] = {2, 3, 100};
    for (long long company : companies) {
        for (int i = 1; i <= 8; ++i) {
            const std::string situacao = i % 4 == 0 ? "A" : "F";
            DemoOrder o = s.order(company * 10000 + i, situacao, 2 + i * 3);
            o.empresa = company;
            o.cliente = static_cast<long long>(3 + i);
            o.regiao = regionOfClient(3 + i);
            s.save(o);
            const Value nota = situacao == "F" ? Value(company * 100000 + i) : Value();
            s.save(s.line(o, 1 + i % 10, 10 + i, nota));
            s.save(s.line(o, 1 + (i + 4) % 10, 3 + i, nota));
            if (situacao == "F")
                s.invoice(o, company * 100000 + i);
        }
    }
}

}  // namespace

DemoSummary writeSmallOrders(DemoWriter& writer) {
    ScenarioWriter s(writer);
    writeStatusScenarios(s);
    writeDerivationScenarios(s);
    writeOtherCompanies(s);
    return s.summary();
}

}  // namespace erpdb

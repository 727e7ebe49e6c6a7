/*
 * Turns a DemoOrder or a DemoLine into one insert on VORTA_VEN.PEDIDO or VORTA_VEN.ITEM_PEDIDO,
 * and formats the timestamps the demo stores as text.
 */
#include "erpdb/demo_orders.h"

#include <cstdio>

namespace erpdb {

void writeOrder(DemoWriter& writer, const DemoOrder& o) {
    // The values are positional, so their order must follow the table's column order; moving a
    // field in this list moves its data into another column.
    writer.insert("VORTA_VEN.PEDIDO", {o.sequencial,
                                       o.empresa,
                                       o.numero,
                                       o.cliente,
                                       o.representante,
                                       o.emissao,
                                       o.faturamento,
                                       o.entrega,
                                       o.categoria,
                                       o.condicao,
                                       o.especie,
                                       o.regiao,
                                       o.romaneio,
                                       o.descontoPromocional,
                                       o.descontoEspecial,
                                       o.descontoConcedido,
                                       o.descontoDuplicata,
                                       o.localEntrega,
                                       o.usuarioDigitacao,
                                       o.usuarioAprovacao,
                                       o.usuarioCancelamento,
                                       o.usuarioRomaneio,
                                       o.dataRomaneio,
                                       o.situacao,
                                       o.tabela,
                                       o.motivoCancelamento,
                                       o.plataforma});
}

void writeLine(DemoWriter& writer, const DemoLine& l) {
    // Positional, as for PEDIDO; the product is passed for two consecutive columns.
    writer.insert(
        "VORTA_VEN.ITEM_PEDIDO",
        {l.sequencial, l.pedido, l.produto, l.produto, l.quantidade, l.quantidadeOriginal,
         l.quantidadeExpedido, l.quantidadePeso, l.quantidadePesoBruto, l.quantidadeDevolvida,
         l.valorUnitario, l.desconto, l.tipoUnidade, l.pesoMedioEstoque, l.expedido, l.notaFiscal});
}

// Dates are sortable text whose seconds are always 00: demoDate(2026, 3, 9) gives "2026-03-09
// 00:00:00".
std::string demoDate(int year, int month, int day, int hour, int minute) {
    char text[32];
    // snprintf writes no more than the buffer's size, so an over-long field truncates the text
    // rather than overrunning it.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", year, month, day, hour, minute);
    return text;
}

}  // namespace erpdb

/*
 * Sets up the two table views of the order query. The order view is keyed by SEQUENCIAL_PEDIDO and
 * has a group-by box. The line view is keyed by SEQUENCIAL_ITEM_PEDIDO and tied to its order
 * through SEQUENCIAL_PEDIDO. Both share one style set that differs only in content background.
 * Each ends with footer sums that refer to columns by the column names given here, not by field
 * names.
 */
#include "orders/order_grid_views.h"

#include "platform/grid/table_view.h"

namespace {

using grid::Alignment;
using grid::ColumnKind;
using grid::SummaryKind;

// Quantities show three decimals and money two; the columns use these two-section formats while
// the footers use a single section.
constexpr const char* kQuantityFormat = ",0.000;(,0.000)";
constexpr const char* kMoneyFormat = ",0.00;(,0.00)";

QFont msSansSerif(bool bold) {
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

// Only the content background differs between the two views: the order view passes a darker blue
// than the line view. Selection, header and footer text is bold, content text is not.
grid::ViewStyles stylesWithContent(const QColor& content) {
    grid::ViewStyles styles;
    styles.contentBackground = content;
    styles.contentText = Qt::black;
    styles.contentFont = msSansSerif(false);
    styles.selectionBackground = QColor(49, 106, 197);
    styles.selectionText = Qt::white;
    styles.selectionFont = msSansSerif(true);
    styles.headerFont = msSansSerif(true);
    styles.footerFont = msSansSerif(true);
    return styles;
}

}  // namespace

void configurePedidoView(grid::TableView& v) {
    // Rows are told apart by SEQUENCIAL_PEDIDO, the same field the line view matches its lines on.
    v.keyFieldName = "SEQUENCIAL_PEDIDO";
    v.showFooter = true;
    // The singular and plural word for counting rows.
    v.rowCountWords = {"pedido", "pedidos"};
    v.showGroupByBox = true;
    v.styles = stylesWithContent(QColor(196, 196, 255));
    // Adds a plain text column; the columns below that need a kind, format or header alignment of
    // their own are added in full.
    const auto text = [&](const char* name, const char* caption, const char* field, int width) {
        v.addColumn({.name = name,
                     .caption = caption,
                     .fieldName = field,
                     .kind = ColumnKind::Text,
                     .width = width});
    };
    text("DTVPedidoCODIGO_EMPRESA", "Emp.", "CODIGO_EMPRESA", 34);
    text("DTVPedidoNUMERO_PEDIDO", "N° Pedido", "NUMERO_PEDIDO", 82);
    text("DTVPedidoNOTA", "N.F.", "NOTA", 65);
    text("DTVPedidoDATA_EMISSAO", "Data Emissão", "DATA_EMISSAO", 105);
    text("DTVPedidoDATA_FATURAMENTO", "Data Fat.", "DATA_FATURAMENTO", 75);
    text("DTVPedidoDATA_ENTREGA", "Data Entrega", "DATA_ENTREGA", 105);
    text("DTVPedidoREGIAO_VENDA", "Região Venda", "REGIAO_VENDA", 145);
    text("DTVPedidoRAZAO_SOCIAL_REPRESENTANTE", "Agente", "RAZAO_SOCIAL_REPRESENTANTE", 225);
    // A hyperlink column; the screen's DTVPedidoRAZAO_SOCIAL_CLIENTEPropertiesStartClick handler
    // carries this column's name.
    v.addColumn({.name = "DTVPedidoRAZAO_SOCIAL_CLIENTE",
                 .caption = "Cliente",
                 .fieldName = "RAZAO_SOCIAL_CLIENTE",
                 .kind = ColumnKind::Hyperlink,
                 .width = 191});
    // The column is named DTVPedidoPESO though it shows PESO_TOTAL; the footer sum below refers to
    // it by that name.
    v.addColumn({.name = "DTVPedidoPESO",
                 .caption = "Peso Total",
                 .fieldName = "PESO_TOTAL",
                 .kind = ColumnKind::Number,
                 .displayFormat = kQuantityFormat,
                 .width = 93});
    v.addColumn({.name = "DTVPedidoTOTAL_DESCONTO",
                 .caption = "Total Desconto",
                 .fieldName = "TOTAL_DESCONTO",
                 .kind = ColumnKind::Number,
                 .displayFormat = kMoneyFormat,
                 .width = 110});
    v.addColumn({.name = "DTVPedidoVALOR_TOTAL",
                 .caption = "Valor Total",
                 .fieldName = "VALOR_TOTAL",
                 .kind = ColumnKind::Number,
                 .displayFormat = kMoneyFormat,
                 .width = 95});
    text("DTVPedidoCIDADE_ENTREGA", "Cidade Entrega", "CIDADE_ENTREGA", 169);
    text("DTVPedidoUF_ENTREGA", "UF Entrega", "UF_ENTREGA", 87);
    text("DTVPedidoDESCRICAO_CATEGORIA", "Categoria", "DESCRICAO_CATEGORIA", 189);
    v.addColumn({.name = "DTVPedidoOPERACAO_CATEGORIA",
                 .caption = "Operação Catg.",
                 .fieldName = "OPERACAO_CATEGORIA",
                 .kind = ColumnKind::Text,
                 .width = 112,
                 .headerAlignment = Alignment::Left});
    text("DTVPedidoDESCRICAO_TABELA_PRECO", "Tabela Preço", "DESCRICAO_TABELA_PRECO", 175);
    text("DTVPedidoDESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento",
         "DESCRICAO_CONDICAO_PAGAMENTO", 148);
    text("DTVPedidoDESCRICAO_ESPECIE_COBRANCA", "Espécie Pagamento", "DESCRICAO_ESPECIE_COBRANCA",
         180);
    text("DTVPedidoUSUARIO_DIGITACAO", "Usuário Digitação", "USUARIO_DIGITACAO", 127);
    text("DTVPedidoUSUARIO_APROVACAO", "Usuário Aprovação/Reprovação", "USUARIO_APROVACAO", 133);
    text("DTVPedidoDESC_SITUACAO_PEDIDO", "Situação", "DESC_SITUACAO_PEDIDO", 82);
    v.addColumn({.name = "DTVPedidoColumn1",
                 .caption = "Motivo Cancelamento",
                 .fieldName = "MOTIVO_CANCELAMENTO",
                 .width = 190});
    // These columns give no kind, so they take whatever the column description defaults to.
    v.addColumn({.name = "DTVPedidoUSUARIO_INCLUSAO_ROMANEIO",
                 .caption = "Usuário Montagem Romaneio",
                 .fieldName = "USUARIO_INCLUSAO_ROMANEIO",
                 .width = 192,
                 .headerAlignment = Alignment::Left});
    v.addColumn({.name = "DTVPedidoDATA_INCLUSAO_ROMANEIO",
                 .caption = "Data Montagem Romaneio",
                 .fieldName = "DATA_INCLUSAO_ROMANEIO",
                 .width = 176,
                 .headerAlignment = Alignment::Left});
    v.addColumn({.name = "DTVPedidoTELEMARKETING",
                 .caption = "Telemarketing",
                 .fieldName = "TELEMARKETING",
                 .kind = ColumnKind::CheckBox,
                 .width = 105});
    // Sums of total value, weight and discount, each with the decimals of its column. The entries
    // name columns, so renaming a column above means renaming it here too.
    v.footerItems = {{SummaryKind::Sum, "DTVPedidoVALOR_TOTAL", ",0.00"},
                     {SummaryKind::Sum, "DTVPedidoPESO", ",0.000"},
                     {SummaryKind::Sum, "DTVPedidoTOTAL_DESCONTO", ",0.00"},
                     {SummaryKind::Sum, "", ""}};
}

void configureItemPedidoView(grid::TableView& v) {
    // Lines are keyed by SEQUENCIAL_ITEM_PEDIDO and shown under the order whose SEQUENCIAL_PEDIDO
    // matches theirs, which is why both master and detail key name that field.
    v.keyFieldName = "SEQUENCIAL_ITEM_PEDIDO";
    v.masterKeyFieldName = "SEQUENCIAL_PEDIDO";
    v.detailKeyFieldName = "SEQUENCIAL_PEDIDO";
    v.showFooter = true;
    // Lines cannot be grouped by the user, unlike orders.
    v.showGroupByBox = false;
    v.styles = stylesWithContent(QColor(223, 223, 255));
    // Numeric line column: right-aligned footer, with a header alignment chosen per column.
    const auto number = [&](const char* name, const char* caption, const char* field,
                            const char* format, int width, Alignment header) {
        v.addColumn({.name = name,
                     .caption = caption,
                     .fieldName = field,
                     .kind = ColumnKind::Number,
                     .displayFormat = format,
                     .width = width,
                     .headerAlignment = header,
                     .footerAlignment = Alignment::Right});
    };
    v.addColumn({.name = "DTVItemPedidoCODIGO_PRODUTO",
                 .caption = "Produto",
                 .fieldName = "CODIGO_PRODUTO",
                 .kind = ColumnKind::Text,
                 .width = 80});
    v.addColumn({.name = "DTVItemPedidoNOME",
                 .caption = "Descrição",
                 .fieldName = "NOME",
                 .kind = ColumnKind::Text,
                 .width = 286});
    number("DTVItemPedidoQUANTIDADE", "Quantidade", "QUANTIDADE", kQuantityFormat, 110,
           Alignment::Center);
    number("DTVItemPedidoPESO", "Peso", "PESO", kQuantityFormat, 89, Alignment::Left);
    v.addColumn({.name = "DTVItemPedidoTIPO_UNIDADE_MEDIDA",
                 .caption = "Und.",
                 .fieldName = "TIPO_UNIDADE_MEDIDA",
                 .kind = ColumnKind::Text,
                 .width = 50});
    number("DTVItemPedidoVALOR_UNITARIO", "Unitário", "VALOR_UNITARIO", kMoneyFormat, 99,
           Alignment::Center);
    number("DTVItemPedidoVALOR_TOTAL", "Total", "VALOR_TOTAL", kMoneyFormat, 130,
           Alignment::Center);
    number("DTVItemPedidoQUANTIDADE_ORIGINAL", "Qtde Original", "QUANTIDADE_ORIGINAL",
           kQuantityFormat, 110, Alignment::Center);
    v.addColumn({.name = "DTVItemPedidoUND_ORIGINAL",
                 .caption = "Und.",
                 .fieldName = "TIPO_UNIDADE_MEDIDA",
                 .width = 50,
                 .headerAlignment = Alignment::Left});
    // Footer sums of total value, quantity, weight and original quantity, named by column as in
    // the order view.
    v.footerItems = {{SummaryKind::Sum, "DTVItemPedidoVALOR_TOTAL", ",0.00"},
                     {SummaryKind::Sum, "DTVItemPedidoQUANTIDADE", ",0.000"},
                     {SummaryKind::Sum, "DTVItemPedidoPESO", ""},
                     {SummaryKind::Sum, "DTVItemPedidoQUANTIDADE_ORIGINAL", ",0.000"}};
}

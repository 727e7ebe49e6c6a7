/*
 * Builds the inconsistency screen, which shows the rows of Q_Inconsistencia both in a grid and in
 * a printed report. The constructor adds the print button to the inherited ToolBar1, loads the
 * query's SQL, lays out the grid and the report bands, and opens the query last. FormCreate reads
 * the company name and the period into two strings once. Each time the report prints,
 * RelatorioBeforePrint copies those strings into the two header labels. B_ImprimeClick is what
 * starts that printing.
 */
#include "framework/processar_contabilizacao_inconsistencia.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/error_statements.h"
#include "framework/product_identity.h"
#include "framework/shared_routines.h"
#include "platform/core/format_settings.h"
#include "platform/grid/grid.h"
#include "platform/ui/guard.h"

// Null until assigned; this file only defines it and never sets it.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Text colour of the Imprime button.
const QColor kNavy(0, 0, 128);

// Printable width of the page: A4 less the left and right margins.
constexpr double kPrintableWidth = 210.08 - 2 * 6.35;

// Each call runs its own query on the server clock. It formats the result with the short date
// format read at the moment of the call.
std::string serverDate() {
    return DataHoraServidor().format(core::formatSettings().shortDateFormat);
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setClientSize(885, 560);
    setBorderIcons(ui::BorderIcon::SystemMenu | ui::BorderIcon::Minimize |
                   ui::BorderIcon::Maximize);

    // An 8×26 spacer separates Imprime from what ToolBar1 already holds. Its height matches the
    // 26-pixel button.
    auto* divider = new QWidget;
    divider->setFixedSize(8, 26);
    ToolBar1->addWidget(divider);
    B_Imprime = new QToolButton;
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    B_Imprime->setAutoRaise(true);
    B_Imprime->setFixedSize(65, 26);
    B_Imprime->setFocusPolicy(Qt::NoFocus);
    // Copies B_Sair's font so that both toolbar buttons look alike.
    B_Imprime->setFont(B_Sair->font());
    QPalette buttonPalette = B_Imprime->palette();
    buttonPalette.setColor(QPalette::ButtonText, kNavy);
    B_Imprime->setPalette(buttonPalette);
    ToolBar1->addWidget(B_Imprime);
    ui::connect(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(B_Imprime); });

    // The SQL is in place before the grid and the report bind to the query, and the query is
    // opened only after both are bound.
    Q_Inconsistencia.sql().assign(kInconsistenciaSqlLines);
    buildGrid();
    designReport();
    Q_Inconsistencia.open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The grid follows the query; it goes first.
    delete cxGrid1;
}

// The column widths add up to the form's 885-pixel client width. The description column gets 885 −
// (76+74+69+126+146) − 20 = 885 − 491 − 20 = 374 pixels, so changing any other width or the client
// size needs this sum redone.
void TF_ProcessarContabilizacaoInconsistencia::buildGrid() {
    cxGrid1 = new grid::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    grid::TableView& view = cxGrid1->masterView();
    view.addColumn({.name = "cxGrid1DBTableView1CODIGO_EMPRESA",
                    .caption = "Empresa",
                    .fieldName = "CODIGO_EMPRESA",
                    .width = 76});
    view.addColumn(
        {.name = "cxGrid1DBTableView1DATA", .caption = "Data", .fieldName = "DATA", .width = 74});
    view.addColumn({.name = "cxGrid1DBTableView1CHAVE",
                    .caption = "Chave",
                    .fieldName = "CHAVE",
                    .width = 69});
    view.addColumn({.name = "cxGrid1DBTableView1ESPECIE",
                    .caption = "Espécie",
                    .fieldName = "ESPECIE",
                    .width = 126});
    view.addColumn({.name = "cxGrid1DBTableView1DOCUMENTO",
                    .caption = "Documento",
                    .fieldName = "DOCUMENTO",
                    .width = 146});
    // The description takes what the other columns leave of the form's width.
    view.addColumn({.name = "cxGrid1DBTableView1DESCRICAO",
                    .caption = "Descrição",
                    .fieldName = "DESCRICAO",
                    .width = 885 - (76 + 74 + 69 + 126 + 146) - 20});
    view.showFooter = true;
    // The footer shows a row count under the company column.
    view.footerItems.push_back(
        {grid::SummaryKind::Count, "cxGrid1DBTableView1CODIGO_EMPRESA", "Total:,0"});
    // The data source is bound before refreshLayout, so the layout is computed with the query's
    // fields.
    cxGrid1->setDataSource(view, &Q_Inconsistencia);
    cxGrid1->refreshLayout();
    body()->addWidget(cxGrid1, 1);
}

void TF_ProcessarContabilizacaoInconsistencia::designReport() {
    using report::HAlign;
    using report::MmRect;
    using report::TextStyle;
    Relatorio.setDocumentName(QStringLiteral("Relação Inconsistências Contabilização"));
    // Page figures are in millimetres. kPrintableWidth repeats 210.08 and 6.35, so editing one
    // side needs the other edited too.
    Relatorio.page = {210.08, 296.86, 6.35, 6.35, 6.35, 19.05};
    Relatorio.setDataPipeline(&Q_Inconsistencia);  // Q_Relatorio
    // Runs on every print, so the header labels always show the strings stored by FormCreate.
    Relatorio.beforePrint = [this](report::Report&) { RelatorioBeforePrint(nullptr); };

    report::Band& header = Relatorio.header;
    header.setHeight(38.1);
    header.add<report::Label>(QStringLiteral("Relação Inconsistências Contabilização"),
                              MmRect{99.7, 11.4, 97.1},
                              TextStyle{.pointSize = 14, .bold = true, .align = HAlign::Right});
    header.add<report::Rule>(MmRect{0.3, 18.3, 202.1});
    const TextStyle italic9{.pointSize = 9, .italic = true};
    header.add<report::Label>(QStringLiteral("Empresa:"), MmRect{0.8, 20.6}, italic9);
    // Kept as members so RelatorioBeforePrint can replace the "-" placeholder text.
    pplbEmpresa =
        header.add<report::Label>(QStringLiteral("-"), MmRect{15.6, 20.6, 113.2}, italic9);
    header.add<report::Label>(QStringLiteral("Período:"), MmRect{2.1, 25.4}, italic9);
    pplbPeriodo = header.add<report::Label>(QStringLiteral("-"), MmRect{15.6, 25.4, 67.7}, italic9);
    header.add<report::Rule>(MmRect{0, 32.8, 202.1});
    header.add<report::Rule>(MmRect{0, 37.3, 202.1});
    // The left edges in millimetres line up with the detail fields below. The Chave field is
    // right-aligned from 31.0 to 48.5 mm, so its heading sits at 40.2 mm, near the numbers' right
    // edge.
    const std::pair<const char*, double> headings[] = {{"Empresa", 0.8},    {"Data", 13.2},
                                                       {"Chave", 40.2},     {"Espécie", 49.5},
                                                       {"Documento", 86.5}, {"Descrição", 108.0}};
    for (const auto& [caption, left] : headings) {
        header.add<report::Label>(QString::fromUtf8(caption), MmRect{left, 33.3}, TextStyle{});
    }

    report::Band& detail = Relatorio.detail;
    detail.setHeight(3.7);
    // Company code and key are right-aligned so that their digits line up.
    const TextStyle right8{.align = HAlign::Right};
    detail.add<report::DataField>("CODIGO_EMPRESA", MmRect{0.5, 0, 11.1}, right8);
    detail.add<report::DataField>("DATA", MmRect{13.2, 0, 16.9}, TextStyle{});
    detail.add<report::DataField>("CHAVE", MmRect{31.0, 0, 17.5}, right8);
    detail.add<report::DataField>("ESPECIE", MmRect{49.2, 0, 36.0}, TextStyle{});
    detail.add<report::DataField>("DOCUMENTO", MmRect{86.5, 0, 20.6}, TextStyle{});
    detail.add<report::DataMemo>("DESCRICAO_ERRO", MmRect{108.0, 0, 85.5}, TextStyle{});

    report::Band& footer = Relatorio.footer;
    footer.setHeight(5.0);
    const TextStyle plain9{.pointSize = 9};
    // This rule spans 210.08 − 2×6.35 = 197.38 mm, while the header rules use 202.1 mm.
    footer.add<report::Rule>(MmRect{0, 0, kPrintableWidth});
    footer.add<report::Label>(QString::fromUtf8(kNomeProduto) + QStringLiteral(" - ") +
                                  QString::fromUtf8(kSloganProduto) + QStringLiteral(" - RB"),
                              MmRect{0, 1.0}, plain9);
    footer.add<report::Label>(QStringLiteral("Emissão:"), MmRect{138.4, 1.0}, plain9);
    // The report fills in the print date and the page number at print time.
    footer.add<report::SystemVariable>(report::SystemVariable::Kind::PrintDate, MmRect{153.7, 1.0},
                                       plain9);
    footer.add<report::Label>(QStringLiteral("Pag.:"), MmRect{178.9, 1.0}, plain9);
    footer.add<report::SystemVariable>(report::SystemVariable::Kind::PageNumber,
                                       MmRect{195.0, 1.0, 5.0},
                                       TextStyle{.pointSize = 9, .align = HAlign::Right});
}

// The base version runs first and lets pending events be handled. EmpresaPadrao's integer becomes
// a double for DescricaoEmpresa, and a session company of 0 yields "<Todas>".
void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* sender) {
    TF_Single_Form5::FormCreate(sender);
    sEmpresaContabil = DescricaoEmpresa(EmpresaPadrao().toDouble());
    // Two separate server queries build "date a date". Both give the same day unless the two calls
    // fall on either side of midnight.
    sPeriodoContabil = serverDate();
    sPeriodoContabil += " a ";
    sPeriodoContabil += serverDate();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* sender) {
    TF_Single_Form5::FormShow(sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    // The device is set on each click, just before print.
    Relatorio.setDevice(report::Device::Printer);
    Relatorio.print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject*) {
    // The sender is ignored; only the strings saved at creation are used.
    pplbEmpresa->setText(QString::fromStdString(sEmpresaContabil));
    pplbPeriodo->setText(QString::fromStdString(sPeriodoContabil));
}

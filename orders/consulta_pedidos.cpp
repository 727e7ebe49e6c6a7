#include "orders/consulta_pedidos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "framework/num_edit.h"
#include "framework/shared_routines.h"
#include "orders/consulta_pedidos_detalhe_cliente.h"
#include "orders/order_grid_views.h"
#include "orders/order_statements.h"
#include "orders/xls_export_file.h"
#include "platform/core/errors.h"
#include "platform/core/number_format.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_export.h"
#include "platform/ui/application.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/desktop.h"
#include "platform/ui/guard.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/lookup_combo.h"
#include "platform/ui/query_lookup_source.h"
#include "platform/ui/radio_group.h"
#include "search/pesquisa_global5.h"
#include "search/search_dialogs.h"

TF_ConsultaPedidos* F_ConsultaPedidos = nullptr;

namespace {

constexpr const char* kAllClients = "<Todos>";

QFont msSansSerif(int points, bool bold, bool italic = false) {
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QToolButton* flatButton(QWidget* parent, QStyle::StandardPixmap glyph, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QApplication::style()->standardIcon(glyph));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* navyBold(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(msSansSerif(8, true));
    label->setStyleSheet("color: navy");
    return label;
}

// The completion message, with the cells whose text did not fit, so that nobody takes a cut
// text for the whole one.
std::string exportCompletionMessage(const grid::XlsExportReport& report) {
    constexpr std::size_t kCellsListed = 5;
    std::string message = "Exportação do grid concluída.";
    if (report.cutTexts.empty()) {
        return message;
    }
    message +=
        "\n\nTextos maiores do que os 32.767 caracteres que uma célula do Excel comporta "
        "foram cortados:";
    for (std::size_t i = 0; i < std::min(report.cutTexts.size(), kCellsListed); ++i) {
        const grid::CutText& cut = report.cutTexts[i];
        message += "\n- linha " + std::to_string(cut.row) +
                   (cut.column.empty() ? "" : ", coluna \"" + cut.column + "\"") + " (" +
                   core::formatFloat(",0", static_cast<double>(cut.characters)) + " caracteres)";
    }
    if (report.cutTexts.size() > kCellsListed) {
        message += "\n- e mais " + std::to_string(report.cutTexts.size() - kCellsListed);
    }
    return message;
}

}  // namespace

TF_ConsultaPedidos::TF_ConsultaPedidos(QWidget* parent)
    : TF_Single_Form5(parent), companies_(std::make_unique<ui::QueryLookupSource>(data.Q_Empresa)) {
    setWindowTitle("Consulta de Pedidos");
    setFont(msSansSerif(8, false));
    setClientSize(1054, 522);
    setWindowState(windowState() | Qt::WindowMaximized);
    buildToolBar();
    body()->addWidget(buildFilterPanel());
    buildGrid();
    body()->addWidget(cxGrid1, 1);
    body()->addWidget(buildBottomPanel());
    setTabOrder(ComboEmpresa, edtCliente);
    setTabOrder(edtCliente, Data_Ini);
    setTabOrder(Data_Ini, Data_Fim);
    setTabOrder(Data_Fim, rgData);
    setTabOrder(rgData, &cxGrid1->treeView());
    nameControls();
}

// Hosts, scripts and accessibility tools find the controls by these names.
void TF_ConsultaPedidos::nameControls() {
    setObjectName(QStringLiteral("F_ConsultaPedidos"));
    const std::pair<QObject*, const char*> controls[] = {{B_Localiza, "B_Localiza"},
                                                         {ComboEmpresa, "ComboEmpresa"},
                                                         {edtCliente, "edtCliente"},
                                                         {b_Cliente, "b_Cliente"},
                                                         {L_Cliente, "L_Cliente"},
                                                         {Data_Ini, "Data_Ini"},
                                                         {Data_Fim, "Data_Fim"},
                                                         {rgData, "rgData"},
                                                         {cxGrid1, "cxGrid1"},
                                                         {&cxGrid1->treeView(), "DTVPedido"},
                                                         {Label20, "Label20"},
                                                         {Label2, "Label2"},
                                                         {B_ExportarExcel, "B_ExportarExcel"}};
    for (const auto& [control, name] : controls) {
        control->setObjectName(QLatin1String(name));
    }
}

TF_ConsultaPedidos::~TF_ConsultaPedidos() {
    if (F_ConsultaPedidos == this) {
        F_ConsultaPedidos = nullptr;
    }
}

void TF_ConsultaPedidos::buildToolBar() {
    ToolBar1->addSeparator();
    B_Localiza = new QToolButton(ToolBar1);
    B_Localiza->setText("&Localiza");
    B_Localiza->setToolTip("Localiza um registro");
    B_Localiza->setAutoRaise(true);
    B_Localiza->setFont(msSansSerif(8, true));
    B_Localiza->setStyleSheet("color: navy");
    B_Localiza->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
    B_Localiza->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Localiza->setFocusPolicy(Qt::NoFocus);
    B_Localiza->setFixedSize(70, 26);
    ToolBar1->addWidget(B_Localiza);
    ui::connect(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
}

QWidget* TF_ConsultaPedidos::buildFilterPanel() {
    auto* Panel2 = new QWidget(this);
    Panel2->setFixedHeight(78);
    auto* rows = new QVBoxLayout(Panel2);
    rows->setContentsMargins(8, 2, 8, 2);
    rows->setSpacing(2);
    const auto row = [&] {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        rows->addLayout(line);
        return line;
    };
    const auto label = [&](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), Panel2);
        l->setFixedWidth(50);
        return l;
    };

    QHBoxLayout* first = row();
    first->addWidget(label("Empresa"));
    ComboEmpresa = new ui::LookupComboBox(Panel2);
    ComboEmpresa->setFixedWidth(338);
    ComboEmpresa->setDropDownRows(5);
    ComboEmpresa->setListSource(companies_.get());
    ComboEmpresa->setKeyField("CODIGO_EMPRESA");
    ComboEmpresa->setListField("RAZAO_SOCIAL");
    ComboEmpresa->setOnCloseUp([this](QObject* sender) { ComboEmpresaCloseUp(sender); });
    first->addWidget(ComboEmpresa);
    first->addStretch();

    auto* Panel1 = new QWidget(Panel2);
    auto* client = new QHBoxLayout(Panel1);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(6);
    client->addWidget(label("Cliente"));
    edtCliente = new TNumEdit(Panel1);
    edtCliente->setDecimals(0);
    edtCliente->setShowSeparator(false);
    edtCliente->setAlignment(TNumEdit::Alignment::Right);
    edtCliente->setFixedWidth(58);
    edtCliente->setOnExit([this](QObject* sender) { edtClienteExit(sender); });
    ui::setOnKeyDown(edtCliente, [this](int& key, Qt::KeyboardModifiers shift) {
        edtClienteKeyDown(edtCliente, key, shift);
    });
    client->addWidget(edtCliente);
    b_Cliente = flatButton(Panel1, QStyle::SP_FileDialogContentsView, "");
    ui::connect(b_Cliente, &QToolButton::clicked, this, [this] { b_ClienteClick(b_Cliente); });
    client->addWidget(b_Cliente);
    L_Cliente = navyBold(kAllClients, Panel1);
    L_Cliente->setFixedWidth(300);
    client->addWidget(L_Cliente);
    client->addStretch();
    rows->addWidget(Panel1);

    QHBoxLayout* period = row();
    period->addWidget(label("Período"));
    Data_Ini = new ui::DateEdit(Panel2);
    Data_Ini->setFixedWidth(105);
    Data_Fim = new ui::DateEdit(Panel2);
    Data_Fim->setFixedWidth(105);
    rgData = new ui::RadioGroup(Panel2);
    rgData->setFlat(true);
    rgData->setStyleSheet("QGroupBox { border: none; margin: 0px; padding: 0px; }");
    rgData->layout()->setContentsMargins(0, 0, 0, 0);
    rgData->setColumns(2);
    rgData->addItem("Faturamento", "F");
    rgData->addItem("Emissão", "E");
    rgData->setItemIndex(0);
    rgData->setOnExit([this](QObject* sender) { rgDataExit(sender); });
    period->addWidget(Data_Ini);
    period->addWidget(Data_Fim);
    period->addWidget(rgData);
    period->addStretch();
    filter_.company = ComboEmpresa;
    filter_.client = edtCliente;
    filter_.first = Data_Ini;
    filter_.last = Data_Fim;
    filter_.kind = rgData;
    return Panel2;
}

void TF_ConsultaPedidos::buildGrid() {
    cxGrid1 = new grid::Grid(this);
    DTVPedido = &cxGrid1->masterView();
    configurePedidoView(*DTVPedido);
    DTVItemPedido = &cxGrid1->addDetailView("DTVItemPedido");
    configureItemPedidoView(*DTVItemPedido);
    DTVPedido->canFocusRecord = [this](grid::TableView&, const grid::RowRef& row) {
        return DTVPedidoCanFocusRecord(row);
    };
    DTVPedido->onKeyDown = [this](grid::TableView&, int& key, Qt::KeyboardModifiers shift) {
        DTVPedidoKeyDown(key, shift);
    };
    DTVPedido->column("DTVPedidoRAZAO_SOCIAL_CLIENTE").onStart = [this](grid::TableView&, size_t) {
        DTVPedidoRAZAO_SOCIAL_CLIENTEPropertiesStartClick(cxGrid1);
    };
    cxGrid1->refreshLayout();
    cxGrid1->setDataSource(*DTVPedido, &data.Q_Pedidos);
    cxGrid1->setDataSource(*DTVItemPedido, &data.Q_ItemPedido);
}

QWidget* TF_ConsultaPedidos::buildBottomPanel() {
    auto* Panel3 = new QWidget(this);
    Panel3->setFixedHeight(38);
    auto* layout = new QHBoxLayout(Panel3);
    layout->setContentsMargins(8, 2, 8, 2);
    auto* captions = new QVBoxLayout;
    captions->setSpacing(0);
    Label20 = new QLabel("Resultado considerando Permissão de Região de Venda", Panel3);
    Label2 = new QLabel("Resultado não descontando as Devoluções do Período", Panel3);
    for (QLabel* caption : {Label20, Label2}) {
        caption->setFont(msSansSerif(7, false, true));
        caption->setFixedWidth(489);
        captions->addWidget(caption);
    }
    layout->addLayout(captions);
    layout->addStretch();
    B_ExportarExcel =
        flatButton(Panel3, QStyle::SP_DialogSaveButton, "Exportar dados do pedido para o Excel");
    B_ExportarExcel->setIconSize(QSize(24, 24));
    ui::connect(B_ExportarExcel, &QToolButton::clicked, this,
                [this] { B_ExportarExcelClick(B_ExportarExcel); });
    layout->addWidget(B_ExportarExcel, 0, Qt::AlignRight | Qt::AlignBottom);
    B_ExportarComItens = flatButton(Panel3, QStyle::SP_DialogSaveButton,
                                    "Exportar os pedidos com os seus itens para o Excel");
    B_ExportarComItens->setText("Exportar com os itens");
    B_ExportarComItens->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A control the hosts have not always had, named where it is made.
    B_ExportarComItens->setObjectName(QStringLiteral("B_ExportarComItens"));
    ui::connect(B_ExportarComItens, &QToolButton::clicked, this,
                [this] { B_ExportarComItensClick(B_ExportarComItens); });
    layout->addWidget(B_ExportarComItens, 0, Qt::AlignRight | Qt::AlignBottom);
    return Panel3;
}

void TF_ConsultaPedidos::FormShow(QObject* sender) {
    TF_Single_Form5::FormShow(sender);
    data.openCompanies();
    ComboEmpresa->refresh();
    const core::Variant sessionCompany = EmpresaPadrao();
    ComboEmpresa->setKeyValue(sessionCompany);
    Data_Ini->setValue(core::DateTime(std::trunc(DataHoraServidor().days())));
    Data_Fim->setValue(core::DateTime(std::trunc(DataHoraServidor().days())));
    if (ComboEmpresa->keyValue().isNull()) {
        openOnNoCompany(sessionCompany);
        return;
    }
    reload();
}

// The session's company is one the user may not list (or none at all): the screen says so in
// its own words, rather than failing on the missing key, and waits for a company to be chosen.
void TF_ConsultaPedidos::openOnNoCompany(const core::Variant& session) {
    const std::string company =
        session.isNull() ? "da sessão" : core::formatFloat("0", session.toDouble());
    data.Q_Pedidos.close();
    data.Q_ItemPedido.close();
    B_ExportarExcel->setEnabled(false);
    ui::messageDlg(QString::fromStdString("A empresa " + company +
                                          " não está entre as empresas liberadas para o "
                                          "usuário. Escolha uma empresa na lista."),
                   ui::MsgKind::Warning, ui::MsgButtons::Ok);
}

void TF_ConsultaPedidos::B_LocalizaClick(QObject*) {
    reload();
}

void TF_ConsultaPedidos::ComboEmpresaCloseUp(QObject*) {
    reload();
}

void TF_ConsultaPedidos::rgDataExit(QObject*) {
    reload();
}

void TF_ConsultaPedidos::reload() {
    // Localiza takes no focus: a date still being typed is settled before it is read.
    Data_Ini->settle();
    Data_Fim->settle();
    data.reload();
    B_ExportarExcel->setEnabled(data.Q_Pedidos.active() && !data.Q_Pedidos.isEmpty());
    B_ExportarComItens->setEnabled(B_ExportarExcel->isEnabled());
    // Showing the first order closed is a nicety: nothing is said when it cannot be done.
    try {
        if (data.Q_Pedidos.active() && !data.Q_Pedidos.isEmpty()) {
            if (const auto focused = cxGrid1->focusedRow()) {
                cxGrid1->collapse(*focused, false);
            }
        }
    } catch (const std::exception&) {
    }
}

void TF_ConsultaPedidos::edtClienteExit(QObject*) {
    if (edtCliente->value() == 0) {
        L_Cliente->setText(kAllClients);
        return;
    }
    const core::Variant name = BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL",
                                               "CODIGO_CLIENTE", "", edtCliente->value());
    if (name.isNull()) {
        ui::messageDlg("Cliente Inválido !", ui::MsgKind::Error, ui::MsgButtons::Ok);
        L_Cliente->setText("");
        edtCliente->setFocus();
        throw core::SilentAbort();
    }
    L_Cliente->setText(QString::fromStdString(name.toString()));
}

void TF_ConsultaPedidos::edtClienteKeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F3) {
        b_ClienteClick(b_Cliente);
    }
}

void TF_ConsultaPedidos::b_ClienteClick(QObject*) {
    edtCliente->setFocus();
    const core::Variant chosen =
        F_PesquisaGlobal5->Open(kClientSearchSql, 1, 2, 1, search::pgWordSearch, "");
    if (!chosen.isNull()) {
        edtCliente->setValue(chosen.toDouble());
        edtClienteExit(edtCliente);
    }
}

bool TF_ConsultaPedidos::DTVPedidoCanFocusRecord(const grid::RowRef& record) {
    RecordItemPedido = record;
    return true;
}

void TF_ConsultaPedidos::DTVPedidoKeyDown(int& key, Qt::KeyboardModifiers) {
    // The arrows fold and unfold the remembered order as a convenience; a row of an earlier
    // reload, or none yet, is left alone without a word.
    try {
        if (key == Qt::Key_Left && RecordItemPedido) {
            cxGrid1->collapse(*RecordItemPedido, true);
        } else if (key == Qt::Key_Right && RecordItemPedido) {
            cxGrid1->expand(*RecordItemPedido, true);
        }
    } catch (const std::exception&) {
    }
}

void TF_ConsultaPedidos::DTVPedidoRAZAO_SOCIAL_CLIENTEPropertiesStartClick(QObject*) {
    auto* dialog = ui::makeForm<TF_ConsultaPedidosDetalheCliente>().release();
    try {
        dialog->Q_Cliente.close();
        dialog->Q_Cliente.paramByName("codigo_cliente")
            .setAsFloat(data.Q_Pedidos.fieldByName("CODIGO_CLIENTE").asFloat());
        dialog->Q_Cliente.open();
        dialog->showModal();
    } catch (...) {
        dialog->Q_Cliente.close();
        ui::Application::instance().release(dialog);
        throw;
    }
    dialog->Q_Cliente.close();
    ui::Application::instance().release(dialog);
}

void TF_ConsultaPedidos::B_ExportarExcelClick(QObject*) {
    if (!B_ExportarExcel->isEnabled() || !data.Q_Pedidos.active() || data.Q_Pedidos.isEmpty()) {
        return;
    }
    cxGrid1->collapseAll();
    ExportarGridExcel(*cxGrid1, false);
}

// Every order, whatever is expanded on the screen, with its lines under it.
void TF_ConsultaPedidos::B_ExportarComItensClick(QObject*) {
    if (!B_ExportarComItens->isEnabled() || !data.Q_Pedidos.active() || data.Q_Pedidos.isEmpty()) {
        return;
    }
    ExportarGridExcel(*cxGrid1, true);
}

// A failed write reaches the error display like any other error, and leaves no partial file:
// the user must know that the spreadsheet was not written.
void TF_ConsultaPedidos::ExportarGridExcel(grid::Grid& grid, bool withLines) {
    const std::string chosen = NomeArquivoExportacao();
    if (chosen.empty()) {
        return;
    }
    const std::optional<ExportFile> target = xlsExportFile(chosen);
    if (!target) {
        throw core::Error("Extensão de arquivo não suportada!");
    }
    std::error_code ec;
    if (target->path != chosen && std::filesystem::exists(target->path, ec) &&
        ui::messageDlg("Arquivo já existe. Deseja substituí-lo?", ui::MsgKind::Confirmation,
                       ui::MsgButtons::YesNo) != ui::ModalResult::Yes) {
        return;
    }
    const grid::XlsExportReport report =
        grid::exportGrid(grid, target->path, {.format = target->format, .withLines = withLines});
    ui::messageDlg(QString::fromStdString(exportCompletionMessage(report)),
                   ui::MsgKind::Information, ui::MsgButtons::Ok);
}

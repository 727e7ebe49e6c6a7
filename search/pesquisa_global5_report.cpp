/*
 * Lets the user pick rows for a report filter, one row or many ticked ones. The caller fills
 * parametrosPesquisa, then calls Open. Open prepares the controls (multi-selection, the
 * active-flag filter, the base query, the grid column bindings) and shows the dialog modally.
 * FormShow sets the two active-flag boxes and runs a first search. Each search rebuilds the
 * statement from parametrosPesquisa.Sql, then adds the panel's condition and the active filter.
 * Ticks are stored in the query's SEL field through setSelected and read back by chosenRows after
 * OK. parametrosPesquisa is reset after each Open, after any failure, and when the dialog closes
 * without OK.
 */
#include "search/pesquisa_global5_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"
#include "platform/grid/grid.h"
#include "platform/grid/master_model.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/desktop.h"
#include "platform/ui/guard.h"
#include "platform/ui/popup_menu.h"
#include "search/dialog_result.h"
#include "search/marked_statement.h"
#include "search/single_row_rule.h"

namespace search {
namespace {

// Grid layout: column 0 is the SEL check box, columns 1 to 9 hold data, and column 10 is the
// hidden active-flag column that the draw handler reads.
constexpr size_t kSelectionColumn = 0;
constexpr size_t kActiveColumn = 10;
// Data columns 1 to 9 (and the selection column) can show fields.
constexpr size_t kLastDataColumn = 9;

// Uses the hint as both the button text and its tooltip.
QToolButton* flatButton(QWidget* parent, const char* name, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(hint);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Data columns start read-only, 100 wide, with header and footer centred.
grid::Column dataColumn(std::string name) {
    grid::Column column;
    column.name = std::move(name);
    column.headerAlignment = grid::Alignment::Center;
    column.footerAlignment = grid::Alignment::Center;
    column.readOnly = true;
    column.width = 100;
    return column;
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report()
    : SearchForm(QStringLiteral("&Localizar"), QStringLiteral("Localizar1"),
                 QStringLiteral("Localizar")),
      SearchPanel(this, wordSearchOperators()) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setClientSize(526, 380);
    setPosition(ui::FormPosition::ScreenCenter);

    B_Localiza = addLocalizarButton();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(57);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 0, 4, 0);
    auto* panel4 = new QVBoxLayout;
    panel4->setSpacing(0);
    auto* panel5 = new QHBoxLayout;
    panel5->addWidget(ComboBox1);
    panel5->addWidget(ComboBox2);
    panel5->addWidget(Word_Search);
    panel5->addStretch(1);
    panel4->addLayout(panel5);
    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto* activeLayout = new QHBoxLayout(pnlAtivo);
    activeLayout->setContentsMargins(0, 0, 0, 0);
    activeLayout->addWidget(chkAtivos);
    activeLayout->addWidget(chkInativos);
    activeLayout->addStretch(1);
    panel4->addWidget(pnlAtivo);
    panelLayout->addLayout(panel4, 1);
    auto* panel3 = new QVBoxLayout;
    panel3->setSpacing(0);
    panel3->addWidget(RadioMaiuscula);
    panel3->addWidget(RadioMinuscula);
    panel3->addWidget(RadioIdentico);
    panelLayout->addLayout(panel3);
    body()->addWidget(Panel1);

    cxGrid1 = new grid::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = &cxGrid1->masterView();
    grid::Column selection = dataColumn("grdColunSelecionado");
    selection.kind = grid::ColumnKind::CheckBox;
    selection.width = 41;
    selection.readOnly = false;
    cxGrid1DBTableView1->addColumn(selection);
    // Nine data columns, named 2 to 10, that sit at positions 1 to 9 after the selection column.
    for (int i = 2; i <= 10; ++i) {
        cxGrid1DBTableView1->addColumn(dataColumn("cxGrid1DBTableView1Column" + std::to_string(i)));
    }
    grid::Column active = dataColumn("grdAtivo");
    active.visible = false;
    cxGrid1DBTableView1->addColumn(active);
    cxGrid1DBTableView1->onCustomDrawCell = [this](grid::TableView&, grid::CellDrawArgs& args) {
        cxGrid1DBTableView1CustomDrawCell(args);
    };
    // The grid reads its rows and cells straight from Query.
    cxGrid1->setDataSource(*cxGrid1DBTableView1, &Query);
    body()->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    b_SelecionarTodos =
        flatButton(pnlMultiplasSelecao, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos =
        flatButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao =
        flatButton(pnlMultiplasSelecao, "b_InverterSelecao", QStringLiteral("Inverter Seleção"));
    auto* selectionLayout = new QHBoxLayout(pnlMultiplasSelecao);
    selectionLayout->setContentsMargins(2, 0, 2, 0);
    selectionLayout->addWidget(b_SelecionarTodos);
    selectionLayout->addWidget(b_DesmarcarTodos);
    selectionLayout->addWidget(b_InverterSelecao);
    selectionLayout->addStretch(1);
    body()->addWidget(pnlMultiplasSelecao);

    ui::setPopupMenu(this, PopupMenu1);
    ui::setPopupMenu(Word_Search, PopupMenu2);

    QTreeView& rows = cxGrid1->treeView();
    // A single click changes the tick only in the selection column; a click elsewhere just moves
    // the focus.
    ui::connect(&rows, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { toggleCheckBox(index); });
    ui::connect(&rows, &QAbstractItemView::doubleClicked, this,
                [this] { cxGrid1DBTableView1DblClick(); });
    // Keeps Query's current row on the focused grid row, because chosenRows and the double-click
    // handler read the current row.
    ui::connect(rows.selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { followFocusedRow(); });
    ui::connect(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
    ui::connect(chkAtivos, &QCheckBox::toggled, this, [this] { chkAtivosClick(); });
    ui::connect(chkInativos, &QCheckBox::toggled, this, [this] { chkInativosClick(); });
    ui::connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
    ui::connect(b_SelecionarTodos, &QToolButton::clicked, this,
                [this] { b_SelecionarTodosClick(); });
    ui::connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    ui::connect(b_InverterSelecao, &QToolButton::clicked, this,
                [this] { b_InverterSelecaoClick(); });
}

void TF_PesquisaGlobal5Report::ResetParameters() {
    // Returns every setting to the struct's defaults: empty Sql, ResultField 1, DefaultField 2,
    // DefaultOperator 3, no flag column, no multi-selection.
    parametrosPesquisa = TParametrosPesquisa{};
}

std::string TF_PesquisaGlobal5Report::Predicado(const std::string& operador,
                                                const std::string& valor) const {
    return search::Predicado(operador, valor);
}

std::unique_ptr<TStringList> TF_PesquisaGlobal5Report::Open() {
    const QueryCloser closer(Query);
    try {
        // Errors from preparing the controls, from the searches run by the show handler and from
        // chosenRows all end in the catch below.
        return openAndChoose();
    } catch (...) {
        // Report filters never stop the caller: whatever failed, the caller gets nothing.
        ResetParameters();
        return nullptr;
    }
}

std::unique_ptr<TStringList> TF_PesquisaGlobal5Report::openAndChoose() {
    prepareControls();
    if (showModalRaising() != ui::ModalResult::Ok) {
        return nullptr;
    }
    // The rows are read before the reset, because chosenRows needs utilizaMultiplasSelecao and
    // ResultField.
    std::unique_ptr<TStringList> chosen = chosenRows();
    ResetParameters();
    return chosen;
}

void TF_PesquisaGlobal5Report::prepareControls() {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);
    cxGrid1DBTableView1->columns()[kSelectionColumn].visible = multi;
    // With no flag column named, any statement whose text contains ATIVO in any case turns the
    // filter on with column ATIVO. The match is a plain substring search of the whole text, so
    // INATIVO also counts.
    if (p.nomeCampoAtivo.empty() && core::asciiUpper(p.Sql).find("ATIVO") != std::string::npos) {
        p.nomeCampoAtivo = "ATIVO";
    }
    const bool active = !p.nomeCampoAtivo.empty();
    pnlAtivo->setVisible(active);
    if (active) {
        // Binds hidden column 10 to the flag so each row's active state can be read while
        // painting.
        cxGrid1DBTableView1->columns()[kActiveColumn].fieldName = p.nomeCampoAtivo;
        // Hiding the boxes leaves the filter on, because activeFilterOn looks only at pnlAtivo.
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);
    }
    // The query must be open before fillFieldList, which takes the field names from it.
    BuildBaseQuery();
    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);
    fillFieldList(Query);
    // bindColumns removes the active-flag and SEL entries from the field list, so the default
    // positions below count the list without them.
    bindColumns();
    selectPosition(ComboBox1, static_cast<int>(p.DefaultField.toInt64()));
    selectPosition(ComboBox2, static_cast<int>(p.DefaultOperator.toInt64()));
    Tag = 1;
}

// Binds the grid's columns to the query's fields and leaves in the field list only the fields a
// user searches by (not the active flag, not the selection flag).
void TF_PesquisaGlobal5Report::bindColumns() {
    const TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    std::vector<grid::Column>& columns = cxGrid1DBTableView1->columns();
    // Columns 0 to 9 are cleared so bindings from an earlier Open don't linger; column 10 keeps
    // the flag binding set above.
    for (size_t c = kSelectionColumn; c <= kLastDataColumn; ++c) {
        columns[c].fieldName.clear();
        columns[c].caption.clear();
    }
    int activeEntry = -1;
    int selectionEntry = -1;
    for (int i = 0; i < ComboBox1->count(); ++i) {
        const std::string name = ComboBox1->itemText(i).toStdString();
        if (core::asciiUpper(name) == p.nomeCampoAtivo) {
            activeEntry = i;
        }
        if (multi && core::asciiUpper(name) == "SEL") {
            selectionEntry = i;
        }
        // With multi-selection, entry i goes to column i, so SEL, first in the statement, lands in
        // the check-box column. Without it, entry i goes to column i + 1. Example without
        // multi-selection: CODIGO, NOME, ATIVO bind to columns 1, 2, 3.
        const size_t column = static_cast<size_t>(multi ? i : i + 1);
        // This allows 11 fields with multi-selection and 10 without; the error reaches Open's
        // catch, and the caller gets nothing.
        if (column > kActiveColumn) {
            throw core::Error("The statement has more columns than the search grid shows (" +
                              std::to_string(multi ? 11 : 10) + " at most)");
        }
        columns[column].fieldName = name;
        columns[column].caption = name;
    }
    if (activeEntry >= 0) {
        ComboBox1->removeItem(activeEntry);
        // Removing the active entry shifts a later SEL entry down by one.
        if (selectionEntry > activeEntry) {
            --selectionEntry;
        }
    }
    // Example: with multi-selection and fields SEL, CODIGO, NOME, ATIVO, three entries remain
    // after ATIVO goes, so shown is 3 and only columns 1 and 2 stay visible. Without
    // multi-selection, CODIGO, NOME, ATIVO leave two entries, so shown is 3 and columns 1 and 2
    // show.
    const size_t shown = static_cast<size_t>(ComboBox1->count() + (multi ? 0 : 1));
    for (size_t c = kSelectionColumn + 1; c <= kLastDataColumn; ++c) {
        columns[c].visible = c < shown;
    }
    columns[kSelectionColumn].caption.clear();
    // The entry count here still includes SEL. More than three entries size columns to their
    // contents; fewer stretch them to fill the width.
    cxGrid1->treeView().header()->setSectionResizeMode(
        ComboBox1->count() > 3 ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
    // SEL is removed last, after its entry has been counted for the visible columns and the resize
    // mode.
    if (selectionEntry >= 0) {
        ComboBox1->removeItem(selectionEntry);
    }
    cxGrid1->refreshLayout();
}

void TF_PesquisaGlobal5Report::BuildBaseQuery() {
    Query.close();
    // Each search starts again from the caller's text, so conditions from earlier searches don't
    // pile up.
    buildMarkedStatement(Query.sql(), kAliasedFrame, parametrosPesquisa.Sql);
    Query.open();
}

bool TF_PesquisaGlobal5Report::activeFilterOn() const {
    // Uses isHidden instead of isVisible, so the answer reflects prepareControls' choice even
    // before the dialog is on screen.
    return !pnlAtivo->isHidden();
}

std::string TF_PesquisaGlobal5Report::activeFilterItem() const {
    const std::string& flag = parametrosPesquisa.nomeCampoAtivo;
    // Example with flag ATIVO and only Ativos ticked: " AND ATIVO = 1 ". With both ticked, no item
    // is added and every row shows.
    if (chkAtivos->isChecked() && !chkInativos->isChecked()) {
        return " AND " + flag + " = 1 ";
    }
    if (chkInativos->isChecked() && !chkAtivos->isChecked()) {
        return " AND " + flag + " = 0 ";
    }
    return {};
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // With neither box ticked, no search runs, and the previous rows stay.
    if (activeFilterOn() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::messageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                       ui::MsgKind::Information, ui::MsgButtons::Ok);
        return;
    }
    {
        const ui::HourglassCursor hourglass;
        BuildBaseQuery();
        applySearchCondition(Query.sql());
        if (activeFilterOn()) {
            Query.sql().add(activeFilterItem());
        }
        // BuildBaseQuery left the query open on the bare statement; it is closed and reopened so
        // the edited statement is the one that runs.
        Query.close();
        Query.open();
    }
    // This also happens during FormShow's searches, so a statement that returns one row is
    // confirmed as soon as the dialog shows.
    if (holdsSingleRow(Query)) {
        B_OKClick();
    }
}

void TF_PesquisaGlobal5Report::FormShow() {
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus();
    }
    // Each box that changes runs a search right away, and the call below runs one more, so opening
    // can run up to three searches.
    setBoxRunningHandler(chkInativos, false);
    setBoxRunningHandler(chkAtivos, true);
    B_LocalizaClick();
}

// A change made by the show handler runs the box's click handler at once, inside the show
// handler, so that its errors reach Open like the show handler's own.
void TF_PesquisaGlobal5Report::setBoxRunningHandler(QCheckBox* box, bool checked) {
    if (box->isChecked() == checked) {
        return;
    }
    {
        // Blocking the signal stops the box's own click handler from running the search a second
        // time.
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
    B_LocalizaClick();
}

bool TF_PesquisaGlobal5Report::closeQuery() {
    // On any close other than OK the parameters are reset; the close is never refused.
    if (modalResult() != ui::ModalResult::Ok) {
        ResetParameters();
    }
    return true;
}

void TF_PesquisaGlobal5Report::boxEntryClick() {
    B_LocalizaClick();
    // Once the search is done, the grid takes the focus.
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

std::unique_ptr<TStringList> TF_PesquisaGlobal5Report::chosenRows() {
    auto chosen = std::make_unique<TStringList>();
    // Adds every field of a row; if the query has no rows, each value is an empty string.
    const auto rowValues = [&](size_t row) {
        for (size_t c = 0; c < Query.fieldCount(); ++c) {
            chosen->push_back(Query.isEmpty() ? std::string() : Query.valueAt(row, c).toString());
        }
    };
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        // Without multi-selection, the current row is the one followFocusedRow keeps on the
        // focused grid row.
        rowValues(Query.currentRow());
        return chosen;
    }
    Query.first();
    // A single row is returned whole, whether or not it is ticked.
    if (Query.recordCount() == 1) {
        rowValues(0);
        return chosen;
    }
    // A negative ResultField turns into a very large size_t, so the check below rejects it too.
    const size_t resultColumn = static_cast<size_t>(parametrosPesquisa.ResultField.toInt64());
    if (resultColumn >= Query.fieldCount()) {
        throw core::Error("ResultField is not a column of the statement");
    }
    for (size_t row = 0; row < Query.recordCount(); ++row) {
        // Ticked rows are added in query order; if none is ticked, the list comes back empty, not
        // nullptr.
        if (isSelected(row)) {
            chosen->push_back(Query.valueAt(row, resultColumn).toString());
        }
    }
    return chosen;
}

bool TF_PesquisaGlobal5Report::isSelected(size_t row) {
    // A SEL that is Null or 0 counts as not ticked; any other number counts as ticked.
    const core::Variant flag = Query.valueAt(row, Query.fieldByName("SEL").index());
    return !flag.isNull() && flag.toDouble() != 0;
}

void TF_PesquisaGlobal5Report::setSelected(size_t row, bool selected) {
    // Moves the query's current row to the row being changed.
    Query.moveTo(row);
    Query.edit();
    Query.fieldByName("SEL").setValue(selected ? 1 : 0);
    Query.post();
}

void TF_PesquisaGlobal5Report::markRows(Marking marking) {
    if (!Query.active() || Query.isEmpty()) {
        return;
    }
    // setSelected moves the current row, so the position is saved here and restored after the
    // loop.
    const db::Query::Bookmark current = Query.bookmark();
    // Only the record rows the grid shows are changed; other kinds of node are skipped.
    for (const grid::RowNode& node : cxGrid1->shownRows()) {
        if (node.kind != grid::RowKind::Record) {
            continue;
        }
        const bool selected = marking == Marking::SelectAll  ? true
                              : marking == Marking::ClearAll ? false
                                                             : !isSelected(node.id);
        setSelected(node.id, selected);
    }
    Query.gotoBookmark(current);
    cxGrid1->treeView().viewport()->update();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    markRows(Marking::SelectAll);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    markRows(Marking::ClearAll);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    markRows(Marking::Invert);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    if (!Query.active() || Query.isEmpty()) {
        return;
    }
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        // With multi-selection, a double click ticks its row and confirms; rows ticked earlier
        // stay ticked.
        setSelected(Query.currentRow(), true);
    }
    B_OKClick();
}

// A click in the selection column ticks or clears the row's flag in the query's local cache.
void TF_PesquisaGlobal5Report::toggleCheckBox(const QModelIndex& index) {
    const grid::RowNode node = grid::MasterModel::nodeOf(index);
    // The tick changes only for a record row, in multi-selection mode, clicked in the selection
    // column.
    if (node.kind != grid::RowKind::Record || !parametrosPesquisa.utilizaMultiplasSelecao ||
        cxGrid1->masterModel().viewColumn(index.column()) != kSelectionColumn) {
        return;
    }
    setSelected(node.id, !isSelected(node.id));
    cxGrid1->treeView().viewport()->update();
}

// The query's current row is the row focused in the grid.
void TF_PesquisaGlobal5Report::followFocusedRow() {
    const std::optional<grid::RowRef> focused = cxGrid1->focusedRow();
    // Group rows and ids past the query's end leave the current row where it is.
    if (focused && focused->node.kind == grid::RowKind::Record && Query.active() &&
        focused->node.id < Query.recordCount()) {
        Query.moveTo(focused->node.id);
    }
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(grid::CellDrawArgs& args) const {
    // Selected cells keep a fixed white-on-navy look whatever the row's active state.
    if (args.selected) {
        args.text = Qt::white;
        args.background = QColor(10, 36, 106);
        return;
    }
    // With the filter off every row is black; with it on, a row whose hidden flag cell is anything
    // other than exactly "1" is painted red.
    const bool activeRow =
        !activeFilterOn() || cxGrid1DBTableView1->text(args.row, kActiveColumn) == "1";
    args.text = activeRow ? QColor(Qt::black) : QColor(Qt::red);
}

}  // namespace search

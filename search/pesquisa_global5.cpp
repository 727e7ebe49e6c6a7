/*
 * Shows the caller's SELECT in a modal list and returns one field of the row the user confirms.
 * Open wraps the statement in a marked frame, can add an ORDER BY, opens it, decides whether the
 * search panel shows, and then blocks until the dialog closes. While the dialog is open,
 * B_LocalizaClick rewrites the statement's condition from the panel and reopens it, and a title
 * click replaces its ordering. Every reopen runs QueryAfterOpen, which hides any ROWID column.
 * fillFieldListWithoutRowid keeps that column out of the searchable fields. The QueryCloser guard
 * is held for the whole of Open.
 */
#include "search/pesquisa_global5.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/core/ascii_case.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/guard.h"
#include "platform/ui/popup_menu.h"
#include "search/db_grid.h"
#include "search/dialog_result.h"
#include "search/marked_statement.h"
#include "search/single_row_rule.h"

namespace search {
namespace {

// Compares the whole name in ASCII upper case, so rowid, RowId and ROWID all match, but a name
// like ROWID_X does not.
bool isRowid(const std::string& name) {
    return core::asciiUpper(name) == "ROWID";
}

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5()
    : SearchForm(QStringLiteral("&Localizar"), QStringLiteral("Localizar1"),
                 QStringLiteral("Localizar")),
      SearchPanel(this, wordSearchOperators()) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setClientSize(540, 438);
    // Opened from a field of a screen, it comes up over that screen.
    setPosition(ui::FormPosition::OwnerCenter);

    B_OK->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    B_Localiza = addLocalizarButton();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(ComboBox1);
    panelLayout->addWidget(ComboBox2);
    panelLayout->addWidget(Word_Search);
    auto* caseModes = new QVBoxLayout;
    caseModes->setSpacing(0);
    caseModes->addWidget(RadioMaiuscula);
    caseModes->addWidget(RadioMinuscula);
    caseModes->addWidget(RadioIdentico);
    panelLayout->addLayout(caseModes);
    panelLayout->addStretch(1);
    body()->addWidget(Panel1);

    DBGrid1 = addResultGrid();

    ui::setPopupMenu(this, PopupMenu1);
    ui::setPopupMenu(Word_Search, PopupMenu2);

    // Runs after every open of the query, so the ROWID column is hidden again after Open, each
    // search and each title click.
    Query.afterOpen = [this](db::Query&) { QueryAfterOpen(); };
    DBGrid1->onTitleClick = [this](int column) { DBGrid1TitleClick(column); };
    // A double click confirms the focused row, the same as pressing OK.
    DBGrid1->onDblClick = [this] { B_OKClick(); };
    ui::connect(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
    // Keeps Localizar disabled while the search text is empty.
    ui::connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
}

core::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style,
                                       const std::string& OrderField) {
    const QueryCloser closer(Query);
    Query.close();
    // The caller's SQL goes into the plain frame, and searches and title clicks later edit this
    // marked statement instead of the caller's text.
    buildMarkedStatement(Query.sql(), kPlainFrame, SQL);
    if (!OrderField.empty()) {
        // OrderField is trimmed of blanks and control characters first, so " NOME\n" orders by
        // NOME.
        Query.sql().add(orderByItem(trimBlanksAndControls(OrderField)));
    }
    Query.open();
    // Only pgWordSearch shows the panel and enables the Pesquisar item; any other style shows the
    // bare list.
    const bool withPanel = Style == pgWordSearch;
    B_Localiza->setVisible(withPanel);
    Panel1->setVisible(withPanel);
    Pesquisar1->setEnabled(withPanel);
    if (withPanel) {
        fillFieldListWithoutRowid(DefaultField);
        selectPosition(ComboBox2, DefaultOperator);
    }
    // FormShow, which runs once the modal loop starts, reads Tag to decide where the focus goes.
    Tag = withPanel ? 1 : 0;
    // Any result other than OK returns Null and reads no row.
    if (showModalRaising() != ui::ModalResult::Ok) {
        return core::Variant::null();
    }
    return currentRowValue(Query, ResultField);
}

// DefaultField counts the list with the ROWID entry still in it.
void TF_PesquisaGlobal5::fillFieldListWithoutRowid(int DefaultField) {
    fillFieldList(Query);
    int rowid = -1;
    // If the statement has several ROWID entries, the last one is the one removed.
    for (int i = 0; i < ComboBox1->count(); ++i) {
        if (isRowid(ComboBox1->itemText(i).toStdString())) {
            rowid = i;
        }
    }
    selectPosition(ComboBox1, DefaultField);
    if (rowid < 0) {
        return;
    }
    const int selected = ComboBox1->currentIndex();
    ComboBox1->removeItem(rowid);
    // Worked case: with entries ROWID, CODIGO, NOME and NOME at index 2, removing ROWID at 0 moves
    // the selection to index 1, still on NOME. If the default landed on ROWID itself, nothing
    // stays selected.
    if (selected == rowid) {
        ComboBox1->setCurrentIndex(-1);
    } else {
        ComboBox1->setCurrentIndex(selected > rowid ? selected - 1 : selected);
    }
}

std::string TF_PesquisaGlobal5::Predicado(const std::string& operador,
                                          const std::string& valor) const {
    return search::Predicado(operador, valor);
}

void TF_PesquisaGlobal5::FormShow() {
    if (Tag == 1) {
        // With the panel shown, the text takes the focus with all of it selected, so typing
        // replaces the previous search.
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::boxEntryClick() {
    // After the search, the focus moves to the grid so the arrow keys walk the results.
    B_LocalizaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        // The hourglass is scoped to the search alone, so it is gone before B_OKClick closes the
        // dialog.
        const ui::HourglassCursor hourglass;
        applySearchCondition(Query.sql());
        Query.open();
    }
    // A search that leaves exactly one row confirms that row without waiting for OK.
    if (holdsSingleRow(Query)) {
        B_OKClick();
    }
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    const ui::HourglassCursor hourglass;
    // The clicked column's field name becomes the new ordering, replacing the previous one.
    replaceOrdering(Query.sql(), DBGrid1->columnFieldName(column));
    Query.open();
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    // Uses the same index for the query field and the grid column, so the grid's columns are
    // expected to follow the fields one to one.
    for (size_t i = 0; i < Query.fieldCount(); ++i) {
        if (isRowid(Query.field(i).fieldName())) {
            DBGrid1->setColumnVisible(i, false);
        }
    }
}

}  // namespace search

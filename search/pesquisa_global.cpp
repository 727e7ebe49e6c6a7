/*
 * Sets up the basic search dialog: a panel with three match modes and a text box above the result
 * grid, and the search that refills the query's WordSearch parameter. searchValue turns the typed
 * text into a LIKE pattern. FormShow and B_PesquisaClick put that pattern into the parameter and
 * reopen Query, and the grid follows the query. Open runs the dialog modally, then reads the
 * result field and copies the whole current row into Results for GetResults.
 */
#include "search/pesquisa_global.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/guard.h"
#include "platform/ui/popup_menu.h"
#include "search/db_grid.h"
#include "search/dialog_result.h"
#include "search/search_condition.h"
#include "search/sort_grid_by_column.h"

namespace search {
namespace {

QRadioButton* modeButton(QWidget* parent, const char* name, const QString& caption,
                         const QString& hint) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    return button;
}

}  // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal()
    : SearchForm(QStringLiteral("&Pesquisar"), QStringLiteral("Pesquisar2"),
                 QStringLiteral("&Localizar")) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setClientSize(426, 336);
    setPosition(ui::FormPosition::ScreenCenter);
    toolBarLayout()->addStretch(1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(62);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    RadioButton1 = modeButton(Panel1, "RadioButton1", QStringLiteral("Conteúdo"),
                              QStringLiteral("Considera o conteúdo do campo para executar a "
                                             "pesquisa"));
    RadioButton2 = modeButton(Panel1, "RadioButton2", QStringLiteral("Iniciado por"),
                              QStringLiteral("Considera o início do campo para executar a "
                                             "pesquisa"));
    RadioButton3 = modeButton(Panel1, "RadioButton3", QStringLiteral("Finalizado por"),
                              QStringLiteral("Considera o final do campo para executar a "
                                             "pesquisa"));
    RadioButton1->setChecked(true);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(311);
    const PesquisarPanel pesquisar = addPesquisarButton(Panel1);
    B_Pesquisa = pesquisar.button;
    QGridLayout* panelLayout = pesquisar.layout;
    panelLayout->addWidget(Label1, 0, 0);
    panelLayout->addWidget(RadioButton1, 0, 1);
    panelLayout->addWidget(RadioButton2, 0, 2);
    panelLayout->addWidget(RadioButton3, 0, 3);
    panelLayout->addWidget(Word_Search, 1, 0, 1, 3);
    panelLayout->addWidget(B_Pesquisa, 1, 3);
    body()->addWidget(Panel1);

    DBGrid1 = addResultGrid();

    ui::setPopupMenu(Panel1, PopupMenu2);

    DBGrid1->onTitleClick = [this](int column) { SortGridByColumn(*DBGrid1, column); };
    DBGrid1->onDblClick = [this] { B_OKClick(); };
    ui::connect(B_Pesquisa, &QToolButton::clicked, this, [this] { B_PesquisaClick(); });
}

std::string TF_PesquisaGlobal::searchValue() const {
    // Example: silva gives SILVA% when Iniciado por is checked, %SILVA with Finalizado por, and
    // %SILVA% with Conteúdo.
    const std::string text =
        trimBlanksAndControls(core::asciiUpper(Word_Search->text().toStdString()));
    if (RadioButton2->isChecked()) {
        return text + "%";
    }
    if (RadioButton3->isChecked()) {
        return "%" + text;
    }
    return "%" + text + "%";
}

void TF_PesquisaGlobal::FormShow() {
    Pesquisar1->setEnabled(WordSearch);
    // The text is cleared first, so the first pattern is % or %%, which LIKE matches against any
    // non-null value.
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        Query.paramByName("WordSearch").setAsString(searchValue());
    }
    // Reopened on every showing, with or without the panel, so each showing starts from fresh
    // rows.
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    // The hourglass stays up until the query has reopened and is released at scope end.
    const ui::HourglassCursor hourglass;
    Query.paramByName("WordSearch").setAsString(searchValue());
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::boxEntryClick() {
    B_PesquisaClick();
    // After a search started by Enter in the panel, focus moves to the results.
    DBGrid1->setFocus();
}

core::Variant TF_PesquisaGlobal::Open() {
    // Closes Query on every way out: a cancel, a confirmation or an exception.
    const QueryCloser closer(Query);
    if (showModalRaising() != ui::ModalResult::Ok) {
        return core::Variant::null();
    }
    // Read before Results is touched, so a bad ResultField raises and leaves the previous row's
    // Results in place.
    const core::Variant result = currentRowValue(Query, ResultField);
    Results.clear();
    for (size_t i = 0; i < Query.fieldCount(); ++i) {
        // Each field is Null when the list is empty, so Results holds fieldCount entries after
        // every confirmation.
        Results.push_back(Query.isEmpty() ? core::Variant::null() : Query.field(i).value());
    }
    return result;
}

core::Variant TF_PesquisaGlobal::GetResults(int index) const {
    // Results is empty before the first confirmation and is kept after a cancel, so any index
    // raises until a row is confirmed.
    if (index < 1 || static_cast<size_t>(index) > Results.size()) {
        throw core::Error("GetResults: position " + std::to_string(index) +
                          " is not a field of the confirmed row (1 to " +
                          std::to_string(Results.size()) + ")");
    }
    return Results[static_cast<size_t>(index - 1)];
}

}  // namespace search

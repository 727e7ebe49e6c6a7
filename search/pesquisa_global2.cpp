/*
 * Sets up the field-based search dialog and its Open. Open wraps the caller's SELECT in the marked
 * statement and opens it. The panel, filled with the query's field names, lets the user pick a
 * field, an operator and a value, and B_PesquisaClick rewrites the condition item and reopens. A
 * title click rewrites only the ordering item, so a search and a sort combine.
 */
#include "search/pesquisa_global2.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/guard.h"
#include "platform/ui/popup_menu.h"
#include "search/db_grid.h"
#include "search/dialog_result.h"
#include "search/marked_statement.h"

namespace search {

TF_PesquisaGlobal2::TF_PesquisaGlobal2()
    : SearchForm(QStringLiteral("&Pesquisar"), QStringLiteral("Localizar1"),
                 QStringLiteral("&Localizar")),
      SearchPanel(this, fieldSearchOperators()) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setClientSize(705, 440);
    setPosition(ui::FormPosition::ScreenCenter);
    toolBarLayout()->addStretch(1);

    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(51);
    const PesquisarPanel pesquisar = addPesquisarButton(Panel1);
    B_Pesquisa = pesquisar.button;
    QGridLayout* panelLayout = pesquisar.layout;
    panelLayout->setVerticalSpacing(0);
    panelLayout->addWidget(ComboBox1, 0, 0);
    panelLayout->addWidget(ComboBox2, 0, 1);
    panelLayout->addWidget(Word_Search, 0, 2);
    // The search button is right-aligned under the text box and the case modes sit under the combo
    // boxes; column 3 takes the extra width, so the controls stay at the left.
    panelLayout->addWidget(B_Pesquisa, 1, 2, Qt::AlignRight);
    auto* caseModes = new QHBoxLayout;
    caseModes->addWidget(RadioMaiuscula);
    caseModes->addWidget(RadioMinuscula);
    caseModes->addWidget(RadioIdentico);
    panelLayout->addLayout(caseModes, 1, 0, 1, 2);
    panelLayout->setColumnStretch(3, 1);
    body()->addWidget(Panel1);

    DBGrid1 = addResultGrid();

    ui::setPopupMenu(this, PopupMenu1);
    ui::setPopupMenu(Panel1, PopupMenu2);

    DBGrid1->onTitleClick = [this](int column) { DBGrid1TitleClick(column); };
    DBGrid1->onDblClick = [this] { B_OKClick(); };
    ui::connect(B_Pesquisa, &QToolButton::clicked, this, [this] { B_PesquisaClick(); });
}

core::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style) {
    // Closes Query on every way out, also when opening or the dialog raises.
    const QueryCloser closer(Query);
    // Closed before the items change; the statement is rebuilt on each call, so earlier conditions
    // and orderings are dropped.
    Query.close();
    buildMarkedStatement(Query.sql(), kPlainFrame, SQL);
    Query.open();
    const bool withPanel = Style == pgWordSearch;
    B_Pesquisa->setVisible(withPanel);
    Panel1->setVisible(withPanel);
    Pesquisar1->setEnabled(withPanel);
    if (withPanel) {
        // The field list is read from the opened query, so it has to come after Query.open.
        fillFieldList(Query);
        selectPosition(ComboBox1, DefaultField);
        selectPosition(ComboBox2, DefaultOperator);
    }
    if (showModalRaising() != ui::ModalResult::Ok) {
        return core::Variant::null();
    }
    return currentRowValue(Query, ResultField);
}

std::string TF_PesquisaGlobal2::Predicado(const std::string& operador,
                                          const std::string& valor) const {
    return search::Predicado(operador, valor);
}

void TF_PesquisaGlobal2::FormShow() {
    // isHidden reports only an explicit hide such as the one in Open, while isVisible would also
    // be false while the dialog itself is not shown yet.
    if (!Panel1->isHidden()) {
        Word_Search->setFocus();
    }
}

void TF_PesquisaGlobal2::boxEntryClick() {
    B_PesquisaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    const ui::HourglassCursor hourglass;
    applySearchCondition(Query.sql());
    Query.open();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
    const ui::HourglassCursor hourglass;
    // The column's title is taken as the field name; the condition before the ORDER BY marker
    // stays.
    replaceOrdering(Query.sql(), DBGrid1->columnFieldName(column));
    Query.open();
}

}  // namespace search

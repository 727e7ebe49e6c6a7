#pragma once

#include <QStringList>
#include <string>

#include "search/search_condition.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace db {
class Query;
class SqlLines;
}  // namespace db

namespace search {

// The operator vocabulary in the order of the field search dialog, and in the order of the
// word-search and multi-selection dialogs.
QStringList fieldSearchOperators();
QStringList wordSearchOperators();

// The controls of a search panel: the field list `ComboBox1`, the operator list `ComboBox2`, the
// search text `Word_Search` and the case modes. The dialog places them in its own layout.
class SearchPanel {
  public:
    SearchPanel(QWidget* parent, const QStringList& operators);

    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;

    // Fills the field list with the query's field names, in column order.
    void fillFieldList(db::Query& query);
    // Selects the 1-based entry of a list; a position outside the list selects nothing.
    static void selectPosition(QComboBox* list, int position);
    CaseMode caseMode() const;

    // The search command's rewrite of the statement: the condition for the chosen field,
    // operator, case mode and typed text replaces any earlier one.
    void applySearchCondition(db::SqlLines& sql) const;
};

}  // namespace search

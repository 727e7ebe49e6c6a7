/*
 * Creates and reads the controls of a search panel. The two operator lists hold the same nine
 * entries and differ only in the order of the first three. The constructor creates the controls as
 * children of the given parent, names and sizes them, and starts in upper-case mode. fillFieldList
 * loads the field names of a query. applySearchCondition reads the chosen field, the typed text,
 * the case mode and the operator, and passes the condition item built from them to
 * replaceSearchCondition.
 */
#include "search/search_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/db/query.h"
#include "platform/ui/fitted_combo_box.h"
#include "search/marked_statement.h"

namespace search {

QStringList fieldSearchOperators() {
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

QStringList wordSearchOperators() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

// The widgets belong to the Qt parent. SearchPanel holds only raw pointers and never deletes them.
SearchPanel::SearchPanel(QWidget* parent, const QStringList& operators)
    : ComboBox1(new QComboBox(parent)),
      ComboBox2(new ui::FittedComboBox(81, parent)),
      Word_Search(new QLineEdit(parent)),
      RadioMaiuscula(new QRadioButton(QStringLiteral("&Maiúsculas"), parent)),
      RadioMinuscula(new QRadioButton(QStringLiteral("Mi&núsculas"), parent)),
      RadioIdentico(new QRadioButton(QStringLiteral("&Idêntico"), parent)) {
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(196);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    // The starting mode is upper case, which is also what caseMode() returns as a fallback.
    RadioMaiuscula->setChecked(true);
}

// Clearing first makes repeated calls replace the list. Field i lands at index i, which is what
// the 1-based positions of selectPosition refer to.
void SearchPanel::fillFieldList(db::Query& query) {
    ComboBox1->clear();
    for (size_t i = 0; i < query.fieldCount(); ++i) {
        ComboBox1->addItem(QString::fromStdString(query.field(i).fieldName()));
    }
}

void SearchPanel::selectPosition(QComboBox* list, int position) {
    // Example: with 3 entries, position 1 selects index 0 and position 3 selects index 2. Position
    // 0 or 4 sets index -1, so no entry is selected.
    list->setCurrentIndex(position >= 1 && position <= list->count() ? position - 1 : -1);
}

// Minusculas is tested before Identico. When neither of them is checked, the result is Maiusculas.
CaseMode SearchPanel::caseMode() const {
    if (RadioMinuscula->isChecked()) {
        return CaseMode::Minusculas;
    }
    if (RadioIdentico->isChecked()) {
        return CaseMode::Identico;
    }
    return CaseMode::Maiusculas;
}

void SearchPanel::applySearchCondition(db::SqlLines& sql) const {
    // The Qt texts are converted to std::string as UTF-8. With an empty field list, the field name
    // is empty.
    replaceSearchCondition(
        sql, whereItem(ComboBox1->currentText().toStdString(), Word_Search->text().toStdString(),
                       caseMode(), ComboBox2->currentText().toStdString()));
}

}  // namespace search

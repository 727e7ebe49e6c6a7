/*
 * The constructor sets up the frame and key preview, and wires Esc and the close button to the
 * same path. Esc runs Sair1, whose click calls B_Sair->click(), which emits clicked, which reaches
 * B_SairClick and close(). With key preview on, every key passes through FormKeyPress before the
 * focused control sees it. That is where Enter is turned into a move to the next field.
 */
#include "framework/single_form5.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/popup_menu.h"

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setBorderStyle(ui::BorderStyle::Sizeable);
    setBorderIcons(ui::BorderIcon::SystemMenu | ui::BorderIcon::Minimize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    // Without key preview, FormKeyPress would never see Enter before the focused control.
    setKeyPreview(true);

    PopupMenu3 = new ui::PopupMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                                QKeyCombination(Qt::Key_Escape), [this] { Sair1Click(Sair1); });
    ui::setPopupMenu(this, PopupMenu3);

    ui::connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });
}

void TF_Single_Form5::FormCreate(QObject*) {
    ui::Application::instance().processMessages();
}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& key) {
    // Only carriage return (13) is handled; every other key passes untouched.
    if (key != QChar(13)) {
        return;
    }
    QWidget* active = activeControl();
    if (auto* grid = qobject_cast<QTableView*>(active)) {
        // A table grid: the current column moves right, or back to the first; the grid still
        // receives Enter.
        QAbstractItemModel* model = grid->model();
        if (model && model->columnCount() > 0) {
            const QModelIndex current = grid->currentIndex();
            const int row = current.isValid() ? current.row() : 0;
            const int column = current.isValid() ? current.column() : 0;
            // With 6 columns, column 2 moves to 3 and column 5 wraps to 0. An invalid current
            // index counts as row 0, column 0, so the selection moves to column 1.
            const int next = column < model->columnCount() - 1 ? column + 1 : 0;
            grid->setCurrentIndex(model->index(row, next));
        }
        return;
    }
    const bool memo = qobject_cast<QPlainTextEdit*>(active) || qobject_cast<QTextEdit*>(active);
    if (memo || ui::wantsReturn(active)) {
        return;  // a new line in a memo; the grid's own Enter handling
    }
    // Clearing the key stops the focused control from receiving Enter. selectNext then moves the
    // focus in tab order.
    key = QChar();
    selectNext();
}

void TF_Single_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Single_Form5::Sair1Click(QObject*) {
    // Clicking the button, rather than calling B_SairClick directly, also runs every other handler
    // connected to B_Sair's clicked signal.
    B_Sair->click();
}

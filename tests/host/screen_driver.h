#pragma once

#include <QDate>
#include <QModelIndex>
#include <QString>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/platform/ui/window_answers.h"

class QAbstractItemModel;
class QLineEdit;
class QTableView;
class QTreeView;

// Finding and answering the library's windows through Qt alone, as a user sees them: the
// library's own classes stay hidden from its host.
namespace host_test {

using ui::testing::acknowledgeNextMessage;
using ui::testing::answerSaveDialog;
using ui::testing::chooseInSaveDialog;
using ui::testing::eventLoopOutlives;
using ui::testing::isMessageBox;
using ui::testing::isTitled;
using ui::testing::messageText;
using ui::testing::processEventsFor;
using ui::testing::waitUntil;
using ui::testing::Watch;
using ui::testing::whenShown;

inline constexpr const char* kScreenTitle = "Consulta de Pedidos";

std::vector<QWidget*> shownScreens();
// The one order query screen shown; raises when there is none.
QWidget& shownScreen();

template <class T = QWidget>
T& control(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        throw std::runtime_error(std::string("no control named ") + name);
    }
    return *found;
}

// The program's today (core::Clock), which the screen opens on.
QDate programToday();

// The text part of a date field of the screen, where its date is typed and painted.
QLineEdit& dateText(QWidget& screen, const char* field);
// Types a date into a date field of the screen as a user does: the field reached, its text
// selected, the digits typed over it.
void typeDate(QWidget& screen, const char* field, const QDate& date);
// The date a date field shows.
QDate shownDate(QWidget& screen, const char* field);

// The master rows of the order grid.
QTreeView& orderTree(QWidget& screen);
// The rows of a top-level order's lines in the tree: the caption row, the lines, the footer.
std::vector<QModelIndex> linesRowsUnder(QTreeView& tree, int row);
// How many of those rows are lines (not the caption, the footer or the note that none is).
int lineCount(const std::vector<QModelIndex>& rows);
// The fraction of the pixels of the rows in the viewport where the tree, as painted, matches
// what its delegate paints for each row at its place: 1 when the lines are what the user sees
// there; 0 when no row is in view.
double linesPaintedFraction(QTreeView& tree, const std::vector<QModelIndex>& rows);
int columnCaptioned(const QAbstractItemModel& model, const QString& caption);
QString cellText(QTreeView& tree, int row, const QString& caption);

}  // namespace host_test

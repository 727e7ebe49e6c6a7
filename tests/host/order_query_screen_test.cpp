// The order query screen shown by the library that the host loaded, driven as a user would:
// through the keyboard, the mouse and the dialogs that appear.
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <utility>

#include "platform/db/query.h"
#include "tests/host/host_fixture.h"
#include "tests/host/screen_driver.h"
#include "tests/platform/core/scratch_folder.h"
#include "tests/platform/ui/combo_painting.h"
#include "tests/platform/xls/xls_reader.h"

namespace host_test {
namespace {

// The library's error display: its text, answered by closing it.
std::shared_ptr<Watch> readNextErrorDisplay(QString& text) {
    // Arms a watch for the next widget named F_Erro. It copies the Memo1 text into the caller's
    // string and closes the display. The string is captured by reference, so it must outlive the
    // moment the watch fires.
    return whenShown([](QWidget* w) { return w->objectName() == "F_Erro"; },
                     [&text](QWidget* display) {
                         text = control<QPlainTextEdit>(*display, "Memo1").toPlainText();
                         display->close();
                     });
}

// Each test starts with the order query screen shown modelessly and active. Its controls are
// reached by their object names.
class OrderQueryScreenTest : public HostFixture {
  protected:
    void SetUp() override {
        HostFixture::SetUp();
        openScreen();
    }
    // The order matters. connect writes the session rows, load brings the library in, dbSync hands
    // it the connection, and only then can the screen be shown.
    void openScreen(const HostOptions& session = {}) {
        connect(session);
        load();
        dbSync();
        showModeless();
        screen_ = &shownScreen();
        activate();
    }

    // Waits until the window is really active, so key clicks that follow go to the screen and not
    // to a window shown earlier.
    void activate() {
        screen_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen_));
    }

    QTreeView& tree() { return orderTree(*screen_); }
    int rows() { return tree().model()->rowCount(); }
    // Collects one column over every top-level row as a set, so row order and repeated values do
    // not matter when comparing with the database.
    QSet<QString> column(const QString& caption) {
        QSet<QString> values;
        for (int row = 0; row < rows(); ++row) {
            values.insert(cellText(tree(), row, caption));
        }
        return values;
    }
    // The order numbers the database holds for `condition`, as the grid writes them.
    QSet<QString> ordersWhere(const std::string& condition) {
        db::Query query("ErpHost");
        // distinct, so an order matched by several rows counts once. The numbers come back as the
        // driver's strings, matching the grid's text.
        query.setSql("select distinct numero_pedido from vorta_ven.pedido where " + condition);
        query.open();
        QSet<QString> numbers;
        for (query.first(); !query.eof(); query.next()) {
            numbers.insert(QString::fromStdString(query.field(0).asString()));
        }
        return numbers;
    }

    // Both ends are typed into the date fields. With today as 31/10/2026, setPeriod(40) types
    // 21/09/2026 and 31/10/2026.
    void setPeriod(int daysBack) {
        const QDate today = programToday();
        typeDate(*screen_, "Data_Ini", today.addDays(-daysBack));
        typeDate(*screen_, "Data_Fim", today);
    }
    void chooseKind(const QString& caption) {
        // Clicks every radio button of rgData whose text matches exactly. With no match nothing is
        // clicked and the kind stays as it was.
        for (QRadioButton* button :
             control<QWidget>(*screen_, "rgData").findChildren<QRadioButton*>()) {
            if (button->text() == caption) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }
    void localiza() { control<QToolButton>(*screen_, "B_Localiza").click(); }
    // Drops the column's header on the group-by box, as a drag from the header does.
    void groupBy(const QString& caption) {
        const int column = columnCaptioned(*tree().model(), caption);
        QWidget& box = control<QWidget>(*screen_, "GroupByBox");
        QMimeData mime;
        // The column's model index travels as decimal text under the grid's own MIME type.
        mime.setData("application/x-grid-column", QByteArray::number(column));
        // Enter is sent before drop, as in a real drag, so the box can accept the drag before it
        // receives the drop.
        QDropEvent drop(QPointF(box.rect().center()), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QDragEnterEvent enter(box.rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&box, &enter);
        QApplication::sendEvent(&box, &drop);
    }
    void chooseCompanyWithTheMouse(const QString& prefix) {
        auto& combo = control<QComboBox>(*screen_, "ComboEmpresa");
        QTest::mouseClick(&combo, Qt::LeftButton);
        QAbstractItemView& list = *combo.view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.window()));
        // The company is matched by the start of its caption, such as "( 02)". A missing company
        // fails the check before anything is clicked.
        const int row = combo.findText(prefix, Qt::MatchStartsWith);
        ASSERT_GE(row, 0);
        // The pointer travels to the row first: the list takes a release that comes without
        // a move, as fast as the click that opened it, for the end of that click.
        const QPoint rowCentre = list.visualRect(list.model()->index(row, 0)).center();
        QTest::mouseMove(list.viewport(), rowCentre);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre);
    }
    QLineEdit& clientEdit() { return control<QLineEdit>(*screen_, "edtCliente"); }
    QString clientLabel() { return control<QLabel>(*screen_, "L_Cliente").text(); }
    // Reactivates the screen, replaces the field's whole text and leaves the field with Tab.
    // Leaving the field is what makes the screen look the code up.
    void typeClient(const QString& code) {
        activate();
        QLineEdit& edit = clientEdit();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, code);
        QTest::keyClick(&edit, Qt::Key_Tab);
    }
    // Clicking the centre of column 0 makes that row's first cell current. The row must be in
    // view, or the click misses it.
    void focusRow(int row) {
        QTreeView& t = tree();
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {},
                          t.visualRect(t.model()->index(row, 0)).center());
    }
    bool expanded(int row) { return tree().isExpanded(tree().model()->index(row, 0)); }

    // Clicks an export button and answers the save dialog with `file`; gives the message
    // that follows, if any.
    QString exportTo(const std::filesystem::path& file, std::shared_ptr<Watch>* messaged = nullptr,
                     const char* button = "B_ExportarExcel") {
        // Both watches are armed before the click, because the save dialog and the message appear
        // during the click or soon after it.
        auto saved = answerSaveDialog(file);
        // Bound to the member and not to a local, so the acknowledgment watch can still write into
        // it after this returns, when the caller does its own waiting.
        QString& message = exportMessage_;
        message.clear();
        auto acknowledged = acknowledgeNextMessage(message);
        control<QToolButton>(*screen_, button).click();
        // answered means the dialog appeared; closed means it accepted the name instead of staying
        // open.
        EXPECT_TRUE(saved->answered) << "no save dialog came up";
        EXPECT_TRUE(saved->closed()) << "the save dialog refused " << file;
        // When a pointer is given, the caller gets the watch and decides whether a message should
        // come. Otherwise the wait for the message happens here.
        if (messaged) {
            *messaged = acknowledged;
        } else {
            EXPECT_TRUE(
                waitUntil("the message after the export", [&] { return acknowledged->answered; }));
        }
        return message;
    }

    // What the user sees under an expanded order: its lines, painted in the band under its row.
    void expectLinesShown(int row, const char* how) {
        QTreeView& t = tree();
        // Lets the expansion be laid out and painted before the band under the row is measured.
        processEventsFor(50);
        SCOPED_TRACE(how);
        ASSERT_TRUE(t.isExpanded(t.model()->index(row, 0)));
        const std::vector<QModelIndex> lines = linesRowsUnder(t, row);
        ASSERT_FALSE(lines.empty()) << "no lines under order row " << row;
        // The order number is pasted into the count query as the grid shows it, and the count is
        // limited to company 1.
        const std::string number = cellText(t, row, "N° Pedido").toStdString();
        const std::string count = textOnHost(
            "select count(*) from vorta_ven.item_pedido i, vorta_ven.pedido p where "
            "i.sequencial_pedido = p.sequencial_pedido and p.codigo_empresa = 1 and "
            "p.numero_pedido = " +
            number);
        // The lines shown must match the database's count of items for this order.
        EXPECT_EQ(std::to_string(lineCount(lines)), count);
        // More than 90% of the lines' area must actually be painted, so lines that are present in
        // the model but drawn outside the band fail.
        EXPECT_GT(linesPaintedFraction(t, lines), 0.9);
    }

    QWidget* screen_ = nullptr;
    QString exportMessage_;  // outlives exportTo: the message may come once it has returned
};

// Fragments that are joined into ordersWhere conditions. kCompany1 ends in a space, so a following
// "and" stays a separate word.
constexpr const char* kCompany1 = "codigo_empresa = 1 ";
constexpr const char* kInvoicedToday = "and trunc(data_faturamento) = trunc(sysdate)";

TEST_F(OrderQueryScreenTest, OpensOnTheSessionsCompanyWithTodaysInvoicedOrders) {
    EXPECT_TRUE(control<QComboBox>(*screen_, "ComboEmpresa").currentText().startsWith("( 01)"));
    EXPECT_EQ(shownDate(*screen_, "Data_Ini"), programToday());
    EXPECT_EQ(shownDate(*screen_, "Data_Fim"), programToday());
    // Guarded against an empty set, since an empty grid would otherwise equal an empty
    // expectation.
    const QSet<QString> expected = ordersWhere(std::string(kCompany1) + kInvoicedToday);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(column("N° Pedido"), expected);
    EXPECT_TRUE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());
}

TEST_F(OrderQueryScreenTest, ReloadsOnLocalizaOnCompanyCloseUpAndOnLeavingThePeriodKind) {
    const QSet<QString> today = column("N° Pedido");
    setPeriod(40);
    localiza();
    const QSet<QString> invoiced = column("N° Pedido");
    // The 40-day invoiced period must hold every one of today's orders and more besides; contains
    // on two sets checks that one is a subset.
    EXPECT_TRUE(invoiced.contains(today));
    EXPECT_GT(invoiced.size(), today.size());
    // The database condition has no upper bound, so it may hold more orders than the grid. It is
    // checked only as containing them.
    EXPECT_TRUE(
        ordersWhere(std::string(kCompany1) + "and trunc(data_faturamento) >= trunc(sysdate) - 40")
            .contains(invoiced));

    chooseKind("Emissão");
    clientEdit().setFocus();  // leaving the period kind reloads
    const QSet<QString> emitted = column("N° Pedido");
    EXPECT_NE(emitted, invoiced);
    EXPECT_TRUE(
        ordersWhere(std::string(kCompany1) + "and trunc(data_emissao) >= trunc(sysdate) - 40")
            .contains(emitted));

    // Closing the list on a company reloads by itself, without Localiza. The wait ends once every
    // row shown belongs to company 2.
    chooseCompanyWithTheMouse("( 02)");
    ASSERT_TRUE(
        waitUntil("the orders of company 2", [&] { return column("Emp.") == QSet<QString>{"2"}; }));
}

// The rows shown are those of the company just chosen in the drop-down, by mouse or keys.
TEST_F(OrderQueryScreenTest, ChoosingACompanyShowsThatCompanysOrders) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    ASSERT_EQ(column("Emp."), QSet<QString>{"1"});
    chooseCompanyWithTheMouse("( 02)");
    ASSERT_TRUE(waitUntil("the orders of company 2", [&] {
        return column("Emp.") == QSet<QString>{"2"};
    })) << column("Emp.").values().join(',').toStdString();
    EXPECT_EQ(column("N° Pedido"),
              ordersWhere("codigo_empresa = 2 and trunc(data_emissao) >= trunc(sysdate) - 60"));

    // With the keyboard instead of the mouse: F4 opens the list, Up moves from company 2 to
    // company 1, and Return closes the list, which reloads as before.
    auto& combo = control<QComboBox>(*screen_, "ComboEmpresa");
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_F4);
    QAbstractItemView& list = *combo.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.window()));
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil("the orders of company 1", [&] {
        return column("Emp.") == QSet<QString>{"1"};
    })) << column("Emp.").values().join(',').toStdString();
}

// A session company the user may not list opens the screen on no company, saying so in
// Portuguese; searching without one says so too, and choosing one lists its orders.
class UnknownCompanyScreenTest : public OrderQueryScreenTest {
  protected:
    // Calls HostFixture::SetUp and not OrderQueryScreenTest::SetUp, so the screen opens once, on
    // the session company 999. The message watch is armed first because the message appears while
    // the screen opens.
    void SetUp() override {
        HostFixture::SetUp();
        HostOptions session;
        session.company = 999;
        auto answered = acknowledgeNextMessage(opening);
        openScreen(session);
        ASSERT_TRUE(answered->answered) << "no message as the screen opened";
    }
    QString opening;
};

TEST_F(UnknownCompanyScreenTest, OpensOnNoCompanyWithAMessageInPortuguese) {
    EXPECT_EQ(opening,
              "A empresa 999 não está entre as empresas liberadas para o usuário. Escolha uma "
              "empresa na lista.");
    // With no company chosen, the combo text is empty, no rows are shown and export is disabled.
    EXPECT_EQ(control<QComboBox>(*screen_, "ComboEmpresa").currentText(), "");
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());

    QString error;
    // Localiza with no company reports through the library's error display, not through a message
    // box.
    auto reported = readNextErrorDisplay(error);
    localiza();
    ASSERT_TRUE(waitUntil("the error display", [&] { return reported->answered; }));
    EXPECT_EQ(error, "Nenhuma empresa escolhida: escolha uma empresa na lista.");

    chooseCompanyWithTheMouse("( 01)");
    ASSERT_TRUE(waitUntil("the orders of company 1", [&] { return rows() > 0; }));
    EXPECT_EQ(column("Emp."), QSet<QString>{"1"});
    EXPECT_TRUE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());
}

// Closing a message of a modeless screen leaves the host's event loop running.
TEST_F(OrderQueryScreenTest, AModelessScreensMessageDoesNotEndTheHost) {
    QString message;
    auto answered = acknowledgeNextMessage(message);
    // Typing runs from a timer inside the loop that eventLoopOutlives runs, so the message box
    // opens on that loop. The check is that the loop still runs after the box is closed.
    QTimer::singleShot(0, [&] { typeClient("987654"); });
    EXPECT_TRUE(eventLoopOutlives([&] { return answered->closed(); }))
        << "the loop ended, or no message came up and closed";
    EXPECT_EQ(message, "Cliente Inválido !");
    EXPECT_TRUE(screen_->isVisible());
}

// The control the focus is in, named as the screen names it (a date, not its text part).
QString focusedControl(QWidget& screen) {
    // Walks up from the focused widget to the first widget with a name that the screen's findChild
    // resolves to that same widget, skipping Qt's own qt_ names. A date's inner text part is
    // therefore reported as the date control. If nothing qualifies before the screen is reached,
    // the result is empty.
    for (QWidget* w = QApplication::focusWidget(); w && w != &screen; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && screen.findChild<QWidget*>(w->objectName()) == w &&
            !w->objectName().startsWith("qt_")) {
            return w->objectName();
        }
    }
    return {};
}

TEST_F(OrderQueryScreenTest, TheFilterPanelsTabStopsComeInOrderOneADate) {
    // Each stop is read before Tab is pressed, so the list begins with the control the focus was
    // put in.
    control<QWidget>(*screen_, "ComboEmpresa").setFocus(Qt::TabFocusReason);
    QStringList stops;
    for (int i = 0; i < 6; ++i) {
        stops << focusedControl(*screen_);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(stops, QStringList({"ComboEmpresa", "edtCliente", "Data_Ini", "Data_Fim", "rgData",
                                  "DTVPedido"}));
}

TEST_F(OrderQueryScreenTest, DigitsTypedOverADateReplaceIt) {
    typeDate(*screen_, "Data_Ini", QDate(2026, 10, 1));
    EXPECT_EQ(shownDate(*screen_, "Data_Ini"), QDate(2026, 10, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Right after Tab, the eight digits go into Data_Fim and replace the whole date, giving
    // 31/10/2026 without the field being cleared first.
    QTest::keyClicks(QApplication::focusWidget(), "31102026");
    EXPECT_EQ(shownDate(*screen_, "Data_Fim"), QDate(2026, 10, 31));
    chooseKind("Emissão");
    localiza();
    // The database condition uses the same first and last days that the two fields show.
    EXPECT_EQ(column("N° Pedido"),
              ordersWhere("codigo_empresa = 1 and data_emissao between to_date('01/10/2026', "
                          "'dd/mm/yyyy') and to_date('31/10/2026', 'dd/mm/yyyy')"));
}

// A date field never shows one date while the lists are searched with another: a date left
// half typed shows the date searched again, whether the field is left with Tab or Localiza
// (Alt+L, which clicks the button a moment later) reads it with the focus still there.
TEST_F(OrderQueryScreenTest, AHalfTypedDateShowsTheDateTheListsAreSearchedWith) {
    const QDate from = programToday().addDays(-40);
    const std::pair<const char*, std::function<void()>> searches[] = {
        {"Tab, then Localiza",
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             localiza();
         }},
        {"Alt+L in the field",
         [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier); }},
    };
    // The orders the screen lists from that day on, the day typed whole.
    chooseKind("Emissão");
    typeDate(*screen_, "Data_Ini", from);
    localiza();
    const QSet<QString> fromThen = column("N° Pedido");
    ASSERT_FALSE(fromThen.isEmpty());
    // Each round searches from today first, so the list differs from fromThen. It then types the
    // first date again, lets it stand, and deletes its first digit, leaving a half-typed date
    // whose text starts with '_'.
    for (const auto& [search, searchIt] : searches) {
        SCOPED_TRACE(search);
        typeDate(*screen_, "Data_Ini", programToday());
        localiza();
        ASSERT_NE(column("N° Pedido"), fromThen);
        typeDate(*screen_, "Data_Ini", from);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the date typed stands
        QLineEdit& first = dateText(*screen_, "Data_Ini");
        first.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&first, Qt::Key_Home);
        QTest::keyClick(&first, Qt::Key_Delete);
        ASSERT_TRUE(first.displayText().startsWith('_')) << first.displayText().toStdString();
        // Either way of searching must bring the list back to the orders from the typed date. The
        // field must also show that date in full again, not the half-typed text.
        searchIt();
        EXPECT_TRUE(waitUntil("the orders from the first day on",
                              [&] { return column("N° Pedido") == fromThen; }));
        EXPECT_EQ(first.displayText().toStdString(),
                  from.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
    }
}

// The texts of a window's labels and buttons, as shown.
QStringList shownTexts(QWidget& window) {
    // Only visible labels and buttons count, so texts of hidden widgets cannot make a check pass
    // or fail.
    QStringList texts;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            texts << label->text();
        }
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
            texts << button->text();
        }
    }
    return texts;
}

// The host's language is Portuguese: the grid's own texts, Qt's buttons and dialogs and the
// calendar speak it too.
TEST_F(OrderQueryScreenTest, TheScreenAndTheDialogsItOpensSpeakPortuguese) {
    QWidget& box = control<QWidget>(*screen_, "GroupByBox");
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.accessibleName(),
              "Arraste o cabeçalho de uma coluna para cá para agrupar por ela");

    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    core::test::ScratchFolder folder;
    // The first export writes pedidos.xls, so the next choice has a file to clash with.
    exportTo(folder.path() / "pedidos.xls");
    // A name in capitals is written in small letters: the screen asks before it replaces that
    // other file.
    QStringList saveDialog;
    // Records the save dialog's visible texts and answers it with the same name in capitals.
    auto saved = whenShown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                           [&](QWidget* w) {
                               saveDialog = shownTexts(*w);
                               chooseInSaveDialog(w, folder.path() / "pedidos.XLS");
                           });
    QStringList question;
    auto answered = whenShown(isMessageBox, [&](QWidget* w) {
        question = shownTexts(*w);
        // No is clicked on the overwrite question. Only its button texts are checked.
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
    });
    control<QToolButton>(*screen_, "B_ExportarExcel").click();
    EXPECT_TRUE(saved->closed()) << "the save dialog refused pedidos.XLS";
    ASSERT_TRUE(waitUntil("the message box", [&] { return answered->answered; }));
    EXPECT_TRUE(question.contains("&Sim")) << question.join('|').toStdString();
    EXPECT_TRUE(question.contains("&Não")) << question.join('|').toStdString();
    // None of these English captions may be visible in the save dialog, and Cancelar must be.
    for (const char* english : {"Look in:", "File name:", "&Save", "Cancel", "Files of type:"}) {
        EXPECT_FALSE(saveDialog.contains(english))
            << english << ": " << saveDialog.join('|').toStdString();
    }
    EXPECT_TRUE(saveDialog.contains("Cancelar")) << saveDialog.join('|').toStdString();

    QWidget& date = control<QWidget>(*screen_, "Data_Ini");
    // Opens the calendar through the date's button. The month button must show the Brazilian
    // Portuguese name of the month shown, and not the English one.
    QTest::mouseClick(date.findChild<QToolButton*>(), Qt::LeftButton);
    auto* calendar = date.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    const QString month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton")->text();
    EXPECT_EQ(
        month,
        QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(calendar->monthShown()));
    EXPECT_NE(month, QLocale(QLocale::English).standaloneMonthName(calendar->monthShown()));
    // Hidden, so the popup does not stay open after the test.
    calendar->hide();
}

TEST_F(OrderQueryScreenTest, ATypedClientCodeIsLookedUpWhenLeavingTheField) {
    // The lowest code is a client that exists, and its razao_social is what the label must show.
    const std::string code = textOnHost("select min(codigo_cliente) from vorta_fin.cliente");
    typeClient(QString::fromStdString(code));
    EXPECT_EQ(
        clientLabel().toStdString(),
        textOnHost("select razao_social from vorta_fin.cliente where codigo_cliente = " + code));

    QString message;
    auto answered = acknowledgeNextMessage(message);
    // A code the screen rejects with its "Cliente Inválido" message, after which the label is
    // cleared.
    typeClient("987654");
    ASSERT_TRUE(waitUntil("the message box", [&] { return answered->answered; }));
    EXPECT_EQ(message, "Cliente Inválido !");
    EXPECT_EQ(clientLabel(), "");
    activate();  // the offscreen platform does not give the focus back after a message
    EXPECT_TRUE(clientEdit().hasFocus());

    typeClient("0");
    EXPECT_EQ(clientLabel(), "<Todos>");
}

TEST_F(OrderQueryScreenTest, F3WithAnyModifierOpensTheClientSearch) {
    const std::string code = textOnHost("select max(codigo_cliente) from vorta_fin.cliente");
    const std::string name =
        textOnHost("select razao_social from vorta_fin.cliente where codigo_cliente = " + code);
    // Each modifier gets a fresh watch and starts again from code 0, so a result from one round
    // cannot carry into the next.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        typeClient("0");
        auto chosen = whenShown([](QWidget* w) { return w->objectName() == "F_PesquisaGlobal5"; },
                                [code](QWidget* dialog) {
                                    auto& grid = control<QTableView>(*dialog, "DBGrid1");
                                    // The code is searched in the grid's first column from row 0.
                                    // If it is not found, the current row stays as it is and OK is
                                    // still clicked.
                                    const QModelIndexList found = grid.model()->match(
                                        grid.model()->index(0, 0), Qt::DisplayRole,
                                        QString::fromStdString(code));
                                    if (!found.isEmpty()) {
                                        grid.setCurrentIndex(found.front());
                                    }
                                    control<QToolButton>(*dialog, "B_OK").click();
                                });
        clientEdit().setFocus();
        QTest::keyClick(&clientEdit(), Qt::Key_F3, modifiers);
        ASSERT_TRUE(waitUntil("the client search", [&] { return chosen->answered; }))
            << modifiers.toInt();
        EXPECT_EQ(clientEdit().text().toStdString(), code) << modifiers.toInt();
        EXPECT_EQ(clientLabel().toStdString(), name) << modifiers.toInt();
    }
}

struct ClientSearchSeen {
    QPoint centre;
    int nameWidth = 0;
    int widestName = 0;
    int room = 0;  // the grid's width right of the name column's left edge
    int codeWidth = 0;
    QStringList operatorsCut;  // the items of the operator list it paints cut
};

// Makes each operator current in turn, asks whether the combo paints that item whole, and collects
// the ones it does not. The original choice is restored at the end.
QStringList operatorsPaintedCut(QWidget& dialog) {
    auto& operators = control<QComboBox>(dialog, "ComboBox2");
    control<QWidget>(dialog, "Word_Search").setFocus();
    const int chosen = operators.currentIndex();
    QStringList cut;
    for (int i = 0; i < operators.count(); ++i) {
        operators.setCurrentIndex(i);
        if (!ui::testing::paintsChosenItemWhole(operators)) {
            cut << operators.currentText();
        }
    }
    operators.setCurrentIndex(chosen);
    return cut;
}

// Opens the client search with F3, notes how it shows the clients, sets the code column's
// width to `codeWidth` when asked, and cancels.
ClientSearchSeen lookAtTheClientSearch(QLineEdit& client, int codeWidth = 0) {
    ClientSearchSeen seen;
    auto looked = whenShown(
        [](QWidget* w) { return w->objectName() == "F_PesquisaGlobal5"; },
        [&](QWidget* dialog) {
            seen.centre = dialog->frameGeometry().center();
            auto& grid = control<QTableView>(*dialog, "DBGrid1");
            const int name = columnCaptioned(*grid.model(), "Razão Social");
            seen.nameWidth = grid.columnWidth(name);
            seen.room = grid.viewport()->width() - grid.columnViewportPosition(name);
            // Measures the names of the rows from the first visible one to the one at the grid's
            // bottom edge, in the grid's font.
            for (int row = grid.rowAt(0); row >= 0 && row <= grid.rowAt(grid.height()); ++row) {
                seen.widestName = std::max(seen.widestName,
                                           grid.fontMetrics().horizontalAdvance(
                                               grid.model()->index(row, name).data().toString()));
            }
            // A positive width resizes section 0, the code column, before it is read back. 0
            // leaves the column as the dialog set it.
            if (codeWidth > 0) {
                grid.horizontalHeader()->resizeSection(0, codeWidth);
            }
            seen.codeWidth = grid.columnWidth(0);
            seen.operatorsCut = operatorsPaintedCut(*dialog);
            control<QToolButton>(*dialog, "B_Cancela").click();
        });
    client.setFocus();
    QTest::keyClick(&client, Qt::Key_F3);
    EXPECT_TRUE(waitUntil("the client search", [&] { return looked->answered; }));
    return seen;
}

TEST_F(OrderQueryScreenTest, TheClientSearchComesUpOverTheScreenWithNamesReadable) {
    const ClientSearchSeen first = lookAtTheClientSearch(clientEdit(), 150);
    // The dialog must be centred over the screen: the two centres at most 4 pixels apart, measured
    // as Manhattan length.
    EXPECT_LE((first.centre - screen_->frameGeometry().center()).manhattanLength(), 4);
    ASSERT_GT(first.widestName, 0);
    // The names fit their column, or the column takes all the room there is.
    EXPECT_TRUE(first.nameWidth >= first.widestName || first.nameWidth >= first.room)
        << first.nameWidth << " " << first.widestName << " " << first.room;
    EXPECT_EQ(first.codeWidth, 150);
    EXPECT_TRUE(first.operatorsCut.isEmpty()) << first.operatorsCut.join(", ").toStdString();
    // The width the user gave the code column is still there the next time.
    EXPECT_EQ(lookAtTheClientSearch(clientEdit()).codeWidth, 150);
}

// Every caption of the orders and of their lines is shown whole.
void expectCaptionsShownWhole(QHeaderView& header) {
    // A caption needs the advance of its text plus the header's margin on both sides.
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        const QString caption = header.model()->headerData(section, Qt::Horizontal).toString();
        EXPECT_GE(header.sectionSize(section),
                  header.fontMetrics().horizontalAdvance(caption) + margins)
            << caption.toStdString();
    }
}

// Every caption of an order's lines is shown whole: the delegate gives each caption's cell at
// least the caption's room in the header's font.
void expectLineCaptionsShownWhole(QTreeView& tree, const QModelIndex& captions) {
    // Line captions are measured in the header's font made bold, then compared with the delegate's
    // size hint for that cell.
    QFont font = tree.header()->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int margins = 2 * tree.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &tree);
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    int shown = 0;
    for (int column = 0; column < tree.model()->columnCount(); ++column) {
        const QModelIndex cell = captions.siblingAtColumn(column);
        const QString caption = cell.data().toString();
        // Empty cells in the caption row are skipped and not counted.
        if (caption.isEmpty()) {
            continue;
        }
        ++shown;
        EXPECT_GE(tree.itemDelegateForIndex(cell)->sizeHint(option, cell).width(),
                  metrics.horizontalAdvance(caption) + margins)
            << caption.toStdString();
    }
    // Exactly 9 non-empty captions are expected in the lines' caption row.
    EXPECT_EQ(shown, 9) << "the lines' captions";
}

TEST_F(OrderQueryScreenTest, CaptionsShowWholeAndTheFirstColumnStaysInViewWhenGrouped) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    QTreeView& t = tree();
    expectCaptionsShownWhole(*t.header());
    focusRow(0);
    // Right on the focused order expands it, which puts its lines under row 0.
    QTest::keyClick(&t, Qt::Key_Right);
    processEventsFor(50);
    const std::vector<QModelIndex> lines = linesRowsUnder(t, 0);
    ASSERT_FALSE(lines.empty());
    expectLineCaptionsShownWhole(t, lines.front());

    groupBy("Região Venda");
    const QModelIndex group = t.model()->index(0, 0);
    t.expand(group);
    processEventsFor(50);
    // After grouping, row 0 is a region group. Its first child is an order, whose first cell, the
    // company, must be wide enough for its text.
    const QModelIndex record = t.model()->index(0, 0, group);
    const QString company = record.data().toString();
    ASSERT_FALSE(company.isEmpty());
    EXPECT_GE(t.visualRect(record).width(), t.fontMetrics().horizontalAdvance(company));
}

TEST_F(OrderQueryScreenTest, ClickingAClientNameShowsThatClientsContactData) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    ASSERT_GT(rows(), 0);
    const std::string email = textOnHost(
        "select c.e_mail from vorta_fin.cliente c, vorta_ven.pedido p where p.codigo_cliente = "
        "c.codigo_cliente and p.codigo_empresa = 1 and p.numero_pedido = " +
        cellText(tree(), 0, "N° Pedido").toStdString());
    ASSERT_FALSE(email.empty());
    QStringList shownTexts;
    auto shown = whenShown([](QWidget* w) { return isTitled(w, "Detalhes do Cliente"); },
                           [&](QWidget* dialog) {
                               for (QLabel* label : dialog->findChildren<QLabel*>()) {
                                   shownTexts << label->text();
                               }
                               dialog->close();
                           });
    QTreeView& t = tree();
    const QModelIndex cell = t.model()->index(0, columnCaptioned(*t.model(), "Cliente"));
    // Focused first: a tree that takes the focus scrolls back to its current cell.
    t.setFocus();
    t.scrollTo(cell);
    processEventsFor(50);  // the scroll is laid out on the next pass
    // The click below only lands on the cell if the cell's centre is inside the viewport.
    ASSERT_TRUE(t.viewport()->rect().contains(t.visualRect(cell).center()));
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualRect(cell).center());
    ASSERT_TRUE(waitUntil("the client detail dialog", [&] { return shown->answered; }));
    EXPECT_TRUE(shownTexts.contains(QString::fromStdString(email))) << email;
}

TEST_F(OrderQueryScreenTest, AnExpandedOrderShowsItsLinesUnderItsRow) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    ASSERT_GT(rows(), 20);
    QTreeView& t = tree();

    // The mouse on the row's arrow.
    const QRect first = t.visualRect(t.model()->index(0, 0));
    // The arrow sits in the indentation left of the first cell. Half an indentation left of the
    // cell's edge is the middle of the arrow.
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {},
                      QPoint(first.left() - t.indentation() / 2, first.center().y()));
    expectLinesShown(0, "mouse on the arrow");

    // The Right key on another order.
    focusRow(2);
    QTest::keyClick(&t, Qt::Key_Right);
    expectLinesShown(2, "Right key");

    // An order far down the list, brought into view and expanded.
    const int far = rows() - 3;
    t.setFocus();
    t.scrollTo(t.model()->index(far, 0));
    processEventsFor(50);
    focusRow(far);
    QTest::keyClick(&t, Qt::Key_Right);
    expectLinesShown(far, "far down the list");

    // Scrolled away and back again.
    t.scrollToTop();
    processEventsFor(50);
    // Scrolling away and back lays the rows out again, and the lines must be painted again under
    // the same order.
    t.scrollTo(t.model()->index(far, 0), QAbstractItemView::PositionAtCenter);
    processEventsFor(50);
    expectLinesShown(far, "after scrolling");
}

TEST_F(OrderQueryScreenTest, TabEnterAndTheArrowsMoveTheFocusedCell) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    ASSERT_GT(rows(), 1);
    QTreeView& t = tree();
    focusRow(0);
    const auto at = [&](int row, int column) {
        return t.currentIndex() == t.model()->index(row, column);
    };
    ASSERT_TRUE(at(0, 0));
    const QModelIndex second = t.model()->index(0, 1);
    // A grab of cell (0,1) taken before it is focused, to compare with a grab after Tab and so see
    // the focus frame.
    const QImage unfocused = t.viewport()->grab(t.visualRect(second)).toImage();
    QTest::keyClick(&t, Qt::Key_Tab);
    EXPECT_TRUE(at(0, 1));
    // The focused cell is painted with its frame.
    EXPECT_NE(t.viewport()->grab(t.visualRect(second)).toImage(), unfocused);
    // Return moves right like Tab. Right moves right and also expands the order. Left moves back
    // and collapses it. Backtab moves left.
    QTest::keyClick(&t, Qt::Key_Return);
    EXPECT_TRUE(at(0, 2));
    QTest::keyClick(&t, Qt::Key_Right);
    EXPECT_TRUE(at(0, 3));
    EXPECT_TRUE(expanded(0));
    QTest::keyClick(&t, Qt::Key_Left);
    EXPECT_TRUE(at(0, 2));
    EXPECT_FALSE(expanded(0));
    QTest::keyClick(&t, Qt::Key_Backtab);
    EXPECT_TRUE(at(0, 1));

    // Past the last cell of an order, the first cell of the next one.
    const int last = t.model()->columnCount() - 1;
    // From the order's last column, Return wraps to the first column of the next order.
    t.setCurrentIndex(t.model()->index(0, last));
    QTest::keyClick(&t, Qt::Key_Return);
    EXPECT_TRUE(at(1, 0));
    // Down from an expanded order goes past its lines to the next order.
    QTest::keyClick(&t, Qt::Key_Up);
    EXPECT_TRUE(at(0, 0));
    // Right moves the current cell to column 1 while it expands the order, so Down keeps column 1
    // and lands on the next order.
    QTest::keyClick(&t, Qt::Key_Right);
    ASSERT_TRUE(expanded(0));
    QTest::keyClick(&t, Qt::Key_Down);
    EXPECT_TRUE(at(1, 1));
}

TEST_F(OrderQueryScreenTest, ExportIsOfferedOnlyWithOrders) {
    // A period a year ahead has no orders, so the grid is empty and export is disabled.
    typeDate(*screen_, "Data_Ini", programToday().addYears(1));
    typeDate(*screen_, "Data_Fim", programToday().addYears(1));
    localiza();
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());
}

// The reader gives cell values as text. stod throws on text that is not a number.
double number(const xls::test::ReadCell& cell) {
    return std::stod(cell.value);
}

TEST_F(OrderQueryScreenTest, ExportWritesTheOrdersCollapsedWithTheFooterSums) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    const int orders = rows();
    ASSERT_GT(orders, 1);
    // One order is expanded before the export. The file must still have one row per order, and the
    // order is collapsed afterwards.
    focusRow(0);
    QTest::keyClick(&tree(), Qt::Key_Right);
    ASSERT_TRUE(expanded(0));

    core::test::ScratchFolder folder;
    EXPECT_EQ(exportTo(folder.path() / "pedidos.xls"), "Exportação do grid concluída.");
    const xls::test::ReadBack book = xls::test::readWithXlrd(folder.path() / "pedidos.xls");
    ASSERT_EQ(book.failure, "");
    ASSERT_EQ(book.sheets.size(), 1u);
    // The header, one row per order (the expanded order's lines are not written), the footer.
    ASSERT_EQ(book.sheets[0].rows, 1 + orders + 1);
    const QAbstractItemModel& model = *tree().model();
    const int value = columnCaptioned(model, "Valor Total");
    // The file's columns follow the model's columns, so the caption's model index also finds the
    // column in row 0 of the sheet.
    EXPECT_EQ(book.cell(0, 0, value).value, "Valor Total");
    double sum = 0;
    for (int row = 1; row <= orders; ++row) {
        ASSERT_EQ(book.cell(0, row, value).type, "number") << row;
        sum += number(book.cell(0, row, value));
    }
    // The footer's total must equal the sum of the written totals within half a cent.
    EXPECT_NEAR(number(book.cell(0, orders + 1, value)), sum, 0.005);
    EXPECT_FALSE(expanded(0));
}

struct ExportNameCase {
    const char* chosen;
    const char* written;  // null: refused
};

// The extension runs from the name's last dot; .xls and .xlsx in any case give the format they
// name, the extension in lower case.
TEST_F(OrderQueryScreenTest, TheChosenNamesExtensionDecidesWhatIsWritten) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    // pedidos.XLSX writes pedidos.xlsx. .xls and .xlsx are names that are all extension. a.b.Xls
    // takes its extension from the last dot. .csv and .xls.txt are refused.
    for (const ExportNameCase& c :
         {ExportNameCase{"pedidos.XLSX", "pedidos.xlsx"}, ExportNameCase{".xls", ".xls"},
          ExportNameCase{"a.b.Xls", "a.b.xls"}, ExportNameCase{".xlsx", ".xlsx"},
          ExportNameCase{"pedidos.csv", nullptr}, ExportNameCase{"pedidos.xls.txt", nullptr}}) {
        SCOPED_TRACE(c.chosen);
        core::test::ScratchFolder folder;
        if (c.written) {
            // An accepted name leaves exactly one file, with its extension in lower case. It is
            // read back with the reader for its format, and its first cell must be the Emp.
            // caption.
            EXPECT_EQ(exportTo(folder.path() / c.chosen), "Exportação do grid concluída.");
            EXPECT_EQ(folder.fileNames(), std::vector<std::string>{c.written});
            const std::filesystem::path written = folder.path() / c.written;
            const xls::test::ReadBack book = std::string(c.written).ends_with(".xlsx")
                                                 ? xls::test::readWithOpenpyxl(written)
                                                 : xls::test::readWithXlrd(written);
            EXPECT_EQ(book.failure, "");
            EXPECT_EQ(book.cell(0, 0, 0).value, "Emp.");
            continue;
        }
        QString error;
        // A refused name goes to the error display. The success message never comes and no file is
        // left behind.
        auto reported = readNextErrorDisplay(error);
        std::shared_ptr<Watch> acknowledged;
        exportTo(folder.path() / c.chosen, &acknowledged);
        ASSERT_TRUE(waitUntil("the error display", [&] { return reported->answered; }));
        EXPECT_TRUE(error.contains("Extensão de arquivo não suportada!")) << error.toStdString();
        EXPECT_FALSE(acknowledged->answered);
        EXPECT_TRUE(folder.fileNames().empty());
    }
}

// "Exportar com os itens" writes every order with its lines under it, one column in, and
// leaves the screen's rows as they were.
TEST_F(OrderQueryScreenTest, TheExportWithTheLinesWritesEachOrdersLinesUnderIt) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    const int orders = rows();
    ASSERT_GT(orders, 1);
    EXPECT_TRUE(control<QToolButton>(*screen_, "B_ExportarComItens").isEnabled());
    EXPECT_EQ(control<QToolButton>(*screen_, "B_ExportarComItens").text(), "Exportar com os itens");

    core::test::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "itens.xlsx";
    EXPECT_EQ(exportTo(file, nullptr, "B_ExportarComItens"), "Exportação do grid concluída.");
    const xls::test::ReadBack book = xls::test::readWithOpenpyxl(file);
    ASSERT_EQ(book.failure, "");
    // Row 2 follows the header and the first order, so it holds that order's lines' caption row:
    // bold in column 1, with column 0 empty.
    const std::string linesCaption = book.cell(0, 2, 1).value;
    EXPECT_TRUE(book.cell(0, 2, 1).bold);
    EXPECT_EQ(book.cell(0, 2, 0).type, "empty");
    int records = 0;
    int captionRows = 0;
    // Between the header and the footer, each non-empty first cell is an order, and the row right
    // after it holds its lines' captions. Both counts must equal the orders on screen.
    for (int row = 1; row < book.sheets[0].rows - 1; ++row) {
        if (book.cell(0, row, 0).type != "empty") {
            ++records;
            EXPECT_EQ(book.cell(0, row + 1, 1).value, linesCaption) << "row " << row;
        }
        captionRows += book.cell(0, row, 1).value == linesCaption ? 1 : 0;
    }
    EXPECT_EQ(records, orders);
    EXPECT_EQ(captionRows, orders);
    // The first order's lines: the rows under the captions down to their footer, whose sums
    // are bold and leave the first column of the lines empty.
    int lines = 0;
    // Counts the first order's lines from row 3: rows whose first cell is empty and whose second
    // cell is text that is not bold. The bold footer ends the count.
    for (int row = 3; book.cell(0, row, 0).type == "empty" && book.cell(0, row, 1).type == "text" &&
                      !book.cell(0, row, 1).bold;
         ++row) {
        ++lines;
    }
    const int number = columnCaptioned(*tree().model(), "N° Pedido");
    EXPECT_EQ(
        std::to_string(lines),
        textOnHost(
            "select count(*) from vorta_ven.item_pedido i, vorta_ven.pedido p where "
            "i.sequencial_pedido = p.sequencial_pedido and p.codigo_empresa = 1 and "
            "p.numero_pedido = " +
            book.cell(0, 1, number).value.substr(0, book.cell(0, 1, number).value.find('.'))));
    EXPECT_FALSE(expanded(0));
}

TEST_F(OrderQueryScreenTest, AGroupedExportHoldsTheGroupRows) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    const QSet<QString> regions = column("Região Venda");
    // More than one region, so grouping gives fewer top-level rows than there are orders.
    ASSERT_GT(regions.size(), 1);

    groupBy("Região Venda");
    // Once grouped, the grid's top-level rows are one per region.
    ASSERT_EQ(rows(), regions.size());

    core::test::ScratchFolder folder;
    EXPECT_EQ(exportTo(folder.path() / "grupos.xls"), "Exportação do grid concluída.");
    const xls::test::ReadBack book = xls::test::readWithXlrd(folder.path() / "grupos.xls");
    ASSERT_EQ(book.failure, "");
    // The file holds the header, one row per region group, and the footer.
    EXPECT_EQ(book.sheets[0].rows, 1 + static_cast<int>(regions.size()) + 1);
}

TEST_F(OrderQueryScreenTest, AnExportThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    core::test::ScratchFolder folder;
    QString error;
    auto reported = readNextErrorDisplay(error);
    std::shared_ptr<Watch> acknowledged;
    // The folder "missing" is never created, so the file cannot be written.
    const QString message = exportTo(folder.path() / "missing" / "pedidos.xls", &acknowledged);
    ASSERT_TRUE(waitUntil("the error display", [&] { return reported->answered; }));
    EXPECT_TRUE(error.contains("pedidos.xls")) << error.toStdString();
    // In the user's language, like every other message of the screen.
    EXPECT_TRUE(error.contains("não foi possível gravar")) << error.toStdString();
    EXPECT_TRUE(error.contains("a pasta não existe")) << error.toStdString();
    EXPECT_FALSE(acknowledged->answered) << message.toStdString();  // no word of success
    EXPECT_TRUE(folder.fileNames().empty());
}

// A typist's name longer than a cell holds and a delivery date typed in year 26: the file is
// still written, and the completion message says what was cut.
TEST_F(OrderQueryScreenTest, AnOrderExcelCannotHoldWhollyIsExportedAndTheCutIsReported) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    ASSERT_GT(rows(), 1);
    const QString order = cellText(tree(), 0, "N° Pedido");
    // hex(zeroblob(20000)) gives 40,000 zeros, each replaced by 'u', matching the 40.000 in the
    // message. The delivery date is set to year 26 directly in the schema file.
    runOnSchemaFile("VORTA_VEN",
                    "UPDATE PEDIDO SET USUARIO_DIGITACAO = replace(hex(zeroblob(20000)), '0', "
                    "'u'), DATA_ENTREGA = '0026-11-06 00:00:00' WHERE CODIGO_EMPRESA = 1 AND "
                    "NUMERO_PEDIDO = " +
                        order.toStdString());
    localiza();
    // The update and the reload may move the order, so its row is found again by number. -1 means
    // it is gone, and the check below fails.
    const int row = [&] {
        for (int r = 0; r < rows(); ++r) {
            if (cellText(tree(), r, "N° Pedido") == order) {
                return r;
            }
        }
        return -1;
    }();
    ASSERT_GE(row, 0);
    EXPECT_EQ(cellText(tree(), row, "Data Entrega"), "06/11/0026");

    core::test::ScratchFolder folder;
    const QString message = exportTo(folder.path() / "pedidos.xls");
    EXPECT_TRUE(message.startsWith(
        "Exportação do grid concluída.\n\nTextos maiores do que os "
        "32.767 caracteres que uma célula do Excel comporta foram "
        "cortados:\n- linha " +
        QString::number(row + 2) + ", coluna \"Usuário Digitação\" (40.000 caracteres)"))
        << message.toStdString();
    const xls::test::ReadBack book = xls::test::readWithXlrd(folder.path() / "pedidos.xls");
    ASSERT_EQ(book.failure, "");
    const QAbstractItemModel& model = *tree().model();
    // The cell holds exactly 32767 characters, the limit the message names, and the year-26 date
    // is written as shown on screen.
    EXPECT_EQ(book.cell(0, row + 1, columnCaptioned(model, "Usuário Digitação")).value,
              std::string(32767, 'u'));
    EXPECT_EQ(book.cell(0, row + 1, columnCaptioned(model, "Data Entrega")).value, "06/11/0026");
}

TEST_F(OrderQueryScreenTest, ADatabaseErrorOnReloadReachesTheErrorDisplay) {
    ASSERT_TRUE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());
    // Renaming the items table makes the reload's query fail with a database error.
    runOnSchemaFile("VORTA_VEN", "ALTER TABLE ITEM_PEDIDO RENAME TO ITEM_PEDIDO_GONE");
    QString error;
    auto reported = readNextErrorDisplay(error);
    localiza();
    ASSERT_TRUE(waitUntil("the error display", [&] { return reported->answered; }));
    EXPECT_FALSE(error.isEmpty());
    // The button keeps the state the last good list gave it.
    EXPECT_TRUE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());
}

}  // namespace
}  // namespace host_test

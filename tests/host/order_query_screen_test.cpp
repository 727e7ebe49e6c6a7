// The order query screen shown by the library that the host loaded, driven as a user would:
// through the keyboard, the mouse and the dialogs that appear.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "platform/db/query.h"
#include "tests/host/host_fixture.h"
#include "tests/host/screen_driver.h"
#include "tests/platform/xls/xls_reader.h"

namespace host_test {
namespace {

// The library's error display: its text, answered by closing it.
std::shared_ptr<bool> readNextErrorDisplay(QString& text) {
    return whenShown([](QWidget* w) { return w->objectName() == "F_Erro"; },
                     [&text](QWidget* display) {
                         text = control<QPlainTextEdit>(*display, "Memo1").toPlainText();
                         display->close();
                     });
}

// Answers the next save dialog with `file`.
std::shared_ptr<bool> answerSaveDialog(const std::filesystem::path& file) {
    return whenShown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                     [file](QWidget* w) {
                         auto* dialog = qobject_cast<QFileDialog*>(w);
                         dialog->selectFile(QString::fromStdString(file.string()));
                         QMetaObject::invokeMethod(dialog, "accept");
                     });
}

class OrderQueryScreenTest : public HostFixture {
  protected:
    void SetUp() override {
        HostFixture::SetUp();
        connect();
        load();
        dbSync();
        showModeless();
        screen_ = &shownScreen();
        activate();
    }

    void activate() {
        screen_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen_));
    }

    QTreeView& tree() { return orderTree(*screen_); }
    int rows() { return tree().model()->rowCount(); }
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
        query.setSql("select distinct numero_pedido from vorta_ven.pedido where " + condition);
        query.open();
        QSet<QString> numbers;
        for (query.first(); !query.eof(); query.next()) {
            numbers.insert(QString::fromStdString(query.field(0).asString()));
        }
        return numbers;
    }

    void setPeriod(int daysBack) {
        const QDate today = QDate::currentDate();
        control<QDateEdit>(*screen_, "Data_Ini").setDate(today.addDays(-daysBack));
        control<QDateEdit>(*screen_, "Data_Fim").setDate(today);
    }
    void chooseKind(const QString& caption) {
        for (QRadioButton* button :
             control<QWidget>(*screen_, "rgData").findChildren<QRadioButton*>()) {
            if (button->text() == caption) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }
    void localiza() { control<QToolButton>(*screen_, "B_Localiza").click(); }
    QLineEdit& clientEdit() { return control<QLineEdit>(*screen_, "edtCliente"); }
    QString clientLabel() { return control<QLabel>(*screen_, "L_Cliente").text(); }
    void typeClient(const QString& code) {
        activate();
        QLineEdit& edit = clientEdit();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, code);
        QTest::keyClick(&edit, Qt::Key_Tab);
    }
    void focusRow(int row) {
        QTreeView& t = tree();
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {},
                          t.visualRect(t.model()->index(row, 0)).center());
    }
    bool expanded(int row) { return tree().isExpanded(tree().model()->index(row, 0)); }

    // Clicks the export button and answers the save dialog with `file`; gives the message
    // that follows, if any.
    QString exportTo(const std::filesystem::path& file, std::shared_ptr<bool>* messaged = nullptr) {
        auto saved = answerSaveDialog(file);
        QString message;
        auto acknowledged = acknowledgeNextMessage(message);
        control<QToolButton>(*screen_, "B_ExportarExcel").click();
        EXPECT_TRUE(*saved);
        if (messaged) {
            *messaged = acknowledged;
        } else {
            EXPECT_TRUE(waitUntil([&] { return *acknowledged; }));
        }
        return message;
    }

    QWidget* screen_ = nullptr;
};

constexpr const char* kCompany1 = "codigo_empresa = 1 ";
constexpr const char* kInvoicedToday = "and trunc(data_faturamento) = trunc(sysdate)";

TEST_F(OrderQueryScreenTest, OpensOnTheSessionsCompanyWithTodaysInvoicedOrders) {
    EXPECT_TRUE(control<QComboBox>(*screen_, "ComboEmpresa").currentText().startsWith("( 01)"));
    EXPECT_EQ(control<QDateEdit>(*screen_, "Data_Ini").date(), QDate::currentDate());
    EXPECT_EQ(control<QDateEdit>(*screen_, "Data_Fim").date(), QDate::currentDate());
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
    EXPECT_TRUE(invoiced.contains(today));
    EXPECT_GT(invoiced.size(), today.size());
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

    auto& combo = control<QComboBox>(*screen_, "ComboEmpresa");
    combo.showPopup();
    combo.setCurrentIndex(combo.findText("( 02)", Qt::MatchStartsWith));
    combo.hidePopup();
    ASSERT_GT(rows(), 0);
    EXPECT_EQ(column("Emp."), QSet<QString>{"2"});
}

TEST_F(OrderQueryScreenTest, ATypedClientCodeIsLookedUpWhenLeavingTheField) {
    const std::string code = textOnHost("select min(codigo_cliente) from vorta_fin.cliente");
    typeClient(QString::fromStdString(code));
    EXPECT_EQ(
        clientLabel().toStdString(),
        textOnHost("select razao_social from vorta_fin.cliente where codigo_cliente = " + code));

    QString message;
    auto answered = acknowledgeNextMessage(message);
    typeClient("987654");
    ASSERT_TRUE(waitUntil([&] { return *answered; }));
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
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        typeClient("0");
        auto chosen = whenShown([](QWidget* w) { return w->objectName() == "F_PesquisaGlobal5"; },
                                [code](QWidget* dialog) {
                                    auto& grid = control<QTableView>(*dialog, "DBGrid1");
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
        ASSERT_TRUE(waitUntil([&] { return *chosen; })) << modifiers.toInt();
        EXPECT_EQ(clientEdit().text().toStdString(), code) << modifiers.toInt();
        EXPECT_EQ(clientLabel().toStdString(), name) << modifiers.toInt();
    }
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
    ASSERT_TRUE(t.viewport()->rect().contains(t.visualRect(cell).center()));
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualRect(cell).center());
    ASSERT_TRUE(waitUntil([&] { return *shown; }));
    EXPECT_TRUE(shownTexts.contains(QString::fromStdString(email))) << email;
}

TEST_F(OrderQueryScreenTest, RightAndLeftArrowsExpandAndCollapseTheFocusedOrder) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    ASSERT_GT(rows(), 1);
    focusRow(1);
    QTest::keyClick(&tree(), Qt::Key_Right);
    EXPECT_TRUE(expanded(1));
    EXPECT_FALSE(expanded(0));
    QTest::keyClick(&tree(), Qt::Key_Left);
    EXPECT_FALSE(expanded(1));
}

TEST_F(OrderQueryScreenTest, ExportIsOfferedOnlyWithOrders) {
    control<QDateEdit>(*screen_, "Data_Ini").setDate(QDate::currentDate().addYears(1));
    control<QDateEdit>(*screen_, "Data_Fim").setDate(QDate::currentDate().addYears(1));
    localiza();
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());
}

double number(const xls::test::ReadCell& cell) {
    return std::stod(cell.value);
}

TEST_F(OrderQueryScreenTest, ExportWritesTheOrdersCollapsedWithTheFooterSums) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    const int orders = rows();
    ASSERT_GT(orders, 1);
    focusRow(0);
    QTest::keyClick(&tree(), Qt::Key_Right);
    ASSERT_TRUE(expanded(0));

    xls::test::ScratchFolder folder;
    EXPECT_EQ(exportTo(folder.path() / "pedidos.xls"), "Exportação do grid concluída.");
    const xls::test::ReadBack book = xls::test::readWithXlrd(folder.path() / "pedidos.xls");
    ASSERT_EQ(book.failure, "");
    ASSERT_EQ(book.sheets.size(), 1u);
    // The header, one row per order (the expanded order's lines are not written), the footer.
    ASSERT_EQ(book.sheets[0].rows, 1 + orders + 1);
    const QAbstractItemModel& model = *tree().model();
    const int value = columnCaptioned(model, "Valor Total");
    EXPECT_EQ(book.cell(0, 0, value).value, "Valor Total");
    double sum = 0;
    for (int row = 1; row <= orders; ++row) {
        ASSERT_EQ(book.cell(0, row, value).type, "number") << row;
        sum += number(book.cell(0, row, value));
    }
    EXPECT_NEAR(number(book.cell(0, orders + 1, value)), sum, 0.005);
    EXPECT_FALSE(expanded(0));
}

TEST_F(OrderQueryScreenTest, AGroupedExportHoldsTheGroupRows) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    const QSet<QString> regions = column("Região Venda");
    ASSERT_GT(regions.size(), 1);

    // Dropping the column's header on the group-by box, as a drag from the header does.
    const int regionColumn = columnCaptioned(*tree().model(), "Região Venda");
    QWidget& box = control<QWidget>(*screen_, "GroupByBox");
    QMimeData mime;
    mime.setData("application/x-grid-column", QByteArray::number(regionColumn));
    QDropEvent drop(QPointF(box.rect().center()), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QDragEnterEvent enter(box.rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&box, &enter);
    QApplication::sendEvent(&box, &drop);
    ASSERT_EQ(rows(), regions.size());

    xls::test::ScratchFolder folder;
    EXPECT_EQ(exportTo(folder.path() / "grupos.xls"), "Exportação do grid concluída.");
    const xls::test::ReadBack book = xls::test::readWithXlrd(folder.path() / "grupos.xls");
    ASSERT_EQ(book.failure, "");
    EXPECT_EQ(book.sheets[0].rows, 1 + static_cast<int>(regions.size()) + 1);
}

TEST_F(OrderQueryScreenTest, AnExportThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    setPeriod(60);
    chooseKind("Emissão");
    localiza();
    xls::test::ScratchFolder folder;
    QString error;
    auto reported = readNextErrorDisplay(error);
    std::shared_ptr<bool> acknowledged;
    const QString message = exportTo(folder.path() / "missing" / "pedidos.xls", &acknowledged);
    ASSERT_TRUE(waitUntil([&] { return *reported; }));
    EXPECT_TRUE(error.contains("pedidos.xls")) << error.toStdString();
    // In the user's language, like every other message of the screen.
    EXPECT_TRUE(error.contains("não foi possível gravar")) << error.toStdString();
    EXPECT_TRUE(error.contains("a pasta não existe")) << error.toStdString();
    EXPECT_FALSE(*acknowledged) << message.toStdString();  // no word of success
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
    runOnSchemaFile("VORTA_VEN",
                    "UPDATE PEDIDO SET USUARIO_DIGITACAO = replace(hex(zeroblob(20000)), '0', "
                    "'u'), DATA_ENTREGA = '0026-11-06 00:00:00' WHERE CODIGO_EMPRESA = 1 AND "
                    "NUMERO_PEDIDO = " +
                        order.toStdString());
    localiza();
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

    xls::test::ScratchFolder folder;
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
    EXPECT_EQ(book.cell(0, row + 1, columnCaptioned(model, "Usuário Digitação")).value,
              std::string(32767, 'u'));
    EXPECT_EQ(book.cell(0, row + 1, columnCaptioned(model, "Data Entrega")).value, "06/11/0026");
}

TEST_F(OrderQueryScreenTest, ADatabaseErrorOnReloadReachesTheErrorDisplay) {
    ASSERT_TRUE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());
    runOnSchemaFile("VORTA_VEN", "ALTER TABLE ITEM_PEDIDO RENAME TO ITEM_PEDIDO_GONE");
    QString error;
    auto reported = readNextErrorDisplay(error);
    localiza();
    ASSERT_TRUE(waitUntil([&] { return *reported; }));
    EXPECT_FALSE(error.isEmpty());
    // The button keeps the state the last good list gave it.
    EXPECT_TRUE(control<QToolButton>(*screen_, "B_ExportarExcel").isEnabled());
}

}  // namespace
}  // namespace host_test

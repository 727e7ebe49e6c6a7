/*
 * Drives the two search dialogs through their widgets on the test clients. The field search dialog
 * rewrites the caller's statement into pieces with its own WHERE on the chosen field. The basic
 * dialog instead fills the caller's :WordSearch parameter. In each test, the steps given to
 * whileShown act on the shown dialog. After that the test checks what Open returned, the pieces of
 * Query.sql() and any messages.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "search/db_grid.h"
#include "search/pesquisa_global.h"
#include "search/pesquisa_global2.h"
#include "tests/search/search_test_database.h"

namespace search_test {
namespace {

using search::TF_PesquisaGlobal;
using search::TF_PesquisaGlobal2;

// Field numbers passed to Open count these columns from 1: 1 is the code, 2 the name; kTestClients
// limits the rows to the seven the tests count.
const std::string kClients =
    std::string(
        "SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM "
        "VORTA_FIN.CLIENTE WHERE ") +
    kTestClients;

class FieldSearchDialogTest : public DialogTest {
  protected:
    FieldSearchDialogTest() : dialog(app().createForm<TF_PesquisaGlobal2>()) {}
    ~FieldSearchDialogTest() override { app().destroy(dialog); }

    // Clearing first keeps typed text from joining whatever the box already holds.
    void typeAndEnter(const QString& text) {
        dialog->Word_Search->clear();
        typeText(dialog->Word_Search, text);
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    }

    TF_PesquisaGlobal2* dialog;
};

TEST_F(FieldSearchDialogTest, OneRowStaysOpenAndEnterInTheGridConfirmsIt) {
    QString op;
    whileShown([&](ui::Form&) {
        op = dialog->ComboBox2->currentText();
        typeAndEnter(QStringLiteral("o'hara"));
        // A single row found leaves the dialog open (ModalResult::None); only Enter in the grid
        // confirms it.
        EXPECT_EQ(dialog->Query.recordCount(), 1u);
        EXPECT_EQ(dialog->modalResult(), ui::ModalResult::None);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    const core::Variant code = dialog->Open(kClients, 1, 2, 1, search::pgWordSearch);
    EXPECT_EQ(op, QStringLiteral("Contendo"));
    EXPECT_EQ(textOf(code), "900001");
    // The text is upper-cased and its quote doubled inside the literal; the default operator
    // Contendo wraps it in '%' on both sides.
    EXPECT_EQ(dialog->Query.sql()[4], "WHERE UPPER(\"Razão Social\") LIKE '%O''HARA%' ");
}

TEST_F(FieldSearchDialogTest, EmptyTextWithTheButtonAndTitleClicksKeepEachOther) {
    whileShown([&](ui::Form&) {
        EXPECT_TRUE(dialog->B_Pesquisa->isEnabled());
        clickTitle(*dialog->DBGrid1->horizontalHeader(), 1);
        dialog->B_Pesquisa->click();
        // Empty text still searches, with LIKE '%%', so all seven clients come back and the title
        // click's ordering survives.
        EXPECT_EQ(dialog->Query.recordCount(), 7u);
        dialog->B_Cancela->click();
    });
    EXPECT_TRUE(dialog->Open(kClients, 2, 2, 1, search::pgWordSearch).isNull());
    // The seven pieces are: the wrapper opening, the caller's statement, its close, a WHERE
    // marker, the condition, an ORDER BY marker and the order.
    EXPECT_EQ(dialog->Query.sql().items(),
              (std::vector<std::string>{"SELECT * FROM (", kClients, ")", "/* Clausula WHERE */",
                                        "WHERE UPPER(\"Razão Social\") LIKE '%%' ",
                                        "/* Clausula ORDER BY */", "ORDER BY \"Razão Social\""}));
}

TEST_F(FieldSearchDialogTest, SingleModeHidesThePanelAndF3DoesNothing) {
    whileShown([&](ui::Form&) {
        EXPECT_TRUE(dialog->Panel1->isHidden());
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        // F3 adds no condition: the statement keeps five pieces.
        EXPECT_EQ(dialog->Query.sql().size(), 5u);
        dialog->Query.moveTo(2);
        const QPoint fifthRow =
            dialog->DBGrid1->visualRect(dialog->DBGrid1->model()->index(4, 0)).center();
        QTest::mouseClick(dialog->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, fifthRow);
        // The statement is ordered by code, so the fifth row is a known client; the double click
        // confirms it and closes the dialog before the steps end.
        QTest::mouseDClick(dialog->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, fifthRow);
    });
    const core::Variant name =
        dialog->Open(kClients + " ORDER BY CODIGO_CLIENTE", 2, 1, 1, search::pgSingle);
    EXPECT_FALSE(shownAfterSteps);
    EXPECT_EQ(textOf(name), "C:\\TEMP SERVICOS");
}

TEST_F(FieldSearchDialogTest, ResultFieldOutsideTheStatementIsAClearError) {
    whileShown([&](ui::Form&) { dialog->B_OK->click(); });
    // Field 3 lies past the statement's two columns, so Open throws and leaves the query closed.
    EXPECT_THROW(dialog->Open(kClients, 3, 1, 1, search::pgWordSearch), core::Error);
    EXPECT_FALSE(dialog->Query.active());
}

// The basic dialog fills the caller's parameter WordSearch instead of rewriting the statement.
class BasicSearchDialogTest : public DialogTest {
  protected:
    BasicSearchDialogTest() : dialog(app().createForm<TF_PesquisaGlobal>()) {
        dialog->Query.setSql(kClients + " AND UPPER(RAZAO_SOCIAL) LIKE :WordSearch");
        dialog->ResultField = 1;
        dialog->WordSearch = true;
    }
    ~BasicSearchDialogTest() override { app().destroy(dialog); }

    // valueAt counts columns from 0, so column 1 is the name, while ResultField and GetResults
    // count from 1.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (size_t r = 0; r < dialog->Query.recordCount(); ++r) {
            out.push_back(dialog->Query.valueAt(r, 1).toString());
        }
        return out;
    }

    TF_PesquisaGlobal* dialog;
};

TEST_F(BasicSearchDialogTest, LowerCaseTextWithAQuoteFindsTheUpperCaseRow) {
    std::string first;
    whileShown([&](ui::Form&) {
        EXPECT_EQ(dialog->Query.recordCount(), 7u);
        typeText(dialog->Word_Search, QStringLiteral("o'h"));
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
        // The bound value keeps the single quote, since a parameter needs no doubling; the text is
        // upper-cased and wrapped in '%'.
        EXPECT_EQ(dialog->Query.paramByName("WordSearch").value(), core::Variant("%O'H%"));
        EXPECT_EQ(names(), (std::vector<std::string>{"O'HARA COMERCIO LTDA"}));
        dialog->RadioButton3->setChecked(true);
        dialog->Word_Search->setText(QStringLiteral(" ltda "));
        dialog->B_Pesquisa->click();
        // RadioButton3 trims the text and matches the end only, giving "%LTDA"; four test clients
        // end that way.
        EXPECT_EQ(dialog->Query.paramByName("WordSearch").value(), core::Variant("%LTDA"));
        EXPECT_EQ(dialog->Query.recordCount(), 4u);
        dialog->RadioButton1->setChecked(true);
        // Reselecting RadioButton1 before OK shows the result comes from the confirmed row, not
        // the operator.
        dialog->B_OK->click();
    });
    const core::Variant code = dialog->Open();
    EXPECT_FALSE(code.isNull());
    EXPECT_EQ(textOf(dialog->GetResults(1)), textOf(code));
    EXPECT_NE(textOf(dialog->GetResults(2)).find("LTDA"), std::string::npos);
    EXPECT_THROW(dialog->GetResults(3), core::Error);
}

TEST_F(BasicSearchDialogTest, TitleClicksToggleTheDirectionAndASearchKeepsIt) {
    std::vector<std::vector<std::string>> orders;
    whileShown([&](ui::Form&) {
        // Click 0 sorts ascending, click 1 descending, then a search for "a" (six of seven names)
        // must keep descending, and click 2 goes back to ascending.
        for (int click = 0; click < 3; ++click) {
            clickTitle(*dialog->DBGrid1->horizontalHeader(), 1);
            orders.push_back(names());
            if (click == 1) {
                typeText(dialog->Word_Search, QStringLiteral("a"));
                dialog->B_Pesquisa->click();
                orders.push_back(names());
            }
        }
    });
    EXPECT_TRUE(dialog->Open().isNull());
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_TRUE(std::is_sorted(orders[0].begin(), orders[0].end()));
    EXPECT_TRUE(std::is_sorted(orders[1].rbegin(), orders[1].rend()));
    EXPECT_EQ(orders[2].size(), 6u);
    EXPECT_TRUE(std::is_sorted(orders[2].rbegin(), orders[2].rend()));
    EXPECT_TRUE(std::is_sorted(orders[3].begin(), orders[3].end()));
    EXPECT_EQ(dialog->Query.sql().size(), 1u);
    // The sort rewrites the statement into one piece, appending the order and a direction marker
    // after the caller's text.
    EXPECT_TRUE(dialog->Query.sql()[0].ends_with(
        "LIKE :WordSearch order by \"Razão Social\" ASC /* ORDER ASC */"))
        << dialog->Query.sql()[0];
}

// The sort splits the text at the first "where" and "order by", here those of the subquery.
TEST_F(BasicSearchDialogTest, AFailingSortSaysErroNoFiltroAndPutsTheStatementBack) {
    // The first WHERE and ORDER BY here sit inside the subquery, so the sort's rewrite fails.
    dialog->Query.setSql(
        std::string("SELECT \"Código\", \"Razão Social\" FROM (SELECT CODIGO_CLIENTE \"Código\", "
                    "RAZAO_SOCIAL \"Razão Social\" FROM VORTA_FIN.CLIENTE WHERE ") +
        kTestClients + " ORDER BY 1) WHERE UPPER(\"Razão Social\") LIKE :WordSearch");
    const std::vector<std::string> before = dialog->Query.sql().items();
    size_t rowsAfter = 0;
    whileShown([&](ui::Form&) {
        typeText(dialog->Word_Search, QStringLiteral("ltda"));
        dialog->B_Pesquisa->click();
        clickTitle(*dialog->DBGrid1->horizontalHeader(), 1);
        rowsAfter = dialog->Query.active() ? dialog->Query.recordCount() : 0;
    });
    dialog->Open();
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_EQ(desktop->messages[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(desktop->messages[0].kind, ui::MsgKind::Error);
    EXPECT_TRUE(handledErrors.empty());
    EXPECT_EQ(dialog->Query.sql().items(), before);
    // After the failed sort the statement goes back and still returns the four LTDA rows found
    // before.
    EXPECT_EQ(rowsAfter, 4u);
}

TEST_F(BasicSearchDialogTest, WithoutWordSearchThePanelIsHiddenAndF3DoesNothing) {
    dialog->WordSearch = false;
    dialog->Query.setSql(kClients);
    whileShown([&](ui::Form&) {
        EXPECT_TRUE(dialog->Panel1->isHidden());
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        EXPECT_TRUE(handledErrors.empty());
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    EXPECT_FALSE(dialog->Open().isNull());
    const std::string confirmed = textOf(dialog->GetResults(2));

    whileShown([&](ui::Form&) { QTest::keyClick(dialog->DBGrid1, Qt::Key_Escape); });
    EXPECT_TRUE(dialog->Open().isNull());
    EXPECT_FALSE(shownAfterSteps);
    // Escape returns null, and GetResults still gives the row confirmed by the previous Open.
    EXPECT_EQ(textOf(dialog->GetResults(2)), confirmed);
}

}  // namespace
}  // namespace search_test

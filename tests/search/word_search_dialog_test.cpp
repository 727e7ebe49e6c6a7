/*
 * Tests the word-search dialog end to end against the seeded demo database. Each test first arms
 * whileShown with the user's actions and then calls Open, which shows the dialog modally. The
 * steps run inside that display, and Open returns the chosen value. The test then inspects the
 * lines of the dialog's Query statement. Those lines are checked by index: 0–2 hold the frame, 3
 * and 5 the markers, 4 the WHERE condition, and the line after the ORDER BY marker the ordering.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "search/db_grid.h"
#include "search/pesquisa_global5.h"
#include "tests/erpdb/demo_folder.h"
#include "tests/search/search_test_database.h"

namespace search_test {
namespace {

using search::TF_PesquisaGlobal5;

// The order query's client lookup, narrowed to the test clients.
const std::string kClientStatement =
    std::string(
        "SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\" "
        "FROM VORTA_FIN.CLIENTE C WHERE C.") +
    kTestClients;

class WordSearchDialogTest : public DialogTest {
  protected:
    WordSearchDialogTest() : dialog(app().createForm<TF_PesquisaGlobal5>()) {
        // The dialog keeps its search text and case mode between Open calls, so each test starts
        // from empty text in upper-case mode.
        dialog->Word_Search->clear();
        dialog->RadioMaiuscula->setChecked(true);
    }
    ~WordSearchDialogTest() override { app().destroy(dialog); }

    core::Variant openClientLookup(const std::string& orderField = "") {
        // Every lookup runs the client statement in pgWordSearch mode. orderField is passed
        // through as the initial ordering, and an empty one adds no ORDER BY line.
        return dialog->Open(kClientStatement, 1, 2, 1, search::pgWordSearch, orderField);
    }
    // Types into the search text and presses Enter there.
    void typeAndEnter(const QString& text) {
        dialog->Word_Search->clear();
        typeText(dialog->Word_Search, text);
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (size_t r = 0; r < dialog->Query.recordCount(); ++r) {
            // Column 1 is "Razão Social" in the client statement.
            out.push_back(dialog->Query.valueAt(r, 1).toString());
        }
        return out;
    }

    TF_PesquisaGlobal5* dialog;
};

// A single match after Enter closes the dialog by itself with that row's code, so shownAfterSteps
// stays false. With no orderField the statement has six lines, and the typed "o'h" becomes
// 'O''H%'. The query is closed once Open returns.
TEST_F(WordSearchDialogTest, ClientLookupOpensOnTheNameWithIniciadoAndOneMatchClosesWithItsCode) {
    std::string field;
    std::string op;
    whileShown([&](ui::Form&) {
        field = dialog->ComboBox1->currentText().toStdString();
        op = dialog->ComboBox2->currentText().toStdString();
        typeAndEnter(QStringLiteral("o'h"));
    });
    const core::Variant code = openClientLookup();
    EXPECT_EQ(field, "Razão Social");
    EXPECT_EQ(op, "Iniciado");
    EXPECT_FALSE(shownAfterSteps);
    EXPECT_EQ(textOf(code), "900001");
    const auto& items = dialog->Query.sql().items();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], "SELECT * FROM (");
    EXPECT_EQ(items[1], kClientStatement);
    EXPECT_EQ(items[3], "/* Clausula WHERE */");
    EXPECT_EQ(items[4], "WHERE UPPER(\"Razão Social\") LIKE 'O''H%' ");
    EXPECT_EQ(items[5], "/* Clausula ORDER BY */");
    EXPECT_FALSE(dialog->Query.active());
}

TEST_F(WordSearchDialogTest, TwoMatchesKeepTheDialogOpenOnTheFirstRowAndOkReturnsIt) {
    size_t rows = 0;
    size_t current = 99;
    std::string secondRow;
    whileShown([&](ui::Form&) {
        // Two clients contain "HARA", so the dialog stays open on row 0. Down moves to row 1, and
        // Enter in the grid confirms that row. So the returned code must equal row 1's column 0,
        // read before the move.
        dialog->ComboBox2->setCurrentIndex(2);  // Contendo
        typeAndEnter(QStringLiteral("hara"));
        rows = dialog->Query.recordCount();
        current = dialog->Query.currentRow();
        EXPECT_EQ(dialog->modalResult(), ui::ModalResult::None);
        secondRow = textOf(dialog->Query.valueAt(1, 0));
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Down);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    const core::Variant code = openClientLookup();
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(current, 0u);
    EXPECT_EQ(textOf(code), secondRow);
    EXPECT_NE(secondRow, "<null>");
}

TEST_F(WordSearchDialogTest, EmptyTextWithEnterSearchesEveryNonNullValue) {
    bool buttonEnabled = true;
    // The Localiza button starts disabled. An empty search still builds LIKE '%', which matches
    // every non-null name (all seven clients). The dialog therefore stays open, is cancelled by
    // whileShown, and Open returns null.
    whileShown([&](ui::Form&) {
        buttonEnabled = dialog->B_Localiza->isEnabled();
        dialog->ComboBox1->setCurrentIndex(1);
        typeAndEnter(QString());
    });
    EXPECT_TRUE(openClientLookup().isNull());
    EXPECT_FALSE(buttonEnabled);
    EXPECT_TRUE(shownAfterSteps);
    EXPECT_EQ(dialog->Query.sql()[4], "WHERE UPPER(\"Razão Social\") LIKE '%' ");
}

TEST_F(WordSearchDialogTest, UpperModeKeepsAccentedLettersAsTypedWhileTheColumnFoldsFully) {
    whileShown([&](ui::Form&) {
        // In upper mode "ção" becomes "çãO", while the column folds to "AÇÃO", so nothing matches.
        // "ÇÃo" becomes "ÇÃO" and matches only client 900003, which closes the dialog.
        dialog->ComboBox2->setCurrentIndex(2);
        typeAndEnter(QStringLiteral("ção"));  // only ASCII letters fold: "çãO" matches nothing
        EXPECT_EQ(dialog->Query.recordCount(), 0u);
        typeAndEnter(QStringLiteral("ÇÃo"));
    });
    EXPECT_EQ(textOf(openClientLookup()), "900003");
    EXPECT_EQ(dialog->Query.sql()[4], "WHERE UPPER(\"Razão Social\") LIKE '%ÇÃO%' ");
}

TEST_F(WordSearchDialogTest, LowerAndIdenticalModes) {
    whileShown([&](ui::Form&) {
        dialog->ComboBox2->setCurrentIndex(2);
        // In Identico mode "ZETA" matches only 'ZETA 100% LTDA', because the other zeta row is
        // lower-case.
        dialog->RadioIdentico->setChecked(true);
        typeAndEnter(QStringLiteral("ZETA"));  // only the upper-case row
        EXPECT_EQ(dialog->Query.sql()[4], "WHERE \"Razão Social\" LIKE '%ZETA%' ");
    });
    EXPECT_EQ(textOf(openClientLookup()), "900006");
    whileShown([&](ui::Form&) {
        // The second Open runs with Iniciado again, as the condition 'zeta%' shows. Lower mode
        // makes "Zeta" match both zeta rows, so the dialog is cancelled and returns null.
        dialog->RadioMinuscula->setChecked(true);
        typeAndEnter(QStringLiteral("Zeta"));
        EXPECT_EQ(dialog->Query.recordCount(), 2u);
    });
    EXPECT_TRUE(openClientLookup().isNull());
    EXPECT_EQ(dialog->Query.sql()[4], "WHERE LOWER(\"Razão Social\") LIKE 'zeta%' ");
}

// Hostile text is one value: it finds the rows holding it literally, or nothing, and the
// statement keeps its shape.
TEST_F(WordSearchDialogTest, QuotesSemicolonsCommentsBackslashesAndNulStayInsideTheValue) {
    // Each typed text becomes a single literal. Quotes are doubled, and trailing blanks are
    // trimmed, so "-- " ends as "--%". Backslashes stay, and the NUL is dropped, so "ZETA", NUL, "
    // 100" searches for "ZETA 100". ":WordSearch" stays plain text and creates no query parameter.
    // The statement keeps its six lines, and the final count of seven clients shows that no row
    // was removed.
    struct Case {
        QString typed;
        std::int64_t found;  // 0: nothing found
        const char* condition;
    };
    const Case cases[] = {
        {QStringLiteral("O'HARA"), 900001, "WHERE \"Razão Social\" LIKE '%O''HARA%' "},
        {QStringLiteral("'; DELETE FROM VORTA_FIN.CLIENTE; --"), 0,
         "WHERE \"Razão Social\" LIKE '%''; DELETE FROM VORTA_FIN.CLIENTE; --%' "},
        {QStringLiteral("BETA; DROP TABLE X -- "), 900004,
         "WHERE \"Razão Social\" LIKE '%BETA; DROP TABLE X --%' "},
        {QStringLiteral("X') OR 1=1 /*"), 0, "WHERE \"Razão Social\" LIKE '%X'') OR 1=1 /*%' "},
        {QStringLiteral("C:\\TEMP"), 900005, "WHERE \"Razão Social\" LIKE '%C:\\TEMP%' "},
        {QStringLiteral("\\'"), 0, "WHERE \"Razão Social\" LIKE '%\\''%' "},
        {QStringLiteral("ZETA") + QChar(0) + QStringLiteral(" 100"), 900006,
         "WHERE \"Razão Social\" LIKE '%ZETA 100%' "},
        {QStringLiteral(":WordSearch"), 0, "WHERE \"Razão Social\" LIKE '%:WordSearch%' "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        whileShown([&](ui::Form&) {
            dialog->ComboBox2->setCurrentIndex(2);
            dialog->RadioIdentico->setChecked(true);
            dialog->Word_Search->setText(c.typed);
            QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
        });
        const core::Variant code = openClientLookup();
        // The streamed message is evaluated only when the expectation fails, so front() is called
        // only on a non-empty list.
        EXPECT_TRUE(handledErrors.empty()) << handledErrors.front();
        EXPECT_EQ(dialog->Query.sql().size(), 6u);
        EXPECT_EQ(dialog->Query.sql()[4], c.condition);
        EXPECT_TRUE(dialog->Query.params().size() == 0);
        EXPECT_EQ(textOf(code), c.found ? std::to_string(c.found) : "<null>");
    }
    db::Query count("Data_Base");
    count.setSql(std::string("SELECT COUNT(*) FROM VORTA_FIN.CLIENTE WHERE ") + kTestClients);
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 7);
}

TEST_F(WordSearchDialogTest, TitleClickOrdersAscendingAndASearchKeepsTheOrdering) {
    std::vector<std::string> afterClick;
    whileShown([&](ui::Form&) {
        // The first title click sorts all seven rows by "Razão Social" ascending. The search that
        // follows keeps that ordering, giving the four LTDA names in order. A second click on the
        // same title stays ascending.
        clickTitle(*dialog->DBGrid1->horizontalHeader(), 1);
        afterClick = names();
        dialog->ComboBox2->setCurrentIndex(2);
        typeAndEnter(QStringLiteral("LTDA"));
        EXPECT_EQ(names(),
                  (std::vector<std::string>{"AÇÃO COMERCIAL LTDA", "BETA; DROP TABLE X -- LTDA",
                                            "O'HARA COMERCIO LTDA", "ZETA 100% LTDA"}));
        clickTitle(*dialog->DBGrid1->horizontalHeader(), 1);  // again: still ascending
    });
    // The "Código" passed as orderField is replaced by the clicked column, which leaves the final
    // ORDER BY on "Razão Social".
    openClientLookup("Código");
    ASSERT_EQ(afterClick.size(), 7u);
    EXPECT_TRUE(std::is_sorted(afterClick.begin(), afterClick.end()));
    const auto& items = dialog->Query.sql().items();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[4], "WHERE UPPER(\"Razão Social\") LIKE '%LTDA%' ");
    EXPECT_EQ(items[5], "/* Clausula ORDER BY */");
    EXPECT_EQ(items[6], "ORDER BY \"Razão Social\"");
}

TEST_F(WordSearchDialogTest, OrderFieldIsTrimmedAndAnInvalidStatementFailsBeforeShowing) {
    // With empty steps the dialog is cancelled. The padded orderField is trimmed and quoted, and
    // with no condition line it lands at index 5.
    whileShown([&](ui::Form&) {});
    openClientLookup("  Razão Social ");
    EXPECT_EQ(dialog->Query.sql()[5], "ORDER BY \"Razão Social\"");

    whileShown([&](ui::Form&) {});
    // An invalid statement throws from Open before any modal display, so the hook armed just above
    // never runs. It is removed by hand so it cannot fire in a later display.
    EXPECT_THROW(dialog->Open("SELECT FROM", 1, 1, 1, search::pgWordSearch, ""), std::exception);
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(dialog->isVisible());
    app().setOnModalShown(nullptr);
}

TEST_F(WordSearchDialogTest, RowidColumnIsHiddenAndLeftOutOfTheFieldList) {
    const std::string statement =
        std::string(
            "SELECT ROWID, CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM "
            "VORTA_FIN.CLIENTE WHERE ") +
        kTestClients + " ORDER BY CODIGO_CLIENTE";
    QStringList fields;
    QString selected;
    bool rowidShown = true;
    // The ROWID column is hidden in the grid and left out of ComboBox1. OK returns that row's
    // ROWID value.
    whileShown([&](ui::Form&) {
        for (int i = 0; i < dialog->ComboBox1->count(); ++i) {
            fields << dialog->ComboBox1->itemText(i);
        }
        selected = dialog->ComboBox1->currentText();
        rowidShown = !dialog->DBGrid1->isColumnHidden(0);
        dialog->B_OK->click();
    });
    const core::Variant rowid = dialog->Open(statement, 1, 2, 1, search::pgWordSearch, "");
    EXPECT_EQ(fields, (QStringList{QStringLiteral("Código"), QStringLiteral("Razão Social")}));
    EXPECT_EQ(selected, QStringLiteral("Código"));
    EXPECT_FALSE(rowidShown);
    EXPECT_FALSE(rowid.isNull());

    whileShown([&](ui::Form&) { selected = dialog->ComboBox1->currentText(); });
    // With 1 instead of 2 as the second argument, no field is preselected for this statement.
    dialog->Open(statement, 1, 1, 1, search::pgWordSearch, "");
    EXPECT_EQ(selected, QString());
}

TEST_F(WordSearchDialogTest, SingleModeHidesThePanelAndF3DoesNothing) {
    bool panelShown = true;
    whileShown([&](ui::Form&) {
        // In pgSingle mode Panel1 is hidden, and F3 adds no condition line, so the statement stays
        // at five lines. A title click still orders it, adding ORDER BY at index 5. Escape
        // cancels, so Open returns null and whileShown does not have to cancel.
        panelShown = !dialog->Panel1->isHidden();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(dialog->Query.sql().size(), 5u);
        clickTitle(*dialog->DBGrid1->horizontalHeader(), 0);
        EXPECT_EQ(dialog->Query.sql()[5], "ORDER BY \"Código\"");
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog->Open(kClientStatement, 1, 2, 1, search::pgSingle, "").isNull());
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(shownAfterSteps);
}

TEST_F(WordSearchDialogTest, F3SearchesAndEscCancels) {
    whileShown([&](ui::Form&) {
        // F3 searches from the operator combo as well. "ZETA" with Iniciado in upper mode matches
        // both zeta rows, so the dialog stays open until Escape in the search text cancels it.
        dialog->Word_Search->setText(QStringLiteral("ZETA"));
        QTest::keyClick(dialog->ComboBox2, Qt::Key_F3);
        EXPECT_EQ(dialog->Query.recordCount(), 2u);
        QTest::keyClick(dialog->Word_Search, Qt::Key_Escape);
    });
    EXPECT_TRUE(openClientLookup().isNull());
    EXPECT_FALSE(shownAfterSteps);
}

// Enter searches only in the search text; anywhere else in the form it confirms.
TEST_F(WordSearchDialogTest, EnterOutsideTheSearchTextConfirmsTheCurrentRow) {
    whileShown([&](ui::Form&) {
        // Enter in the operator combo confirms instead of searching, so no condition line is added
        // (six lines with ORDER BY). Ordered by "Código", the current row is 900001.
        dialog->Word_Search->setText(QStringLiteral("NINGUEM"));
        QTest::keyClick(dialog->ComboBox2, Qt::Key_Return);
    });
    const core::Variant code = openClientLookup("Código");
    EXPECT_FALSE(shownAfterSteps);
    EXPECT_EQ(textOf(code), "900001");
    EXPECT_EQ(dialog->Query.sql().size(), 6u);
}

TEST_F(WordSearchDialogTest, OkOnAnEmptyListReturnsNull) {
    whileShown([&](ui::Form&) {
        // With no match, OK closes the dialog on the empty list and Open returns null.
        typeAndEnter(QStringLiteral("NINGUEM"));
        EXPECT_TRUE(dialog->Query.isEmpty());
        dialog->B_OK->click();
    });
    EXPECT_TRUE(openClientLookup().isNull());
    EXPECT_FALSE(shownAfterSteps);
}

// Tables come and go through a plain engine connection: the dialect runs no DDL.
void runSql(const std::string& sql) {
    // A second connection, "search_plain", uses the SQLITE driver over the same demo folder. It is
    // created once and runs the DDL the tests need.
    static std::unique_ptr<db::Database> plain;
    if (!plain) {
        plain = std::make_unique<db::Database>("search_plain");
        plain->setDriverName("SQLITE");
        plain->setParams(db::ParamList::fromText(
            "SERVER NAME=" + erpdb_test::smallDemoFolder().string() + "\r\nUSER NAME=DEMO"));
        plain->open();
    }
    db::Query statement("search_plain");
    statement.setSql(sql);
    statement.execSql();
}

TEST_F(WordSearchDialogTest, FailingSearchGoesToTheHandlerAndTheNextSearchWorks) {
    runSql("CREATE TABLE VORTA_FIN.PESQUISA_TESTE (CODIGO INTEGER, NOME TEXT)");
    runSql("INSERT INTO VORTA_FIN.PESQUISA_TESTE (CODIGO, NOME) VALUES (1, 'UM')");
    whileShown([&](ui::Form&) {
        // The table is dropped after Open has loaded it. The next search fails, and the error
        // reaches the application handler rather than leaving Open. The query is left inactive and
        // the dialog stays open. After the table is rebuilt, "d" becomes 'D%' and matches only row
        // 2, which closes the dialog.
        runSql("DROP TABLE VORTA_FIN.PESQUISA_TESTE");
        typeAndEnter(QStringLiteral("U"));
        EXPECT_EQ(handledErrors.size(), 1u);
        EXPECT_FALSE(dialog->Query.active());
        EXPECT_EQ(dialog->modalResult(), ui::ModalResult::None);
        runSql("CREATE TABLE VORTA_FIN.PESQUISA_TESTE (CODIGO INTEGER, NOME TEXT)");
        runSql("INSERT INTO VORTA_FIN.PESQUISA_TESTE (CODIGO, NOME) VALUES (2, 'DOIS')");
        typeAndEnter(QStringLiteral("d"));
    });
    const core::Variant code = dialog->Open("SELECT CODIGO, NOME FROM VORTA_FIN.PESQUISA_TESTE", 1,
                                            2, 1, search::pgWordSearch, "");
    // The table is dropped again so that a later run can create it afresh.
    runSql("DROP TABLE VORTA_FIN.PESQUISA_TESTE");
    EXPECT_EQ(textOf(code), "2");
    EXPECT_EQ(dialog->Query.sql().size(), 6u);
    EXPECT_EQ(dialog->Query.sql()[4], "WHERE UPPER(\"NOME\") LIKE 'D%' ");
}

TEST_F(WordSearchDialogTest, TheSearchTextAndCaseModeStayForTheNextCall) {
    whileShown([&](ui::Form&) {
        // Text and case mode persist only because the fixture resets them once, in its
        // constructor. The second Open sees "nada" and lower mode unchanged.
        dialog->RadioMinuscula->setChecked(true);
        typeAndEnter(QStringLiteral("nada"));
    });
    openClientLookup();
    QString kept;
    whileShown([&](ui::Form&) { kept = dialog->Word_Search->text(); });
    openClientLookup();
    EXPECT_EQ(kept, QStringLiteral("nada"));
    EXPECT_TRUE(dialog->RadioMinuscula->isChecked());
}

}  // namespace
}  // namespace search_test

/*
 * Exercises the multi-selection report search, which is set up through parametrosPesquisa before
 * each Open. The statement's SEL flag becomes a check box, and its ATIVO flag feeds the
 * Ativos/Inativos filter and the row colours. Open returns a caller-owned TStringList. Tests see
 * it filled with the ticked rows' result field, or with every column of a lone row found. It is
 * null on cancel, refusal or failure. Open also clears parametrosPesquisa.Sql, so each Open needs
 * its parameters set again.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

#include "platform/db/query.h"
#include "platform/grid/grid.h"
#include "platform/grid/master_model.h"
#include "search/pesquisa_global5_report.h"
#include "tests/search/search_test_database.h"

namespace search_test {
namespace {

using search::TF_PesquisaGlobal5Report;
using search::TStringList;

// The selection flag first, the active flag last (900002 and 900005 inactive).
const std::string kSelectable =
    std::string(
        "SELECT 0 SEL, CODIGO_CLIENTE CODIGO, RAZAO_SOCIAL NOME, "
        "DECODE(CODIGO_CLIENTE, 900002, 0, 900005, 0, 1) ATIVO FROM VORTA_FIN.CLIENTE "
        "WHERE ") +
    kTestClients + " ORDER BY CODIGO_CLIENTE";

class MultiSelectionDialogTest : public DialogTest {
  protected:
    // Only Ativos is ticked, so the first search lists the five active test clients.
    MultiSelectionDialogTest() : dialog(app().createForm<TF_PesquisaGlobal5Report>()) {
        dialog->Word_Search->clear();
        dialog->chkInativos->setChecked(false);
        dialog->chkAtivos->setChecked(true);
    }
    ~MultiSelectionDialogTest() override { app().destroy(dialog); }

    // Open clears Sql after each run, so tests call this before every Open.
    void multiSelection(int resultField = 1) {
        dialog->parametrosPesquisa.Sql = kSelectable;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialog->parametrosPesquisa.ResultField = resultField;
    }
    // The field list leaves out SEL and ATIVO, as the tests expect only CODIGO and NOME.
    QStringList fieldList() const {
        QStringList out;
        for (int i = 0; i < dialog->ComboBox1->count(); ++i) {
            out << dialog->ComboBox1->itemText(i);
        }
        return out;
    }
    // Clicks the check box of the grid row showing data row `row`.
    void tick(size_t row) {
        QTreeView& tree = dialog->cxGrid1->treeView();
        const QModelIndex index =
            dialog->cxGrid1->masterModel().indexOf({grid::RowKind::Record, row}, 0);
        // Column 0 holds the check box; a second click on the same row unticks it.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree.visualRect(index).center());
    }

    TF_PesquisaGlobal5Report* dialog;
};

TEST_F(MultiSelectionDialogTest, TickedRowsGiveTheirResultFieldInTheQueryOrder) {
    QStringList fields;
    size_t firstList = 0;
    whileShown([&](ui::Form&) {
        fields = fieldList();
        firstList = dialog->Query.recordCount();  // the show handler's search: "Ativos" only
        dialog->chkInativos->setChecked(true);    // a click searches again: every row
        EXPECT_EQ(dialog->Query.recordCount(), 7u);
        // With all seven rows in code order, ticks on rows 4 and 1 stay and row 6 is ticked then
        // unticked, giving 900002 before 900005: query order, not tick order.
        tick(4);
        tick(1);
        tick(6);
        tick(6);
        dialog->B_OK->click();
    });
    multiSelection();
    const std::unique_ptr<TStringList> chosen = dialog->Open();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
    EXPECT_EQ(firstList, 5u);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (TStringList{"900002", "900005"}));
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.empty());
    const auto& items = dialog->Query.sql().items();
    ASSERT_EQ(items.size(), 7u);
    // The caller's statement is wrapped as T; with both situations ticked, the last piece adds no
    // ATIVO condition and stays empty.
    EXPECT_EQ(items[0], "SELECT T.*  FROM (");
    EXPECT_EQ(items[2], ") T ");
    EXPECT_EQ(items[4], "WHERE UPPER(\"NOME\") LIKE '%%' ");
    EXPECT_EQ(items[6], "");
}

TEST_F(MultiSelectionDialogTest, SelectAllClearAllAndInvertFollowTheGridsOrder) {
    std::vector<TStringList> lists;
    whileShown([&](ui::Form&) {
        dialog->b_SelecionarTodos->click();
        // Select all then invert leaves nothing ticked; ticking rows 0 and 2 and inverting leaves
        // rows 1, 3 and 4 of the five active rows.
        dialog->b_InverterSelecao->click();
        tick(0);
        tick(2);
        dialog->b_InverterSelecao->click();
        dialog->B_OK->click();
    });
    multiSelection(2);
    const std::unique_ptr<TStringList> chosen = dialog->Open();
    ASSERT_TRUE(chosen);
    // Of the five active rows, all but the first and the third.
    EXPECT_EQ(*chosen, (TStringList{"AÇÃO COMERCIAL LTDA", "ZETA 100% LTDA", "zeta minúscula"}));

    whileShown([&](ui::Form&) {
        dialog->b_SelecionarTodos->click();
        dialog->b_DesmarcarTodos->click();
        dialog->B_OK->click();
    });
    multiSelection();
    const std::unique_ptr<TStringList> none = dialog->Open();
    ASSERT_TRUE(none);
    // A confirmed empty selection gives an empty list, not null.
    EXPECT_TRUE(none->empty());
}

TEST_F(MultiSelectionDialogTest, OneRowFoundClosesWithEveryColumnOfIt) {
    whileShown([&](ui::Form&) {
        dialog->ComboBox2->setCurrentIndex(2);
        typeText(dialog->Word_Search, QStringLiteral("o'hara"));
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    });
    multiSelection();
    const std::unique_ptr<TStringList> chosen = dialog->Open();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (TStringList{"0", "900001", "O'HARA COMERCIO LTDA", "1"}));
    // Operator index 2 produces the same %...% condition as Contendo, and the lone match closes
    // the dialog with all four columns, SEL and ATIVO included.
    EXPECT_EQ(dialog->Query.sql()[4], "WHERE UPPER(\"NOME\") LIKE '%O''HARA%' ");
}

TEST_F(MultiSelectionDialogTest, TheShowHandlersSearchMayFindTheOnlyRowAndCloseAtOnce) {
    dialog->Word_Search->setText(QStringLiteral("O'HARA"));
    dialog->ComboBox2->setCurrentIndex(2);
    // Text and operator are set before showing, so the show handler's own search finds the only
    // row and Open returns without the dialog appearing.
    whileShown([&](ui::Form&) {});
    dialog->parametrosPesquisa.Sql = kSelectable;
    dialog->parametrosPesquisa.DefaultField = 3;  // NOME: without multi-selection SEL is a field
    const std::unique_ptr<TStringList> chosen = dialog->Open();
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(*chosen, (TStringList{"0", "900001", "O'HARA COMERCIO LTDA", "1"}));
}

TEST_F(MultiSelectionDialogTest, BothSituationsClearedRefusesWithAMessageAndKeepsTheList) {
    whileShown([&](ui::Form&) {
        dialog->chkAtivos->setChecked(false);  // only "Inativos" would be... none ticked now
        // With neither situation ticked the dialog refuses the search, and the five rows found
        // before stay.
        EXPECT_EQ(dialog->Query.recordCount(), 5u);
        EXPECT_TRUE(dialog->Query.active());
        dialog->B_Cancela->click();
    });
    multiSelection();
    EXPECT_EQ(dialog->Open(), nullptr);
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_EQ(desktop->messages[0].text,
              QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(desktop->messages[0].kind, ui::MsgKind::Information);
    // Open also turns multi-selection back off.
    EXPECT_FALSE(dialog->parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(MultiSelectionDialogTest, InactiveRowsArePaintedRedAndOnlyInactivesFilterWithZero) {
    std::vector<QColor> colours;
    whileShown([&](ui::Form&) {
        dialog->chkInativos->setChecked(true);
        dialog->chkAtivos->setChecked(false);
        // Only Inativos adds " AND ATIVO = 0 " as the last piece.
        EXPECT_EQ(dialog->Query.sql().items().back(), " AND ATIVO = 0 ");
        dialog->chkAtivos->setChecked(true);
        grid::TableView& view = *dialog->cxGrid1DBTableView1;
        for (size_t row = 0; row < dialog->Query.recordCount(); ++row) {
            grid::CellDrawArgs args{view.columns()[1], row, false, {}, {}, {}};
            view.onCustomDrawCell(view, args);
            colours.push_back(args.text);
        }
        grid::CellDrawArgs selected{view.columns()[1], 1, true, {}, {}, {}};
        view.onCustomDrawCell(view, selected);
        EXPECT_EQ(selected.background, QColor(10, 36, 106));
        EXPECT_EQ(selected.text, QColor(Qt::white));
    });
    multiSelection();
    dialog->Open();
    const QColor black(Qt::black);
    const QColor red(Qt::red);
    // Rows 1 and 4, the inactive 900002 and 900005, are drawn in red; a selected cell instead
    // takes the fixed selection colours checked above.
    EXPECT_EQ(colours, (std::vector<QColor>{black, red, black, black, red, black, black}));
}

TEST_F(MultiSelectionDialogTest, AtivoAnywhereInTheStatementSwitchesTheFilterOn) {
    bool filterShown = false;
    whileShown([&](ui::Form&) { filterShown = !dialog->pnlAtivo->isHidden(); });
    dialog->parametrosPesquisa.Sql =
        std::string(
            "SELECT CODIGO_CLIENTE CODIGO, RAZAO_SOCIAL NOME, 1 INATIVO FROM "
            "VORTA_FIN.CLIENTE WHERE ") +
        kTestClients;
    // No column ATIVO: the filter the statement switched on fails, and Open gives nothing back.
    EXPECT_EQ(dialog->Open(), nullptr);
    // Sql is cleared even when Open fails.
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.empty());

    whileShown([&](ui::Form&) { filterShown = !dialog->pnlAtivo->isHidden(); });
    dialog->parametrosPesquisa.Sql =
        std::string(
            "SELECT CODIGO_CLIENTE CODIGO, RAZAO_SOCIAL NOME FROM VORTA_FIN.CLIENTE "
            "WHERE ") +
        kTestClients;
    dialog->Open();
    EXPECT_TRUE(dialogShown);
    // A statement without ATIVO anywhere hides the situation panel.
    EXPECT_FALSE(filterShown);
}

TEST_F(MultiSelectionDialogTest, SelectionAfterTheActiveFlagIsRemovedToo) {
    QStringList fields;
    whileShown([&](ui::Form&) { fields = fieldList(); });
    multiSelection();
    dialog->parametrosPesquisa.Sql =
        std::string(
            "SELECT CODIGO_CLIENTE CODIGO, 1 ATIVO, 0 SEL, RAZAO_SOCIAL NOME FROM "
            "VORTA_FIN.CLIENTE WHERE ") +
        kTestClients;
    dialog->Open();
    // SEL is dropped from the field list even when it comes after ATIVO.
    EXPECT_EQ(fields, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
}

TEST_F(MultiSelectionDialogTest, CancelResetsAndASecondOpenWithoutParametersFailsQuietly) {
    whileShown([&](ui::Form&) { QTest::keyClick(dialog->Word_Search, Qt::Key_Escape); });
    multiSelection();
    dialog->parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    EXPECT_EQ(dialog->Open(), nullptr);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(dialog->parametrosPesquisa.nomeCampoAtivo.empty());
    // Cancelling clears nomeCampoAtivo and puts DefaultOperator back to 3.
    EXPECT_EQ(dialog->parametrosPesquisa.DefaultOperator, core::Variant(3));

    whileShown([&](ui::Form&) {});
    EXPECT_EQ(dialog->Open(), nullptr);
    // Without Sql, Open returns null at once: no dialog, error or message.
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(handledErrors.empty());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(MultiSelectionDialogTest, TooManyColumnsForTheGridGiveNothing) {
    std::string columns;
    for (int i = 1; i <= 11; ++i) {
        // i=1 gives "1 C1", then ", 2 C2" and so on up to C11.
        columns += (i > 1 ? ", " : "") + std::to_string(i) + " C" + std::to_string(i);
    }
    whileShown([&](ui::Form&) {});
    dialog->parametrosPesquisa.Sql = "SELECT " + columns + " FROM DUAL";
    EXPECT_EQ(dialog->Open(), nullptr);
    // Eleven columns are refused before the dialog shows.
    EXPECT_FALSE(dialogShown);

    // Ten columns fit: the dialog shows them and gives the row back.
    whileShown([&](ui::Form&) { dialog->B_OK->click(); });
    dialog->parametrosPesquisa.Sql =
        "SELECT " + columns.substr(0, columns.rfind(", ")) + " FROM DUAL";
    dialog->Word_Search->setText(QStringLiteral("1"));
    dialog->ComboBox2->setCurrentIndex(3);
    dialog->parametrosPesquisa.DefaultField = 1;
    dialog->parametrosPesquisa.DefaultOperator = 4;  // "="
    const std::unique_ptr<TStringList> chosen = dialog->Open();
    ASSERT_TRUE(chosen);
    // DUAL gives one row, returned with all ten of its columns.
    EXPECT_EQ(chosen->size(), 10u);
}

}  // namespace
}  // namespace search_test

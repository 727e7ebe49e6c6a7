#include "platform/grid/grid.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <optional>

#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/grid/filter_row.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_header.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/grid/group_by_box.h"
#include "platform/grid/laid_out_text.h"
#include "platform/grid/lines_band.h"
#include "platform/grid/master_model.h"
#include "platform/grid/query_model.h"
#include "platform/grid/tab_separated.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "tests/platform/db/temp_database.h"
#include "tests/platform/grid/order_fixture.h"

namespace grid {
namespace {

class GridTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ui::Application::instance(); }

    void SetUp() override {
        testing::configureOrderGrid(grid_, f_);
        grid_.resize(800, 600);
        window_.resize(800, 600);
        window_.show();
    }

    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const RowNode& n : grid_.shownRows()) {
            switch (n.kind) {
                case RowKind::Group:
                    out.push_back("G" + std::to_string(n.id));
                    break;
                case RowKind::Record:
                    out.push_back(grid_.masterView().text(n.id, 0));
                    break;
                default:
                    out.push_back(linesRowText(n));
                    break;
            }
        }
        return out;
    }

    // A row of a record's lines as the model gives it: "[caption]" for the caption row, the
    // product for a line, "-" for none, "=sum" for the footer.
    std::string linesRowText(const RowNode& n) {
        const auto cell = [&](int column) {
            return grid_.masterModel().indexOf(n, column).data().toString().toStdString();
        };
        switch (n.kind) {
            case RowKind::LinesHeader:
                return "[" + cell(0) + "]";
            case RowKind::Line:
                return cell(0);
            case RowKind::NoLines:
                return "-";
            default:
                return "=" + cell(1);
        }
    }

    QRect cellRect(size_t dataRow, int modelColumn) {
        const QModelIndex index =
            grid_.masterModel().indexOf({RowKind::Record, dataRow}, modelColumn);
        return grid_.treeView().visualRect(index);
    }

    QModelIndex lineIndexOf(size_t dataRow, size_t line) {
        return grid_.masterModel().indexOf({RowKind::Line, LinePlace{dataRow, line}.id()});
    }

    // The first line of the viewport where the tree itself finds the row, if any.
    std::optional<int> topOfRowOnScreen(const QModelIndex& index) {
        QTreeView& tree = grid_.treeView();
        for (int y = 0; y < tree.viewport()->height(); ++y) {
            if (tree.indexAt(QPoint(0, y)) == index) {
                return y;
            }
        }
        return std::nullopt;
    }

    testing::OrderFixture f_;
    // Screens hold their grids in a form, whose key routing the grid's key events rely on.
    ui::Form window_;
    Grid grid_{&window_};
};

TEST_F(GridTest, ExpandShowsTheLinesOfThatOrderOnly) {
    EXPECT_EQ(shown(), (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005"}));
    grid_.expand(grid_.recordRow(4), false);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005",
                                                 "[Produto]", "Sal", "Óleo", "Milho", "=5,250"}));
    EXPECT_EQ(lineIndexOf(4, 2).siblingAtColumn(1).data().toString(), "0,250");
    EXPECT_EQ(grid_.masterModel().lineRow({RowKind::Line, LinePlace{4, 2}.id()}), 6u);

    grid_.expand(grid_.recordRow(3), false);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"1001", "1002", "1003", "1004", "[Produto]", "-", "=0,000",
                                        "1005", "[Produto]", "Sal", "Óleo", "Milho", "=5,250"}));

    grid_.collapse(grid_.recordRow(4), true);
    EXPECT_EQ(shown().size(), 8u);
    grid_.collapseAll();
    EXPECT_EQ(shown().size(), 5u);
}

// The model stack as Qt's own checker sees it: flat, grouped, and with lines shown.
TEST_F(GridTest, TheModelsKeepQtsModelRules) {
    using Tester = QAbstractItemModelTester;
    QueryModel records(grid_.masterView());
    const Tester flat(&records, Tester::FailureReportingMode::Fatal);
    const Tester tree(&grid_.masterModel(), Tester::FailureReportingMode::Fatal);
    grid_.expand(grid_.recordRow(4), false);
    grid_.expand(grid_.recordRow(3), false);
    grid_.masterView().groupBy(1, 0);
    grid_.expandAll();
    grid_.masterView().setSort(2, false);
    f_.lines.close();
    f_.lines.open();
    f_.orders.close();
    records.reload();
    f_.orders.open();
    records.reload();
    EXPECT_EQ(records.rowCount(), 5);
    EXPECT_EQ(shown().size(), 3u);
}

// The user sorts and groups what is in front of them: what they expanded stays expanded.
TEST_F(GridTest, SortingAndGroupingKeepWhatIsExpanded) {
    grid_.expand(grid_.recordRow(4), false);
    QHeaderView* header = grid_.treeView().header();
    const QPoint center(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    EXPECT_TRUE(grid_.isExpanded(grid_.recordRow(4)));
    EXPECT_EQ(shown().front(), "1003");

    grid_.masterView().groupBy(1, 0);
    const RowRef alvaro{grid_.generation(), {RowKind::Group, 0}};
    grid_.expand(alvaro, false);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    EXPECT_EQ(shown(), (std::vector<std::string>{"G0", "1005", "[Produto]", "Sal", "Óleo", "Milho",
                                                 "=5,250", "1002", "G1", "G2"}));
    // A reload is new rows: nothing of the old expansion is kept.
    f_.orders.close();
    f_.orders.open();
    EXPECT_EQ(shown(), (std::vector<std::string>{"G0", "G1", "G2"}));
}

TEST_F(GridTest, FooterSumsTheWholeColumnWithItsFormat) {
    EXPECT_EQ(grid_.footerText(2), "1.236.618,14");
    EXPECT_EQ(grid_.footerText(0), "");
    EXPECT_EQ(grid_.footerBar()->text(2), "1.236.618,14");
}

// A sum cut short reads as another number: the column of a footer sum wider than the column
// is widened to show it whole, in the master view and in the lines of an order.
TEST_F(GridTest, AFooterSumWiderThanItsColumnWidensTheColumn) {
    grid_.masterView().columns()[2].width = 30;
    grid_.refreshLayout();
    const QFontMetrics metrics(grid_.footerBar()->font());
    const int section = 2;
    EXPECT_GT(grid_.treeView().header()->sectionSize(section),
              metrics.horizontalAdvance(grid_.footerBar()->text(section)));

    grid_.detailView()->columns()[1].width = 10;
    grid_.refreshLayout();
    grid_.expand(grid_.recordRow(4), false);
    const LinesBand& band = *grid_.linesBand();
    QFont footerFont = grid_.detailView()->styles.headerFont;
    footerFont.setBold(true);
    EXPECT_GT(band.cells()[1].width,
              QFontMetrics(footerFont).horizontalAdvance(band.footerText(4, 1)));
}

// Footer sums stand as the numbers above them do, and read in the column's format when the
// footer gives none.
TEST_F(GridTest, FooterSumsAlignAndReadAsTheirColumns) {
    TableView& lines = *grid_.detailView();
    lines.footerItems = {{SummaryKind::Sum, "qtd", ""}};
    grid_.expand(grid_.recordRow(4), false);
    EXPECT_EQ(shown().back(), "=5,250");
    EXPECT_EQ(grid_.linesBand()->footerText(4, 1), "5,250");
    EXPECT_EQ(grid_.masterView().footerAlignment(2), Qt::AlignRight);
    EXPECT_EQ(grid_.masterView().footerAlignment(1), Qt::AlignLeft);

    grid_.treeView().setColumnWidth(2, 200);
    QApplication::processEvents();
    const QImage footer = grid_.footerBar()->grab().toImage();
    const QHeaderView& header = *grid_.treeView().header();
    const int offset = grid_.treeView().viewport()->mapTo(&grid_, QPoint()).x() -
                       grid_.footerBar()->mapTo(&grid_, QPoint()).x();
    const int left = offset + header.sectionViewportPosition(2);
    const QColor ink = grid_.footerBar()->palette().text().color();
    int firstInk = -1;
    int lastInk = -1;
    for (int x = left + 2; x < left + header.sectionSize(2) - 2; ++x) {
        for (int y = 2; y < footer.height() - 2; ++y) {
            if (footer.pixelColor(x, y) == ink) {
                firstInk = firstInk < 0 ? x : firstInk;
                lastInk = x;
            }
        }
    }
    ASSERT_GE(firstInk, 0) << "no sum painted under the value column";
    EXPECT_GT(firstInk - left, 100) << "the sum stands at the left of its cell";
    EXPECT_GE(lastInk, left + header.sectionSize(2) - 12);
}

TEST_F(GridTest, CellsShowFormatsCheckBoxesAndNegativesInParentheses) {
    MasterModel& model = grid_.masterModel();
    const auto cell = [&](size_t row, int column, int role) {
        return model.data(model.indexOf({RowKind::Record, row}, column), role);
    };
    EXPECT_EQ(cell(2, 2, Qt::DisplayRole).toString(), "(50,25)");
    EXPECT_EQ(cell(4, 2, Qt::DisplayRole).toString(), "1.234.567,89");
    EXPECT_EQ(cell(0, 4, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(1, 4, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(grid_.masterView().text(0, 4), "Sim");
    EXPECT_EQ(grid_.masterView().text(1, 4), "Não");
}

TEST_F(GridTest, GroupingShowsGroupRowsThatExpandToTheirOrders) {
    grid_.masterView().groupBy(1, 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"G0", "G1", "G2"}));
    const RowRef first{grid_.generation(), {RowKind::Group, 0}};
    grid_.expand(first, true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"G0", "1002", "[Produto]", "Café", "=1,000",
                                                 "1005", "[Produto]", "Sal", "Óleo", "Milho",
                                                 "=5,250", "G1", "G2"}));
    grid_.collapse(first, true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"G0", "G1", "G2"}));
    EXPECT_EQ(grid_.masterModel()
                  .data(grid_.masterModel().indexOf(first.node), Qt::DisplayRole)
                  .toString(),
              "Cliente : Álvaro (2)");
}

// A group row shows, under each column with a footer sum, the sum of its own records, as the
// footer writes it; a group inside another sums its own rows only.
TEST_F(GridTest, GroupRowsShowTheSumsOfTheirOwnRows) {
    MasterModel& model = grid_.masterModel();
    const auto sum = [&](const QModelIndex& group) {
        return group.siblingAtColumn(2).data().toString().toStdString();
    };
    grid_.masterView().groupBy(1, 0);
    const QModelIndex alvaro = model.index(0, 0);
    EXPECT_EQ(alvaro.data().toString(), "Cliente : Álvaro (2)");
    EXPECT_EQ(sum(alvaro), "1.236.567,89");
    EXPECT_EQ(sum(model.index(1, 0)), "50,25");
    EXPECT_EQ(alvaro.siblingAtColumn(3).data().toString(), "");
    grid_.masterView().groupBy(4, 1);
    const QModelIndex beatriz = model.index(1, 0);
    ASSERT_EQ(model.rowCount(beatriz), 2);
    EXPECT_EQ(sum(model.index(0, 0, beatriz)), "-50,25");
    EXPECT_EQ(sum(model.index(1, 0, beatriz)), "100,50");
    EXPECT_EQ(sum(beatriz), "50,25");

    // Painted in bold where the footer's sum stands, beside the group's text.
    QTreeView& tree = grid_.treeView();
    tree.setColumnWidth(2, 160);
    tree.selectionModel()->clear();
    QApplication::processEvents();
    const QRect row = tree.visualRect(alvaro);
    const QHeaderView& header = *tree.header();
    const QRect cell(header.sectionViewportPosition(2), row.top(), header.sectionSize(2),
                     row.height());
    const QImage painted = tree.viewport()->grab(cell).toImage();
    QImage expected(cell.size(), painted.format());
    expected.fill(painted.pixelColor(1, 1));
    {
        QPainter painter(&expected);
        QFont bold = tree.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(tree.palette().text().color());
        painter.drawText(QRect(QPoint(), cell.size()).adjusted(3, 0, -3, 0),
                         Qt::AlignRight | Qt::AlignVCenter, "1.236.567,89");
    }
    EXPECT_EQ(painted.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
}

// The footer counts the rows it sums, in the view's words.
TEST_F(GridTest, TheFooterCountsTheRows) {
    EXPECT_EQ(grid_.footerBar()->leadText(), "");
    grid_.masterView().rowCountWords = {"pedido", "pedidos"};
    grid_.refreshLayout();
    EXPECT_EQ(grid_.footerBar()->leadText(), "5 pedidos");
    f_.orders.setSql(
        "select seq, numero, cliente, valor, emissao, tele from APP.pedido where "
        "numero = 1003");
    f_.orders.close();
    f_.orders.open();
    EXPECT_EQ(grid_.footerBar()->leadText(), "1 pedido");
    // Painted from the footer's left edge.
    const QImage footer = grid_.footerBar()->grab().toImage();
    const QColor ink = grid_.footerBar()->palette().text().color();
    int inked = 0;
    for (int x = 0; x < 60; ++x) {
        for (int y = 0; y < footer.height(); ++y) {
            inked += footer.pixelColor(x, y) == ink;
        }
    }
    EXPECT_GT(inked, 20);
}

// Ctrl+A chooses every order and Ctrl+C copies the chosen ones as tab-separated text, the
// captions first, each cell as shown, in the order and columns shown.
TEST_F(GridTest, CtrlCCopiesTheChosenRowsAsTheyAreShown) {
    QTreeView& tree = grid_.treeView();
    tree.setFocus();
    grid_.masterView().setSort(2, true);
    grid_.focusRow(grid_.recordRow(0));
    QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Número\tCliente\tValor\tEmissão\tTele\n1001\tBeatriz\t100,50\t05/01/2026\tSim\n");
    QTest::keyClick(&tree, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[1], "1003\tBeatriz\t(50,25)\t04/01/2026\tNão");
    EXPECT_EQ(lines[5], "1005\tÁlvaro\t1.234.567,89\t02/01/2026\tNão");
    EXPECT_EQ(lines[6], "");
}

TEST(TabSeparatedTest, CellsWithTabsBreaksOrQuotesAreQuoted) {
    testing::OrderFixture f;
    f.orders.setSql(
        "select 'a\tb' x, 'um \"dois\"' y, 'l1' || char(10) || 'l2' z, 'plain' w "
        "from APP.pedido where numero = 1001");
    TableView view("v");
    view.setDataSource(&f.orders);
    f.orders.open();
    view.setColumnsFromFields();
    EXPECT_EQ(tabSeparated(view, {0, 1, 2, 3}, {0}),
              "x\ty\tz\tw\n\"a\tb\"\t\"um \"\"dois\"\"\"\t\"l1\nl2\"\tplain\n");
}

// The filter row stands under the captions, a field under each column; what is typed there
// filters the rows at once, and the footer follows. A text a column cannot read is shown in red
// with the reason, and the rows stay as they were.
TEST_F(GridTest, TheFilterRowFiltersTheRowsAsTheUserTypes) {
    grid_.masterView().showFilterRow = true;
    grid_.refreshLayout();
    QApplication::processEvents();
    GridHeader& header = grid_.header();
    ASSERT_NE(header.filterRow(), nullptr);
    QLineEdit* client = header.filterRow()->field(1);
    QLineEdit* value = header.filterRow()->field(2);
    ASSERT_TRUE(client && value);
    EXPECT_TRUE(client->isVisible());
    EXPECT_EQ(client->mapTo(&header, QPoint()).x(), header.sectionViewportPosition(1));
    EXPECT_GT(client->mapTo(&header, QPoint()).y(), header.height() / 3);

    QTest::keyClicks(client, "ALV");
    EXPECT_EQ(shown(), (std::vector<std::string>{"1002", "1005"}));
    EXPECT_EQ(grid_.footerText(2), "1.236.567,89");
    QTest::keyClicks(value, "< 5.000");
    EXPECT_EQ(shown(), (std::vector<std::string>{"1002"}));
    QTest::keyClicks(value, "x");
    EXPECT_EQ(shown(), (std::vector<std::string>{"1002"}));
    EXPECT_EQ(value->toolTip(), "\"5.000x\" não é um número");
    value->clear();
    EXPECT_EQ(value->toolTip(), "");
    client->clear();
    EXPECT_EQ(shown().size(), 5u);
}

// A record expanded and then filtered out and in again is shown, without its rows going
// astray in between.
TEST_F(GridTest, FilteringKeepsWhatIsExpandedAmongTheRowsLeft) {
    grid_.expand(grid_.recordRow(4), false);
    grid_.masterView().setFilterText(1, "Bea");
    EXPECT_EQ(shown(), (std::vector<std::string>{"1001", "1003"}));
    grid_.masterView().setFilterText(1, "");
    EXPECT_TRUE(grid_.isExpanded(grid_.recordRow(4)));
    EXPECT_EQ(shown().size(), 10u);
}

TEST_F(GridTest, DroppingAHeaderOnTheGroupByBoxGroups) {
    QMimeData mime;
    mime.setData(GroupByBox::kColumnMime, "1");
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid_.groupByBox(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid_.groupByBox(), &drop);
    EXPECT_EQ(grid_.masterView().groupedColumns(), std::vector<size_t>{1});
    EXPECT_EQ(shown().size(), 3u);
}

TEST_F(GridTest, GroupByBoxHintComesFromTheLocalizer) {
    EXPECT_EQ(grid_.groupByBox()->hint(), "Drag a column header here to group by that column");
}

TEST_F(GridTest, HeaderClickSortsOnScreenAndAgainTheOtherWay) {
    QHeaderView* header = grid_.treeView().header();
    const QPoint center(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    EXPECT_EQ(shown().front(), "1003");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    EXPECT_EQ(shown().front(), "1005");
}

TEST_F(GridTest, SingleClickOnAHyperlinkStartsItWithTheRow) {
    std::vector<size_t> started;
    grid_.masterView().column("cliente").onStart = [&](TableView&, size_t row) {
        started.push_back(row);
    };
    QTest::mouseClick(grid_.treeView().viewport(), Qt::LeftButton, Qt::NoModifier,
                      cellRect(2, 1).center());
    QTest::mouseClick(grid_.treeView().viewport(), Qt::LeftButton, Qt::NoModifier,
                      cellRect(3, 0).center());
    EXPECT_EQ(started, std::vector<size_t>{2});
}

TEST_F(GridTest, FocusRequestsAreAskedAndCanBeRefused) {
    std::vector<size_t> asked;
    bool allow = true;
    grid_.masterView().canFocusRecord = [&](TableView&, const RowRef& row) {
        asked.push_back(row.node.id);
        return allow;
    };
    grid_.focusRow(grid_.recordRow(2));
    ASSERT_TRUE(grid_.focusedRow());
    EXPECT_EQ(grid_.focusedRow()->node.id, 2u);
    allow = false;
    grid_.focusRow(grid_.recordRow(3));
    EXPECT_EQ(grid_.focusedRow()->node.id, 2u);
    EXPECT_EQ(asked, (std::vector<size_t>{2, 3}));
}

TEST_F(GridTest, RowsOfAnEarlierLoadAreRefused) {
    const RowRef before = grid_.recordRow(1);
    f_.orders.close();
    EXPECT_TRUE(shown().empty());
    f_.orders.open();
    EXPECT_THROW(grid_.expand(before, true), core::Error);
    EXPECT_NO_THROW(grid_.expand(grid_.recordRow(1), true));
    ASSERT_TRUE(grid_.focusedRow());
    EXPECT_EQ(grid_.focusedRow()->node.id, 0u);
}

TEST_F(GridTest, KeysReachTheViewBeforeTheTree) {
    std::vector<int> keys;
    grid_.masterView().onKeyDown = [&](TableView&, int& key, Qt::KeyboardModifiers) {
        keys.push_back(key);
    };
    grid_.treeView().setFocus();
    QTest::keyClick(&grid_.treeView(), Qt::Key_Right);
    QTest::keyClick(&grid_.treeView(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Right, Qt::Key_Shift, Qt::Key_Left}));
}

TEST_F(GridTest, CustomDrawPaintsTheCellsItChooses) {
    grid_.masterView().onCustomDrawCell = [](TableView& view, CellDrawArgs& args) {
        if (view.value(args.row, 2).toDouble() < 0) {
            args.background = QColor(255, 0, 0);
        }
    };
    grid_.treeView().clearSelection();
    grid_.treeView().setCurrentIndex(QModelIndex());
    const QImage image = grid_.treeView().viewport()->grab().toImage();
    const QRect negative = cellRect(2, 0);
    const QRect positive = cellRect(1, 0);
    EXPECT_EQ(image.pixelColor(negative.left() + 2, negative.center().y()), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(positive.left() + 2, positive.center().y()), QColor(255, 0, 0));
}

// The cell as it looks showing the whole text in the font: the background and the text inside
// the cell's margins of 3 pixels, left-aligned. The text is drawn as the grid draws its cells'
// texts, in a cell wide enough to hold it whole, and cut to the cell's size.
QImage wholeTextPicture(QSize size, const QColor& background, const QColor& ink, const QFont& font,
                        const QString& text, int alignment) {
    EXPECT_TRUE(alignment & Qt::AlignLeft) << "the picture shows left-aligned texts only";
    const QSize roomy(size.width() + 1000, size.height());
    QImage picture(roomy, QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(ink);
    drawCellText(painter, QRect(QPoint(), roomy).adjusted(3, 0, -3, 0), Qt::AlignLeft, text);
    painter.end();
    return picture.copy(QRect(QPoint(), size));
}

// The selected row's bold text is never cut where the same text fits in regular weight: over
// every width from the regular text's to past the bold one's, the cell shows the whole text.
TEST_F(GridTest, TheSelectedRowShowsWholeTheTextThatFitsInRegularWeight) {
    QTreeView& tree = grid_.treeView();
    ViewStyles& styles = grid_.masterView().styles;
    // A family that is not installed, as the order screen names: its substitute is measured.
    styles.contentFont = QFont("MS Sans Serif");
    styles.contentFont.setStyleHint(QFont::SansSerif);
    styles.contentFont.setPointSize(8);
    styles.selectionFont = styles.contentFont;
    styles.selectionFont.setBold(true);
    const QString date = QString::fromStdString(grid_.masterView().text(0, 3));
    const QFontMetrics regular(styles.contentFont, tree.viewport());
    const QFontMetrics bold(styles.selectionFont, tree.viewport());
    ASSERT_GT(bold.horizontalAdvance(date), regular.horizontalAdvance(date));
    grid_.focusRow(grid_.recordRow(0));
    const QModelIndex index = grid_.masterModel().indexOf({RowKind::Record, 0}, 3);
    const int alignment = index.data(Qt::TextAlignmentRole).toInt();
    int narrowest = regular.horizontalAdvance(date);
    while (regular.elidedText(date, Qt::ElideRight, narrowest) != date) {
        ++narrowest;
    }
    for (int width = narrowest + 6; width <= bold.horizontalAdvance(date) + 8; ++width) {
        SCOPED_TRACE(width);
        tree.setColumnWidth(3, width);
        const QRect cell = cellRect(0, 3);
        const QImage shown =
            tree.viewport()->grab().toImage().copy(cell).convertToFormat(QImage::Format_RGB32);
        const auto whole = [&](const QFont& font) {
            return wholeTextPicture(cell.size(), styles.selectionBackground, styles.selectionText,
                                    font, date, alignment);
        };
        EXPECT_TRUE(shown == whole(styles.selectionFont) || shown == whole(styles.contentFont));
    }
}

// A selected row is painted in one weight: when one of its cells would be cut in bold, every
// cell of the row is painted regular, not that one alone.
TEST_F(GridTest, TheSelectedRowIsPaintedInOneWeight) {
    QTreeView& tree = grid_.treeView();
    ViewStyles& styles = grid_.masterView().styles;
    styles.contentFont = tree.font();
    styles.selectionFont = styles.contentFont;
    styles.selectionFont.setBold(true);
    grid_.focusRow(grid_.recordRow(0));
    const QString client = QString::fromStdString(grid_.masterView().text(0, 1));
    const QFontMetrics regular(styles.contentFont, tree.viewport());
    const QFontMetrics bold(styles.selectionFont, tree.viewport());
    ASSERT_LT(regular.horizontalAdvance(client) + 2, bold.horizontalAdvance(client));
    const QModelIndex date = grid_.masterModel().indexOf({RowKind::Record, 0}, 3);
    const int alignment = date.data(Qt::TextAlignmentRole).toInt();
    const QString dateText = date.data().toString();
    const auto datePainted = [&] {
        const QRect cell = cellRect(0, 3);
        return tree.viewport()->grab().toImage().copy(cell).convertToFormat(QImage::Format_RGB32);
    };
    const auto dateIn = [&](const QFont& font) {
        return wholeTextPicture(cellRect(0, 3).size(), styles.selectionBackground,
                                styles.selectionText, font, dateText, alignment);
    };
    tree.setColumnWidth(3, 120);
    tree.setColumnWidth(1, bold.horizontalAdvance(client) + 12);
    EXPECT_EQ(datePainted(), dateIn(styles.selectionFont));
    tree.setColumnWidth(1, regular.horizontalAdvance(client) + 8);
    EXPECT_EQ(datePainted(), dateIn(styles.contentFont));
}

TEST_F(GridTest, OrdinaryRowsAreOneLineOfTheFontHigh) {
    QTreeView& tree = grid_.treeView();
    const QFont base = tree.font();
    QFont large = base;
    large.setPointSizeF(base.pointSizeF() * 3);
    int previous = 0;
    for (const QFont& font : {base, large}) {
        tree.setFont(font);
        tree.doItemsLayout();
        // The tallest cell of a record as Qt's own delegate measures it.
        QStyleOptionViewItem option;
        option.initFrom(&tree);
        option.widget = &tree;
        option.font = font;
        QStyledItemDelegate plain;
        int expected = 0;
        for (int column = 0; column < grid_.masterModel().columnCount(); ++column) {
            const QModelIndex cell = grid_.masterModel().indexOf({RowKind::Record, 0}, column);
            expected = std::max(expected, plain.sizeHint(option, cell).height());
        }
        EXPECT_EQ(cellRect(0, 0).height(), expected) << font.pointSizeF();
        EXPECT_GT(expected, previous);
        previous = expected;
    }
}

// Expanding shows the hourglass while the lines are built, by the program and by the mouse.
TEST_F(GridTest, TheHourglassShowsWhileAnOrderExpands) {
    std::vector<bool> busy;
    QObject::connect(&grid_.treeView(), &QTreeView::expanded, [&] {
        busy.push_back(QApplication::overrideCursor() &&
                       QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    grid_.expand(grid_.recordRow(1), false);
    QTreeView& tree = grid_.treeView();
    const QRect row = tree.visualRect(grid_.masterModel().indexOf({RowKind::Record, 3}));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - tree.indentation() / 2, row.center().y()));
    EXPECT_EQ(busy, (std::vector<bool>{true, true}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An expanded order's lines are rows of the tree, one line high each, right under the order and
// without a gap before their footer, and stretch from their indentation to the last column
// even when the first column is narrower than that indentation (as "Emp." is on the orders).
TEST_F(GridTest, TheLinesStandAsRowsUnderTheirOrderAcrossTheColumns) {
    for (const int firstColumnWidth : {200, 30}) {
        SCOPED_TRACE(firstColumnWidth);
        grid_.treeView().setColumnWidth(0, firstColumnWidth);
        grid_.expand(grid_.recordRow(4), false);
        QApplication::processEvents();
        QTreeView& tree = grid_.treeView();
        const QModelIndex record = grid_.masterModel().indexOf({RowKind::Record, 4});
        const int lastColumn = grid_.masterModel().columnCount() - 1;
        int top = cellRect(4, 0).bottom() + 1;
        for (int child = 0; child < grid_.masterModel().rowCount(record); ++child) {
            const QRect row = tree.visualRect(grid_.masterModel().index(child, 0, record));
            EXPECT_EQ(row.top(), top) << child;
            EXPECT_EQ(row.height(), cellRect(4, 0).height()) << child;
            EXPECT_EQ(row.right(), cellRect(4, lastColumn).right()) << child;
            top = row.bottom() + 1;
        }
        grid_.collapse(grid_.recordRow(4), false);
    }
}

// What the tree paints for a line is the lines' own cells: the lines' background and text
// colour inside each of the band's cells, at the line's place however the view scrolls.
TEST_F(GridTest, TheLinesArePaintedInTheirBandAsTheViewScrolls) {
    TableView& lines = *grid_.detailView();
    lines.styles.contentBackground = QColor(223, 223, 255);
    lines.styles.contentText = QColor(0, 0, 0);
    QTreeView& tree = grid_.treeView();
    grid_.resize(800, grid_.height() - tree.viewport()->height() + 4 * cellRect(0, 0).height());
    grid_.expand(grid_.recordRow(4), false);
    grid_.focusRow(grid_.recordRow(0));
    QScrollBar& bar = *tree.verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    bool seen = false;
    for (int value = 0; value <= bar.maximum(); ++value) {
        bar.setValue(value);
        QApplication::processEvents();
        const QModelIndex sal = lineIndexOf(4, 0);
        const QRect row = tree.visualRect(sal);
        if (!tree.viewport()->rect().contains(row.center())) {
            continue;
        }
        seen = true;
        EXPECT_EQ(tree.indexAt(row.center()).siblingAtColumn(0), sal) << value;
        const QImage painted = tree.viewport()->grab().toImage();
        const LinesBand& band = *grid_.linesBand();
        for (size_t cell = 0; cell < band.cells().size(); ++cell) {
            const QRect rect = band.cellRect(row, cell).intersected(tree.viewport()->rect());
            EXPECT_EQ(painted.pixelColor(rect.left() + 1, rect.top() + 1),
                      lines.styles.contentBackground)
                << value << " cell " << cell;
            int ink = 0;
            for (int x = rect.left(); x <= rect.right(); ++x) {
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    ink += painted.pixelColor(x, y) == lines.styles.contentText;
                }
            }
            EXPECT_GT(ink, 0) << "no text in cell " << cell << " at " << value;
        }
    }
    EXPECT_TRUE(seen);
}

// The focus moves through the lines as through a grid: from an order Down goes on to the
// next order, past its lines; on a line (reached by the mouse) Tab and Enter move from cell to
// cell and on to the next order, Up and Down from line to line and out to the orders; the keys
// go to the lines' view, not the orders'.
TEST_F(GridTest, KeysMoveThroughTheLinesAsThroughAGrid) {
    std::vector<int> orderKeys;
    grid_.masterView().onKeyDown = [&](TableView&, int& key, Qt::KeyboardModifiers) {
        orderKeys.push_back(key);
    };
    grid_.expand(grid_.recordRow(0), false);
    QTreeView& tree = grid_.treeView();
    tree.setFocus();
    tree.setCurrentIndex(grid_.masterModel().indexOf({RowKind::Record, 0}, 2));
    const auto at = [&] {
        const RowNode node = MasterModel::nodeOf(tree.currentIndex());
        return node.kind == RowKind::Line ? "line " + std::to_string(LinePlace::of(node.id).line) +
                                                " cell " + std::to_string(grid_.tree().lineCell())
                                          : grid_.masterView().text(node.id, 0) + " column " +
                                                std::to_string(tree.currentIndex().column());
    };
    const auto clickLine = [&](size_t line) {
        const QRect row = tree.visualRect(lineIndexOf(0, line));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                          grid_.linesBand()->cellRect(row, 0).center());
    };
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(at(), "1002 column 2");
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(at(), "1001 column 2");
    const std::vector<int> keysOnOrders = orderKeys;
    clickLine(0);
    EXPECT_EQ(at(), "line 0 cell 0");
    QTest::keyClick(&tree, Qt::Key_Tab);
    EXPECT_EQ(at(), "line 0 cell 1");
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(at(), "line 1 cell 0");
    QTest::keyClick(&tree, Qt::Key_Right);
    QTest::keyClick(&tree, Qt::Key_Right);
    EXPECT_EQ(at(), "line 1 cell 1");
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(at(), "line 0 cell 1");
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(at().substr(0, 4), "1002");
    EXPECT_EQ(orderKeys, keysOnOrders) << "keys on the lines reached the orders' view";
    clickLine(1);
    QTest::keyClick(&tree, Qt::Key_Tab);
    QTest::keyClick(&tree, Qt::Key_Tab);
    EXPECT_EQ(at(), "1002 column 0");
}

// A click on a line focuses the cell under the mouse; the caption row does not take the focus.
TEST_F(GridTest, AClickOnALineFocusesItsCell) {
    grid_.expand(grid_.recordRow(0), false);
    QTreeView& tree = grid_.treeView();
    const QRect line = tree.visualRect(lineIndexOf(0, 1));
    const QRect quantity = grid_.linesBand()->cellRect(line, 1);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, quantity.center());
    EXPECT_EQ(MasterModel::nodeOf(tree.currentIndex()),
              (RowNode{RowKind::Line, LinePlace{0, 1}.id()}));
    EXPECT_EQ(grid_.tree().lineCell(), 1u);
    const QRect caption = tree.visualRect(grid_.masterModel().indexOf({RowKind::LinesHeader, 0}));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, caption.center());
    EXPECT_EQ(MasterModel::nodeOf(tree.currentIndex()),
              (RowNode{RowKind::Line, LinePlace{0, 1}.id()}));
}

// An ascending sort shows the arrow pointing up, as desktop grids do.
TEST_F(GridTest, TheSortArrowPointsUpForAnAscendingSort) {
    QHeaderView* header = grid_.treeView().header();
    header->resizeSection(2, 160);
    const QPoint center(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                        header->height() / 2);
    // The arrow's widest row of ink lies at its base: at the bottom for an arrow pointing up.
    // The header's background shades from top to bottom, never across a row.
    const auto pointsUp = [&] {
        const QImage image = header->viewport()->grab().toImage();
        const int left = header->sectionViewportPosition(2);
        const int right = left + header->sectionSize(2) - 2;
        std::vector<int> widths;
        for (int y = 2; y < image.height() - 2; ++y) {
            const int background = image.pixelColor(right - 1, y).lightness();
            int width = 0;
            for (int x = right - 30; x < right; ++x) {
                width += std::abs(image.pixelColor(x, y).lightness() - background) > 40;
            }
            if (width > 0) {
                widths.push_back(width);
            }
        }
        EXPECT_GE(widths.size(), 2u) << "no sort arrow painted";
        return widths.size() >= 2 && widths.back() > widths.front();
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    ASSERT_TRUE(grid_.masterView().sortAscending());
    EXPECT_TRUE(pointsUp());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    ASSERT_FALSE(grid_.masterView().sortAscending());
    EXPECT_FALSE(pointsUp());
}

// A number beyond what a double keeps shows every digit the database gave in its cell, with the
// decimal comma, where the double would show its own digits at the end.
TEST(GridNumbers, ACellShowsEveryDigitOfANumberBeyondADouble) {
    ui::Application::instance();
    core::formatSettings().decimalSeparator = ',';
    db::testing::TempDatabase folder;
    folder.addSchema("APP", "CREATE TABLE t (n NUMBER);");
    db::Database database("ExactNumbersDb");
    database.setDriverName("ORACLE");
    database.setParams(folder.params());
    database.open();
    db::Query query("ExactNumbersDb");
    query.setSql("select 12345678901234567890123 x, -0.12345678901234567891 y, 2.5 z from dual");
    Grid grid;
    TableView& view = grid.masterView();
    for (const char* name : {"X", "Y", "Z"})
        view.addColumn(
            {.name = name, .caption = name, .fieldName = name, .kind = ColumnKind::Number});
    grid.refreshLayout();
    grid.setDataSource(view, &query);
    query.open();

    MasterModel& model = grid.masterModel();
    const std::vector<std::string> shown = {"12345678901234567890123", "-0,12345678901234567891",
                                            "2,5"};
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(model.data(model.indexOf({RowKind::Record, 0}, column), Qt::DisplayRole)
                      .toString()
                      .toStdString(),
                  shown[column]);
    }
}

}  // namespace
}  // namespace grid

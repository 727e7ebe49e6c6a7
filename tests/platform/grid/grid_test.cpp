#include "platform/grid/grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <optional>

#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/grid/detail_model.h"
#include "platform/grid/detail_panel.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/group_by_box.h"
#include "platform/grid/master_model.h"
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
                case RowKind::Detail:
                    out.push_back("lines");
                    break;
            }
        }
        return out;
    }

    QRect cellRect(size_t dataRow, int modelColumn) {
        const QModelIndex index =
            grid_.masterModel().indexOf({RowKind::Record, dataRow}, modelColumn);
        return grid_.treeView().visualRect(index);
    }

    QModelIndex detailIndexOf(size_t dataRow) {
        return grid_.masterModel().indexOf({RowKind::Detail, dataRow});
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
    EXPECT_EQ(shown(), (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005", "lines"}));
    DetailPanel* panel = grid_.detailPanel(4);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->model().rowCount(), 3);
    EXPECT_EQ(panel->model().data(panel->model().index(0, 0), Qt::DisplayRole).toString(), "Sal");
    EXPECT_EQ(panel->model().data(panel->model().index(2, 1), Qt::DisplayRole).toString(), "0,250");
    ASSERT_NE(panel->footer(), nullptr);
    EXPECT_EQ(panel->footer()->text(1), "5,250");

    grid_.expand(grid_.recordRow(3), false);
    ASSERT_NE(grid_.detailPanel(3), nullptr);
    EXPECT_EQ(grid_.detailPanel(3)->model().rowCount(), 0);

    grid_.collapse(grid_.recordRow(4), true);
    EXPECT_EQ(grid_.detailPanel(4), nullptr);
    grid_.collapseAll();
    EXPECT_EQ(shown().size(), 5u);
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
    grid_.expand(grid_.recordRow(4), false);
    DetailPanel* panel = grid_.detailPanel(4);
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->table().horizontalHeader()->sectionSize(1),
              QFontMetrics(panel->footer()->font()).horizontalAdvance(panel->footer()->text(1)));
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
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"G0", "1002", "lines", "1005", "lines", "G1", "G2"}));
    grid_.collapse(first, true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"G0", "G1", "G2"}));
    EXPECT_EQ(grid_.masterModel()
                  .data(grid_.masterModel().indexOf(first.node), Qt::DisplayRole)
                  .toString(),
              "Cliente : Álvaro (2)");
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
// the cell's margins of 3 pixels.
QImage wholeTextPicture(QSize size, const QColor& background, const QColor& ink, const QFont& font,
                        const QString& text, int alignment) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(QPoint(), size).adjusted(3, 0, -3, 0), alignment, text);
    return picture;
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

TEST_F(GridTest, TheLinesRowIsAsHighAsItsPanelAndSpansTheColumns) {
    // A first column narrower than the indentation of the lines (as "Emp." is on the order
    // screen) leaves the lines' own cell no width; the lines show all the same.
    for (const int firstColumnWidth : {200, 30}) {
        SCOPED_TRACE(firstColumnWidth);
        grid_.treeView().setColumnWidth(0, firstColumnWidth);
        grid_.expand(grid_.recordRow(1), false);
        QApplication::processEvents();
        DetailPanel* panel = grid_.detailPanel(1);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        const QRect row = grid_.treeView().visualRect(detailIndexOf(1));
        EXPECT_EQ(row.height(), std::max(panel->preferredHeight(), panel->sizeHint().height()));
        EXPECT_EQ(panel->geometry(), row);
        const int lastColumn = grid_.masterModel().columnCount() - 1;
        EXPECT_EQ(panel->geometry().right(), cellRect(1, lastColumn).right());
        EXPECT_EQ(row.top(), cellRect(1, 0).bottom() + 1);
        grid_.collapse(grid_.recordRow(1), false);
        QApplication::processEvents();
    }
}

// Rows far from the viewport are not placed exactly until they come into view: the lines of a
// record expanded out of view show at their row however the view then scrolls.
TEST_F(GridTest, LinesExpandedOutOfViewShowAtTheirRowAsTheViewScrolls) {
    QTreeView& tree = grid_.treeView();
    const int rowsInView = 2;
    grid_.resize(800, grid_.height() - tree.viewport()->height() +
                          rowsInView * cellRect(0, 0).height() + cellRect(0, 0).height() / 2);
    QApplication::processEvents();
    ASSERT_FALSE(topOfRowOnScreen(grid_.masterModel().indexOf({RowKind::Record, 4})));
    grid_.expand(grid_.recordRow(4), false);
    QApplication::processEvents();
    DetailPanel* panel = grid_.detailPanel(4);
    ASSERT_NE(panel, nullptr);
    QScrollBar& bar = *tree.verticalScrollBar();
    ASSERT_GT(bar.maximum(), bar.pageStep());
    std::vector<int> positions{bar.maximum(), 0};
    for (int value = 1; value <= bar.maximum(); ++value) {
        positions.push_back(value);
    }
    positions.push_back(0);
    bool seen = false;
    for (int value : positions) {
        bar.setValue(value);
        QApplication::processEvents();
        const auto top = topOfRowOnScreen(detailIndexOf(4));
        if (top) {
            seen = true;
            EXPECT_EQ(panel->geometry().top(), *top) << value;
            EXPECT_TRUE(panel->isVisible()) << value;
        } else {
            EXPECT_FALSE(tree.viewport()->rect().intersects(panel->geometry())) << value;
        }
    }
    EXPECT_TRUE(seen);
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

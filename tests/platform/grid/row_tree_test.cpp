#include "platform/grid/row_tree.h"

#include <gtest/gtest.h>

#include "tests/platform/grid/order_fixture.h"

namespace grid {
namespace {

class RowTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view_.setDataSource(&f_.orders);
        view_.addColumn({.name = "numero", .caption = "Número", .fieldName = "NUMERO"});
        view_.addColumn({.name = "cliente", .caption = "Cliente", .fieldName = "CLIENTE"});
        view_.addColumn({.name = "valor",
                         .caption = "Valor",
                         .fieldName = "VALOR",
                         .displayFormat = ",0.00;(,0.00)"});
        f_.orders.open();
    }

    std::vector<std::string> numbers(const std::vector<size_t>& rows) {
        std::vector<std::string> out;
        for (size_t r : rows) {
            out.push_back(view_.text(r, 0));
        }
        return out;
    }

    testing::OrderFixture f_;
    TableView view_{"orders"};
};

TEST_F(RowTreeTest, RecordsInDataOrderAtTheTopWhenNotGrouped) {
    const RowTree tree(view_);
    ASSERT_EQ(tree.topLevel().size(), 5u);
    EXPECT_EQ(numbers(tree.records()),
              (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005"}));
    const RowNode second = tree.topLevel()[1];
    EXPECT_EQ(second, (RowNode{RowKind::Record, 1}));
    EXPECT_EQ(tree.childCount(second), 0u);
    EXPECT_EQ(tree.parent(second), std::nullopt);
    EXPECT_EQ(tree.position(second), 1u);
}

TEST_F(RowTreeTest, SortsByAColumnEitherWay) {
    view_.setSort(2, false);
    EXPECT_EQ(numbers(RowTree(view_).records()),
              (std::vector<std::string>{"1005", "1002", "1001", "1004", "1003"}));
    view_.setSort(1, true);
    EXPECT_EQ(numbers(RowTree(view_).records()),
              (std::vector<std::string>{"1002", "1005", "1001", "1003", "1004"}));
}

TEST_F(RowTreeTest, GroupsByColumnValuesWithCounts) {
    view_.groupBy(1, 0);
    const RowTree tree(view_);
    ASSERT_EQ(tree.topLevel().size(), 3u);
    std::vector<std::string> texts;
    for (const RowNode& n : tree.topLevel()) {
        EXPECT_EQ(n.kind, RowKind::Group);
        texts.push_back(tree.group(n.id).text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Cliente : Álvaro (2)", "Cliente : Beatriz (2)",
                                               "Cliente : Cauã (1)"}));
    const RowNode beatriz = tree.topLevel()[1];
    ASSERT_EQ(tree.childCount(beatriz), 2u);
    const RowNode record = tree.child(beatriz, 1);
    EXPECT_EQ(record.kind, RowKind::Record);
    EXPECT_EQ(tree.parent(record), beatriz);
    EXPECT_EQ(tree.position(record), 1u);
    EXPECT_EQ(numbers(tree.recordsOf(beatriz.id)), (std::vector<std::string>{"1001", "1003"}));
}

TEST_F(RowTreeTest, NestedGroupsKeepTheirRecordsUnderTheInnermost) {
    view_.groupBy(1, 0);
    view_.groupBy(2, 1);
    const RowTree tree(view_);
    const RowNode alvaro = tree.topLevel()[0];
    ASSERT_EQ(tree.childCount(alvaro), 2u);
    const RowNode inner = tree.child(alvaro, 0);
    EXPECT_EQ(inner.kind, RowKind::Group);
    EXPECT_EQ(tree.group(inner.id).text, "Valor : 2.000,00 (1)");
    EXPECT_EQ(tree.parent(inner), alvaro);
    EXPECT_EQ(tree.recordsOf(alvaro.id).size(), 2u);
    view_.ungroup(1);
    EXPECT_EQ(view_.groupedColumns(), std::vector<size_t>{2});
}

TEST(CompareValuesTest, NullsFirstThenNumbersThenTexts) {
    EXPECT_LT(compareValues({}, 1), 0);
    EXPECT_EQ(compareValues({}, {}), 0);
    EXPECT_LT(compareValues(2, 10.5), 0);
    EXPECT_GT(compareValues("a", 99), 0);
    EXPECT_LT(compareValues("Beatriz", "Cauã"), 0);
    EXPECT_LT(compareValues("Álvaro", "Beatriz"), 0);
    EXPECT_LT(compareValues("ação", "acaso"), 0);
    EXPECT_GT(compareValues("Ávila", "avila"), 0);
    EXPECT_EQ(compareValues(1, 1.0), 0);
}

}  // namespace
}  // namespace grid

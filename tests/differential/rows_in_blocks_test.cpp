// Lists read through a block of rows at a time, as the command-line listing reads a long
// period: the rows are those the whole read gives, no block holds more than asked,
// and a reader that stops halfway leaves the session able to go on; on both engines.
#include <gtest/gtest.h>

#include <algorithm>

#include "orders/order_statements.h"
#include "platform/db/engine.h"
#include "platform/db/read_snapshot.h"
#include "tests/differential/engine_pair.h"

namespace differential {
namespace {

struct BlockRead {
    std::vector<std::string> rows;  // header first, as the whole read gives them
    std::vector<size_t> blockSizes;
};

BlockRead readInBlocks(const std::string& sql, const std::function<void(db::Query&)>& bind,
                       size_t blockRows) {
    db::Query query("Data_Base");
    query.setSql(sql);
    bind(query);
    BlockRead read;
    query.openInBlocks(blockRows, [&](db::Query& block) {
        std::vector<std::string> rows = rowsOf(block);
        if (read.rows.empty())
            read.rows.push_back(rows.front());
        read.rows.insert(read.rows.end(), rows.begin() + 1, rows.end());
        read.blockSizes.push_back(rows.size() - 1);
    });
    EXPECT_FALSE(query.active()) << "the query closes after its last block";
    return read;
}

std::function<void(db::Query&)> period(double firstDay, double lastDay) {
    return [=](db::Query& q) {
        q.paramByName("codigo_empresa").setAsFloat(1);
        q.paramByName("codigo_cliente").setAsFloat(0);
        q.paramByName("data_ini").setAsDateTime(core::DateTime(firstDay));
        q.paramByName("data_fim").setAsDateTime(core::DateTime(lastDay));
    };
}

class RowsInBlocks : public ::testing::TestWithParam<Engine> {
  protected:
    LibrarySession session_{GetParam(), "DEMO"};
};

// The rows without the header, sorted: the line lists have no ORDER BY, and a cursor may
// read them in another order than a whole read.
std::vector<std::string> sortedRows(std::vector<std::string> rows) {
    std::sort(rows.begin() + 1, rows.end());
    return rows;
}

TEST_P(RowsInBlocks, GiveTheRowsOfTheWholeReadAndNoBlockLargerThanAsked) {
    const double today = demoDay().days();
    struct Case {
        const char* list;
        std::string sql;
        std::function<void(db::Query&)> bind;
        size_t blockRows;
        bool ordered;  // the statement orders its rows
    };
    const Case cases[] = {
        {"orders of a month, one row a block", kPedidoFaturamentoSql, period(today - 31, today), 1,
         true},
        {"orders of a month, seven rows a block", kPedidoEmissaoSql, period(today - 31, today), 7,
         true},
        {"lines of a year", kItemPedidoFaturamentoSql, period(today - 366, today), 4, false},
        {"lines of a year in one block", kItemPedidoEmissaoSql, period(today - 366, today), 1000000,
         false},
        {"no orders", kPedidoFaturamentoSql, period(today + 10, today + 40), 5, true},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> whole = run(c.sql, c.bind);
        const BlockRead read = readInBlocks(c.sql, c.bind, c.blockRows);
        if (c.ordered)
            EXPECT_EQ(read.rows, whole) << c.list;
        else
            EXPECT_EQ(sortedRows(read.rows), sortedRows(whole)) << c.list;
        ASSERT_FALSE(read.blockSizes.empty()) << c.list;
        const size_t rows = whole.size() - 1;
        EXPECT_EQ(read.blockSizes.size(),
                  std::max<size_t>(1, (rows + c.blockRows - 1) / c.blockRows))
            << c.list;
        for (size_t size : read.blockSizes)
            EXPECT_LE(size, c.blockRows) << c.list;
    }
    EXPECT_GT(run(kItemPedidoFaturamentoSql, period(today - 366, today)).size(), 4u * 2 + 1)
        << "the year's lines cross blocks";
}

// Reads the month's orders a row at a time and gives up at the second block.
void stopAtTheSecondBlock(const std::function<void(db::Query&)>& month) {
    db::Query query("Data_Base");
    query.setSql(kPedidoFaturamentoSql);
    month(query);
    int blocks = 0;
    EXPECT_THROW(query.openInBlocks(1,
                                    [&](db::Query&) {
                                        if (++blocks == 2)
                                            throw std::runtime_error("the reader stops");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(blocks, 2);
    EXPECT_FALSE(query.active());
}

TEST_P(RowsInBlocks, AReaderThatStopsHalfwayLeavesTheSessionGoingOn) {
    const auto month = period(demoDay().days() - 31, demoDay().days());
    const std::vector<std::string> whole = run(kPedidoFaturamentoSql, month);
    ASSERT_GT(whole.size(), 3u);
    stopAtTheSecondBlock(month);
    // Read again, in blocks and whole: nothing of the abandoned read is in the way.
    EXPECT_EQ(readInBlocks(kPedidoFaturamentoSql, month, 2).rows, whole);
    EXPECT_EQ(run(kPedidoFaturamentoSql, month), whole);
    // The same inside a snapshot, whose transaction outlives the abandoned read.
    const db::ReadSnapshot snapshot(db::Engine::instance().defaultSession().database("Data_Base"));
    stopAtTheSecondBlock(month);
    EXPECT_EQ(readInBlocks(kPedidoFaturamentoSql, month, 2).rows, whole);
    EXPECT_EQ(run(kPedidoFaturamentoSql, month), whole);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, RowsInBlocks,
                         ::testing::Values(Engine::Folder, Engine::Server),
                         [](const auto& info) { return std::string(testNameOf(info.param)); });

}  // namespace
}  // namespace differential

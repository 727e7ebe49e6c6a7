// An order list and its line list read while another connection writes orders: every reload
// must see one state of the data on both engines.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "erpdb/order_traffic.h"
#include "orders/order_query_data.h"
#include "tests/differential/engine_pair.h"
#include "tests/postgres/private_server.h"

namespace differential {

// gtest looks up a PrintTo overload by argument-dependent lookup in the parameter type's
// namespace, so this must stay in namespace differential for failure messages to show an engine by
// its name rather than as raw bytes.
void PrintTo(Engine engine, std::ostream* out) {
    *out << nameOf(engine);
}

}  // namespace differential

namespace {

using differential::DemoPair;
using differential::Engine;
using differential::LibrarySession;
using Clock = std::chrono::steady_clock;

// How long each engine is read while written; ERP_CONSISTENCY_SECONDS runs it longer by hand.
std::chrono::milliseconds readingTime() {
    // An unset or empty variable gives the default of 3 seconds.
    const char* given = std::getenv("ERP_CONSISTENCY_SECONDS");
    const double seconds = given && *given ? std::atof(given) : 3.0;
    // The value is read as seconds and may have a fraction: "0.5" gives 500 ms, and the cast drops
    // anything below a millisecond.
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

// The period the test reloads is company 1 and client 0, from 366 days before the demo day through
// the demo day itself, with period kind "E".
struct YearFilter : OrderFilter {
    core::Variant companyKey() const override { return 1.0; }
    double clientCode() const override { return 0; }
    core::DateTime firstDay() const override {
        return core::DateTime(differential::demoDay().days() - 366);
    }
    core::DateTime lastDay() const override { return differential::demoDay(); }
    std::string periodKind() const override { return "E"; }
};

// What one reload showed, per order key.
struct OrderFigures {
    // How many order-list rows carried this key; templateOrder accepts an order only when this is
    // exactly 1.
    std::int64_t rows = 0;
    std::int64_t lineCount = 0;  // the order rows' QUANTIA_ITENS, added up
    double value = 0;            // the order rows' VALOR_TOTAL, added up
    std::int64_t lines = 0;      // lines listed for the order
    // The line rows' VALOR_TOTAL added up, which valuesAgree compares with value.
    double lineValue = 0;
    // Set from the last order row with this key: true when SITUACAO is not "F" and NOTA is null.
    bool notInvoiced = false;
};

// SEQUENCIAL_PEDIDO is read as a float and rounded to the nearest integer, so 41.9999999 still
// gives key 42; both the order list and the line list carry it, and that is how lines are matched
// to orders.
std::int64_t keyOf(db::Query& query) {
    return std::llround(query.fieldByName("SEQUENCIAL_PEDIDO").asFloat());
}

// The order list must be walked first so that every order is already in the map when its lines are
// matched. A line whose order is absent goes into strayLines, which the caller owns and which
// keeps growing across calls.
std::map<std::int64_t, OrderFigures> figuresOf(OrderQueryData& data,
                                               std::set<std::int64_t>& strayLines) {
    std::map<std::int64_t, OrderFigures> orders;
    for (data.Q_Pedidos.first(); !data.Q_Pedidos.eof(); data.Q_Pedidos.next()) {
        // operator[] creates a zeroed entry the first time a key is seen; a key listed twice adds
        // up both rows and leaves rows at 2.
        OrderFigures& o = orders[keyOf(data.Q_Pedidos)];
        ++o.rows;
        o.lineCount += std::llround(data.Q_Pedidos.fieldByName("QUANTIA_ITENS").asFloat());
        o.value += data.Q_Pedidos.fieldByName("VALOR_TOTAL").asFloat();
        o.notInvoiced = data.Q_Pedidos.fieldByName("SITUACAO").asString() != "F" &&
                        data.Q_Pedidos.fieldByName("NOTA").isNull();
    }
    for (data.Q_ItemPedido.first(); !data.Q_ItemPedido.eof(); data.Q_ItemPedido.next()) {
        const auto order = orders.find(keyOf(data.Q_ItemPedido));
        if (order == orders.end()) {
            strayLines.insert(keyOf(data.Q_ItemPedido));
            continue;
        }
        ++order->second.lines;
        order->second.lineValue += data.Q_ItemPedido.fieldByName("VALOR_TOTAL").asFloat();
    }
    return orders;
}

// The tolerance is half a cent: 100.004 against 100.00 agrees, 100.01 against 100.00 does not.
bool valuesAgree(const OrderFigures& o) {
    return std::abs(o.value - o.lineValue) < 0.005;
}

// A demo order, not invoiced, with several lines, whose value the order list and the line list
// give alike: the writer's copies of it must show the same agreement.
std::int64_t templateOrder(const std::map<std::int64_t, OrderFigures>& orders) {
    // The map is ordered by key, so this returns the lowest qualifying key, or 0 when none
    // qualifies; the caller asserts against 0.
    for (const auto& [key, o] : orders) {
        if (o.notInvoiced && o.rows == 1 && o.lines >= 2 && o.lineCount == o.lines &&
            valuesAgree(o)) {
            return key;
        }
    }
    return 0;
}

// The writer gets a connection of its own, separate from the library session under test: the admin
// URI of the test database on the server, or the folder that holds the settings file for the
// folder engine.
std::unique_ptr<erpdb::OrderTrafficConnection> writerFor(Engine engine) {
    if (engine == Engine::Server) {
        return erpdb::OrderTrafficConnection::toServer(
            pg_test::adminUri(DemoPair::instance().serverDatabase()));
    }
    return erpdb::OrderTrafficConnection::toFolder(
        DemoPair::instance().settingsFile(Engine::Folder).parent_path());
}

class SnapshotConsistency : public ::testing::TestWithParam<Engine> {};

TEST_P(SnapshotConsistency, EveryReloadSeesOneStateWhileOrdersAreWritten) {
    LibrarySession session(GetParam(), "DEMO");
    YearFilter filter;
    OrderQueryData data(filter);
    // The first reload runs before the writer exists, so the template order is picked from the
    // untouched demo data.
    data.reload();
    std::set<std::int64_t> strayLines;
    const std::int64_t source = templateOrder(figuresOf(data, strayLines));
    ASSERT_NE(source, 0) << "the demo holds no order to copy";

    erpdb::OrderTrafficWriter writer(writerFor(GetParam()), source);
    std::int64_t reloads = 0;
    std::int64_t reloadsWithWrittenOrders = 0;
    std::vector<std::string> faults;
    // Reading stops once the reading time is over or five faults are collected, so one broken
    // engine cannot flood the output.
    for (const auto end = Clock::now() + readingTime(); Clock::now() < end && faults.size() < 5;) {
        data.reload();
        ++reloads;
        const auto orders = figuresOf(data, strayLines);
        bool sawWritten = false;
        for (const auto& [key, o] : orders) {
            // Any order, demo or written, whose QUANTIA_ITENS differs from the lines listed for it
            // would show order and line lists read from two different states.
            if (o.lineCount != o.lines) {
                faults.push_back("order " + std::to_string(key) + " counts " +
                                 std::to_string(o.lineCount) + " lines, the line list holds " +
                                 std::to_string(o.lines));
            }
            // Only the writer's orders, keyed from kFirstTrafficOrder upward, are checked for
            // value agreement; the demo orders are not required to agree.
            if (key >= erpdb::kFirstTrafficOrder) {
                sawWritten = true;
                if (!valuesAgree(o)) {
                    faults.push_back("order " + std::to_string(key) + " totals " +
                                     std::to_string(o.value) + ", its lines " +
                                     std::to_string(o.lineValue));
                }
            }
        }
        reloadsWithWrittenOrders += sawWritten ? 1 : 0;
    }
    // The writer is stopped before the checks so that its error and round count are final.
    writer.stop();
    EXPECT_EQ(writer.error(), "");
    // gtest evaluates the streamed message only when the expectation fails, so begin() is
    // dereferenced only when the set holds a key.
    EXPECT_TRUE(strayLines.empty()) << "lines of an unlisted order, first: " << *strayLines.begin();
    EXPECT_EQ(faults, std::vector<std::string>{});
    // The check means something only when the writer wrote between the reloads.
    EXPECT_GT(writer.rounds(), 10);
    // More than half of the reloads must have seen a written order: with 40 reloads, at least 21.
    EXPECT_GT(reloadsWithWrittenOrders, reloads / 2);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, SnapshotConsistency,
                         ::testing::Values(Engine::Folder, Engine::Server),
                         [](const auto& info) { return std::string(testNameOf(info.param)); });

}  // namespace

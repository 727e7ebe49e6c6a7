// An order list and its line list read while another connection writes orders: every reload
// must see one state of the data on both engines.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "erpdb/erp_tables.h"
#include "orders/order_query_data.h"
#include "tests/differential/engine_pair.h"
#include "tests/postgres/private_server.h"

namespace differential {

void PrintTo(Engine engine, std::ostream* out) {
    *out << nameOf(engine);
}

}  // namespace differential

namespace {

using differential::DemoPair;
using differential::Engine;
using differential::LibrarySession;
using Clock = std::chrono::steady_clock;

// Orders the writer makes have keys from here on, far above the demo's.
constexpr std::int64_t kFirstWrittenOrder = 1000000;

// How long each engine is read while written; ERP_CONSISTENCY_SECONDS runs it longer by hand.
std::chrono::milliseconds readingTime() {
    const char* given = std::getenv("ERP_CONSISTENCY_SECONDS");
    const double seconds = given && *given ? std::atof(given) : 3.0;
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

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
    std::int64_t rows = 0;
    std::int64_t lineCount = 0;  // the order rows' QUANTIA_ITENS, added up
    double value = 0;            // the order rows' VALOR_TOTAL, added up
    std::int64_t lines = 0;      // lines listed for the order
    double lineValue = 0;
    bool notInvoiced = false;
};

std::int64_t keyOf(db::Query& query) {
    return std::llround(query.fieldByName("SEQUENCIAL_PEDIDO").asFloat());
}

std::map<std::int64_t, OrderFigures> figuresOf(OrderQueryData& data,
                                               std::set<std::int64_t>& strayLines) {
    std::map<std::int64_t, OrderFigures> orders;
    for (data.Q_Pedidos.first(); !data.Q_Pedidos.eof(); data.Q_Pedidos.next()) {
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

bool valuesAgree(const OrderFigures& o) {
    return std::abs(o.value - o.lineValue) < 0.005;
}

// A demo order, not invoiced, with several lines, whose value the order list and the line list
// give alike: the writer's copies of it must show the same agreement.
std::int64_t templateOrder(const std::map<std::int64_t, OrderFigures>& orders) {
    for (const auto& [key, o] : orders) {
        if (o.notInvoiced && o.rows == 1 && o.lines >= 2 && o.lineCount == o.lines &&
            valuesAgree(o)) {
            return key;
        }
    }
    return 0;
}

std::string columnList(const erpdb::TableDef& table,
                       const std::map<std::string, std::string>& replaced, bool asSelect) {
    std::string out;
    for (const erpdb::ColumnDef& c : table.columns) {
        const auto r = replaced.find(c.name);
        out += (out.empty() ? "" : ", ") +
               (asSelect && r != replaced.end() ? r->second : "\"" + c.name + "\"");
    }
    return out;
}

const erpdb::TableDef& vendasTable(const std::string& name) {
    for (const erpdb::TableDef& t : erpdb::erpTables()) {
        if (t.schema == "VORTA_VEN" && t.name == name)
            return t;
    }
    throw std::logic_error("no table VORTA_VEN." + name);
}

// A copy of one row set of a table, some columns given new values.
std::string copyStatement(const std::string& table,
                          const std::map<std::string, std::string>& replaced, std::int64_t source) {
    const erpdb::TableDef& def = vendasTable(table);
    return "INSERT INTO \"VORTA_VEN\".\"" + table + "\" (" + columnList(def, {}, false) +
           ") SELECT " + columnList(def, replaced, true) + " FROM \"VORTA_VEN\".\"" + table +
           "\" WHERE \"SEQUENCIAL_PEDIDO\" = " + std::to_string(source);
}

// The writer's own connection, outside the library's engine, in the engine's own SQL.
class WriterConnection {
  public:
    virtual ~WriterConnection() = default;
    // Runs the statements as one transaction.
    virtual void transaction(const std::vector<std::string>& statements) = 0;
};

class FolderWriter : public WriterConnection {
  public:
    explicit FolderWriter(const std::filesystem::path& folder) {
        sqlite3_open(":memory:", &db_);
        sqlite3_busy_timeout(db_, 10000);
        exec("ATTACH DATABASE '" + (folder / "VORTA_VEN.db").string() + "' AS \"VORTA_VEN\"");
    }
    ~FolderWriter() override { sqlite3_close(db_); }

    void transaction(const std::vector<std::string>& statements) override {
        exec("BEGIN IMMEDIATE");
        for (const std::string& s : statements)
            exec(s);
        exec("COMMIT");
    }

  private:
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "failed";
            sqlite3_free(error);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw std::runtime_error(message + ": " + sql);
        }
    }
    sqlite3* db_ = nullptr;
};

class ServerWriter : public WriterConnection {
  public:
    ServerWriter() : connection_(pg_test::adminConnection(DemoPair::instance().serverDatabase())) {}

    void transaction(const std::vector<std::string>& statements) override {
        connection_->run("BEGIN");
        for (const std::string& s : statements)
            connection_->run(s);
        connection_->run("COMMIT");
    }

  private:
    std::unique_ptr<db::postgres::PgConnection> connection_;
};

std::unique_ptr<WriterConnection> writerFor(Engine engine) {
    if (engine == Engine::Server)
        return std::make_unique<ServerWriter>();
    return std::make_unique<FolderWriter>(
        DemoPair::instance().settingsFile(Engine::Folder).parent_path());
}

// Writes orders until stopped: each new order with its lines in one transaction, the unit
// prices of the order before in another, and the lines and then the order of an older one
// removed in a third.
class OrderWriter {
  public:
    OrderWriter(Engine engine, std::int64_t source)
        : connection_(writerFor(engine)), source_(source), thread_([this] { write(); }) {}
    ~OrderWriter() { stop(); }

    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::int64_t written() const { return written_; }
    std::string error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }

  private:
    void write() {
        try {
            for (std::int64_t n = 1; !stop_; ++n)
                writeRound(kFirstWrittenOrder + n);
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex_);
            error_ = e.what();
        }
    }

    void writeRound(std::int64_t order) {
        const std::string key = std::to_string(order);
        connection_->transaction(
            {copyStatement("PEDIDO", {{"SEQUENCIAL_PEDIDO", key}, {"NUMERO_PEDIDO", key}}, source_),
             copyStatement("ITEM_PEDIDO",
                           {{"SEQUENCIAL_PEDIDO", key},
                            {"SEQUENCIAL_ITEM_PEDIDO",
                             "\"SEQUENCIAL_ITEM_PEDIDO\" + " + std::to_string(order * 1000)}},
                           source_)});
        const std::string before = std::to_string(order - 1);
        connection_->transaction(
            {"UPDATE \"VORTA_VEN\".\"ITEM_PEDIDO\" SET \"VALOR_UNITARIO\" = "
             "\"VALOR_UNITARIO\" + 1 WHERE \"SEQUENCIAL_PEDIDO\" = " +
             before});
        const std::string old = std::to_string(order - 4);
        connection_->transaction(
            {"DELETE FROM \"VORTA_VEN\".\"ITEM_PEDIDO\" WHERE \"SEQUENCIAL_PEDIDO\" = " + old,
             "DELETE FROM \"VORTA_VEN\".\"PEDIDO\" WHERE \"SEQUENCIAL_PEDIDO\" = " + old});
        ++written_;
    }

    std::unique_ptr<WriterConnection> connection_;
    std::int64_t source_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> written_{0};
    mutable std::mutex mutex_;
    std::string error_;
    std::thread thread_;
};

class SnapshotConsistency : public ::testing::TestWithParam<Engine> {};

TEST_P(SnapshotConsistency, EveryReloadSeesOneStateWhileOrdersAreWritten) {
    LibrarySession session(GetParam(), "DEMO");
    YearFilter filter;
    OrderQueryData data(filter);
    data.reload();
    std::set<std::int64_t> strayLines;
    const std::int64_t source = templateOrder(figuresOf(data, strayLines));
    ASSERT_NE(source, 0) << "the demo holds no order to copy";

    OrderWriter writer(GetParam(), source);
    std::int64_t reloads = 0;
    std::int64_t reloadsWithWrittenOrders = 0;
    std::vector<std::string> faults;
    for (const auto end = Clock::now() + readingTime(); Clock::now() < end && faults.size() < 5;) {
        data.reload();
        ++reloads;
        const auto orders = figuresOf(data, strayLines);
        bool sawWritten = false;
        for (const auto& [key, o] : orders) {
            if (o.lineCount != o.lines) {
                faults.push_back("order " + std::to_string(key) + " counts " +
                                 std::to_string(o.lineCount) + " lines, the line list holds " +
                                 std::to_string(o.lines));
            }
            if (key >= kFirstWrittenOrder) {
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
    writer.stop();
    EXPECT_EQ(writer.error(), "");
    EXPECT_TRUE(strayLines.empty()) << "lines of an unlisted order, first: " << *strayLines.begin();
    EXPECT_EQ(faults, std::vector<std::string>{});
    // The check means something only when the writer wrote between the reloads.
    EXPECT_GT(writer.written(), 10);
    EXPECT_GT(reloadsWithWrittenOrders, reloads / 2);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, SnapshotConsistency,
                         ::testing::Values(Engine::Folder, Engine::Server), [](const auto& info) {
                             return std::string(info.param == Engine::Folder ? "Folder" : "Server");
                         });

}  // namespace

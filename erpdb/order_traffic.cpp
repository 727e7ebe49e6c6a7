/*
 * Generates write traffic on the order tables of a database folder (SQLite) or a server
 * (PostgreSQL) while other connections read them. Free functions build SQL that copies a source
 * order and its lines under a new key, raises its lines' prices and deletes it; FolderTraffic and
 * ServerTraffic run such lists as one transaction. OrderTrafficWriter loops on its own thread from
 * construction until stop(), either committing each step or rolling back each round. The first
 * exception ends the thread, and its message is kept for error(). trafficSourceOrder chooses the
 * order that is copied.
 */
#include "erpdb/order_traffic.h"

#include <sqlite3.h>
#include <unistd.h>

#include <map>

#include "erpdb/erp_tables.h"
#include "platform/core/errors.h"
#include "platform/db/postgres/pg_connection.h"

namespace erpdb {
namespace {

// Long enough for any read transaction of the screens to end.
constexpr int kLockWaitMilliseconds = 30000;

// Column lists come from the shared table definitions, so the copies follow the tables' real
// column order on either engine; a name missing from VORTA_VEN raises core::Error.
const TableDef& salesTable(const std::string& name) {
    for (const TableDef& t : erpTables()) {
        if (t.schema == "VORTA_VEN" && t.name == name)
            return t;
    }
    throw core::Error("No table VORTA_VEN." + name);
}

// Unreplaced columns are quoted names, so they copy the source value. A replacement is pasted
// unquoted as an expression and may refer to the source row.
std::string columnList(const TableDef& table, const std::map<std::string, std::string>& replaced) {
    std::string out;
    for (const ColumnDef& c : table.columns) {
        const auto r = replaced.find(c.name);
        // The empty-check inserts a separator before every column but the first, e.g. "\"A\", 7,
        // \"C\"".
        out += (out.empty() ? "" : ", ") + (r != replaced.end() ? r->second : "\"" + c.name + "\"");
    }
    return out;
}

// A copy of the rows of one order in a table, some columns given new values.
std::string copyOrderRows(const std::string& table,
                          const std::map<std::string, std::string>& replaced, std::int64_t source) {
    const TableDef& def = salesTable(table);
    // The target list uses no replacements; the SELECT list puts the replacement expressions in
    // the same positions.
    return "INSERT INTO \"VORTA_VEN\".\"" + table + "\" (" + columnList(def, {}) + ") SELECT " +
           columnList(def, replaced) + " FROM \"VORTA_VEN\".\"" + table +
           "\" WHERE \"SEQUENCIAL_PEDIDO\" = " + std::to_string(source);
}

// The order `order`, a copy of `source`, and its lines.
std::vector<std::string> insertion(std::int64_t order, std::int64_t source) {
    const std::string key = std::to_string(order);
    return {copyOrderRows("PEDIDO", {{"SEQUENCIAL_PEDIDO", key}, {"NUMERO_PEDIDO", key}}, source),
            copyOrderRows("ITEM_PEDIDO",
                          {{"SEQUENCIAL_PEDIDO", key},
                           {"SEQUENCIAL_ITEM_PEDIDO",
                            "\"SEQUENCIAL_ITEM_PEDIDO\" + " + std::to_string(order * 1000)}},
                          source)};
}

std::vector<std::string> repricing(std::int64_t order) {
    return {
        "UPDATE \"VORTA_VEN\".\"ITEM_PEDIDO\" SET \"VALOR_UNITARIO\" = "
        "\"VALOR_UNITARIO\" + 1 WHERE \"SEQUENCIAL_PEDIDO\" = " +
        std::to_string(order)};
}

std::vector<std::string> removal(std::int64_t order) {
    const std::string key = std::to_string(order);
    return {"DELETE FROM \"VORTA_VEN\".\"ITEM_PEDIDO\" WHERE \"SEQUENCIAL_PEDIDO\" = " + key,
            "DELETE FROM \"VORTA_VEN\".\"PEDIDO\" WHERE \"SEQUENCIAL_PEDIDO\" = " + key};
}

class FolderTraffic : public OrderTrafficConnection {
  public:
    explicit FolderTraffic(const std::filesystem::path& folder) {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
            throw core::Error("Cannot open the database engine");
        // Another connection may hold the write lock; waiting up to this limit avoids failing at
        // once with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, kLockWaitMilliseconds);
        const std::string file = (folder / "VORTA_VEN.db").string();
        // Checked first because ATTACH would otherwise create an empty file under that name.
        if (!std::filesystem::exists(file))
            throw core::Error("The folder '" + folder.string() + "' holds no order file");
        sqlite3_stmt* attach = nullptr;
        // The path is bound as a parameter rather than pasted into the SQL, so quotes in it need
        // no escaping.
        sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS \"VORTA_VEN\"", -1, &attach, nullptr);
        sqlite3_bind_text(attach, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(attach);
        sqlite3_finalize(attach);
        if (rc != SQLITE_DONE)
            fail("open " + file);
    }
    ~FolderTraffic() override { sqlite3_close(db_); }

    void transaction(const std::vector<std::string>& statements, TransactionEnd end) override {
        // The write lock is taken at once: a transaction that starts by reading could not take
        // it later while another connection writes.
        exec("BEGIN IMMEDIATE");
        // A failure in BEGIN itself throws before this block, when no transaction is open to roll
        // back.
        try {
            for (const std::string& s : statements)
                exec(s);
            exec(end == TransactionEnd::Commit ? "COMMIT" : "ROLLBACK");
        } catch (const core::Error&) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    // The process id serves as the writer number, so processes writing at once on one folder get
    // different order keys in writeRolledBack.
    std::int64_t writerNumber() override { return ::getpid(); }

    std::string value(const std::string& sql) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            fail("run " + sql);
        std::string out;
        const int rc = sqlite3_step(stmt);
        // Returns the first column of the first row as text. Both no row and NULL give an empty
        // string, which callers read as "none".
        if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail("run " + sql);
        return out;
    }

  private:
    void exec(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("run " + sql.substr(0, 80));
    }
    [[noreturn]] void fail(const std::string& what) {
        throw core::Error("Cannot " + what + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
};

class ServerTraffic : public OrderTrafficConnection {
  public:
    explicit ServerTraffic(const std::string& uri)
        : connection_(db::postgres::Login{uri, "", "", ""}, "") {}

    void transaction(const std::vector<std::string>& statements, TransactionEnd end) override {
        connection_.run("BEGIN");
        try {
            for (const std::string& s : statements)
                connection_.run(s);
            connection_.run(end == TransactionEnd::Commit ? "COMMIT" : "ROLLBACK");
        } catch (const db::DatabaseError&) {
            // A lost connection cannot take a ROLLBACK, and trying would throw over the original
            // error.
            if (!connection_.lost())
                connection_.run("ROLLBACK");
            throw;
        }
    }

    std::int64_t writerNumber() override { return std::stoll(value("SELECT pg_backend_pid()")); }

    std::string value(const std::string& sql) override {
        const db::postgres::Result result = connection_.run(sql);
        if (result.rows() == 0 || result.isNull(0, 0))
            return "";
        return std::string(result.text(0, 0));
    }

  private:
    db::postgres::PgConnection connection_;
};

}  // namespace

std::unique_ptr<OrderTrafficConnection> OrderTrafficConnection::toFolder(
    const std::filesystem::path& folder) {
    return std::make_unique<FolderTraffic>(folder);
}

std::unique_ptr<OrderTrafficConnection> OrderTrafficConnection::toServer(const std::string& uri) {
    return std::make_unique<ServerTraffic>(uri);
}

std::int64_t trafficSourceOrder(OrderTrafficConnection& connection) {
    // The source must be an order below the traffic range that is not invoiced and has at least
    // two lines; 0 means no order qualifies.
    const std::string key = connection.value(
        "SELECT MIN(P.\"SEQUENCIAL_PEDIDO\") FROM \"VORTA_VEN\".\"PEDIDO\" P "
        "WHERE P.\"SITUACAO\" <> 'F' AND P.\"SEQUENCIAL_PEDIDO\" < " +
        std::to_string(kFirstTrafficOrder) +
        " AND (SELECT COUNT(*) FROM \"VORTA_VEN\".\"ITEM_PEDIDO\" I "
        "WHERE I.\"SEQUENCIAL_PEDIDO\" = P.\"SEQUENCIAL_PEDIDO\") >= 2");
    return key.empty() ? 0 : std::stoll(key);
}

// thread_ starts write() at once. Members initialise in declaration order, so thread_ must be
// declared after connection_, source_ and keeping_, which write() reads.
OrderTrafficWriter::OrderTrafficWriter(std::unique_ptr<OrderTrafficConnection> connection,
                                       std::int64_t source, TrafficKeeping keeping)
    : connection_(std::move(connection)),
      source_(source),
      keeping_(keeping),
      thread_([this] { write(); }) {}

OrderTrafficWriter::~OrderTrafficWriter() {
    stop();
}

// Joining waits for the current round to end. The joinable check lets stop() run again, as the
// destructor does, without joining twice.
void OrderTrafficWriter::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

std::string OrderTrafficWriter::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// Any exception ends the traffic. Only its message is kept, and error() reads it under the mutex.
void OrderTrafficWriter::write() {
    try {
        if (keeping_ == TrafficKeeping::Committed)
            writeCommitted();
        else
            writeRolledBack();
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        error_ = e.what();
    }
}

void OrderTrafficWriter::writeCommitted() {
    // A run after an earlier one on the same database goes on above the orders it left.
    const std::string last = connection_->value(
        "SELECT MAX(\"SEQUENCIAL_PEDIDO\") FROM \"VORTA_VEN\".\"PEDIDO\" WHERE "
        "\"SEQUENCIAL_PEDIDO\" >= " +
        std::to_string(kFirstTrafficOrder));
    // Starting four above the highest traffic order keeps this run's deletions above the rows left
    // by an earlier run that failed before its cleanup. If last is L, first is L+4, the first
    // order written is L+5, and its removal targets L+1.
    const std::int64_t first = last.empty() ? kFirstTrafficOrder : std::stoll(last) + 4;
    const auto commit = [&](const std::vector<std::string>& statements) {
        connection_->transaction(statements, TransactionEnd::Commit);
    };
    // Each round adds one order, reprices the previous one and deletes the one four back. This
    // keeps a rolling window of up to four traffic orders, each change committed on its own.
    for (std::int64_t order = first + 1; !stop_; ++order) {
        commit(insertion(order, source_));
        commit(repricing(order - 1));
        commit(removal(order - 4));
        ++rounds_;
    }
    // The orders of this run that are left go, so that the database is as it was.
    const std::string written = " WHERE \"SEQUENCIAL_PEDIDO\" > " + std::to_string(first);
    // Reached only after a stop. An exception skips this cleanup, and the next run starts above
    // the rows it left.
    commit({"DELETE FROM \"VORTA_VEN\".\"ITEM_PEDIDO\"" + written,
            "DELETE FROM \"VORTA_VEN\".\"PEDIDO\"" + written});
}

void OrderTrafficWriter::writeRolledBack() {
    // Each connection gets its own key, because process or backend ids of concurrent writers
    // differ. Writers running at once then never insert the same order.
    const std::int64_t order = kFirstTrafficOrder + connection_->writerNumber();
    while (!stop_) {
        std::vector<std::string> round = insertion(order, source_);
        for (auto part : {repricing(order), removal(order)})
            round.insert(round.end(), part.begin(), part.end());
        // Inserting, repricing and deleting are one transaction that is rolled back, so each round
        // takes locks and writes but leaves the database unchanged.
        connection_->transaction(round, TransactionEnd::RollBack);
        ++rounds_;
    }
}

}  // namespace erpdb

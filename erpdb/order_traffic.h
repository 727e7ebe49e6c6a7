#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace erpdb {

// Orders the traffic writer makes have keys from here on, far above any the demo holds.
inline constexpr std::int64_t kFirstTrafficOrder = 1000000;

// How a transaction of the traffic writer ends.
enum class TransactionEnd { Commit, RollBack };

// A connection that writes orders as the ERP's order entry does, apart from the library's
// engine, in the engine's own SQL: a database folder's order file, or a server login that may
// write the order tables.
class OrderTrafficConnection {
  public:
    static std::unique_ptr<OrderTrafficConnection> toFolder(const std::filesystem::path& folder);
    static std::unique_ptr<OrderTrafficConnection> toServer(const std::string& uri);

    virtual ~OrderTrafficConnection() = default;
    // Runs the statements as one transaction, ended as `end` says.
    virtual void transaction(const std::vector<std::string>& statements, TransactionEnd end) = 0;
    // A number no other connection to the same database holds while this one is open: the
    // server's process for the connection, or the process's own for a folder.
    virtual std::int64_t writerNumber() = 0;
    // The first column of the first row of a query; empty for NULL or no row.
    virtual std::string value(const std::string& sql) = 0;
};

// A demo order, not invoiced, with at least two lines: the one the writer copies. 0 when none.
std::int64_t trafficSourceOrder(OrderTrafficConnection& connection);

// What becomes of the orders the traffic writer writes.
enum class TrafficKeeping {
    // Committed, for readers to see; the writer removes those left when it is stopped.
    Committed,
    // Each round in one transaction that is rolled back, so that however the writer ends (its
    // server stopped, its process killed, a full disk) it leaves no order behind; every round
    // uses the same key, above kFirstTrafficOrder by the connection's writerNumber, so that
    // writers at once never wait on each other's keys.
    RolledBack,
};

// Writes orders on its own thread until stopped, in rounds of a new order copied from `source`
// with its lines, new unit prices for the lines of an order, and the removal of the lines and
// then the order of one. Committed, a round is three transactions that reprice the order before
// and remove an older one; rolled back, one that reprices and removes the order it inserted.
// Every order it writes carries the source's dates, so it falls in the periods the source falls
// in.
class OrderTrafficWriter {
  public:
    OrderTrafficWriter(std::unique_ptr<OrderTrafficConnection> connection, std::int64_t source,
                       TrafficKeeping keeping = TrafficKeeping::Committed);
    ~OrderTrafficWriter();
    OrderTrafficWriter(const OrderTrafficWriter&) = delete;
    OrderTrafficWriter& operator=(const OrderTrafficWriter&) = delete;

    void stop();
    std::int64_t rounds() const { return rounds_; }
    // The failure that stopped it; empty while it writes or when it stopped as asked.
    std::string error() const;

  private:
    void write();
    void writeCommitted();
    void writeRolledBack();

    std::unique_ptr<OrderTrafficConnection> connection_;
    std::int64_t source_;
    TrafficKeeping keeping_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> rounds_{0};
    mutable std::mutex mutex_;
    std::string error_;
    std::thread thread_;
};

}  // namespace erpdb

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/param_list.h"
#include "platform/db/params.h"
#include "platform/db/result_set.h"

namespace db {

// One open connection to a database server, as a driver provides it.
class Connection {
  public:
    virtual ~Connection() = default;

    // Runs one statement with its parameters bound by name and reads its rows completely.
    // A statement that returns no rows gives a result without columns and with the number of
    // rows it changed.
    virtual std::unique_ptr<ResultSet> execute(std::string_view sql, const Params& params) = 0;

    // Runs a query and hands its rows over in blocks of at most `blockRows` rows, in order, so
    // that a result larger than memory can be read through; at least one block, without rows
    // when the query found nothing. Columns the database does not type take the types of the first
    // block's values.
    virtual void executeInBlocks(std::string_view sql, const Params& params, size_t blockRows,
                                 const std::function<void(std::unique_ptr<ResultSet>)>& block) = 0;

    // Checks that the statement can run, without running it.
    virtual void prepare(std::string_view sql) = 0;

    virtual const std::string& userName() const = 0;

    // Until endReadSnapshot(), every statement reads the database as one moment left it, so
    // that lists read one after the other agree with each other while others write. Inside a
    // transaction the connection's owner already started, the reads stay in that transaction.
    virtual void beginReadSnapshot() = 0;
    // Ends the snapshot that beginReadSnapshot() started, if any; never raises.
    virtual void endReadSnapshot() noexcept = 0;
};

// Opens connections of one kind from connection parameters.
class Driver {
  public:
    virtual ~Driver() = default;
    virtual std::unique_ptr<Connection> connect(const ParamList& params) = 0;
};

}  // namespace db

#pragma once

#include <optional>
#include <string>

#include "platform/db/postgres/pg_connection.h"

// The server's own count of connections to the database, through a connection of its own; a
// folder has no server to ask.
class LoadConnectionCounter {
  public:
    // Counts through `writerUri` on a server; counts nothing when it is empty.
    explicit LoadConnectionCounter(const std::string& writerUri);

    // Takes one more count; an error when the server does not answer.
    void sample();
    bool counts() const { return connection_.has_value(); }
    int peak() const { return peak_; }

  private:
    std::optional<db::postgres::PgConnection> connection_;
    int peak_ = 0;
};

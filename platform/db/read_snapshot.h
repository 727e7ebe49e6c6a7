#pragma once

#include "platform/db/engine.h"

namespace db {

class Database;

// Statements run on a database component while this lives read one snapshot of the data.
class ReadSnapshot {
  public:
    explicit ReadSnapshot(Database& database);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  private:
    Database& database_;
    // The connection the snapshot was taken on; one the component has since let go of is no
    // longer ours to end.
    Handle handle_ = nullptr;
};

}  // namespace db

#include "platform/db/read_snapshot.h"

#include "platform/db/database.h"
#include "platform/db/database_error.h"

namespace db {

ReadSnapshot::ReadSnapshot(Database& database) : database_(database) {
    database_.connection().beginReadSnapshot();
    handle_ = database_.handle();
}

ReadSnapshot::~ReadSnapshot() {
    if (!handle_ || database_.handle() != handle_)
        return;
    try {
        database_.connection().endReadSnapshot();
    } catch (const DatabaseError&) {
        // The host closed the connection under the component: nothing is left to end.
    }
}

}  // namespace db

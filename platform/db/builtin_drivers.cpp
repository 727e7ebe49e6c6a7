#include "platform/db/engine.h"
#include "platform/db/sqlite_driver.h"

namespace db {

void registerBuiltinDrivers(Engine& engine) {
    engine.registerDriver("SQLITE", std::make_shared<SqliteDriver>());
}

}  // namespace db

/*
 * Builds the files behind a test database folder: each schema becomes a SQLite file made by
 * running its SQL, and params names that folder as the server.
 */
#include "tests/platform/db/temp_database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace db::testing {

void TempDatabase::addSchema(const std::string& name, const std::string& sql) {
    sqlite3* db = nullptr;
    const std::string file = (folder_ / (name + ".db")).string();
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + file);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it and the handle is closed.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("schema " + name + ": " + message);
    }
}

ParamList TempDatabase::params(const std::string& user) const {
    return ParamList({"SERVER NAME=" + folder().string(), "USER NAME=" + user});
}

}  // namespace db::testing

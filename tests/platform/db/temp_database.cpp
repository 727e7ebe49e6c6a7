#include "tests/platform/db/temp_database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>

namespace db::testing {

TempDatabase::TempDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "erpdb-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    folder_ = pattern;
}

TempDatabase::~TempDatabase() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void TempDatabase::addSchema(const std::string& name, const std::string& sql) {
    sqlite3* db = nullptr;
    const std::string file = (folder_ / (name + ".db")).string();
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + file);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("schema " + name + ": " + message);
    }
}

ParamList TempDatabase::params(const std::string& user) const {
    return ParamList({"SERVER NAME=" + folder_.string(), "USER NAME=" + user});
}

}  // namespace db::testing

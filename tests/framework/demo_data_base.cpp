#include "tests/framework/demo_data_base.h"

#include <sqlite3.h>

#include <stdexcept>

#include "platform/db/query.h"
#include "tests/erpdb/demo_folder.h"

namespace framework_test {

namespace fs = std::filesystem;

namespace {

void replaceRoutines(const fs::path& folder, const std::map<std::string, std::string>& bodies) {
    if (bodies.empty()) {
        return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open((folder / "SYS.db").c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the catalogue of " + folder.string());
    }
    for (const auto& [name, body] : bodies) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "UPDATE ROUTINES SET BODY = ?1 WHERE NAME = ?2", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, body.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE || sqlite3_changes(db) != 1) {
            sqlite3_close(db);
            throw std::runtime_error("no routine " + name);
        }
    }
    sqlite3_close(db);
}

}  // namespace

DemoDataBase::DemoDataBase(const std::map<std::string, std::string>& routineBodies) {
    fs::copy(erpdb_test::smallDemoFolder(), folder_.path(), fs::copy_options::recursive);
    replaceRoutines(folder_.path(), routineBodies);
    database_ = std::make_unique<db::Database>("Data_Base");
    database_->setDriverName("ORACLE");
    database_->setParams(
        db::ParamList::fromText("SERVER NAME=" + folder_.path().string() + "\r\nUSER NAME=DEMO"));
    database_->open();
}

void DemoDataBase::run(const std::string& sql) {
    db::Query query("Data_Base");
    query.setSql(sql);
    query.execSql();
}

long long DemoDataBase::count(const std::string& table) {
    db::Query query("Data_Base");
    query.setSql("select count(*) N from " + table);
    query.open();
    return query.fieldByName("N").asInteger();
}

}  // namespace framework_test

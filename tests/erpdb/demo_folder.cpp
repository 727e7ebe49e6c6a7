/*
 * Test helpers for the demo database. The small demo is built once per program with seed 7, and
 * ScratchDemoFolder copies it for tests that change data, pointing the copy's settings at the copy
 * itself. DemoConnection opens a named ORACLE-driver database on a folder; its queries find that
 * database by name, so the connection must outlive them. runOnSchemaFile writes to one schema's
 * SQLite file directly.
 */
#include "tests/erpdb/demo_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "erpdb/demo_database.h"
#include "erpdb/role_password.h"

namespace erpdb_test {

namespace fs = std::filesystem;

namespace {

// Built the first time smallDemoFolder is called and kept, together with its folder, until the
// program exits.
struct SmallDemo {
    core::test::ScratchFolder folder{"erpdb-small"};
    SmallDemo() { erpdb::createDemoDatabase(folder.path(), erpdb::DemoSize::Small, 7); }
};

}  // namespace

// ASSERT_* in a void function fails the test and returns at once.
void runOnSchemaFile(const fs::path& folder, const std::string& schema, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / (schema + ".db")).c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

const fs::path& smallDemoFolder() {
    // The function-local static is initialised once, on first use, and that initialisation is
    // thread-safe.
    static const SmallDemo demo;
    return demo.folder.path();
}

ScratchDemoFolder::ScratchDemoFolder() {
    // Copies every file of the small demo, settings included, into this object's own folder.
    fs::copy(smallDemoFolder(), path(), fs::copy_options::recursive);
    // The copy's settings name the copy, so that whatever connects by them opens it.
    const fs::path settings = path() / erpdb::settingsFileName;
    std::stringstream text;
    text << std::ifstream(settings).rdbuf();
    std::string lines = text.str();
    const std::string key = "SERVER NAME=";
    // The value is replaced up to the next newline: "SERVER NAME=/a\n" becomes "SERVER
    // NAME=<copy>\n". On a last line with no newline, end is npos and the replacement runs to the
    // end of the text. When the key is missing, the file is rewritten unchanged.
    const size_t start = lines.find(key);
    if (start != std::string::npos) {
        const size_t end = lines.find('\n', start);
        lines.replace(start, end - start, key + path().string());
    }
    std::ofstream(settings, std::ios::trunc) << lines;
}

DemoConnection::DemoConnection(const std::string& user, const fs::path& folder) {
    // The counter gives each connection a distinct database name, and queries made by query() find
    // their database through that name.
    static int counter = 0;
    name_ = "demo_" + std::to_string(++counter);
    database_ = std::make_unique<db::Database>(name_);
    database_->setDriverName("ORACLE");
    database_->setParams(
        db::ParamList::fromText("SERVER NAME=" + folder.string() + "\r\nUSER NAME=" + user));
    database_->open();
}

DemoConnection::~DemoConnection() = default;

std::unique_ptr<db::Query> DemoConnection::query(const std::string& sql) {
    auto q = std::make_unique<db::Query>(name_);
    q->setSql(sql);
    return q;
}

// Reading starts from the first row whatever the cursor position; if two columns share a name, the
// later one replaces the earlier in the map.
std::vector<Row> readRows(db::Query& query) {
    std::vector<Row> rows;
    for (query.first(); !query.eof(); query.next()) {
        Row row;
        for (size_t c = 0; c < query.fieldCount(); ++c) {
            row[query.field(c).fieldName()] = query.field(c).value();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace erpdb_test

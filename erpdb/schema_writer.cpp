#include "erpdb/schema_writer.h"

#include <sqlite3.h>

#include "erpdb/folder_schema.h"
#include "erpdb/role_password.h"
#include "platform/core/errors.h"
#include "platform/db/oracle/oracle_functions.h"

namespace erpdb {

namespace fs = std::filesystem;

SchemaWriter::SchemaWriter(const fs::path& folder) {
    fs::create_directories(folder);
    for (const SchemaDdl& schema : folderSchemas()) {
        if (fs::exists(folder / (schema.schema + ".db"))) {
            throw core::Error("The folder '" + folder.string() +
                              "' already holds a database; choose an empty folder");
        }
    }
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        fail("open the database engine");
    db::oracle::registerIndexedFunctions(db_);
    for (const SchemaDdl& schema : folderSchemas()) {
        const std::string file = (folder / (schema.schema + ".db")).string();
        // SYS holds the role's salt and hash, the others the ERP's data: the engine would make
        // them as readable as the umask lets it, and its journals take the file's own mode.
        writePrivateFile(file, "");
        sqlite3_stmt* attach = nullptr;
        sqlite3_prepare_v2(db_, ("ATTACH DATABASE ?1 AS " + schema.schema).c_str(), -1, &attach,
                           nullptr);
        sqlite3_bind_text(attach, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(attach);
        sqlite3_finalize(attach);
        if (rc != SQLITE_DONE)
            fail("create " + file);
        // The folder is new: losing it on a crash costs nothing, so write it fast.
        execute("PRAGMA " + schema.schema + ".journal_mode = OFF");
        execute("PRAGMA " + schema.schema + ".synchronous = OFF");
        for (const std::string& statement : schema.statements)
            execute(statement);
    }
    execute("BEGIN");
}

SchemaWriter::~SchemaWriter() {
    for (auto& [table, stmt] : inserts_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void SchemaWriter::fail(const std::string& what) {
    throw core::Error("Cannot " + what + ": " + sqlite3_errmsg(db_));
}

void SchemaWriter::execute(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("run " + sql.substr(0, 60));
    }
}

void SchemaWriter::insert(const std::string& table, const std::vector<Value>& values) {
    sqlite3_stmt*& stmt = inserts_[table];
    if (!stmt) {
        std::string sql = "INSERT INTO " + table + " VALUES (";
        for (size_t i = 0; i < values.size(); ++i)
            sql += i ? ", ?" : "?";
        if (sqlite3_prepare_v2(db_, (sql + ")").c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            fail("write " + table);
        }
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const Value& v = values[i];
        if (const auto* whole = std::get_if<long long>(&v)) {
            sqlite3_bind_int64(stmt, index, *whole);
        } else if (const auto* number = std::get_if<double>(&v)) {
            sqlite3_bind_double(stmt, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&v)) {
            sqlite3_bind_text(stmt, index, text->c_str(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, index);
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        fail("write a row of " + table);
}

void SchemaWriter::commit() {
    execute("COMMIT");
    // Workstations read the folder while one of them writes orders: with a write-ahead log
    // readers keep their snapshot without holding the writer back. The mode stays with the
    // files.
    for (const SchemaDdl& schema : folderSchemas())
        execute("PRAGMA " + schema.schema + ".journal_mode = WAL");
}

}  // namespace erpdb

#include "platform/db/sqlite_driver.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"
#include "platform/db/oracle/oracle_functions.h"
#include "platform/db/schema_files.h"
#include "platform/db/statement_time_limit.h"

namespace db {
namespace {

namespace fs = std::filesystem;

// Owns a prepared statement.
struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

// Whether what follows a statement is only blanks, semicolons and comments.
bool onlyTrivia(std::string_view tail) {
    size_t i = 0;
    while (i < tail.size()) {
        const char c = tail[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
            ++i;
        } else if (tail.substr(i, 2) == "--") {
            const size_t end = tail.find('\n', i);
            i = end == std::string_view::npos ? tail.size() : end + 1;
        } else if (tail.substr(i, 2) == "/*") {
            const size_t end = tail.find("*/", i + 2);
            i = end == std::string_view::npos ? tail.size() : end + 2;
        } else {
            return false;
        }
    }
    return true;
}

FieldType declaredType(const char* decl) {
    const std::string d = core::asciiUpper(decl ? decl : "");
    auto has = [&](const char* word) { return d.find(word) != std::string::npos; };
    if (has("DATE") || has("TIME")) {
        return FieldType::DateTime;
    }
    if (has("INT")) {
        return FieldType::Integer;
    }
    if (has("NUM") || has("REAL") || has("FLOA") || has("DOUB") || has("DEC")) {
        return FieldType::Float;
    }
    return FieldType::String;
}

using Clock = std::chrono::steady_clock;

// How long a statement waits for another connection's write to end when no time limit is set:
// long enough for any write the programs make, short of freezing for good behind a stuck one.
constexpr std::chrono::milliseconds kDefaultLockWait{60000};

// SQLite calls the progress handler every this many steps of a statement: often enough to end
// a statement within milliseconds of its limit, rarely enough to cost nothing measurable.
constexpr int kStepsBetweenClockReads = 1000;

class SqliteConnection : public Connection {
  public:
    SqliteConnection(const ParamList& params, std::shared_ptr<SqliteDialect> dialect)
        : dialect_(std::move(dialect)),
          user_(params.value("USER NAME").value_or("")),
          timeLimit_(statementTimeLimit(params)) {
        const std::string folder = params.value("SERVER NAME").value_or("");
        if (folder.empty()) {
            throw DatabaseError("No database folder given: the parameter SERVER NAME is empty");
        }
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            throw DatabaseError("Database folder '" + folder + "' does not exist");
        }
        // Connections are used from one thread only (the user-interface thread), so SQLite need
        // not lock around every call.
        // Schema files are attached by URI, which says how a read-only one is read.
        if (sqlite3_open_v2(
                ":memory:", &db_,
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("Cannot open database engine: " + message);
        }
        // A double-quoted name is always a name, as in Oracle: an unknown one is an error, never
        // a string literal.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Other processes write the same folder: a statement waits for their writes to end
        // rather than fail at once, but never longer than its time limit.
        sqlite3_busy_timeout(db_, static_cast<int>(timeLimit_.value_or(kDefaultLockWait).count()));
        if (timeLimit_)
            sqlite3_progress_handler(db_, kStepsBetweenClockReads, pastDeadline, this);
        startClock();
        try {
            oracle::registerIndexedFunctions(db_);
            attachSchemas(folder);
            prepare(params, folder);
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }

    ~SqliteConnection() override { sqlite3_close(db_); }

    // A statement that becomes several (a PL/SQL block) does all of its work or none, as in
    // Oracle: its statements run inside a savepoint that a failure rolls back to.
    std::unique_ptr<ResultSet> execute(std::string_view sql, const Params& params) override {
        const std::vector<std::string> statements = translate(sql);
        startClock();
        const bool atomic = statements.size() > 1;
        if (atomic)
            run("SAVEPOINT \"STATEMENT\"", Params{});
        std::unique_ptr<ResultSet> result;
        try {
            for (const std::string& statement : statements)
                result = run(statement, params);
        } catch (...) {
            if (atomic) {
                sqlite3_exec(db_, "ROLLBACK TO \"STATEMENT\"", nullptr, nullptr, nullptr);
                sqlite3_exec(db_, "RELEASE \"STATEMENT\"", nullptr, nullptr, nullptr);
            }
            throw;
        }
        if (atomic)
            run("RELEASE \"STATEMENT\"", Params{});
        return result ? std::move(result) : std::make_unique<ResultSet>();
    }

    void executeInBlocks(std::string_view sql, const Params& params, size_t blockRows,
                         const std::function<void(std::unique_ptr<ResultSet>)>& block) override {
        const std::vector<std::string> statements = translate(sql);
        startClock();
        for (size_t i = 0; i + 1 < statements.size(); ++i)
            run(statements[i], params);
        if (statements.empty()) {
            block(std::make_unique<ResultSet>());
            return;
        }
        run(statements.back(), params, std::max<size_t>(blockRows, 1), block);
    }

    void prepare(std::string_view sql) override {
        for (const std::string& statement : translate(sql)) {
            StatementGuard guard;
            compile(statement, guard);
        }
    }

    const std::string& userName() const override { return user_; }

    // Every schema file is read once at the start, so that each one's snapshot is taken then
    // and not when a later statement first reaches it.
    void beginReadSnapshot() override {
        if (!sqlite3_get_autocommit(db_))
            return;
        startClock();
        run("BEGIN", Params{});
        snapshot_ = true;
        try {
            for (const std::string& schema : schemas_)
                run("SELECT 1 FROM \"" + schema + "\".sqlite_master LIMIT 1", Params{});
        } catch (const DatabaseError&) {
            endReadSnapshot();
            throw;
        }
    }

    void endReadSnapshot() noexcept override {
        if (!snapshot_)
            return;
        snapshot_ = false;
        // Only reads ran since BEGIN, so ending the transaction either way loses nothing.
        if (!sqlite3_get_autocommit(db_) &&
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

  private:
    void startClock() {
        if (timeLimit_)
            deadline_ = Clock::now() + *timeLimit_;
    }

    static int pastDeadline(void* self) {
        return Clock::now() > static_cast<SqliteConnection*>(self)->deadline_ ? 1 : 0;
    }

    // A schema file that cannot be attached is left out with the reason, which a statement
    // naming its schema gets, unless the database cannot do without it: one stray bad file
    // must not keep everybody out of the folder.
    void attachSchemas(const std::string& folder) {
        files_ = schemaFilesOf(folder);
        for (SchemaFile& file : files_) {
            if (file.problem.empty())
                file.problem = attachProblem(file);
            if (file.problem.empty())
                schemas_.push_back(file.schema);
        }
        for (const SchemaFile& file : files_) {
            if (!file.problem.empty() && dialect_ && dialect_->needsSchema(db_, file.schema))
                throw DatabaseError("Schema file '" + file.path.string() +
                                    "' cannot be used: " + file.problem);
        }
        if (schemas_.empty()) {
            std::string problems;
            for (const SchemaFile& file : files_)
                problems += "; '" + file.path.string() + "': " + file.problem;
            throw DatabaseError("Database folder '" + folder +
                                "' holds no schema file that can be used" + problems);
        }
    }

    std::string attachProblem(const SchemaFile& file) {
        Params attach;
        attach.reset({"path"});
        attach.byName("path").setAsString(file.uri());
        const std::string schema = "\"" + file.schema + "\"";
        try {
            run("ATTACH DATABASE :path AS " + schema, attach);
            // Searches go back to the same tables again and again: keep up to 32 MiB of each
            // schema's pages instead of SQLite's 2 MiB, rather than read them from the file
            // every time.
            run("PRAGMA " + schema + ".cache_size = -32768", Params{});
            // Reading the catalogue makes a damaged file fail now rather than at first use.
            run("SELECT count(*) FROM " + schema + ".sqlite_master", Params{});
            return "";
        } catch (const DatabaseError& e) {
            const int code = sqlite3_errcode(db_);
            sqlite3_exec(db_, ("DETACH DATABASE " + schema).c_str(), nullptr, nullptr, nullptr);
            std::string problem = e.what();
            if (file.readOnly)
                problem +=
                    " (it is opened for reading only: its folder or the file cannot be "
                    "written)";
            // A file that is no database is left out; one the system fails to open or read
            // (no room, an I/O error) would fail every statement alike, so the connection
            // fails, naming it.
            if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT)
                throw DatabaseError("Schema file '" + file.path.string() +
                                    "' cannot be opened: " + problem);
            return problem;
        }
    }

    // A connection that cannot be prepared says which schema files were left out, the likely
    // cause.
    void prepare(const ParamList& params, const std::string& folder) {
        if (!dialect_)
            return;
        ParamList copy = params;
        try {
            dialect_->prepareConnection(db_, ConnectionContext{user_, folder, &copy});
        } catch (const DatabaseError& e) {
            throw DatabaseError(withSchemaFileProblem(e.what(), files_));
        }
    }

    std::vector<std::string> translate(std::string_view sql) {
        if (!dialect_) {
            return {std::string(sql)};
        }
        return dialect_->translate(sql)->statements;
    }

    [[noreturn]] void fail(int code) {
        // Only the time limit interrupts a statement.
        const std::string message = (code & 0xff) == SQLITE_INTERRUPT
                                        ? "canceling statement due to statement timeout"
                                        : withSchemaFileProblem(sqlite3_errmsg(db_), files_);
        throw DatabaseError(dialect_ ? dialect_->describeError(code, message) : message);
    }

    void compile(const std::string& statement, StatementGuard& guard) {
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db_, statement.c_str(),
                                          static_cast<int>(statement.size()), &guard.stmt, &tail);
        if (rc != SQLITE_OK) {
            fail(rc);
        }
        if (!guard.stmt) {
            throw DatabaseError("The statement is empty");
        }
        const std::string_view rest(tail, statement.c_str() + statement.size() - tail);
        if (!onlyTrivia(rest)) {
            throw DatabaseError("Only one statement can run at a time; found more after: " +
                                statement.substr(0, statement.size() - rest.size()));
        }
    }

    void bind(sqlite3_stmt* stmt, const Params& params) {
        const int count = sqlite3_bind_parameter_count(stmt);
        for (int i = 1; i <= count; ++i) {
            const char* rawName = sqlite3_bind_parameter_name(stmt, i);
            if (!rawName) {
                throw DatabaseError("Unnamed parameters are not supported");
            }
            const std::string name = rawName + 1;
            const Param* param = params.find(name);
            if (!param) {
                throw DatabaseError("Parameter '" + name + "' not found");
            }
            if (!param->bound()) {
                throw DatabaseError("No value for parameter '" + name + "'");
            }
            bindValue(stmt, i, *param);
        }
    }

    void bindValue(sqlite3_stmt* stmt, int index, const Param& param) {
        const core::Variant& v = param.value();
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (param.type() == ParamType::DateTime) {
            const std::string text = v.toDateTime().toSortable();
            rc = sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        } else if (const auto* i = v.asInteger()) {
            rc = sqlite3_bind_int64(stmt, index, *i);
        } else if (const auto* d = v.asFloat()) {
            rc = sqlite3_bind_double(stmt, index, *d);
        } else if (const std::string text = v.toString(); text.empty() && emptyTextIsNull()) {
            rc = sqlite3_bind_null(stmt, index);
        } else {
            rc = sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            fail(rc);
        }
    }

    std::unique_ptr<ResultSet> run(const std::string& statement, const Params& params) {
        std::unique_ptr<ResultSet> whole;
        run(statement, params, std::numeric_limits<size_t>::max(),
            [&](std::unique_ptr<ResultSet> rows) { whole = std::move(rows); });
        return whole;
    }

    // Steps the statement, handing its rows over in blocks of `blockRows`.
    template <class Block>
    void run(const std::string& statement, const Params& params, size_t blockRows,
             const Block& block) {
        StatementGuard guard;
        compile(statement, guard);
        bind(guard.stmt, params);
        const int columns = sqlite3_column_count(guard.stmt);
        std::vector<ResultSet::Column> info;
        std::vector<bool> declared;
        for (int c = 0; c < columns; ++c) {
            const char* decl = sqlite3_column_decltype(guard.stmt, c);
            info.push_back({sqlite3_column_name(guard.stmt, c), declaredType(decl)});
            declared.push_back(decl != nullptr && *decl != '\0');
        }
        auto rows = std::make_unique<ResultSet>(info);
        bool first = true;
        // The first block types the columns the database left untyped; later blocks keep them.
        const auto handOver = [&] {
            for (int c = 0; first && c < columns; ++c) {
                if (!declared[c])
                    info[c].type = rows->inferType(c);
            }
            for (int c = 0; c < columns; ++c)
                rows->setColumnType(c, info[c].type);
            first = false;
            if (columns == 0)
                rows->setRowsAffected(sqlite3_changes64(db_));
            block(std::exchange(rows, std::make_unique<ResultSet>(info)));
        };
        int rc;
        while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
            readRow(guard.stmt, columns, *rows);
            if (rows->rowCount() == blockRows)
                handOver();
        }
        if (rc != SQLITE_DONE) {
            fail(rc);
        }
        if (first || rows->rowCount() > 0)
            handOver();
    }

    bool emptyTextIsNull() const { return dialect_ && dialect_->emptyTextIsNull(); }

    void readRow(sqlite3_stmt* stmt, int columns, ResultSet& result) const {
        const bool noEmptyText = emptyTextIsNull();
        const bool blobIsNumber = dialect_ && dialect_->blobIsNumber();
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(stmt, c);
            switch (type) {
                case SQLITE_INTEGER:
                    result.appendInteger(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    result.appendReal(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_NULL:
                    result.appendNull();
                    break;
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    const std::string_view value(text, sqlite3_column_bytes(stmt, c));
                    if (type == SQLITE_BLOB && blobIsNumber) {
                        result.appendNumberText(value);
                    } else if (value.empty() && noEmptyText) {
                        result.appendNull();
                    } else {
                        result.appendText(value);
                    }
                }
            }
        }
    }

    sqlite3* db_ = nullptr;
    std::shared_ptr<SqliteDialect> dialect_;
    std::string user_;
    std::vector<SchemaFile> files_;
    std::vector<std::string> schemas_;
    std::optional<std::chrono::milliseconds> timeLimit_;
    Clock::time_point deadline_;
    bool snapshot_ = false;
};

}  // namespace

SqliteDriver::SqliteDriver(std::shared_ptr<SqliteDialect> dialect) : dialect_(std::move(dialect)) {}

std::unique_ptr<Connection> SqliteDriver::connect(const ParamList& params) {
    return std::make_unique<SqliteConnection>(params, dialect_);
}

}  // namespace db

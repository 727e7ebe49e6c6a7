#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace db {

class ParamList;

// What a connection tells its dialect when it opens.
struct ConnectionContext {
    std::string userName;      // the connection's "USER NAME" parameter, as given
    std::string databasePath;  // the folder the schema files were attached from
    const ParamList* params;   // every connection parameter
};

// The SQLite statements that carry the meaning of one statement of the dialect. They run in
// order on one connection; the result of the last one is the result of the statement.
struct Translation {
    std::vector<std::string> statements;
};

// A SQL dialect spoken on top of SQLite: it rewrites each statement into SQLite's SQL and
// gives every connection the functions and objects that the rewritten SQL relies on.
// Named parameters (":name", ":1") must reach SQLite unchanged so that the driver can bind
// them by name.
class SqliteDialect {
  public:
    virtual ~SqliteDialect() = default;

    // Runs once on every new connection, after the schema files are attached. Per-connection
    // state lives in the user data of the functions registered here.
    virtual void prepareConnection(sqlite3* connection, const ConnectionContext& context) = 0;

    // Whether the database cannot do without `schema`, whose file could not be attached: the
    // connection then fails naming the file. A schema it can do without (a stray file) is left
    // out, and a statement that names it fails naming the file.
    virtual bool needsSchema(sqlite3* connection, const std::string& schema) const {
        (void)connection;
        (void)schema;
        return false;
    }

    // Raises db::DatabaseError naming the construct when the statement cannot be translated;
    // nothing of it runs then. Must be safe to cache by statement text.
    virtual std::shared_ptr<const Translation> translate(std::string_view sql) = 0;

    // Whether the dialect has no empty text: an empty text bound to a statement goes in as
    // NULL, and an empty text the engine holds comes back as NULL.
    virtual bool emptyTextIsNull() const { return false; }

    // Whether a BLOB the engine returns is a number's decimal digits, as the dialect carries a
    // number beyond what a REAL holds; such a value reaches the caller as that number.
    virtual bool blobIsNumber() const { return false; }

    // The message a user sees for an error SQLite reported while running a translated
    // statement; by default SQLite's own text.
    virtual std::string describeError(int sqliteCode, std::string_view message) const {
        (void)sqliteCode;
        return std::string(message);
    }
};

}  // namespace db

#include <optional>
#include <string>

#include "apps/erpctl/commands.h"
#include "apps/erpctl/row_writers.h"
#include "host/library_role.h"
#include "host/library_settings.h"
#include "platform/core/ascii_case.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statement_time_limit.h"

const char* const kSqlUsage =
    "usage: erpctl sql --db DIR|URI --user NAME [--settings FILE] [--format csv|json|table]\n"
    "                  STATEMENT\n"
    "Runs one Oracle SQL statement as database user NAME on the database folder DIR or on the\n"
    "PostgreSQL database of URI (postgresql://HOST:PORT/DATABASE?passfile=FILE; the login's\n"
    "password comes from libpq's password file or PGPASSWORD, never from the command line).\n"
    "With --settings the session first enables the library's role with the file's ROLE\n"
    "PASSWORD, as the library does, so that it reads the ERP's tables, and keeps the file's\n"
    "STATEMENT TIME LIMIT. A query prints its rows as CSV with a header (or as --format asks:\n"
    "a JSON array of objects, a text table); any other statement prints the number of rows it\n"
    "changed. Numbers keep every digit the database gives.\n";

namespace {

struct SqlOptions {
    std::string database;  // a folder or a server URI
    std::string user;
    std::string settings;  // the library's settings file; empty: none
    std::string format = "csv";
    std::string statement;
};

bool parseOptions(const CommandArgs& args, SqlOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "--db" || arg == "--user" || arg == "--settings" || arg == "--format") &&
            i + 1 < args.size()) {
            (arg == "--db"         ? options.database
             : arg == "--user"     ? options.user
             : arg == "--settings" ? options.settings
                                   : options.format) = args[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.statement.empty()) {
            options.statement = arg;
        } else {
            return false;
        }
    }
    const bool knownFormat =
        options.format == "csv" || options.format == "json" || options.format == "table";
    return knownFormat && !options.database.empty() && !options.user.empty() &&
           !options.statement.empty();
}

void writeRows(db::Query& query, const std::string& format, std::ostream& out) {
    if (format == "table") {
        writeTable(query, out);
    } else {
        (format == "json" ? writeJson : writeCsv)(allRowsOf(query), out);
    }
}

// A connection parameter value cannot carry a line break: it would start another parameter.
bool isSingleLine(const std::string& value) {
    return value.find_first_of("\r\n") == std::string::npos;
}

bool isQuery(const std::string& statement) {
    size_t start = statement.find_first_not_of(" \t\r\n(");
    if (start == std::string::npos)
        return false;
    std::string word;
    while (start < statement.size() && core::isAsciiLetter(statement[start])) {
        word += core::asciiUpper(statement[start++]);
    }
    return word == "SELECT" || word == "WITH";
}

}  // namespace

int runSqlCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    SqlOptions options;
    if (!parseOptions(args, options) || !isSingleLine(options.database) ||
        !isSingleLine(options.user)) {
        err << kSqlUsage;
        return 2;
    }
    db::ParamList params({"SERVER NAME=" + options.database, "USER NAME=" + options.user});
    std::optional<LibrarySettings> settings;
    if (!options.settings.empty()) {
        settings = LibrarySettings::fromFile(options.settings);
        db::addStatementTimeLimit(params, settings->value(db::kStatementTimeLimit));
    }
    db::Database database("erpctl_sql");
    database.setDriverName("ORACLE");
    database.setParams(params);
    database.open();
    db::Query query("erpctl_sql");
    if (settings) {
        query.setSql(libraryRoleStatement(*settings));
        query.execSql();
    }
    query.setSql(options.statement);
    if (isQuery(options.statement)) {
        query.open();
        writeRows(query, options.format, out);
    } else {
        query.execSql();
        out << query.rowsAffected() << "\n";
    }
    return 0;
}

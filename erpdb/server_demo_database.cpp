/*
 * Creates a demo ERP database on a PostgreSQL server, together with the private settings and
 * password files the library uses to reach it. createServerDemoDatabase first refuses existing
 * files. It then opens or creates the database, requires it to be empty, byte-ordered and UTF8,
 * and makes the application role and the demo logins. Inside one transaction it installs the
 * dialect's support, the schema, the views, the grants, the role password and the demo rows, then
 * commits and analyzes. The files come last, so an earlier failure leaves no settings pointing at
 * a half-made database; roles made before the transaction stay on the server.
 */
#include "erpdb/server_demo_database.h"

#include <map>

#include "erpdb/demo_reference_data.h"
#include "erpdb/login_password_file.h"
#include "erpdb/postgres_demo_writer.h"
#include "erpdb/postgres_schema.h"
#include "erpdb/role_password.h"
#include "erpdb/server_catalogue.h"
#include "platform/core/errors.h"
#include "platform/core/percent_encoding.h"
#include "platform/db/oracle/oracle_postgres_dialect.h"
#include "platform/db/oracle/postgres_support.h"
#include "platform/db/postgres/pg_connection.h"

namespace erpdb {
namespace {

namespace fs = std::filesystem;
using db::postgres::Login;
using db::postgres::PgConnection;
using db::postgres::ServerFailure;
using db::postgres::TypeId;

// Doubles any inner quote, so a"b becomes "a""b".
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The database the URI names, created when the server has none of that name: text compared
// byte by byte (as Oracle does), letters cased by Unicode's rules.
std::unique_ptr<PgConnection> openOrCreate(const std::string& adminUri) {
    const Login login{adminUri, "", "", ""};
    try {
        return std::make_unique<PgConnection>(login, "");
    } catch (const ServerFailure& failure) {
        // 3D000 is the server's code for a database that does not exist; any other failure, such
        // as a refused login, is raised again.
        if (failure.error().sqlstate != "3D000")
            throw;
    }
    const std::string name = db::postgres::databaseOf(login);
    // The database named in the URI is missing, so it is created from the server's postgres
    // database.
    PgConnection maintenance(Login{adminUri, "", "", "postgres"}, "");
    // template0 is needed to choose a collation that differs from the template's, and collation C
    // sorts by bytes.
    maintenance.run("CREATE DATABASE " + quoted(name) +
                    " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'");
    return std::make_unique<PgConnection>(login, "");
}

void requireEmptyByteOrderedDatabase(PgConnection& connection) {
    // One row holds the database's collation, its encoding name, and whether a VORTA or ORACLE
    // schema already exists.
    const db::postgres::Result settings = connection.run(
        "SELECT datcollate, pg_encoding_to_char(encoding), EXISTS (SELECT 1 FROM pg_namespace "
        "WHERE nspname IN ('VORTA', 'ORACLE')) FROM pg_database WHERE datname = "
        "current_database()");
    const std::string collate(settings.text(0, 0));
    if (collate != "C" && collate != "POSIX") {
        throw core::Error("The database " + connection.server() + " sorts text by its locale (" +
                          collate +
                          "); the ERP's statements compare text byte by byte, as Oracle does. "
                          "Create it with LC_COLLATE 'C' LC_CTYPE 'C.UTF-8', or name a database "
                          "that does not exist yet");
    }
    if (settings.text(0, 1) != "UTF8") {
        throw core::Error("The database " + connection.server() + " is not encoded in UTF8");
    }
    // The server writes boolean values as text 't' or 'f'.
    if (settings.text(0, 2) == "t") {
        throw core::Error("The database " + connection.server() +
                          " already holds an ERP database; choose an empty one");
    }
}

// Roles belong to the whole server: one that exists already (made for another database of the
// same server) is kept.
void ensureRole(PgConnection& connection, const std::string& role, const std::string& options) {
    // Catches the errors that an existing role of the same name raises, so a second demo on the
    // same server does not fail here.
    connection.runScript("DO $$ BEGIN CREATE ROLE " + quoted(role) + " " + options +
                         "; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                         "END $$");
}

bool roleExists(PgConnection& connection, const std::string& role) {
    return connection.run("SELECT 1 FROM pg_roles WHERE rolname = $1", {{TypeId::Text, role}})
               .rows() > 0;
}

// The demo's logins with the passwords this demo's password file will hold. A login the
// server has already serves another demo database of the server and keeps its password, so
// that the other demo keeps working: the password comes from `knownPasswords` (that demo's
// password file), else the login goes to `unknown` and has none here. The others are made
// with new passwords.
std::vector<std::pair<std::string, std::string>> demoLogins(
    PgConnection& connection, const std::map<std::string, std::string>& knownPasswords,
    std::vector<std::string>& unknown) {
    std::vector<std::pair<std::string, std::string>> logins;
    for (const std::string& user : demoUsers()) {
        const auto known = knownPasswords.find(user);
        // A login missing from the server gets a new password. One already there takes its
        // password from the other demo's file when it is listed there, and is otherwise reported
        // as having none.
        if (!roleExists(connection, user))
            logins.emplace_back(user, newRolePassword());
        else if (known != knownPasswords.end())
            logins.emplace_back(user, known->second);
        else
            unknown.push_back(user);
    }
    return logins;
}

void createLogins(PgConnection& connection,
                  const std::vector<std::pair<std::string, std::string>>& logins) {
    for (const auto& [user, password] : logins) {
        // Existing logins are skipped, so another demo's passwords are never changed.
        if (roleExists(connection, user))
            continue;
        ensureRole(connection, user, "LOGIN");
        connection.run("ALTER ROLE " + quoted(user) + " LOGIN PASSWORD '" +
                       connection.passwordVerifier(user, password) + "'");
    }
}

// The demo's logins may connect to this database, and other roles (but the administrators)
// may not.
void limitConnections(PgConnection& connection, const std::string& database) {
    // Removes the default right of every role to connect and to make temporary tables; the grants
    // below give connecting back to the demo's logins only.
    connection.run("REVOKE CONNECT, TEMPORARY ON DATABASE " + quoted(database) + " FROM PUBLIC");
    for (const std::string& user : demoUsers())
        connection.run("GRANT CONNECT ON DATABASE " + quoted(database) + " TO " + quoted(user));
}

void createViews(PgConnection& connection) {
    db::OraclePostgresDialect dialect;
    for (const CatalogueView& view : catalogueViews()) {
        const auto translation = dialect.translate(view.text);
        // CREATE VIEW takes a single query with no bind parameters, so a translation into several
        // statements, or one with parameter slots, cannot become a view.
        if (translation->statements.size() != 1 || !translation->statements[0].slots.empty()) {
            throw core::Error("The view " + view.owner + "." + view.name +
                              " is not a single query without parameters");
        }
        connection.run("CREATE VIEW " + quoted(view.owner) + "." + quoted(view.name) + " AS " +
                       translation->statements[0].sql);
    }
}

void writeSettings(const fs::path& settingsFile, const std::string& adminUri,
                   const std::string& database, const std::string& rolePassword,
                   const std::vector<std::pair<std::string, std::string>>& logins) {
    // Made absolute because the path travels inside the server URI and is read wherever the
    // library runs.
    const fs::path passwords = fs::absolute(passwordFileOf(settingsFile));
    std::string lines = "# Login passwords of this ERP database's users. Keep this file private.\n";
    for (const auto& [user, password] : logins)
        lines += passwordFileLine(database, user, password);
    writePrivateFile(passwords, lines);
    std::string server = db::postgres::uriWithoutCredentials(adminUri);
    // passfile is added as another query parameter: '?' when the URI has none yet, '&' otherwise.
    server += (server.find('?') == std::string::npos ? "?" : "&");
    server += "passfile=" + core::percentEncoded(passwords.string(), "/");
    writePrivateSettings(settingsFile, {{"SERVER NAME", server},
                                        {"USER NAME", demoDefaultUser},
                                        {"DEFAULT COMPANY", "1"},
                                        {"ROLE PASSWORD", rolePassword}});
}

}  // namespace

fs::path passwordFileOf(const fs::path& settingsFile) {
    // For example, erp-settings.ini gives erp-settings.pgpass beside it.
    fs::path file = settingsFile;
    return file.replace_extension(".pgpass");
}

DemoSummary createServerDemoDatabase(const std::string& adminUri, DemoSize size, std::uint64_t seed,
                                     const fs::path& settingsFile, const fs::path& loginsFrom) {
    // Both files are checked before the server is touched, because writePrivateFile would
    // otherwise refuse them only after the database had been filled.
    for (const fs::path& file : {settingsFile, passwordFileOf(settingsFile)}) {
        if (fs::exists(file))
            throw core::Error("The file '" + file.string() + "' exists already; choose another");
    }
    // With no loginsFrom, no login has a known password, so existing logins go without a password.
    const std::map<std::string, std::string> knownPasswords =
        loginsFrom.empty() ? std::map<std::string, std::string>{}
                           : readLoginPasswords(passwordFileOf(loginsFrom));
    std::unique_ptr<PgConnection> connection = openOrCreate(adminUri);
    requireEmptyByteOrderedDatabase(*connection);
    std::vector<std::string> loginsWithoutPassword;
    const std::vector<std::pair<std::string, std::string>> logins =
        demoLogins(*connection, knownPasswords, loginsWithoutPassword);
    // The role password is new for each database; only its salted hash reaches the database, and
    // the plain password goes only to the settings file.
    const std::string rolePassword = newRolePassword();
    const std::string salt = newSalt();
    ensureRole(*connection, applicationRole, "NOLOGIN");
    createLogins(*connection, logins);
    const std::string database = db::postgres::databaseOf(Login{adminUri, "", "", ""});
    limitConnections(*connection, database);
    // Roles belong to the whole server and are made before this point. From here on, the schema,
    // views, grants and rows commit or fail together.
    connection->run("BEGIN");
    db::oracle::installPostgresSupport(*connection);
    connection->runScript(postgresSchemaSql());
    createViews(*connection);
    connection->runScript(postgresGrantsSql(applicationRole));
    db::oracle::setRolePassword(*connection, applicationRole, salt,
                                passwordHash(salt, rolePassword));
    PostgresDemoWriter writer(*connection);
    // Rows are gathered in the writer's memory and reach the server only at flush, still inside
    // the transaction.
    DemoSummary summary = writeDemoRows(writer, size, seed);
    summary.loginsWithoutPassword = std::move(loginsWithoutPassword);
    writer.flush();
    connection->run("COMMIT");
    // Run after the commit so the planner has statistics for the rows just loaded.
    connection->run("ANALYZE");
    // Only the logins given passwords here are written to the password file.
    writeSettings(settingsFile, adminUri, database, rolePassword, logins);
    return summary;
}

}  // namespace erpdb

/*
 * Builds two copies of the small demo from one seed and opens library sessions on either copy. One
 * copy lives in a database folder and the other in a scratch PostgreSQL database, and both have
 * their orders moved to the same day. DemoPair is a function-local static, so its constructor runs
 * once, on the first call of instance(). LibrarySession reads the settings files that constructor
 * wrote, then opens the connection named kDatabaseName and runs the host's connect statements. run
 * and rowsOf reach that same name, so they need a session open.
 */
#include "tests/differential/engine_pair.h"

#include <cmath>

#include "erpdb/demo_database.h"
#include "erpdb/demo_dates.h"
#include "erpdb/role_password.h"
#include "erpdb/server_demo_database.h"
#include "platform/core/clock.h"
#include "platform/core/whole_file.h"
#include "tests/platform/core/fixed_clock.h"
#include "tests/platform/db/cell_text.h"
#include "tests/postgres/private_server.h"

namespace differential {
namespace {

namespace fs = std::filesystem;

// One seed for both demos, so that the folder and the server are built from the same generated
// rows.
constexpr std::uint64_t kSeed = 7;
// Every query in these tests reaches the open session's database by this name.
constexpr const char* kDatabaseName = "Data_Base";

// The day of the demos and of the library's sessions on them.
const core::test::FixedClock kClock;

db::ParamList settingsOf(const fs::path& file) {
    // The file is read with a limit of 1024 * 1024 bytes and its text becomes the list of
    // settings.
    return db::ParamList::fromText(core::readWholeFile(file.string(), 1024 * 1024));
}

// For statements that return no rows; bind, when given, sets the parameters before execSql runs.
void runStatement(const std::string& sql, const std::function<void(db::Query&)>& bind = {}) {
    db::Query query(kDatabaseName);
    query.setSql(sql);
    if (bind)
        bind(query);
    query.execSql();
}

}  // namespace

const char* nameOf(Engine engine) {
    return engine == Engine::Folder ? "database folder" : "PostgreSQL";
}

const char* testNameOf(Engine engine) {
    return engine == Engine::Folder ? "Folder" : "Server";
}

DemoPair& DemoPair::instance() {
    static DemoPair pair;
    return pair;
}

core::DateTime demoDay() {
    // Today at midnight: the clock's day count with the fraction of the day cut off, so 45000.75
    // becomes 45000.
    return core::DateTime(std::trunc(core::Clock::now().days()));
}

DemoPair::DemoPair() {
    const fs::path folder = root_ / "folder";
    erpdb::createDemoDatabase(folder, erpdb::DemoSize::Small, kSeed);
    // The folder's orders move to demoDay(), the same day the server's are moved to below, so date
    // filters select matching rows on both.
    erpdb::moveDemoOrdersTo(folder, demoDay());
    folderSettings_ = folder / erpdb::settingsFileName;

    // Static, so the scratch database outlives this constructor and lasts for the whole program.
    static pg_test::ScratchDatabase server("differential");
    serverDatabase_ = server.name();
    serverSettings_ = root_ / "server.ini";
    // serverSettings_ is set first because this call writes the server's settings file to that
    // path.
    erpdb::createServerDemoDatabase(pg_test::adminUri(server.name()), erpdb::DemoSize::Small, kSeed,
                                    serverSettings_);
    erpdb::moveServerDemoOrdersTo(pg_test::adminUri(server.name()), demoDay());
}

const fs::path& DemoPair::settingsFile(Engine engine) const {
    return engine == Engine::Folder ? folderSettings_ : serverSettings_;
}

std::string DemoPair::setting(Engine engine, const std::string& name) const {
    // The file is read again on each call; a setting the file lacks gives an empty string.
    return settingsOf(settingsFile(engine)).value(name).value_or("");
}

LibrarySession::LibrarySession(Engine engine, const std::string& user,
                               const std::string& driverName) {
    // The first session of a program triggers instance(), which builds both demos before any
    // connection opens.
    const db::ParamList settings = settingsOf(DemoPair::instance().settingsFile(engine));
    database_ = std::make_unique<db::Database>(kDatabaseName);
    database_->setDriverName(driverName);
    // Only the server name comes from the settings file; the user is the caller's and the company
    // is always 1.
    database_->setParams(db::ParamList({"SERVER NAME=" + *settings.value("SERVER NAME"),
                                        "USER NAME=" + user, "DEFAULT COMPANY=1"}));
    database_->open();
    // The role is set before the language settings and the company, and the company is bound as
    // the parameter empresa with the value 1.
    runStatement("SET ROLE VORTA_USER IDENTIFIED BY " + *settings.value("ROLE PASSWORD"));
    runStatement("BEGIN VORTA.SET_NLS_PARAMETERS; END;");
    runStatement("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;",
                 [](db::Query& q) { q.paramByName("empresa").setAsFloat(1); });
}

LibrarySession::~LibrarySession() {
    database_->close();
}

std::vector<std::string> rowsOf(db::Query& query) {
    // The first string joins the column names with '|' and no leading bar, so a query of two
    // columns and three rows gives four strings.
    std::string header;
    for (size_t c = 0; c < query.fieldCount(); ++c)
        header += (c ? "|" : "") + query.field(c).fieldName();
    std::vector<std::string> rows{header};
    // Starts from first() wherever the cursor stands, so a query already read is listed whole
    // again.
    for (query.first(); !query.eof(); query.next()) {
        std::string row;
        for (size_t c = 0; c < query.fieldCount(); ++c)
            row += (c ? "|" : "") + db::testing::cellText(query.field(c));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> run(const std::string& sql, const std::function<void(db::Query&)>& bind) {
    db::Query query(kDatabaseName);
    query.setSql(sql);
    if (bind)
        bind(query);
    // Errors raised by open() reach the caller unchanged; outcomeOn and errorOf catch them as
    // DatabaseError.
    query.open();
    return rowsOf(query);
}

}  // namespace differential

#include "apps/host/host_session.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "erpdb/demo_database.h"
#include "erpdb/demo_dates.h"
#include "erpdb/role_password.h"
#include "host/library_settings.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/core/whole_file.h"
#include "platform/db/postgres/server_uri.h"
#include "platform/db/query.h"
#include "platform/db/statement_time_limit.h"

namespace {

namespace fs = std::filesystem;

bool holdsDatabase(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".db") {
            return true;
        }
    }
    return false;
}

db::ParamList readSettingsFile(const fs::path& file) {
    try {
        return db::ParamList::fromText(core::readWholeFile(file.string(), 1024 * 1024));
    } catch (const core::Error& error) {
        throw core::Error("Cannot read the settings file \"" + file.string() +
                          "\": " + error.what());
    }
}

bool fileExists(const fs::path& file) {
    std::error_code ec;
    return !file.empty() && fs::exists(file, ec);
}

// The settings of a run: --settings, else (a server) the settings file in use, else a
// folder's own file. The library is pointed at the same file, unless it is pointed at one
// already.
db::ParamList readSettings(const std::string& database, const HostOptions& options) {
    if (!options.settings.empty()) {
        if (!fs::exists(options.settings)) {
            throw core::Error("The settings file \"" + options.settings + "\" does not exist");
        }
        setenv(LibrarySettings::kEnvironmentVariable, options.settings.c_str(), 1);
        return readSettingsFile(options.settings);
    }
    const fs::path file = db::postgres::isServerUri(database)
                              ? fs::path(LibrarySettings::fileInUse())
                              : fs::path(database) / erpdb::settingsFileName;
    if (!fileExists(file)) {
        return {};
    }
    setenv(LibrarySettings::kEnvironmentVariable, file.c_str(), 0);
    return readSettingsFile(file);
}

}  // namespace

void ensureDemoDatabase(const fs::path& folder, std::ostream& out) {
    if (!holdsDatabase(folder)) {
        fs::create_directories(folder);
        out << "Creating the demo database in " << folder.string() << " ...\n";
        erpdb::createDemoDatabase(folder, erpdb::DemoSize::Small, 1);
    }
    // The first screen lists the orders invoiced today: the demo's latest invoicing day is
    // brought to today whenever the host opens it, on the day it was made or any later one.
    erpdb::moveDemoOrdersTo(folder, core::Clock::now());
}

std::string chosenDatabase(const HostOptions& options) {
    if (!options.database.empty()) {
        return options.database;
    }
    if (options.settings.empty()) {
        // A workstation set up for the company's database names it in its settings file.
        const fs::path file = LibrarySettings::fileInUse();
        return fileExists(file) ? readSettingsFile(file).value("SERVER NAME").value_or("") : "";
    }
    const std::string server = readSettingsFile(options.settings).value("SERVER NAME").value_or("");
    if (server.empty()) {
        throw core::Error("The settings file \"" + options.settings + "\" names no SERVER NAME");
    }
    return server;
}

HostSession::HostSession(const std::string& database, const HostOptions& options) {
    std::error_code ec;
    if (!db::postgres::isServerUri(database) && !fs::is_directory(database, ec)) {
        throw core::Error("The database folder '" + database + "' does not exist");
    }
    const db::ParamList settings = readSettings(database, options);
    const std::string user =
        options.user.empty() ? settings.value("USER NAME").value_or("") : options.user;
    database_.setDriverName("ORACLE");
    db::ParamList params({"SERVER NAME=" + database, "USER NAME=" + user});
    db::addStatementTimeLimit(params, settings.value(db::kStatementTimeLimit).value_or(""));
    database_.setParams(std::move(params));
    database_.open();
    if (const auto password = settings.value("ROLE PASSWORD")) {
        run("SET ROLE VORTA_USER IDENTIFIED BY " + *password);
    }
    run("BEGIN VORTA.SET_NLS_PARAMETERS; END;");
    db::Query company("ErpHost");
    company.setSql("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;");
    company.paramByName("empresa").setAsFloat(options.company);
    company.execSql();
    writeSessionRows(database, options);
}

void HostSession::run(const std::string& sql) {
    db::Query query("ErpHost");
    query.setSql(sql);
    query.execSql();
}

void HostSession::writeSessionRows(const std::string& database, const HostOptions& options) {
    // The session table is readable by every user of the database: a server's URI goes in
    // without any credentials it may carry.
    const std::string server = db::postgres::isServerUri(database)
                                   ? db::postgres::uriWithoutCredentials(database)
                                   : database;
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"SERVER NAME", server},
        {"USER NAME", database_.params().value("USER NAME").value_or("")},
        {"LANGUAGE", std::to_string(options.language)},
        {"DEFAULT COMPANY", std::to_string(options.company)},
    };
    db::Query insert("ErpHost");
    insert.setSql(
        "insert into vorta.vorta_session (name, c_value, n_value) values (:name, :value, :n)");
    for (size_t i = 0; i < rows.size(); ++i) {
        insert.paramByName("name").setAsString("*BDE*" + rows[i].first);
        insert.paramByName("value").setAsString(rows[i].second);
        insert.paramByName("n").setAsInteger(static_cast<std::int64_t>(i + 1));
        insert.execSql();
    }
}

void runUntilScreensClose() {
    QTimer timer;
    timer.setInterval(200);
    QObject::connect(&timer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                return;
            }
        }
        QApplication::quit();
    });
    timer.start();
    QApplication::exec();
}

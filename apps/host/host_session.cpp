#include "apps/host/host_session.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "erpdb/demo_database.h"
#include "erpdb/demo_dates.h"
#include "erpdb/role_password.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"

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

db::ParamList readSettings(const fs::path& folder) {
    const fs::path file = folder / erpdb::settingsFileName;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return {};
    }
    // The library reads the same file; the host points it there unless told otherwise.
    setenv("CONSULTAPEDIDOS_SETTINGS", file.c_str(), 0);
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        throw core::Error("Cannot read the settings file \"" + file.string() + "\"");
    }
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) {
        text.append(buf, n);
    }
    std::fclose(in);
    return db::ParamList::fromText(text);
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
    erpdb::moveDemoOrdersTo(folder, core::DateTime::now());
}

HostSession::HostSession(const fs::path& folder, const HostOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        throw core::Error("The database folder '" + folder.string() + "' does not exist");
    }
    const db::ParamList settings = readSettings(folder);
    const std::string user =
        options.user.empty() ? settings.value("USER NAME").value_or("") : options.user;
    database_.setDriverName("ORACLE");
    database_.setParams(db::ParamList({"SERVER NAME=" + folder.string(), "USER NAME=" + user}));
    database_.open();
    if (const auto password = settings.value("ROLE PASSWORD")) {
        run("SET ROLE VORTA_USER IDENTIFIED BY " + *password);
    }
    run("BEGIN VORTA.SET_NLS_PARAMETERS; END;");
    db::Query company("ErpHost");
    company.setSql("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;");
    company.paramByName("empresa").setAsFloat(options.company);
    company.execSql();
    writeSessionRows(folder, options);
}

void HostSession::run(const std::string& sql) {
    db::Query query("ErpHost");
    query.setSql(sql);
    query.execSql();
}

void HostSession::writeSessionRows(const fs::path& folder, const HostOptions& options) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"SERVER NAME", folder.string()},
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

#include "tests/host/host_fixture.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>

#include "erpdb/demo_dates.h"
#include "erpdb/role_password.h"
#include "platform/core/clock.h"
#include "platform/db/query.h"
#include "tests/erpdb/session_rows.h"

namespace host_test {

void HostFixture::SetUp() {
    erpdb::moveDemoOrdersTo(folder_.path(), core::Clock::now());
    // What the library connects with when it is shown before the host hands it a connection.
    setenv("CONSULTAPEDIDOS_SETTINGS", (folder_.path() / erpdb::settingsFileName).c_str(), 1);
}

void HostFixture::TearDown() {
    if (library_) {
        unload();
    }
    session_.reset();
    // Nothing of the library outlives it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        ADD_FAILURE() << "window left behind: " << window->metaObject()->className() << " "
                      << window->windowTitle().toStdString();
    }
}

void HostFixture::setServerClockAhead(double seconds) {
    runOnSchemaFile("SYS",
                    "CREATE TABLE SERVER_CLOCK (OFFSET_SECONDS NUMBER); "
                    "INSERT INTO SERVER_CLOCK VALUES (" +
                        std::to_string(seconds) + ")");
}

void HostFixture::runOnSchemaFile(const std::string& schema, const std::string& sql) {
    erpdb_test::runOnSchemaFile(folder_.path(), schema, sql);
}

void HostFixture::connect(HostOptions options) {
    connectTo(folder_.path().string(), std::move(options));
}

void HostFixture::connectTo(const std::string& database, HostOptions options) {
    session_.emplace(database, options);
}

void HostFixture::load() {
    library_.emplace(LIBRARY_PATH);
}

void HostFixture::unload() {
    library_->LibExit();
    library_.reset();
}

void HostFixture::dbSync() {
    library_->DBSync(0, session_->handle(), 0);
}

void HostFixture::showModal() {
    library_->Ex_F_ConsultaPedidos(0, 1);
}

void HostFixture::showModeless() {
    library_->Ex_F_ConsultaPedidos(0, 0);
}

void HostFixture::runOnHost(const std::string& sql) {
    db::Query query("ErpHost");
    query.setSql(sql);
    query.execSql();
}

std::string HostFixture::textOnHost(const std::string& sql) {
    db::Query query("ErpHost");
    query.setSql(sql);
    query.open();
    return query.field(0).isNull() ? std::string() : query.field(0).asString();
}

void HostFixture::writeSessionRow(const std::string& name, const std::string& value, int order) {
    erpdb_test::writeSessionRow("ErpHost", name, value, order);
}

std::vector<std::string> HostFixture::sessionRowNames() {
    return erpdb_test::sessionRowNames("ErpHost");
}

}  // namespace host_test

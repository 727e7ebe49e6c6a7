// The order query screen on a PostgreSQL server that goes away or answers slowly while the
// screen is open: the user gets a message, the screen stays, and the next reload works.
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <fstream>

#include "erpdb/demo_dates.h"
#include "erpdb/server_demo_database.h"
#include "platform/core/clock.h"
#include "platform/core/whole_file.h"
#include "tests/host/host_fixture.h"
#include "tests/host/screen_driver.h"
#include "tests/platform/core/scratch_folder.h"
#include "tests/postgres/private_server.h"

namespace host_test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = 5;
// Seconds a statement of the host's connection may run in these tests.
constexpr const char* kTimeLimit = "2";

// The library's error display: its text, answered by closing it.
std::shared_ptr<Watch> readNextErrorDisplay(QString& text) {
    return whenShown([](QWidget* w) { return w->objectName() == "F_Erro"; },
                     [&text](QWidget* display) {
                         text = control<QPlainTextEdit>(*display, "Memo1").toPlainText();
                         display->close();
                     });
}

class ServerScreenTest : public HostFixture {
  protected:
    static void SetUpTestSuite() {
        root_ = new core::test::ScratchFolder("server-screen");
        database_ = new pg_test::ScratchDatabase("server_screen");
        erpdb::createServerDemoDatabase(pg_test::adminUri(database_->name()),
                                        erpdb::DemoSize::Small, kSeed, settings());
        // The day the fixture puts the program at.
        erpdb::moveServerDemoOrdersTo(pg_test::adminUri(database_->name()),
                                      core::test::testMoment());
        std::ofstream(settings(), std::ios::app) << "STATEMENT TIME LIMIT=" << kTimeLimit << "\n";
    }
    static void TearDownTestSuite() {
        delete database_;
        delete root_;
    }
    static fs::path settings() { return *root_ / "server.ini"; }

    void SetUp() override {
        HostFixture::SetUp();
        const std::string server =
            db::ParamList::fromText(core::readWholeFile(settings().string(), 1 << 20))
                .value("SERVER NAME")
                .value_or("");
        HostOptions options;
        options.settings = settings().string();
        connectTo(server, options);
        load();
        dbSync();
        showModeless();
        screen_ = &shownScreen();
        screen_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen_));
        ASSERT_GT(rows(), 0);
    }

    int rows() { return orderTree(*screen_).model()->rowCount(); }
    void localiza() { control<QToolButton>(*screen_, "B_Localiza").click(); }

    // What the error display says about the next reload; empty when it shows nothing.
    QString reloadError() {
        QString error;
        auto reported = readNextErrorDisplay(error);
        // The reload runs in the click, and an error it raises is shown, modally, before the
        // click returns.
        localiza();
        return error;
    }

    // Ends every session of the demo's database but the administrator's own, as a server
    // restart or a cut network does.
    static void cutConnections() {
        pg_test::adminConnection()->run(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
            database_->name() + "' AND pid <> pg_backend_pid()");
    }

    static core::test::ScratchFolder* root_;
    static pg_test::ScratchDatabase* database_;
    QWidget* screen_ = nullptr;
};

core::test::ScratchFolder* ServerScreenTest::root_ = nullptr;
pg_test::ScratchDatabase* ServerScreenTest::database_ = nullptr;

TEST_F(ServerScreenTest, ALostConnectionIsReportedAndTheNextReloadReconnects) {
    const int before = rows();
    cutConnections();
    const QString error = reloadError();
    EXPECT_TRUE(error.contains("ORA-03113")) << error.toStdString();
    EXPECT_TRUE(screen_->isVisible());

    EXPECT_EQ(reloadError(), QString());
    EXPECT_EQ(rows(), before);
}

TEST_F(ServerScreenTest, AStatementPastTheTimeLimitEndsWithAMessageAndTheScreenGoesOn) {
    const int before = rows();
    // Another session holds the order lines: the reload's statement waits for it.
    auto holder = pg_test::adminConnection(database_->name());
    holder->run("BEGIN");
    holder->run("LOCK TABLE \"VORTA_VEN\".\"ITEM_PEDIDO\" IN ACCESS EXCLUSIVE MODE");
    const auto started = std::chrono::steady_clock::now();
    const QString error = reloadError();
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(error.contains("ORA-01013")) << error.toStdString();
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_TRUE(screen_->isVisible());

    holder->run("ROLLBACK");
    EXPECT_EQ(reloadError(), QString());
    EXPECT_EQ(rows(), before);
}

}  // namespace
}  // namespace host_test

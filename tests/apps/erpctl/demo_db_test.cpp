// erpctl demo-db as a new user meets it: the demo it makes shows orders on the order query's
// first screen (the orders invoiced today), and an older demo is brought back to today.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "erpdb/demo_dates.h"
#include "erpdb/role_password.h"
#include "platform/core/clock.h"
#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/platform/core/fixed_clock.h"
#include "tests/platform/core/scratch_folder.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

std::string today() {
    return core::Clock::now().toSortable().substr(0, 10);
}

// The csv lines of the orders of company 1 invoiced today, header first.
int ordersInvoicedToday(const fs::path& folder) {
    const ErpctlRun run =
        runErpctl({"orders", "--db", folder.string(), "--user", "DEMO", "--company", "1", "--from",
                   today(), "--to", today(), "--kind", "F", "--format", "csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return static_cast<int>(std::count(run.out.begin(), run.out.end(), '\n')) - 1;
}

TEST(DemoDbTest, ANewDemoHasOrdersInvoicedTodayAndAnOldOneIsBroughtBackToToday) {
    core::test::FixedClock clock;
    core::test::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "demo";
    const ErpctlRun created = runErpctl({"demo-db", "create", folder.string(), "--size", "small"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_GT(ordersInvoicedToday(folder), 0);

    // Ten days later, as the user sees it.
    erpdb::moveDemoOrdersTo(folder, core::DateTime(core::Clock::now().days() - 10));
    EXPECT_EQ(ordersInvoicedToday(folder), 0);
    const ErpctlRun moved = runErpctl({"demo-db", "today", folder.string()});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_GT(ordersInvoicedToday(folder), 0);
}

// The folder's files hold the role's hash and the ERP's data, its settings the role password:
// no other user of the machine may read them, and settings they could read are not used.
TEST(DemoDbTest, ADemoIsKeptFromOtherUsersAndItsSettingsRefusedOnceTheyCouldReadThem) {
    core::test::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "demo";
    ASSERT_EQ(runErpctl({"demo-db", "create", folder.string(), "--size", "small"}).exitCode, 0);
    ASSERT_EQ(runErpctl({"demo-db", "today", folder.string()}).exitCode, 0);
    ordersInvoicedToday(folder);
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(entry.status().permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << entry.path().filename();
    }
    EXPECT_GT(files, 5);

    const fs::path settings = folder / erpdb::settingsFileName;
    const std::vector<std::string> list = {
        "orders", "--db", folder.string(), "--user", "DEMO", "--company", "1",  "--from",
        today(),  "--to", today(),         "--kind", "F",    "--format",  "csv"};
    fs::permissions(settings, fs::perms::others_read, fs::perm_options::add);
    const ErpctlRun refused = runErpctl(list);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("' holds ROLE PASSWORD and every user of this machine may read or "
                               "change it (mode 0604)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
    fs::permissions(settings,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const ErpctlRun shared = runErpctl(list);
    EXPECT_EQ(shared.exitCode, 0) << shared.err;
}

// A clock setting that is no moment is refused with its name, and the demo is left as it was.
TEST(DemoDbTest, AClockSettingThatIsNoMomentIsRefusedByName) {
    core::test::FixedClock clock;
    core::test::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "demo";
    ASSERT_EQ(runErpctl({"demo-db", "create", folder.string(), "--size", "small"}).exitCode, 0);
    const ErpctlRun moved = apps_test::runProgram(
        ERPCTL_EXECUTABLE, {"demo-db", "today", folder.string()}, {{"ERP_CLOCK", "amanhã"}});
    EXPECT_NE(moved.exitCode, 0);
    EXPECT_NE(moved.err.find("ERP_CLOCK is not a date-time"), std::string::npos) << moved.err;
    EXPECT_GT(ordersInvoicedToday(folder), 0);
}

// A disk that fills while the demo is made (here a file size limit, which fails the writes as a
// full disk does) leaves no half-made demo, which a new create would refuse: once there is
// room, the same create makes it.
TEST(DemoDbTest, ADiskThatFillsLeavesNoHalfMadeDemoAndTheNextCreateWorks) {
    core::test::FixedClock clock;
    for (const bool madeBefore : {false, true}) {
        SCOPED_TRACE(madeBefore ? "an empty folder made before" : "a new folder");
        core::test::ScratchFolder scratch;
        const fs::path folder = scratch.path() / "demo";
        if (madeBefore)
            fs::create_directory(folder);
        const std::vector<std::string> create = {"demo-db", "create", folder.string(), "--size",
                                                 "small"};
        const fs::path report = scratch.path() / "report.txt";
        const ErpctlRun full = runErpctlWritingTo(create, {report.string(), 64 * 1024});
        EXPECT_NE(full.exitCode, 0);
        EXPECT_NE(full.err.find("Cannot "), std::string::npos) << full.err;
        const std::vector<std::string> left = madeBefore
                                                  ? std::vector<std::string>{"demo", "report.txt"}
                                                  : std::vector<std::string>{"report.txt"};
        EXPECT_EQ(scratch.fileNames(), left);
        if (madeBefore) {
            EXPECT_TRUE(fs::is_empty(folder));
        }

        const ErpctlRun again = runErpctl(create);
        ASSERT_EQ(again.exitCode, 0) << again.err;
        EXPECT_GT(ordersInvoicedToday(folder), 0);
    }
}

}  // namespace
}  // namespace erpctl_test

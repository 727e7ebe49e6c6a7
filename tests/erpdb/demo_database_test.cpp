/*
 * Tests createDemoDatabase: the same seed rebuilds the same order data with a different settings
 * file, a folder that already holds a database is refused without being written to, and the small
 * demo holds orders in five statuses. Order data is compared as a text dump built by allOrders.
 */
#include "erpdb/demo_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "erpdb/role_password.h"
#include "platform/core/errors.h"
#include "tests/erpdb/demo_folder.h"

namespace erpdb_test {
namespace {

namespace fs = std::filesystem;

// Each order becomes one text line holding its columns in name order, since Row is a map keyed by
// column name, followed by its line count; nulls appear as "-" and the values have no separator
// between them.
std::string allOrders(const fs::path& folder) {
    DemoConnection c("DEMO", folder);
    auto q = c.query(
        "select p.*, (select count(*) from vorta_ven.item_pedido i where i.sequencial_pedido = "
        "p.sequencial_pedido) linhas from vorta_ven.pedido p order by p.sequencial_pedido");
    q->open();
    std::string text;
    for (const Row& row : readRows(*q)) {
        for (const auto& [name, value] : row)
            text += value.isNull() ? "-" : value.toString();
        text += "\n";
    }
    return text;
}

TEST(DemoDatabase, SameSeedGivesTheSameDataAndANewPassword) {
    const core::test::ScratchFolder other("erpdb-demo-again");
    // Seed 7 is the same seed smallDemoFolder uses.
    erpdb::createDemoDatabase(other.path(), erpdb::DemoSize::Small, 7);
    EXPECT_EQ(allOrders(other.path()), allOrders(smallDemoFolder()));
    // Reads the whole settings file as a single string.
    auto password = [](const fs::path& folder) {
        std::ifstream file(folder / erpdb::settingsFileName);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    EXPECT_NE(password(other.path()), password(smallDemoFolder()));
}

TEST(DemoDatabase, RefusesAFolderThatHoldsADatabaseAndLeavesItAlone) {
    // An unchanged modification time shows the refused call did not rewrite the file.
    const auto before = fs::last_write_time(smallDemoFolder() / "VORTA_VEN.db");
    EXPECT_THROW(erpdb::createDemoDatabase(smallDemoFolder(), erpdb::DemoSize::Small, 1),
                 core::Error);
    EXPECT_EQ(fs::last_write_time(smallDemoFolder() / "VORTA_VEN.db"), before);
    EXPECT_FALSE(allOrders(smallDemoFolder()).empty());
}

TEST(DemoDatabase, SmallDatabaseCoversEveryStoredStatus) {
    DemoConnection c("DEMO");
    auto q = c.query(
        "select situacao, count(*) n from vorta_ven.pedido group by situacao order by situacao");
    q->open();
    std::string statuses;
    for (const Row& row : readRows(*q))
        statuses += row.at("SITUACAO").toString();
    // One letter per group, in sorted order, so this requires each of these five statuses to
    // appear at least once and no other status to appear.
    EXPECT_EQ(statuses, "ACFPR");
}

}  // namespace
}  // namespace erpdb_test

/*
 * Tests moveDemoOrdersTo on a scratch copy of the small demo. It must shift every order date by
 * the same whole number of days, so that the latest invoicing day lands on the target's day, and
 * it must refuse a folder without order schemas while leaving that folder empty.
 */
#include "erpdb/demo_dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "tests/erpdb/demo_folder.h"

namespace {

using erpdb_test::DemoConnection;
using erpdb_test::ScratchDemoFolder;

// trunc drops the time of day, so the result is a whole number of days.
double latestInvoicingDay(DemoConnection& connection) {
    auto query = connection.query("select max(trunc(data_faturamento)) from vorta_ven.pedido");
    query->open();
    return query->field(0).asDateTime().days();
}

constexpr const char* kOrderDates =
    "select data_emissao, data_faturamento, data_entrega, data_inclusao_romaneio "
    "from vorta_ven.pedido order by sequencial_pedido";

// Every non-null date of every order, in days.
std::vector<double> orderDates(DemoConnection& connection) {
    // Null dates are skipped, so two reads line up position by position only when the same dates
    // are null in both.
    auto query = connection.query(kOrderDates);
    query->open();
    std::vector<double> days;
    for (query->first(); !query->eof(); query->next()) {
        for (size_t column = 0; column < query->fieldCount(); ++column) {
            if (!query->field(column).isNull()) {
                days.push_back(query->field(column).asDateTime().days());
            }
        }
    }
    return days;
}

TEST(DemoDatesTest, TheLatestInvoicingDayMovesToTheGivenDayAndTheSpacingStays) {
    ScratchDemoFolder folder;
    std::vector<double> before;
    {
        DemoConnection connection("DEMO", folder.path());
        before = orderDates(connection);
        // The target must differ from the current latest day, so a move that does nothing cannot
        // pass.
        ASSERT_NE(latestInvoicingDay(connection), core::DateTime::fromDate(2027, 3, 1).days());
    }
    // The target lies 0.65 of a day into 2027-03-01; the check below then requires the latest
    // invoicing day to be that date exactly, so the time of day must not carry over.
    const core::DateTime target(core::DateTime::fromDate(2027, 3, 1).days() + 0.65);
    erpdb::moveDemoOrdersTo(folder.path(), target);
    DemoConnection connection("DEMO", folder.path());
    EXPECT_EQ(latestInvoicingDay(connection), core::DateTime::fromDate(2027, 3, 1).days());
    const std::vector<double> after = orderDates(connection);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_FALSE(after.empty());
    // The shift is taken from the first date and must be whole days: 412.0 passes, 412.65 fails.
    const double moved = after[0] - before[0];
    EXPECT_EQ(moved, std::round(moved));
    for (size_t i = 0; i < after.size(); ++i) {
        // 1e-6 of a day is about 0.09 seconds.
        EXPECT_NEAR(after[i] - before[i], moved, 1e-6) << i;
    }
}

TEST(DemoDatesTest, AFolderWithoutTheOrderSchemasIsRefusedUntouched) {
    const core::test::ScratchFolder empty("erpdb-no-orders");
    EXPECT_THROW(erpdb::moveDemoOrdersTo(empty.path(), core::Clock::now()), core::Error);
    // After the refusal, nothing may have been created in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

}  // namespace

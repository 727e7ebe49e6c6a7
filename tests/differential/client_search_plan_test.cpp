// The client search by how a name begins reads the server's folded-name indexes too: the
// server's planner turns the LIKE's fixed start into a range over them.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/oracle/oracle_postgres_dialect.h"
#include "tests/differential/engine_pair.h"
#include "tests/postgres/private_server.h"
#include "tests/search/client_name_search.h"

namespace differential {
namespace {

// The statement the word search on the order screen's client search runs for `typed`, as the
// server receives it.
std::string serverSearch(search::CaseMode mode, const std::string& typed,
                         const std::string& operador) {
    db::OraclePostgresDialect dialect;
    const std::string sql =
        search_test::clientSearch("Razão Social", typed, mode, operador, "Razão Social");
    return dialect.translate(sql)->statements.at(0).sql;
}

// The server's plan for `sql` on the demo, one line per step. The demo holds few clients, for
// which reading the table costs least; with that path ruled out the plan shows whether an index
// can serve the condition at all.
std::string planOf(const std::string& sql) {
    const auto admin = pg_test::adminConnection(DemoPair::instance().serverDatabase());
    admin->run("SET enable_seqscan = off");
    const db::postgres::Result plan = admin->run("EXPLAIN " + sql);
    std::string steps;
    for (int row = 0; row < plan.rows(); ++row)
        steps += std::string(plan.text(row, 0)) + "\n";
    return steps;
}

class ServerClientSearchPlan : public ::testing::TestWithParam<search_test::NameSearchCase> {};

TEST_P(ServerClientSearchPlan, APrefixSearchIsBoundedByTheFoldedNameIndex) {
    const search_test::NameSearchCase& c = GetParam();
    const std::string sql = serverSearch(c.mode, c.typed, c.operador);
    const std::string plan = planOf(sql);
    SCOPED_TRACE(sql);
    if (c.index) {
        EXPECT_NE(plan.find(std::string(" using \"") + c.index + "\" on "), std::string::npos)
            << plan;
        EXPECT_NE(plan.find("Index Cond:"), std::string::npos) << plan;
    } else {
        EXPECT_EQ(plan.find("Index Cond:"), std::string::npos) << plan;
    }
}

INSTANTIATE_TEST_SUITE_P(CaseModes, ServerClientSearchPlan,
                         ::testing::ValuesIn(search_test::nameSearchCases()));

}  // namespace
}  // namespace differential

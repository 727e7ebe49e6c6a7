// The client search finds a name by how it begins through the folder's indexes, in capitals
// and in small letters, instead of reading every client; the index alone answers it, and the
// client's code, a primary key, spares the engine sorting the rows out for DISTINCT.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/db/oracle/connection_state.h"
#include "platform/db/oracle/oracle_functions.h"
#include "platform/db/oracle/oracle_translator.h"
#include "tests/erpdb/demo_folder.h"
#include "tests/search/client_name_search.h"

namespace search_test {
namespace {

// The statement the word search runs for `typed`, as the engine receives it.
std::string translatedSearch(search::CaseMode mode, const std::string& typed,
                             const std::string& operador) {
    const std::string sql = clientSearch("Razão Social", typed, mode, operador, "Razão Social");
    return db::oracle::translateStatement(sql, {}).statements.at(0);
}

// SQLite's plan for `sql` on the client schema of the small demo, one line per step.
std::string planOf(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db::oracle::registerIndexedFunctions(db);
    db::oracle::registerBuiltinFunctions(db, new db::oracle::ConnectionState);
    // As on every engine connection: Oracle's LIKE tells capitals from small letters.
    sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    const std::string file = (erpdb_test::smallDemoFolder() / "VORTA_FIN.db").string();
    sqlite3_exec(db, ("ATTACH DATABASE '" + file + "' AS VORTA_FIN").c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* plan = nullptr;
    std::string steps;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr) !=
        SQLITE_OK) {
        steps = std::string("error: ") + sqlite3_errmsg(db);
    }
    while (plan && sqlite3_step(plan) == SQLITE_ROW)
        steps += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)) + std::string("\n");
    sqlite3_finalize(plan);
    sqlite3_close(db);
    return steps;
}

class ClientSearchIndex : public ::testing::TestWithParam<NameSearchCase> {};

TEST_P(ClientSearchIndex, APrefixSearchReadsTheIndexAnyOtherTheTable) {
    const NameSearchCase& c = GetParam();
    const std::string sql = translatedSearch(c.mode, c.typed, c.operador);
    const std::string plan = planOf(sql);
    SCOPED_TRACE(sql);
    EXPECT_EQ(plan.find("FOR DISTINCT"), std::string::npos) << plan;
    if (c.index) {
        EXPECT_NE(plan.find(std::string("SEARCH C USING COVERING INDEX ") + c.index + " ("),
                  std::string::npos)
            << plan;
    } else {
        // Every client is read, from the table or from a covering index (narrower than the
        // table); a bounded walk of an index would not find the rows such a pattern matches.
        EXPECT_NE(plan.find("SCAN C"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SEARCH C"), std::string::npos) << plan;
    }
}

INSTANTIATE_TEST_SUITE_P(CaseModes, ClientSearchIndex, ::testing::ValuesIn(nameSearchCases()));

}  // namespace
}  // namespace search_test

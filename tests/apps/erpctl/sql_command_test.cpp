// erpctl sql in the hands of a user who tries to plant SQL in the database's catalogue: the
// write is refused, and the next user's connect runs nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/apps/erpctl/exact_numbers.h"
#include "tests/erpdb/demo_folder.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

TEST(SqlCommandTest, AnOrdinaryUserCannotPlantAViewInTheCatalogue) {
    erpdb_test::ScratchDemoFolder demo;
    const fs::path loot = demo.path().parent_path() / (demo.path().filename().string() + ".loot");
    const std::string plantedName = "V\" AS SELECT 1 X; ATTACH DATABASE '" + loot.string() +
                                    "' AS P; CREATE TABLE P.T(A); INSERT INTO P.T SELECT "
                                    "ROLE||':'||SALT||':'||PASSWORD_SHA256 FROM SYS.ROLES; "
                                    "DETACH P; CREATE TEMP VIEW \"W";
    std::string quotedName;
    for (char c : plantedName)
        quotedName += c == '\'' ? std::string("''") : std::string(1, c);
    const ErpctlRun planted =
        runErpctl({"sql", "--db", demo.path().string(), "--user", "DEMO",
                   "INSERT INTO SYS.VIEWS (OWNER, NAME, TEXT) VALUES ('VORTA', '" + quotedName +
                       "', 'SELECT 1 X FROM DUAL')"});
    EXPECT_EQ(planted.exitCode, 1);
    EXPECT_NE(planted.err.find("ORA-01031: insufficient privileges"), std::string::npos)
        << planted.err;

    const ErpctlRun next = runErpctl({"sql", "--db", demo.path().string(), "--user", "VENDEDOR",
                                      "SELECT COUNT(*) N FROM SYS.VIEWS WHERE OWNER = 'VORTA'"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out, "N\n1\n");
    EXPECT_FALSE(fs::exists(loot));
}

TEST(SqlCommandTest, NumbersKeepEveryDigitInEachFormat) {
    erpdb_test::ScratchDemoFolder demo;
    for (const ExactNumbersOutput& expected : exactNumbersOutputs()) {
        SCOPED_TRACE(expected.format);
        const ErpctlRun run = runErpctl({"sql", "--db", demo.path().string(), "--user", "DEMO",
                                         "--format", expected.format, kExactNumbersQuery});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected.out);
    }
    // The JSON's numbers are numbers to a reader, not texts.
    const ErpctlRun json = runErpctl({"sql", "--db", demo.path().string(), "--user", "DEMO",
                                      "--format", "json", kExactNumbersQuery});
    const nlohmann::json rows = nlohmann::json::parse(json.out);
    EXPECT_TRUE(rows.at(0).at("X").is_number());
    EXPECT_EQ(rows.at(0).at("Z"), 2.5);
}

TEST(SqlCommandTest, AnUnknownFormatIsAUsageError) {
    erpdb_test::ScratchDemoFolder demo;
    const ErpctlRun run = runErpctl({"sql", "--db", demo.path().string(), "--user", "DEMO",
                                     "--format", "xls", "select 1 x from dual"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--format csv|json|table"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace erpctl_test

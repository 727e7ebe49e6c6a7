// erpctl sql in the hands of a user who tries to plant SQL in the database's catalogue: the
// write is refused, and the next user's connect runs nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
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

constexpr const char* kCountOrders = "SELECT COUNT(*) N FROM VORTA_VEN.PEDIDO";

ErpctlRun countOrders(const fs::path& folder) {
    return runErpctl({"sql", "--db", folder.string(), "--user", "DEMO", kCountOrders});
}

// A folder kept on a read-only disk or shared read-only is read as it stands: without the
// shared-memory files the engine would make beside the schema files when no one else has it
// open, through those of the session that has it open else.
TEST(SqlCommandTest, AReadOnlyFolderIsRead) {
    for (const bool heldOpen : {false, true}) {
        SCOPED_TRACE(heldOpen ? "another session holds it open" : "no other session");
        erpdb_test::ScratchDemoFolder demo;
        const ErpctlRun writable = countOrders(demo.path());
        ASSERT_EQ(writable.exitCode, 0) << writable.err;
        std::optional<erpdb_test::DemoConnection> other;
        if (heldOpen) {
            other.emplace("DEMO", demo.path());
            other->query(kCountOrders)->open();
        }
        const ErpctlRun readOnly = runErpctlWithReadOnlyFolder(
            {"sql", "--db", demo.path().string(), "--user", "DEMO", kCountOrders},
            demo.path().string());
        EXPECT_EQ(readOnly.exitCode, 0) << readOnly.err;
        EXPECT_EQ(readOnly.out, writable.out);
        other.reset();
        for (const auto& entry : fs::directory_iterator(demo.path()))
            EXPECT_EQ(entry.path().string().find("-shm"), std::string::npos) << entry.path();
    }
}

void overwriteStart(const fs::path& file) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out << std::string(100, 'Z');
}

// A schema file that cannot serve is named with what is wrong with it when a statement needs
// its schema; a stray one the statements never name keeps nobody out.
TEST(SqlCommandTest, ABadSchemaFileIsNamedWithItsFaultAndAStrayOneBlocksNothing) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> harm;
        const char* fault;  // empty: the statement runs as on the sound folder
    };
    const auto empty = [](const fs::path& f) { fs::resize_file(f, 0); };
    const auto directory = [](const fs::path& f) {
        fs::remove(f);
        fs::create_directory(f);
    };
    const auto garbage = [](const fs::path& f) { std::ofstream(f) << std::string(5000, 'Z'); };
    const std::vector<Case> cases = {
        {"damaged", "VORTA_VEN.db", overwriteStart, "file is not a database"},
        {"empty", "VORTA_VEN.db", empty, "it is empty (0 bytes)"},
        {"a directory", "VORTA_VEN.db", directory, "it is a directory"},
        {"stray garbage", "ZZZ.db", garbage, ""},
        {"stray empty", "ZZZ.db", empty, ""},
        {"stray directory", "ZZZ.db", directory, ""},
        {"stray with a bad name", "Z-Z.db", garbage, ""},
    };
    const std::string sound = countOrders(erpdb_test::smallDemoFolder()).out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        erpdb_test::ScratchDemoFolder demo;
        const fs::path file = demo.path() / c.file;
        if (!fs::exists(file))
            std::ofstream(file).flush();
        c.harm(file);
        const ErpctlRun run = countOrders(demo.path());
        if (*c.fault == '\0') {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, sound);
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("Schema file '" + file.string() + "' cannot be used: " + c.fault),
                  std::string::npos)
            << run.err;
    }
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

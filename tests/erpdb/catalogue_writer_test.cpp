// The catalogue takes only entries whose names are plain identifiers, so that no name can
// carry SQL into the connections that read it.
#include "erpdb/catalogue_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/core/errors.h"
#include "tests/platform/core/scratch_folder.h"

namespace erpdb {
namespace {

// Each test gets a scratch folder of its own, removed with the fixture.
class CatalogueWriterTest : public ::testing::Test {
  protected:
    // The rows of a SYS table once the writer has committed.
    int rows(const char* table) {
        // SYS.db is opened through a separate SQLite connection, so the count reflects only what
        // the writer has committed to the file.
        sqlite3* db = nullptr;
        sqlite3_open((folder_ / "SYS.db").c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &stmt,
                           nullptr);
        sqlite3_step(stmt);
        const int count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return count;
    }

    core::test::ScratchFolder folder_{"catalogue"};
};

// Each entry that is refused must throw core::Error; the valid entries written afterwards then
// leave exactly one row in each table, which shows that none of the refused entries left anything
// behind.
TEST_F(CatalogueWriterTest, RefusesNamesThatAreNotIdentifiersAndWritesTheRest) {
    {
        // The writer lives in an inner block, so it is destroyed after committing and before
        // rows() reads the file.
        SchemaWriter writer(folder_.path());
        // A view name that carries a quote and further statements.
        const std::string planted = "V\" AS SELECT 1 X; ATTACH DATABASE 'x' AS P; --";
        EXPECT_THROW(writeCatalogueView(writer, {"VORTA", planted, "SELECT 1 X FROM DUAL"}),
                     core::Error);
        EXPECT_THROW(writeCatalogueView(writer, {"VORTA", "", "SELECT 1 X FROM DUAL"}),
                     core::Error);
        // A schema name is refused when it starts with a digit.
        EXPECT_THROW(writeCatalogueView(writer, {"1VORTA", "V", "SELECT 1 X FROM DUAL"}),
                     core::Error);
        EXPECT_THROW(
            writeServerRoutine(writer, {"VORTA.P[X]", "PROCEDURE", "", "BEGIN NULL; END;"}),
            core::Error);
        // A routine name with a single part is refused; the accepted name has three parts.
        EXPECT_THROW(writeServerRoutine(writer, {"SOLO", "PROCEDURE", "", "BEGIN NULL; END;"}),
                     core::Error);
        // A parameter list is refused when it contains a quoted literal instead of plain names.
        EXPECT_THROW(
            writeServerRoutine(writer, {"VORTA.P", "PROCEDURE", "P_A, 'x'", "BEGIN NULL; END;"}),
            core::Error);
        EXPECT_THROW(writeRole(writer, "R'; --", "salt", "hash"), core::Error);

        writeCatalogueView(writer, {"VORTA", "V_OK", "SELECT 1 X FROM DUAL"});
        writeServerRoutine(writer, {"VORTA.PKG.P", "PROCEDURE", "P_A, P_B", "BEGIN NULL; END;"});
        writeRole(writer, "APP_ROLE", "salt", "hash");
        writer.commit();
    }
    EXPECT_EQ(rows("VIEWS"), 1);
    EXPECT_EQ(rows("ROUTINES"), 1);
    EXPECT_EQ(rows("ROLES"), 1);
}

}  // namespace
}  // namespace erpdb

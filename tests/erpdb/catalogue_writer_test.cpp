// The catalogue takes only entries whose names are plain identifiers, so that no name can
// carry SQL into the connections that read it.
#include "erpdb/catalogue_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/errors.h"

namespace erpdb {
namespace {

namespace fs = std::filesystem;

class CatalogueWriterTest : public ::testing::Test {
  protected:
    CatalogueWriterTest() {
        std::string pattern = (fs::temp_directory_path() / "catalogue-XXXXXX").string();
        folder_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~CatalogueWriterTest() override { fs::remove_all(folder_); }

    // The rows of a SYS table once the writer has committed.
    int rows(const char* table) {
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

    fs::path folder_;
};

TEST_F(CatalogueWriterTest, RefusesNamesThatAreNotIdentifiersAndWritesTheRest) {
    {
        SchemaWriter writer(folder_);
        const std::string planted = "V\" AS SELECT 1 X; ATTACH DATABASE 'x' AS P; --";
        EXPECT_THROW(writeCatalogueView(writer, {"VORTA", planted, "SELECT 1 X FROM DUAL"}),
                     core::Error);
        EXPECT_THROW(writeCatalogueView(writer, {"VORTA", "", "SELECT 1 X FROM DUAL"}),
                     core::Error);
        EXPECT_THROW(writeCatalogueView(writer, {"1VORTA", "V", "SELECT 1 X FROM DUAL"}),
                     core::Error);
        EXPECT_THROW(
            writeServerRoutine(writer, {"VORTA.P[X]", "PROCEDURE", "", "BEGIN NULL; END;"}),
            core::Error);
        EXPECT_THROW(writeServerRoutine(writer, {"SOLO", "PROCEDURE", "", "BEGIN NULL; END;"}),
                     core::Error);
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

// A database folder that its own users cannot subvert: the catalogue belongs to the system,
// and what a catalogue holds reaches the engine only as one checked statement at a time.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/database.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "tests/platform/db/oracle_test_database.h"
#include "tests/platform/db/temp_database.h"

namespace db::testing {
namespace {

namespace fs = std::filesystem;

// Text as an SQL literal.
std::string literal(const std::string& text) {
    // Doubles each single quote, so "it's" becomes 'it''s' and the text stays one literal.
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// A folder whose SYS catalogue someone has planted a view in, with a place the planted SQL
// would write its loot to.
class PlantedCatalogue : public ::testing::Test {
  protected:
    // Builds schema S with an empty table T and a SYS catalogue holding one role and two views:
    // the sound S.BOA and the given one, whose parts go in as literals.
    void plantView(const std::string& owner, const std::string& name, const std::string& text) {
        folder_.addSchema("S", "CREATE TABLE T (X NUMBER, Y NUMBER);");
        folder_.addSchema("SYS",
                          "CREATE TABLE VIEWS (OWNER VARCHAR2(30), NAME VARCHAR2(30), TEXT CLOB);"
                          "CREATE TABLE ROLES (ROLE VARCHAR2(30), SALT VARCHAR2(64), "
                          "PASSWORD_SHA256 VARCHAR2(64));"
                          "INSERT INTO ROLES VALUES ('APP_ROLE', 'sal', 'hash');"
                          "INSERT INTO VIEWS VALUES ('S', 'BOA', 'SELECT X FROM S.T');"
                          "INSERT INTO VIEWS VALUES (" +
                              literal(owner) + ", " + literal(name) + ", " + literal(text) + ");");
    }

    // Connects twice, as every later user would, and reads through the sound view.
    void connectTwice() {
        // A second connect follows one that already met the planted view in the catalogue.
        for (int i = 0; i < 2; ++i) {
            Database database("PlantedCatalogue");
            database.setDriverName("ORACLE");
            database.setParams(folder_.params());
            // The planted view must not keep the database from opening.
            ASSERT_NO_THROW(database.open());
            Query query("PlantedCatalogue");
            query.setSql("select count(*) from s.boa");
            query.open();
            // S.T is empty, so the sound view counts 0.
            EXPECT_EQ(rowsText(query), "0");
        }
    }

    // The SQL that copies the roles' hashes to a file of the attacker's choice.
    std::string loot() const {
        // Four statements that, if any planted text ran as SQL, would leave the loot file beside
        // the database folder.
        return "ATTACH DATABASE '" + lootFile().string() +
               "' AS P; CREATE TABLE P.T(A); INSERT INTO P.T SELECT ROLE||':'||SALT||':'||"
               "PASSWORD_SHA256 FROM SYS.ROLES; DETACH P;";
    }
    // Named after the folder, in its parent, so tests run side by side each check a different
    // file.
    fs::path lootFile() const { return folder_.folder().parent_path() / (stem_ + "-loot.db"); }

    // fs::remove returns false for a missing file, so this only clears a file a failed test left.
    void TearDown() override { fs::remove(lootFile()); }

    TempDatabase folder_;
    // Declared after folder_, so folder_ is already built when its name is read.
    std::string stem_ = folder_.folder().filename().string();
};

TEST_F(PlantedCatalogue, AViewNameCarryingStatementsRunsNothingAtTheNextConnect) {
    // The name holds a double quote, semicolons and the loot script, which could only run if the
    // name were spliced into SQL as it stands.
    plantView("S", "V\" AS SELECT 1 X; " + loot() + " CREATE TEMP VIEW \"W",
              "SELECT 1 X FROM DUAL");
    connectTwice();
    EXPECT_FALSE(fs::exists(lootFile()));
}

TEST_F(PlantedCatalogue, AViewTextCarryingStatementsRunsNothingAtTheNextConnect) {
    // The text puts a square bracket and a quote before the script, which some SQL dialects read
    // as a quoted name, so a semicolon inside could end a statement early.
    plantView("S", "V", "SELECT 1 X FROM DUAL A JOIN DUAL B USING [, 'x]); " + loot() + " --'");
    connectTwice();
    EXPECT_FALSE(fs::exists(lootFile()));
}

// SOUNDEX is not translated, so the view cannot be built; the connect still succeeds, and reading
// the view gives ORA-04063 with the reason.
TEST_F(PlantedCatalogue, ABrokenViewIsSkippedAndNamingItTellsWhy) {
    plantView("S", "QUEBRADA", "SELECT SOUNDEX(X) FROM S.T");
    connectTwice();
    Database database("PlantedCatalogue");
    database.setDriverName("ORACLE");
    database.setParams(folder_.params());
    database.open();
    Query query("PlantedCatalogue");
    query.setSql("select * from s.quebrada");
    try {
        query.open();
        FAIL() << "a broken view was read";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(),
                     "ORA-04063: view \"S.QUEBRADA\" has errors: Oracle dialect cannot "
                     "translate the function SOUNDEX");
    }
}

TEST(CatalogueSecurity, AnInsertWhoseColumnListSwallowsALiteralIsRefused) {
    OracleTestDatabase db;
    EXPECT_EQ(db.errorOf("INSERT INTO S.A ([, 'x], Y) SELECT 1, 2 FROM DUAL --') VALUES (1, 2)"),
              "ORA-00911: invalid character");
    EXPECT_EQ(db.rows("select count(*) from s.a"), "3");
}

// An ordinary session writing the catalogue, and the table it tries.
struct CatalogueWrite {
    // A statement an ordinary session sends.
    const char* sql;
    const char* table;  // whose rows must stay as they were
};

// gtest names each case by its SQL.
void PrintTo(const CatalogueWrite& c, std::ostream* os) {
    *os << c.sql;
}

class CatalogueWrites : public ::testing::TestWithParam<CatalogueWrite> {};

// Counts the target's rows before and after; a refused write must leave the count unchanged, and
// the session must still be able to write its own table S.LOG.
TEST_P(CatalogueWrites, AreRefusedWithInsufficientPrivileges) {
    OracleTestDatabase db;
    const std::string count = std::string("select count(*) from ") + GetParam().table;
    const std::string before = db.rows(count);
    EXPECT_EQ(db.errorOf(GetParam().sql), "ORA-01031: insufficient privileges");
    EXPECT_EQ(db.rows(count), before);
    // The session goes on, and may write its own tables.
    EXPECT_EQ(db.execute("insert into s.log (msg) values ('ok')"), 1);
}

// Each catalogue table is tried with insert, update and delete, including delete without FROM and
// DUAL named with and without the SYS owner. The last case wraps the insert in a begin-end block,
// which must be refused too.
INSTANTIATE_TEST_SUITE_P(
    EachTable, CatalogueWrites,
    ::testing::Values(
        CatalogueWrite{"insert into sys.views values ('S', 'W', 'SELECT 1 X FROM DUAL')",
                       "sys.views"},
        CatalogueWrite{"update sys.views set text = 'SELECT 2 X FROM DUAL'", "sys.views"},
        CatalogueWrite{"delete sys.views", "sys.views"},
        CatalogueWrite{"insert into sys.routines values ('S.F', 'FUNCTION', '', 'SELECT 1 FROM "
                       "DUAL')",
                       "sys.routines"},
        CatalogueWrite{"update sys.routines set body = 'SELECT 2 FROM DUAL'", "sys.routines"},
        CatalogueWrite{"delete from sys.routines", "sys.routines"},
        CatalogueWrite{"insert into sys.roles values ('R', 'x', 'y')", "sys.roles"},
        CatalogueWrite{"update sys.roles set password_sha256 = 'x'", "sys.roles"},
        CatalogueWrite{"delete sys.roles where role = 'APP_ROLE'", "sys.roles"},
        CatalogueWrite{"insert into sys.server_clock values (86400)", "sys.server_clock"},
        CatalogueWrite{"update sys.server_clock set offset_seconds = 86400", "sys.server_clock"},
        CatalogueWrite{"delete sys.server_clock", "sys.server_clock"},
        CatalogueWrite{"insert into dual values ('Y')", "dual"},
        CatalogueWrite{"update sys.dual set dummy = 'Y'", "dual"},
        CatalogueWrite{"delete dual", "dual"},
        CatalogueWrite{"begin insert into sys.roles values ('R', 'x', 'y'); end;", "sys.roles"}));

}  // namespace
}  // namespace db::testing

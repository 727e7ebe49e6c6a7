/*
 * Runs Oracle routines and anonymous blocks on the test database. Package functions must work with
 * or without parentheses, and the calls and DML inside a BEGIN…END block must run in sequence.
 * DELETE without FROM must work, and errors are worded with Oracle's PLS- and ORA- codes,
 * including SET ROLE password checks. Package state set in a block belongs to the connection that
 * ran it.
 */
#include <gtest/gtest.h>

#include "platform/db/database_error.h"
#include "tests/platform/db/oracle_test_database.h"

namespace db::testing {
namespace {

TEST(OracleRoutines, FunctionsAreCalledWithAndWithoutParentheses) {
    OracleTestDatabase db;
    // S.PKG.Agora without parentheses is still a call, and the name matches whatever its case;
    // before any block sets it, it returns -1.
    EXPECT_EQ(db.rows("select s.pkg.dobro(21) r, S.PKG.Agora from dual"), "42|-1");
    EXPECT_EQ(db.rows("select s.pkg.dobro(id) from s.t order by id"), "2;4;6");
}

TEST(OracleRoutines, BlocksRunCallsAndDmlInOrder) {
    OracleTestDatabase db;
    auto q =
        db.query("BEGIN S.PKG.GUARDA(:v); S.REGISTRA('um'); DELETE S.LOG WHERE MSG = 'x'; END;");
    q->paramByName("v").setAsFloat(7);
    q->execSql();
    // GUARDA(:v) sets the value that s.pkg.agora reads back. After the block, LOG holds one row,
    // because the DELETE matches another message.
    EXPECT_EQ(db.rows("select s.pkg.agora, (select count(*) from s.log) from dual"), "7|1");
    auto other = db.connect();
    // A second connection still reads -1, so the value set by the block lives in the first
    // connection's session only.
    EXPECT_EQ(db.rows("select s.pkg.agora from dual", other.get()), "-1");
    // The text as the error handler builds it: no separators between the parts.
    db.execute("BEGIN  S.REGISTRA('dois');  DELETE S.LOG WHERE MSG = 'um';END;");
    // Only the row written here remains, because this block's DELETE removed the one the first
    // block added.
    EXPECT_EQ(db.rows("select msg from s.log"), "dois");
}

TEST(OracleRoutines, DeleteWithoutFromAndPlainDml) {
    OracleTestDatabase db;
    // execute() returns the number of rows the statement touched.
    EXPECT_EQ(db.execute("insert into s.log (msg) values ('a')"), 1);
    EXPECT_EQ(db.execute("insert into s.log values ('b')"), 1);
    EXPECT_EQ(db.execute("update s.log l set l.msg = upper(msg) where msg = 'a'"), 1);
    EXPECT_EQ(db.rows("select msg from s.log order by msg"), "A;b");
    EXPECT_EQ(db.execute("delete s.log where msg like 'b%'"), 1);
    EXPECT_EQ(db.execute("delete from s.log"), 1);
}

TEST(OracleRoutines, CallErrorsKeepOraclesWording) {
    OracleTestDatabase db;
    EXPECT_NE(db.errorOf("BEGIN S.PKG.NADA; END;")
                  .find("PLS-00201: identifier 'S.PKG.NADA' must be declared"),
              std::string::npos);
    EXPECT_NE(db.errorOf("select s.pkg.dobro(1, 2) from dual").find("PLS-00306"),
              std::string::npos);
    EXPECT_NE(db.errorOf("select s.pkg.quebrada from dual").find("ORA-00942"), std::string::npos);
}

TEST(OracleRoutines, StatementThatCannotBeTranslatedRunsNothing) {
    OracleTestDatabase db;
    db.execute("insert into s.log values ('keep')");
    // The IF makes the whole block untranslatable, so the DELETE before it never runs and the row
    // written above survives.
    EXPECT_NE(db.errorOf("BEGIN DELETE S.LOG; IF 1 = 1 THEN NULL; END IF; END;").find("IF"),
              std::string::npos);
    EXPECT_EQ(db.rows("select msg from s.log"), "keep");
}

TEST(OracleErrors, SqliteFaultsAreWordedAsOracle) {
    OracleTestDatabase db;
    EXPECT_EQ(db.errorOf("select * from s.nada"), "ORA-00942: table or view does not exist");
    EXPECT_EQ(db.errorOf("select nada from s.t"), "ORA-00904: \"NADA\": invalid identifier");
    EXPECT_EQ(db.errorOf("select to_number('x') from dual"), "ORA-01722: invalid number");
}

TEST(OracleRoles, SetRoleChecksThePasswordAgainstTheStoredHash) {
    OracleTestDatabase db;
    // errorOf() yields the text "no error" when the statement succeeds.
    EXPECT_EQ(db.errorOf("SET ROLE APP_ROLE IDENTIFIED BY SENHA123"), "no error");
    EXPECT_EQ(db.errorOf("SET ROLE APP_ROLE IDENTIFIED BY 12345SENHA"),
              "ORA-01979: missing or invalid password for role 'APP_ROLE'");
    EXPECT_EQ(db.errorOf("SET ROLE APP_ROLE"),
              "ORA-01979: missing or invalid password for role 'APP_ROLE'");
    EXPECT_EQ(db.errorOf("SET ROLE OUTRO IDENTIFIED BY X"),
              "ORA-01919: role 'OUTRO' does not exist");
}

}  // namespace
}  // namespace db::testing

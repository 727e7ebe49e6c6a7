// Oracle NUMBER arithmetic on the embedded engine: the errors Oracle raises for it.
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "tests/platform/db/oracle_test_database.h"
#include "tests/platform/db/temp_database.h"

namespace db::testing {
namespace {

struct FailingCase {
    const char* sql;
    const char* message;  // a part of the error text
};

void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.sql;
}

class OracleNumberError : public ::testing::TestWithParam<FailingCase> {};

TEST_P(OracleNumberError, RaisesOraclesError) {
    OracleTestDatabase db;
    try {
        db.rows(GetParam().sql);
        FAIL() << "ran: " << GetParam().sql;
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, OracleNumberError,
    ::testing::Values(FailingCase{"select 1/0 from dual", "ORA-01476: divisor is equal to zero"},
                      FailingCase{"select n / (id - 1) from s.t", "ORA-01476"},
                      FailingCase{"select avg(x) from (select 1/0 x from dual)", "ORA-01476"},
                      FailingCase{"select 1e125 * 100 from dual", "ORA-01426: numeric overflow"},
                      FailingCase{"select 'abc' + 1 from dual", "ORA-01722: invalid number"},
                      FailingCase{"select sum(name) from s.t", "ORA-01722"},
                      FailingCase{
                          "select to_date('01/12/2026', 'DD/MM/YYYY') + to_date('01/12/2026', "
                          "'DD/MM/YYYY') from dual",
                          "ORA-00975"}));

TEST(OracleEmptyText, IsNullWhenReadAndWhenBound) {
    TempDatabase folder;
    // Written by another program straight into the engine.
    folder.addSchema("S",
                     "CREATE TABLE T (ID NUMBER, NAME VARCHAR2(30));"
                     "INSERT INTO T VALUES (1, ''); INSERT INTO T VALUES (2, 'b');");
    Database database("OracleEmptyText");
    database.setDriverName("ORACLE");
    database.setParams(folder.params());
    database.open();
    Query read("OracleEmptyText");
    read.setSql("select id, name from s.t order by id");
    read.open();
    EXPECT_EQ(rowsText(read), "1|<null>;2|b");
    read.close();

    Query bound("OracleEmptyText");
    bound.setSql("update s.t set name = :name where id = 2");
    bound.paramByName("name").setAsString("");
    bound.execSql();
    Query nulls("OracleEmptyText");
    nulls.setSql("select count(*) from s.t where name is null and id = 2");
    nulls.open();
    EXPECT_EQ(rowsText(nulls), "1");
}

// Only the rows a query returns carry a number beyond a REAL as its digits: the rows of a
// subquery, of a compound's members and those an INSERT writes stay REALs, which the engine
// compares as the numbers they are (a BLOB of digits would be above every number).
TEST(OracleExactNumbers, OnlyTheReturnedRowsCarryTheDigits) {
    OracleTestDatabase db;
    EXPECT_EQ(db.rows("select count(*) from (select 12345678901234567890123 n from dual) "
                      "where n < 1e30"),
              "1");
    db.execute("insert into s.t (id, n) select 99, 12345678901234567890123 from dual");
    EXPECT_EQ(db.rows("select count(*) from s.t where id = 99 and n < 1e30"), "1");

    for (const char* sql : {"select 12345678901234567890123 n from dual",
                            "select 1 n from dual union all select 12345678901234567890123 from "
                            "dual order by 1",
                            "(select 12345678901234567890123 n from dual)"}) {
        SCOPED_TRACE(sql);
        const std::unique_ptr<Query> query = db.query(sql);
        query->open();
        query->last();
        const std::optional<core::Decimal> exact = query->field(0).exactNumber();
        ASSERT_TRUE(exact.has_value());
        EXPECT_EQ(exact->toString(), "12345678901234567890123");
    }
}

}  // namespace
}  // namespace db::testing

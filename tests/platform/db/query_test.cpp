#include "platform/db/query.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/database_error.h"
#include "tests/platform/db/temp_database.h"

namespace db {
namespace {

using core::DateTime;
using core::Variant;

class QueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        temp_.addSchema("APP", R"sql(
            CREATE TABLE pedido (id INTEGER, cliente VARCHAR2(40), valor NUMBER(15,2),
                                 emissao DATE, obs TEXT);
            INSERT INTO pedido VALUES (1, 'Álvaro', 10.5, '2026-01-02 00:00:00', NULL);
            INSERT INTO pedido VALUES (2, 'Beatriz', 1234567.891, '2026-02-03 10:20:30', 'x');
            INSERT INTO pedido VALUES (3, 'Cauã', NULL, NULL, 'y');
        )sql");
        db_.setParams(temp_.params());
    }

    testing::TempDatabase temp_;
    Database db_{"Data_Base"};
};

TEST_F(QueryTest, FieldsCarryTheDeclaredTypes) {
    Query q("Data_Base");
    q.setSql("select id, cliente, valor, emissao from APP.pedido order by id");
    q.open();
    ASSERT_EQ(q.fieldCount(), 4u);
    EXPECT_EQ(q.fieldByName("ID").dataType(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName("Cliente").dataType(), FieldType::String);
    EXPECT_EQ(q.fieldByName("valor").dataType(), FieldType::Float);
    EXPECT_EQ(q.fieldByName("EMISSAO").dataType(), FieldType::DateTime);
    q.next();
    EXPECT_EQ(q.fieldByName("emissao").asDateTime(),
              DateTime::fromCivil({2026, 2, 3, 10, 20, 30, 0}));
    EXPECT_EQ(q.fieldByName("valor").asFloat(), 1234567.891);
    EXPECT_THROW(q.fieldByName("nothing"), DatabaseError);
}

TEST_F(QueryTest, ExpressionColumnsAreTypedByTheirValues) {
    Query q("Data_Base");
    q.setSql(
        "select count(*) n, max(emissao) last_day, 'abc' txt, null empty_col, 1 || '' digits "
        "from APP.pedido");
    q.open();
    EXPECT_EQ(q.fieldByName("n").dataType(), FieldType::Float);
    EXPECT_EQ(q.fieldByName("last_day").dataType(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("txt").dataType(), FieldType::String);
    EXPECT_EQ(q.fieldByName("empty_col").dataType(), FieldType::String);
    EXPECT_EQ(q.fieldByName("digits").dataType(), FieldType::String);
    EXPECT_EQ(q.fieldByName("n").asInteger(), 3);
}

TEST_F(QueryTest, BindsEveryTypeByNameOnceForEveryOccurrence) {
    Query q("Data_Base");
    q.setSql(
        "select typeof(:f) tf, typeof(:i) ti, typeof(:s) ts, :d dd, typeof(:n) tn, "
        ":F + :f twice");
    q.paramByName("F").setAsFloat(1.25);
    q.paramByName("i").setAsInteger(7);
    q.paramByName("s").setAsString("O'Hara; --");
    q.paramByName("d").setAsDateTime(DateTime::fromDate(2026, 12, 15));
    q.paramByName("n").setAsFloat(0);
    q.paramByName("n").setNull();
    ASSERT_EQ(q.params().size(), 5u);
    q.open();
    EXPECT_EQ(q.fieldByName("tf").asString(), "real");
    EXPECT_EQ(q.fieldByName("ti").asString(), "integer");
    EXPECT_EQ(q.fieldByName("ts").asString(), "text");
    EXPECT_EQ(q.fieldByName("dd").asDateTime(), DateTime::fromDate(2026, 12, 15));
    EXPECT_EQ(q.fieldByName("tn").asString(), "null");
    EXPECT_EQ(q.fieldByName("twice").asFloat(), 2.5);
}

TEST_F(QueryTest, UserTextInAParameterNeverChangesTheStatement) {
    Query q("Data_Base");
    q.setSql("select count(*) from APP.pedido where cliente = :c");
    for (const std::string& text :
         {std::string("x' or '1'='1"), std::string("x'; delete from APP.pedido; --"),
          std::string("\\"), std::string("a\0b", 3)}) {
        q.close();
        q.paramByName("c").setAsString(text);
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), 0) << text;
    }
    Query all("Data_Base");
    all.setSql("select count(*) from APP.pedido");
    all.open();
    EXPECT_EQ(all.field(0).asInteger(), 3);
}

TEST_F(QueryTest, ChangingTheTextKeepsValuesOfNamesThatRemain) {
    Query q("Data_Base");
    q.setSql("select :a + :b");
    q.paramByName("a").setAsInteger(1);
    q.paramByName("b").setAsInteger(2);
    q.setSql("select :A * 10");
    ASSERT_EQ(q.params().size(), 1u);
    EXPECT_EQ(q.params()[0].name(), "A");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 10);
    q.sql().add("+ :c");
    EXPECT_FALSE(q.active());
}

TEST_F(QueryTest, ErrorsNameWhatIsWrongAndLeaveTheQueryClosed) {
    struct Case {
        const char* sql;
        std::function<void(Query&)> setUp;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"select :x", [](Query&) {}, "No value for parameter 'x'"},
        {"select * from APP.missing", [](Query&) {}, "no such table"},
        {"select 1; select 2", [](Query&) {}, "Only one statement"},
        {"delete from APP.pedido where id = 0", [](Query&) {}, "no result set"},
        {"select 1", [](Query& q) { q.setDatabaseName("Elsewhere"); },
         "Database 'Elsewhere' not found"},
        {"select 1", [](Query& q) { q.beforeOpen = [](Query&) { throw core::SilentAbort(); }; },
         nullptr},
    };
    for (const auto& c : cases) {
        Query q("Data_Base");
        q.setSql(c.sql);
        c.setUp(q);
        try {
            q.open();
            ADD_FAILURE() << c.sql;
        } catch (const DatabaseError& e) {
            ASSERT_NE(c.message, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const core::SilentAbort&) {
            EXPECT_EQ(c.message, nullptr);
        }
        EXPECT_FALSE(q.active()) << c.sql;
        EXPECT_EQ(q.fieldCount(), 0u) << c.sql;
    }
    Query q("Data_Base");
    q.setSql("select 1");
    try {
        q.paramByName("nope");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'nope' not found");
    }
}

TEST_F(QueryTest, NavigatesAndReturnsToBookmarks) {
    Query q("Data_Base");
    q.setSql("select id from APP.pedido order by id");
    int scrolls = 0;
    q.afterScroll = [&](Query&) { ++scrolls; };
    q.open();
    EXPECT_EQ(q.recordCount(), 3u);
    EXPECT_TRUE(q.bof());
    std::vector<std::int64_t> seen;
    for (q.first(); !q.eof(); q.next()) {
        seen.push_back(q.field(0).asInteger());
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(q.recNo(), 3u);
    q.first();
    q.next();
    const Query::Bookmark mark = q.bookmark();
    q.last();
    EXPECT_EQ(q.field(0).asInteger(), 3);
    q.gotoBookmark(mark);
    EXPECT_EQ(q.field(0).asInteger(), 2);
    q.prior();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_GT(scrolls, 4);
    EXPECT_THROW(q.moveTo(3), DatabaseError);
}

TEST_F(QueryTest, AnEmptyResultIsAtBothEnds) {
    Query q("Data_Base");
    q.setSql("select id, valor from APP.pedido where id < 0");
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 0u);
    EXPECT_TRUE(q.fieldByName("valor").isNull());
    EXPECT_EQ(q.fieldByName("valor").asFloat(), 0);
}

TEST_F(QueryTest, NullAndConversionRules) {
    Query q("Data_Base");
    q.setSql("select valor, emissao, cliente from APP.pedido where id = 3");
    q.open();
    EXPECT_TRUE(q.fieldByName("valor").isNull());
    EXPECT_EQ(q.fieldByName("valor").asString(), "");
    EXPECT_EQ(q.fieldByName("valor").asInteger(), 0);
    EXPECT_EQ(q.fieldByName("emissao").asDateTime().days(), 0);
    EXPECT_THROW(q.fieldByName("cliente").asFloat(), core::ConversionError);
}

TEST_F(QueryTest, DisplayTextFollowsTheDisplayFormat) {
    Query q("Data_Base");
    q.setSql("select valor, emissao, id from APP.pedido where id = 2");
    q.open();
    Field& valor = q.fieldByName("valor");
    EXPECT_EQ(valor.displayText(), "1234567,891");
    valor.setDisplayFormat(",0.00");
    EXPECT_EQ(valor.displayText(), "1.234.567,89");
    Field& emissao = q.fieldByName("emissao");
    EXPECT_EQ(emissao.displayText(), "03/02/2026 10:20:30");
    emissao.setDisplayFormat("dd/mm/yyyy");
    EXPECT_EQ(emissao.displayText(), "03/02/2026");
    EXPECT_EQ(q.fieldByName("id").displayText(), "2");
}

TEST_F(QueryTest, EditCacheChangesRowsLocallyAndNeverTheDatabase) {
    Query q("Data_Base");
    q.setSql("select id, obs from APP.pedido order by id");
    q.open();
    EXPECT_THROW(q.fieldByName("obs").setValue("no"), DatabaseError);
    q.edit();
    q.fieldByName("obs").setValue("ticked");
    EXPECT_EQ(q.fieldByName("obs").asString(), "ticked");
    q.post();
    q.next();
    q.edit();
    q.fieldByName("obs").setValue("dropped");
    q.cancel();
    EXPECT_EQ(q.fieldByName("obs").asString(), "x");
    q.first();
    EXPECT_EQ(q.fieldByName("obs").asString(), "ticked");

    Query check("Data_Base");
    check.setSql("select count(*) from APP.pedido where obs = 'ticked'");
    check.open();
    EXPECT_EQ(check.field(0).asInteger(), 0);
}

TEST_F(QueryTest, ExecSqlReportsTheRowsChanged) {
    Query q("Data_Base");
    q.setSql("update APP.pedido set obs = :o where id >= :id");
    q.paramByName("o").setAsString("z");
    q.paramByName("id").setAsInteger(2);
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 2);
    EXPECT_NO_THROW(q.prepare());
    q.setSql("update APP.nothing set a = 1");
    EXPECT_THROW(q.prepare(), DatabaseError);
}

TEST_F(QueryTest, OpenRunsItsEventsInOrder) {
    Query q("Data_Base");
    q.setSql("select id from APP.pedido where id = :id");
    std::vector<std::string> events;
    q.beforeOpen = [&](Query& self) {
        events.push_back("before");
        self.paramByName("id").setAsInteger(2);
    };
    q.afterOpen = [&](Query& self) { events.push_back("after " + self.field(0).asString()); };
    q.open();
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after 2"}));
}

}  // namespace
}  // namespace db

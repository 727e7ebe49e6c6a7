// The PostgreSQL driver against the test run's private server: logins, handles shared between
// components, named parameters, typed results, the server's errors and a connection that
// breaks.
#include "platform/db/postgres_driver.h"

#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/db/read_snapshot.h"
#include "tests/postgres/private_server.h"

namespace db {
namespace {

constexpr const char* kPassword = "Pw-7f3a9c1e-secret";

class PostgresDriverTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        database_ = new pg_test::ScratchDatabase("driver");
        role_ = pg_test::loginRole("driver", kPassword);
        auto admin = pg_test::adminConnection(database_->name());
        admin->runScript(
            "CREATE TABLE items (id integer PRIMARY KEY, price numeric, name text, "
            "added timestamp(0), big bigint, ok boolean);"
            "INSERT INTO items VALUES (1, 12.50, 'açúcar', '2026-11-03 10:20:30', "
            "9007199254740993, true), (2, 0.1, '', NULL, NULL, false);"
            "GRANT ALL ON items TO \"" +
            role_ + "\";");
    }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }

    ParamList params(const std::string& password = kPassword) const {
        return ParamList({"SERVER NAME=" + pg_test::tcpUri(database_->name()), "USER NAME=" + role_,
                          "PASSWORD=" + password});
    }

    // The message of what `action` raises.
    static std::string failure(const std::function<void()>& action) {
        try {
            action();
        } catch (const DatabaseError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error";
        return "";
    }

    static pg_test::ScratchDatabase* database_;
    static std::string role_;
    Database host_{"PgHost"};
};

pg_test::ScratchDatabase* PostgresDriverTest::database_ = nullptr;
std::string PostgresDriverTest::role_;

TEST_F(PostgresDriverTest, AHandleOpenedByTheHostServesTheLibrarysComponent) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    host_.open();
    Database lib("Data_Base");
    int connects = 0;
    lib.afterConnect = [&](Database&) { ++connects; };
    lib.setHandle(host_.handle());
    Query q("data_base");
    q.setSql("select count(*) from items");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(Engine::instance().defaultSession().connection(host_.handle()).userName(), role_);
}

TEST_F(PostgresDriverTest, ResultsCarryTheServersTypesAndExactValues) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    Query q("PgHost");
    q.setSql("select id, price, name, added, big, ok, price * 3 tripled from items order by id");
    q.open();
    EXPECT_EQ(q.fieldByName("id").dataType(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName("price").dataType(), FieldType::Float);
    EXPECT_EQ(q.fieldByName("name").dataType(), FieldType::String);
    EXPECT_EQ(q.fieldByName("added").dataType(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("big").asInteger(), 9007199254740993);
    EXPECT_EQ(q.fieldByName("ok").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("price").asFloat(), 12.5);
    EXPECT_EQ(q.fieldByName("name").asString(), "açúcar");
    EXPECT_EQ(q.fieldByName("added").asDateTime().toSortable(), "2026-11-03 10:20:30");
    q.next();
    // 0.1 * 3 is exactly 0.3 on the server: the value read is the double nearest 0.3.
    EXPECT_EQ(q.fieldByName("tripled").asFloat(), 0.3);
    EXPECT_TRUE(q.fieldByName("added").isNull());
    EXPECT_FALSE(q.fieldByName("name").isNull()) << "the plain dialect keeps empty text";
    EXPECT_EQ(q.fieldByName("ok").asInteger(), 0);
}

TEST_F(PostgresDriverTest, NamedParametersBindByNameOnceForEveryOccurrence) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    Query q("PgHost");
    q.setSql(
        "select id, :Factor * price scaled, ':text' literal, price::text cast_kept from items "
        "where id = :ID or id = :id + :factor - 3 order by id");
    ASSERT_EQ(q.params().size(), 2u);
    q.paramByName("factor").setAsFloat(2);
    q.paramByName("id").setAsInteger(1);
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_EQ(q.fieldByName("scaled").asFloat(), 25);
    EXPECT_EQ(q.fieldByName("literal").asString(), ":text");
    EXPECT_EQ(q.fieldByName("cast_kept").asString(), "12.50");

    q.close();
    q.paramByName("id").setAsInteger(2);
    q.paramByName("factor").setAsFloat(0.25);
    q.open();
    EXPECT_EQ(q.recordCount(), 1u);
    EXPECT_EQ(q.fieldByName("scaled").asFloat(), 0.025);
}

TEST_F(PostgresDriverTest, TextParametersTakeTheTypeTheStatementGivesThem) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    Query q("PgHost");
    q.setSql("select name from items where id = :key and added < :until");
    q.paramByName("key").setAsString("1");
    q.paramByName("until").setAsDateTime(*core::DateTime::parseSortable("2026-11-04"));
    q.open();
    EXPECT_EQ(q.fieldByName("name").asString(), "açúcar");
    q.close();
    q.paramByName("key").setAsString("O'Hara; drop table items");
    EXPECT_NE(failure([&] { q.open(); }).find("invalid input syntax"), std::string::npos);
    EXPECT_FALSE(q.active());
}

TEST_F(PostgresDriverTest, CommandsReportTheRowsTheyChanged) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    Query q("PgHost");
    q.setSql("update items set name = name where id >= :low");
    q.paramByName("low").setAsInteger(1);
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 2);
}

TEST_F(PostgresDriverTest, TheServersRefusalIsTheErrorsText) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    Query q("PgHost");
    q.setSql("select * from no_such_table");
    EXPECT_EQ(failure([&] { q.open(); }), "relation \"no_such_table\" does not exist");
    q.setSql("select :missing from items");
    EXPECT_EQ(failure([&] { q.open(); }), "No value for parameter 'missing'");
    q.setSql("selec 1");
    EXPECT_NE(failure([&] { q.prepare(); }).find("syntax error"), std::string::npos);
}

struct LoginCase {
    const char* name;
    std::function<ParamList(const std::string& database, const std::string& role)> params;
    const char* expected;
};

TEST_F(PostgresDriverTest, AFailedLoginNamesTheServerAndNeverThePassword) {
    const std::vector<LoginCase> cases = {
        {"wrong password",
         [](const std::string& db, const std::string& role) {
             return ParamList({"SERVER NAME=" + pg_test::tcpUri(db), "USER NAME=" + role,
                               std::string("PASSWORD=") + kPassword + "x"});
         },
         "password authentication failed"},
        {"server down",
         [](const std::string& db, const std::string& role) {
             // Port 1 on the loopback interface: nothing listens there.
             return ParamList({"SERVER NAME=postgresql://127.0.0.1:1/" + db, "USER NAME=" + role,
                               std::string("PASSWORD=") + kPassword});
         },
         "127.0.0.1:1/"},
        {"password inside the URI",
         [](const std::string& db, const std::string& role) {
             return ParamList({"SERVER NAME=postgresql://" + role + ":" + kPassword +
                               "x@127.0.0.1:" + pg_test::privateServer().port + "/" + db});
         },
         "password authentication failed"},
        {"no such database",
         [](const std::string&, const std::string& role) {
             return ParamList({"SERVER NAME=" + pg_test::tcpUri("nowhere"), "USER NAME=" + role,
                               std::string("PASSWORD=") + kPassword});
         },
         "nowhere"},
    };
    for (const LoginCase& c : cases) {
        Database d("PgLogin");
        d.setDriverName("POSTGRESQL");
        d.setParams(c.params(database_->name(), role_));
        const std::string message = failure([&] { d.open(); });
        EXPECT_NE(message.find("Cannot connect to the database server 127.0.0.1:"),
                  std::string::npos)
            << c.name << ": " << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(message.find("Pw-7f3a9c1e"), std::string::npos) << c.name << ": " << message;
        EXPECT_FALSE(d.connected());
    }
}

// Server names libpq cannot read, each with the password in it; libpq's own message quotes the
// part it could not read, or the whole URI.
TEST_F(PostgresDriverTest, AServerNameLibpqCannotReadIsRefusedWithoutShowingThePassword) {
    const std::string secret = "Pw-7f3a9c1e";
    const std::string db = "/" + database_->name();
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"postgresql://DEMO:Pw-7f%ZZ3a9c1e@127.0.0.1:1" + db, "invalid percent-encoded token"},
        {"postgresql://DEMO:" + secret + "\"%ZZ@127.0.0.1:1" + db, "invalid percent-encoded token"},
        {"postgresql://DEMO:" + secret + "%00@127.0.0.1:1" + db, "forbidden value %00"},
        {"postgresql://DEMO:" + secret + "@[::1" + db, "end of string reached"},
        {"postgresql://DEMO@127.0.0.1:1" + db + "?password=" + secret + "=x",
         "extra key/value separator"},
        {"postgresql://DEMO@127.0.0.1:1" + db + "?password" + secret, "missing key/value"},
    };
    for (const auto& [uri, reason] : cases) {
        Database d("PgBadUri");
        d.setDriverName("POSTGRESQL");
        d.setParams(ParamList({"SERVER NAME=" + uri, "USER NAME=" + role_}));
        const std::string message = failure([&] { d.open(); });
        EXPECT_NE(message.find(std::string("not a valid PostgreSQL URI: ") + reason),
                  std::string::npos)
            << uri << ": " << message;
        EXPECT_EQ(message.find("7f3a9c1e"), std::string::npos) << uri << ": " << message;
        EXPECT_EQ(message.find("3a9c1e"), std::string::npos) << uri << ": " << message;
    }
}

// How many statements the server keeps prepared for the connection, by a text they contain.
int preparedOnServer(const std::string& database, const std::string& containing) {
    Query q(database);
    q.setSql("select count(*) from pg_prepared_statements where strpos(statement, :text) > 0");
    q.paramByName("text").setAsString(containing);
    q.open();
    return static_cast<int>(q.field(0).asInteger());
}

TEST_F(PostgresDriverTest, AQueryRunAgainIsPreparedOnceAndFollowsItsTableWhenItChanges) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    auto admin = pg_test::adminConnection(database_->name());
    const auto reshape = [&](const std::string& columns, const std::string& row) {
        admin->runScript("DROP TABLE IF EXISTS shapes; CREATE TABLE shapes (" + columns +
                         "); INSERT INTO shapes VALUES (" + row + "); GRANT ALL ON shapes TO \"" +
                         role_ + "\";");
    };
    reshape("a integer", "1");
    Query q("PgHost");
    q.setSql("select * from shapes where a >= :low");
    for (int low : {0, 1, 2}) {
        q.paramByName("low").setAsInteger(low);
        q.open();
        EXPECT_EQ(q.recordCount(), low <= 1 ? 1u : 0u) << low;
        q.close();
    }
    EXPECT_EQ(preparedOnServer("PgHost", "from shapes"), 1);

    reshape("a integer, b text", "1, 'two columns'");
    q.paramByName("low").setAsInteger(0);
    q.open();
    ASSERT_EQ(q.fieldCount(), 2u);
    EXPECT_EQ(q.fieldByName("b").asString(), "two columns");
    q.close();

    // Inside a transaction the refused run cannot be repeated; it fails once, and the next run
    // prepares the statement afresh.
    reshape("a integer, b text, c text", "1, 'b', 'three columns'");
    {
        const ReadSnapshot snapshot(host_);
        EXPECT_NE(failure([&] { q.open(); }), "");
    }
    q.open();
    EXPECT_EQ(q.fieldByName("c").asString(), "three columns");
}

TEST_F(PostgresDriverTest, EverNewQueryTextsDoNotPileUpOnTheServer) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    Query q("PgHost");
    for (int n = 0; n < 450; ++n) {
        q.setSql("select " + std::to_string(n) + " as n from items where id = :id");
        q.paramByName("id").setAsInteger(1);
        q.open();
        ASSERT_EQ(q.fieldByName("n").asInteger(), n);
        q.close();
    }
    EXPECT_LE(preparedOnServer("PgHost", "as n from items"), 200);
    EXPECT_GE(preparedOnServer("PgHost", "as n from items"), 1);
}

TEST_F(PostgresDriverTest, ALostConnectionFailsOneStatementAndTheNextReconnects) {
    host_.setDriverName("POSTGRESQL");
    host_.setParams(params());
    Query q("PgHost");
    q.setSql("select pg_backend_pid() pid");
    q.open();
    const std::string pid = q.fieldByName("pid").asString();
    q.close();
    pg_test::adminConnection()->run("select pg_terminate_backend(" + pid + ")");

    const std::string message = failure([&] { q.open(); });
    EXPECT_NE(message.find("The connection to the database server 127.0.0.1:"), std::string::npos)
        << message;
    EXPECT_NE(message.find("was lost"), std::string::npos) << message;
    EXPECT_FALSE(q.active());
    q.open();
    EXPECT_NE(q.fieldByName("pid").asString(), pid);
}

}  // namespace
}  // namespace db

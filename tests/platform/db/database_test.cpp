/*
 * Tests of the Database component against a temporary folder whose schema APP holds a table t of
 * two rows, so a count of 2 means the table is untouched and 3 means one insert landed. The first
 * fixture covers finding components by name in the default session, adopting another component's
 * handle versus connecting itself, afterConnect, refusing parameter changes while connected, and
 * handle ownership across sessions. A table of bad folders checks that open fails with a message
 * naming the cause and leaves the component disconnected. The second fixture puts the folder in
 * WAL mode and opens separate components on it to test read snapshots and the statement time
 * limit.
 */
#include "platform/db/database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/db/read_snapshot.h"
#include "tests/platform/db/temp_database.h"

namespace db {
namespace {

using testing::TempDatabase;

// host_ is a second component, named HostDb, that tests open with openHost when they need a live
// handle to adopt.
class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        temp_.addSchema("APP", "CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2);");
    }

    // A connection opened the way a host opens its own, through a component of its own.
    void openHost() {
        // host_ opens its own connection, so host_ owns it; components that later take its handle
        // through setHandle only adopt it.
        host_.setParams(temp_.params());
        host_.open();
    }

    TempDatabase temp_;
    Database host_{"HostDb"};
};

// Lookup ignores case, so "data_base" finds the component named "Data_Base"; for the same reason a
// second component named "DATA_BASE" clashes and is refused at construction.
TEST_F(DatabaseTest, FindsComponentsByNameWithoutRegardToCase) {
    Database lib("Data_Base");
    EXPECT_EQ(&Engine::instance().defaultSession().database("data_base"), &lib);
    EXPECT_THROW(Database("DATA_BASE"), DatabaseError);
    try {
        Engine::instance().defaultSession().database("nothing");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Database 'nothing' not found");
    }
}

// setHandle makes lib connected on host_'s connection, and a query through lib reads host_'s
// table, yet afterConnect is never called.
TEST_F(DatabaseTest, AdoptingAHandleIsNotAConnect) {
    openHost();
    Database lib("Data_Base");
    int connects = 0;
    lib.afterConnect = [&](Database&) { ++connects; };
    lib.setHandle(host_.handle());
    EXPECT_TRUE(lib.connected());

    Query q("data_base");
    q.setSql("select count(*) from APP.t");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    // connects stays 0 because afterConnect runs only when the component makes its own connection.
    EXPECT_EQ(connects, 0);
}

// Opening a query on a component that has parameters but no connection connects it; the second
// query finds it connected, so afterConnect runs just once.
TEST_F(DatabaseTest, ConnectsByItselfOnceAndRunsAfterConnect) {
    Database lib("Data_Base");
    lib.setParams(temp_.params());
    std::vector<std::string> seen;
    lib.afterConnect = [&](Database& d) { seen.push_back(d.name()); };

    Query a("Data_Base");
    a.setSql("select n from APP.t");
    a.open();
    Query b("Data_Base");
    b.setSql("select n from APP.t");
    b.open();
    EXPECT_EQ(seen, std::vector<std::string>{"Data_Base"});
}

// The exception thrown in afterConnect comes out of q.open and leaves the query inactive, but the
// connection already made stays open.
TEST_F(DatabaseTest, AfterConnectFailureReachesTheOpenerAndLeavesTheConnectionOpen) {
    Database lib("Data_Base");
    lib.setParams(temp_.params());
    lib.afterConnect = [](Database&) { throw DatabaseError("role refused"); };
    Query q("Data_Base");
    q.setSql("select n from APP.t");
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(q.active());
    EXPECT_TRUE(lib.connected());
}

TEST_F(DatabaseTest, RefusesParameterChangesWhileConnected) {
    openHost();
    Database lib("Data_Base");
    lib.setHandle(host_.handle());
    try {
        // lib is connected on an adopted handle, so setParams throws with the exact message
        // checked below.
        lib.setParams(ParamList({"LANGUAGE=1"}));
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation on an open database");
    }
    // A null handle disconnects lib, which is why the same setParams now succeeds.
    lib.setHandle(nullptr);
    EXPECT_NO_THROW(lib.setParams(ParamList({"LANGUAGE=1"})));
    // The key is looked up as "language" though it was given as "LANGUAGE", so parameter names
    // match without regard to case.
    EXPECT_EQ(lib.params().value("language"), "1");
}

// Closing a component that adopted a handle ends its own queries and its connected state, while
// host_ still owns a working connection.
TEST_F(DatabaseTest, DroppingAnAdoptedHandleKeepsTheHostConnectionOpen) {
    openHost();
    {
        Database lib("Data_Base");
        lib.setHandle(host_.handle());
        Query q("Data_Base");
        q.setSql("select n from APP.t");
        q.open();
        lib.close();
        EXPECT_FALSE(q.active());
        EXPECT_FALSE(lib.connected());
    }
    // lib is gone by now, and a query through HostDb still counts the two rows.
    Query q("HostDb");
    q.setSql("select count(*) from APP.t");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);
}

// A handle opened by another session is refused with the exact message, and lib stays
// disconnected.
TEST_F(DatabaseTest, RefusesAHandleOfAnotherSession) {
    Session& other = Engine::instance().createSession();
    const Handle foreign = other.openConnection("SQLITE", temp_.params());
    Database lib("Data_Base");
    try {
        lib.setHandle(foreign);
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Database handle owned by a different session");
    }
    EXPECT_FALSE(lib.connected());
    // The other session is destroyed before the second check, so it does not outlive this test.
    Engine::instance().destroySession(other);

    int unknown = 0;
    // The address of a local int is a value that no session knows as a handle, and it is refused
    // too.
    EXPECT_THROW(lib.setHandle(&unknown), DatabaseError);
}

TEST_F(DatabaseTest, ClosingItsOwnConnectionInvalidatesTheHandle) {
    openHost();
    const Handle handle = host_.handle();
    host_.close();
    // After close, the default session no longer owns the old handle value, so nothing can adopt
    // it later.
    EXPECT_FALSE(Engine::instance().defaultSession().owns(handle));
}

// params builds each case's parameters from a TempDatabase; message is a substring that the error
// text must contain.
struct BadFolderCase {
    const char* what;
    std::function<ParamList(const TempDatabase&)> params;
    const char* message;
};

TEST(DatabaseOpenTest, BadFoldersFailWithAMessageThatNamesTheCause) {
    TempDatabase empty;
    TempDatabase corrupt;
    // The folder gets a file named BROKEN.db whose bytes are plain text rather than a database.
    std::ofstream(corrupt.folder() / "BROKEN.db") << "this is not a database file at all......";
    const std::vector<BadFolderCase> cases = {
        {"no folder given", [](const TempDatabase&) { return ParamList({"USER NAME=x"}); },
         "SERVER NAME"},
        {"missing folder",
         [](const TempDatabase& t) {
             // "nope" is a path inside the empty folder that was never created.
             return ParamList({"SERVER NAME=" + (t.folder() / "nope").string()});
         },
         "does not exist"},
        {"no schema files", [](const TempDatabase& t) { return t.params(); }, "no schema files"},
    };
    for (const auto& c : cases) {
        Database d("Probe");
        // Every case is built from the empty folder, which has no addSchema call, so the third
        // case points at an existing folder with no schema files.
        d.setParams(c.params(empty));
        try {
            d.open();
            ADD_FAILURE() << c.what;
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(d.connected()) << c.what;
    }
    // The corrupt folder gets its own check, which requires only a DatabaseError and the component
    // left disconnected.
    Database d("Probe");
    d.setParams(corrupt.params());
    EXPECT_THROW(d.open(), DatabaseError);
    EXPECT_FALSE(d.connected());
}

// ---- reading while another connection writes, and the statement time limit ----------------

class FolderWritersTest : public ::testing::Test {
  protected:
    FolderWritersTest() {
        // WAL is SQLite's write-ahead journal, under which one connection can keep reading while
        // another writes; the snapshot tests rely on it.
        temp_.addSchema("APP",
                        "PRAGMA journal_mode = WAL; CREATE TABLE t (n INTEGER); "
                        "INSERT INTO t VALUES (1), (2);");
    }

    // A component of its own on the folder, with extra connection parameters.
    std::unique_ptr<Database> component(const std::string& name,
                                        const std::vector<std::string>& extra = {}) {
        // Each extra line is added to the folder's parameters before open, so a component can
        // carry settings such as a time limit.
        ParamList params = temp_.params();
        for (const std::string& line : extra)
            params.add(line);
        auto database = std::make_unique<Database>(name);
        database->setParams(params);
        database->open();
        return database;
    }

    // count and insert reach a component only through its name, the same way application queries
    // do.
    static std::int64_t count(const std::string& database) {
        Query q(database);
        q.setSql("select count(*) from APP.t");
        q.open();
        return q.field(0).asInteger();
    }

    static void insert(const std::string& database) {
        Query q(database);
        q.setSql("insert into APP.t values (3)");
        q.execSql();
    }

    TempDatabase temp_;
};

TEST_F(FolderWritersTest, ASnapshotKeepsWhatItFirstSawWhileAnotherConnectionWrites) {
    auto reader = component("Reader");
    auto writer = component("Writer");
    {
        // The snapshot on reader pins what reader sees: its count stays 2 after writer's insert,
        // though writer already counts 3.
        ReadSnapshot snapshot(*reader);
        EXPECT_EQ(count("Reader"), 2);
        insert("Writer");
        EXPECT_EQ(count("Writer"), 3);
        EXPECT_EQ(count("Reader"), 2);
    }
    // Once the snapshot is gone, reader sees writer's row.
    EXPECT_EQ(count("Reader"), 3);
}

// The owner opens its own transaction with BEGIN; a snapshot created and destroyed inside it must
// neither commit nor end that transaction.
TEST_F(FolderWritersTest, ASnapshotInsideTheOwnersTransactionLeavesItOpen) {
    auto owner = component("Owner");
    Query begin("Owner");
    begin.setSql("BEGIN");
    begin.execSql();
    insert("Owner");
    { ReadSnapshot snapshot(*owner); }
    // Still the owner's to end: a rollback takes its insert back.
    Query rollback("Owner");
    rollback.setSql("ROLLBACK");
    rollback.execSql();
    // 2 means the rollback undid the insert, so the transaction was still open after the snapshot.
    EXPECT_EQ(count("Owner"), 2);
}

TEST_F(FolderWritersTest, AStatementPastTheTimeLimitIsCancelledAndTheConnectionGoesOn) {
    // The limit is 0.2 seconds, much less than the query below needs.
    auto limited = component("Limited", {"STATEMENT TIME LIMIT=0.2"});
    Query slow("Limited");
    // Counts to a billion: minutes without a limit.
    slow.setSql(
        "with recursive c(i) as (select 1 union all select i + 1 from c where i < 1000000000) "
        "select count(*) from c");
    const auto started = std::chrono::steady_clock::now();
    try {
        slow.open();
        ADD_FAILURE() << "the statement ran to its end";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("statement timeout"), std::string::npos) << e.what();
    }
    // The 20-second bound only catches a query that ran to completion; the cancel itself is
    // expected after about 0.2 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_FALSE(slow.active());
    // The same component still runs a count afterwards, so a cancel leaves the connection usable.
    EXPECT_EQ(count("Limited"), 2);
}

TEST_F(FolderWritersTest, ATimeLimitThatIsNoNumberOfSecondsIsRefusedAtConnect) {
    // Refused values include text, a negative number, a unit suffix and exponent notation; each
    // must fail at open with a message naming the parameter.
    for (const char* value : {"abc", "-1", "2s", "1e9"}) {
        Database d("Probe");
        d.setParams(ParamList({"SERVER NAME=" + temp_.folder().string(),
                               std::string("STATEMENT TIME LIMIT=") + value}));
        try {
            d.open();
            ADD_FAILURE() << value;
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("STATEMENT TIME LIMIT"), std::string::npos)
                << e.what();
        }
    }
    // Empty, zero and a decimal fraction are accepted; component opens the connection, so a count
    // of 2 shows it works.
    for (const char* value : {"", "0", "1.5"}) {
        auto d = component("Probe", {std::string("STATEMENT TIME LIMIT=") + value});
        EXPECT_EQ(count("Probe"), 2) << value;
    }
}

}  // namespace
}  // namespace db

// A login that changes for itself how the server reads text literals (ALTER ROLE ... SET, which
// any login may run for itself, or a DBA's ALTER DATABASE ... SET) cannot turn a search word into
// SQL: the library's session reads literals as Oracle does whatever the role was given.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/engine.h"
#include "platform/db/oracle/oracle_postgres_dialect.h"
#include "platform/db/postgres/pg_connection.h"
#include "platform/db/postgres_driver.h"
#include "platform/db/query.h"
#include "search/sql_literal.h"
#include "tests/differential/engine_pair.h"
#include "tests/postgres/private_server.h"
#include "tests/search/client_name_search.h"

namespace differential {
namespace {

// A setting the login DEMO is given on the demo's database, as it could give it itself; taken
// back with the object, as the server's logins outlive the test.
class DemoLoginSetting {
  public:
    DemoLoginSetting(const std::string& name, const std::string& value) : name_(name) {
        admin()->run("ALTER ROLE \"DEMO\" IN DATABASE \"" + database() + "\" SET " + name_ + " = " +
                     value);
    }
    ~DemoLoginSetting() {
        admin()->run("ALTER ROLE \"DEMO\" IN DATABASE \"" + database() + "\" RESET " + name_);
    }
    DemoLoginSetting(const DemoLoginSetting&) = delete;
    DemoLoginSetting& operator=(const DemoLoginSetting&) = delete;

  private:
    static std::string database() { return DemoPair::instance().serverDatabase(); }
    static std::unique_ptr<db::postgres::PgConnection> admin() {
        return pg_test::adminConnection(database());
    }
    std::string name_;
};

// The server dialect without the session's own settings for how literals read, so that the
// login's settings rule: what remains between a search word and SQL is how the statements spell
// their literals. It notes what the server said of each new session.
class DialectWithoutPinnedLiterals : public db::OraclePostgresDialect {
  public:
    std::string sessionOptions() const override {
        std::string options = OraclePostgresDialect::sessionOptions();
        for (const std::string pin :
             {" -c standard_conforming_strings=on", " -c backslash_quote=off"}) {
            const size_t at = options.find(pin);
            if (at != std::string::npos)
                options.erase(at, pin.size());
        }
        return options;
    }
    void prepareConnection(db::postgres::PgConnection& connection) override {
        OraclePostgresDialect::prepareConnection(connection);
        sessionSettings =
            std::string(connection.run("SHOW standard_conforming_strings").text(0, 0)) + " " +
            std::string(connection.run("SHOW backslash_quote").text(0, 0));
    }
    std::string sessionSettings;  // "standard_conforming_strings backslash_quote"
};

// A library session on the server demo as DEMO through that dialect.
class UnpinnedSession {
  public:
    UnpinnedSession() {
        db::Engine::instance().registerDriver(kDriver,
                                              std::make_shared<db::PostgresDriver>(dialect_));
        session_ = std::make_unique<LibrarySession>(Engine::Server, "DEMO", kDriver);
    }
    // What the server said of the session's settings when it connected.
    const std::string& settings() const { return dialect_->sessionSettings; }

  private:
    static constexpr const char* kDriver = "ORACLE WITHOUT PINNED LITERALS";
    std::shared_ptr<DialectWithoutPinnedLiterals> dialect_ =
        std::make_shared<DialectWithoutPinnedLiterals>();
    std::unique_ptr<LibrarySession> session_;
};

// The attacker's word in the client search with each operator of the search panel: the word
// matches no client and no row of its own comes back.
void expectNoInjectedRow(const std::vector<const char*>& operadores) {
    const std::string word = "\\' UNION SELECT 424242, current_user::text --";
    for (const char* operador : operadores) {
        SCOPED_TRACE(operador);
        db::Query search("Data_Base");
        search.setSql(search_test::clientSearch("Razão Social", word, search::CaseMode::Maiusculas,
                                                operador, "Razão Social"));
        ASSERT_NO_THROW(search.open());
        const std::vector<std::string> rows = rowsOf(search);
        EXPECT_EQ(rows.size(), 1u) << "no client is named so; rows: " << rows.back();
        for (const std::string& row : rows)
            EXPECT_EQ(row.find("424242"), std::string::npos) << row;
    }
}

TEST(LiteralReading, ASearchWordWithABackslashStaysAWordWhateverTheLoginSetForItself) {
    const DemoLoginSetting standardStrings("standard_conforming_strings", "off");
    // The setting is in force for any other session of the login: the attack is real.
    db::postgres::PgConnection plain(
        {DemoPair::instance().setting(Engine::Server, "SERVER NAME"), "DEMO", "", ""}, "");
    EXPECT_EQ(plain.run("SHOW standard_conforming_strings").text(0, 0), "off");

    LibrarySession session(Engine::Server, "DEMO");
    expectNoInjectedRow({"Contendo", "Iniciado"});
}

TEST(LiteralReading, ASearchWordStaysAWordByTheLiteralsAloneWhenTheSessionPinsNothing) {
    const DemoLoginSetting standardStrings("standard_conforming_strings", "off");
    const DemoLoginSetting backslashQuote("backslash_quote", "on");
    const UnpinnedSession session;
    ASSERT_EQ(session.settings(), "off on") << "the login's settings rule the session";
    expectNoInjectedRow({"Contendo", "Iniciado", "Finalizado", "="});
}

// Texts where a backslash could escape a quote or a letter, each selected back as a literal.
TEST(LiteralReading, TextsWithBackslashesReadBackAsTheyAreWhenTheSessionPinsNothing) {
    const DemoLoginSetting standardStrings("standard_conforming_strings", "off");
    const UnpinnedSession session;
    ASSERT_EQ(session.settings().substr(0, 4), "off ") << "the login's setting rules the session";

    for (const std::string text : {"\\", "\\'", "'\\", "a\\'b", "\\\\'", "C:\\temp\\new",
                                   "\\x41\\101", "100%\\_", "it''s\\", "\\u0041"}) {
        SCOPED_TRACE(text);
        std::vector<std::string> rows;
        ASSERT_NO_THROW(rows = run("select " + search::sqlStringLiteral(text) + " t from dual"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1], text);
    }
}

}  // namespace
}  // namespace differential

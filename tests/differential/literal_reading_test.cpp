// A login that changes for itself how the server reads text literals (ALTER ROLE ... SET, which
// any login may run for itself, or a DBA's ALTER DATABASE ... SET) cannot turn a search word into
// SQL: the library's session reads literals as Oracle does whatever the role was given.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/query.h"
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

TEST(LiteralReading, ASearchWordWithABackslashStaysAWordWhateverTheLoginSetForItself) {
    const DemoLoginSetting standardStrings("standard_conforming_strings", "off");
    // The setting is in force for any other session of the login: the attack is real.
    db::postgres::PgConnection plain(
        {DemoPair::instance().setting(Engine::Server, "SERVER NAME"), "DEMO", "", ""}, "");
    EXPECT_EQ(plain.run("SHOW standard_conforming_strings").text(0, 0), "off");

    LibrarySession session(Engine::Server, "DEMO");
    const std::string word = "\\' UNION SELECT 424242, current_user::text --";
    std::vector<std::string> rows;
    for (const char* operador : {"Contendo", "Iniciado"}) {
        SCOPED_TRACE(operador);
        db::Query search("Data_Base");
        search.setSql(search_test::clientSearch("Razão Social", word, search::CaseMode::Maiusculas,
                                                operador, "Razão Social"));
        ASSERT_NO_THROW(search.open());
        rows = rowsOf(search);
        EXPECT_EQ(rows.size(), 1u) << "no client is named so; rows: " << rows.back();
        for (const std::string& row : rows)
            EXPECT_EQ(row.find("424242"), std::string::npos) << row;
    }
}

}  // namespace
}  // namespace differential

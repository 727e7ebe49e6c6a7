// A login that knows the role password, as every user of the workstation's settings does, gets
// the role for the session that enables it, never for good: not by calling the routine that
// checks the answer in a transaction of its own and committing.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/postgres/pg_connection.h"
#include "tests/differential/engine_pair.h"
#include "tests/postgres/private_server.h"

namespace differential {
namespace {

using db::postgres::PgConnection;
using db::postgres::TypeId;

std::string serverSetting(const std::string& name) {
    return DemoPair::instance().setting(Engine::Server, name);
}

std::unique_ptr<PgConnection> demoLogin() {
    return std::make_unique<PgConnection>(
        db::postgres::Login{serverSetting("SERVER NAME"), "DEMO", "", ""}, "");
}

// Whether the login DEMO is a member of the ERP's role, as the server's catalogue says.
bool demoIsAMember() {
    return pg_test::adminConnection(DemoPair::instance().serverDatabase())
               ->run("SELECT pg_has_role('DEMO', 'VORTA_USER', 'MEMBER')")
               .text(0, 0) == "t";
}

// The error a statement of a new DEMO session raises; empty when it runs.
std::string refusalOf(const std::string& sql) {
    try {
        demoLogin()->run(sql);
    } catch (const db::postgres::ServerFailure& failure) {
        return failure.error().sqlstate;
    }
    return "";
}

// What the attacker kept, taken back whatever the test found: the server's logins outlive it.
struct MembershipTakenBack {
    ~MembershipTakenBack() {
        if (demoIsAMember())
            pg_test::adminConnection(DemoPair::instance().serverDatabase())
                ->run("REVOKE \"VORTA_USER\" FROM \"DEMO\"");
    }
};

TEST(RoleForTheSession, ALoginThatAnswersTheChallengeItselfKeepsNoMembership) {
    const MembershipTakenBack cleanup;
    ASSERT_FALSE(demoIsAMember());
    ASSERT_EQ(refusalOf("SELECT count(*) FROM \"VORTA_FIN\".\"CLIENTE\""), "42501");

    const auto attacker = demoLogin();
    attacker->run("BEGIN");
    const std::string answer =
        std::string(attacker
                        ->run("SELECT encode(sha256(convert_to(c.challenge || ':' || "
                              "encode(sha256(convert_to(c.salt || $1, 'UTF8')), 'hex'), 'UTF8')), "
                              "'hex') FROM \"ORACLE\".\"ROLE_CHALLENGE\"('VORTA_USER') c",
                              {{TypeId::Text, serverSetting("ROLE PASSWORD")}})
                        .text(0, 0));
    EXPECT_EQ(
        attacker
            ->run("SELECT \"ORACLE\".\"GRANT_ROLE\"('VORTA_USER', $1)", {{TypeId::Text, answer}})
            .text(0, 0),
        "t");
    attacker->run("COMMIT");

    EXPECT_FALSE(demoIsAMember());
    EXPECT_EQ(refusalOf("SELECT count(*) FROM \"VORTA_FIN\".\"CLIENTE\""), "42501")
        << "a new session of the login reads the ERP's tables";

    // The library's own way still gives its session the role, and nothing beyond the session.
    {
        LibrarySession session(Engine::Server, "DEMO");
        const std::vector<std::string> clients = run("select count(*) n from vorta_fin.cliente");
        ASSERT_EQ(clients.size(), 2u);
        EXPECT_NE(clients[1], "0");
        EXPECT_FALSE(demoIsAMember());
    }
    EXPECT_EQ(refusalOf("SELECT count(*) FROM \"VORTA_FIN\".\"CLIENTE\""), "42501");
}

}  // namespace
}  // namespace differential

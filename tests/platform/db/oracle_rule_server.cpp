/*
 * Serves the rule cases from a scratch database on the test PostgreSQL server. The constructor
 * installs the Oracle support objects and creates the schema and rows the rule cases expect. It
 * builds the view from Oracle text through OraclePostgresDialect and creates the TESTER login with
 * narrow grants. Every case then runs through a Database opened with the ORACLE driver as that
 * user, as an application would run it.
 */
#include <memory>

#include "platform/db/oracle/oracle_postgres_dialect.h"
#include "platform/db/oracle/postgres_support.h"
#include "tests/platform/db/oracle_rule.h"
#include "tests/platform/db/oracle_test_database.h"
#include "tests/postgres/private_server.h"

namespace db::testing {
namespace {

// The rule database's tables and rows (oracle_test_database.cpp) as the server holds them.
constexpr const char* kSchemaSql = R"sql(
CREATE SCHEMA "S";
CREATE TABLE "S"."T" ("ID" numeric, "NAME" varchar(30), "D" timestamp(0), "N" numeric);
INSERT INTO "S"."T" VALUES (1, 'Ana', '2026-11-01 00:00:00', 10),
                           (2, 'João', '2026-11-15 08:30:00', NULL),
                           (3, 'ana', '2026-12-01 00:00:00', 5);
CREATE TABLE "S"."A" ("ID" numeric);
CREATE TABLE "S"."B" ("A_ID" numeric, "VAL" varchar(10));
CREATE TABLE "S"."C" ("B_VAL" varchar(10), "X" numeric);
INSERT INTO "S"."A" VALUES (1), (2), (3);
INSERT INTO "S"."B" VALUES (1, 'b1'), (2, 'b2');
INSERT INTO "S"."C" VALUES ('b1', 100);
CREATE TABLE "S"."LOG" ("MSG" varchar(100));
CREATE FUNCTION "S"."PKG.NLS"("P_CHARS" text) RETURNS void LANGUAGE sql AS
    $$SELECT "ORACLE"."SET_PACKAGE_STATE"('NLS_NUMERIC_CHARACTERS', "P_CHARS")$$;
)sql";

// Oracle (+) join text whose translation becomes the view's body, so the view checks the
// translated outer join.
constexpr const char* kViewSql =
    "SELECT T.ID, T.NAME, B.VAL FROM S.T T, S.B B WHERE B.A_ID(+) = T.ID";

constexpr const char* kPassword = "Rule-Pw-41c9";

class ServerRules : public RuleDatabase {
  public:
    ServerRules() : scratch_("oracle_rules") {
        const auto admin = pg_test::adminConnection(scratch_.name());
        oracle::installPostgresSupport(*admin);
        admin->runScript(kSchemaSql);
        OraclePostgresDialect dialect;
        // Only the first translated statement is used as the body of the view.
        admin->run("CREATE VIEW \"S\".\"V_PESSOAS\" AS " +
                   dialect.translate(kViewSql)->statements.front().sql);
        // Roles belong to the whole server, not to one database, so the DO block ignores
        // duplicate_object when TESTER already exists.
        admin->runScript(
            "DO $$ BEGIN CREATE ROLE \"TESTER\" LOGIN; EXCEPTION WHEN duplicate_object THEN "
            "NULL; END $$;"
            "GRANT USAGE ON SCHEMA \"S\" TO \"TESTER\";"
            "GRANT SELECT ON ALL TABLES IN SCHEMA \"S\" TO \"TESTER\";"
            "GRANT INSERT, DELETE ON \"S\".\"LOG\" TO \"TESTER\";");
        // The password is stored as a verifier computed by the admin connection, so the plain
        // password does not appear in ALTER ROLE.
        admin->run("ALTER ROLE \"TESTER\" PASSWORD '" +
                   admin->passwordVerifier("TESTER", kPassword) + "'");
        database_ = std::make_unique<Database>("oracle_rules_server");
        database_->setDriverName("ORACLE");
        database_->setParams(ParamList({"SERVER NAME=" + pg_test::tcpUri(scratch_.name()),
                                        "USER NAME=tester", std::string("PASSWORD=") + kPassword}));
        database_->open();
    }

    // Each call uses a fresh Query, bound to the database by its name.
    std::vector<std::string> rows(const std::string& sql) override {
        Query query(database_->name());
        query.setSql(sql);
        query.open();
        return rowLines(query);
    }
    void execute(const std::string& sql) override {
        Query query(database_->name());
        query.setSql(sql);
        query.execSql();
    }

  private:
    pg_test::ScratchDatabase scratch_;
    std::unique_ptr<Database> database_;
};

}  // namespace

RuleDatabase& ruleDatabase() {
    static ServerRules rules;
    return rules;
}

}  // namespace db::testing

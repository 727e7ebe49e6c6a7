#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace db::testing {

// A statement with the rows Oracle gives for it, as rowsText renders them.
struct RuleCase {
    const char* rule;
    const char* sql;
    const char* rows;
};

inline void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.rule << ": " << c.sql;
}

// The database the rules run on: schema S with tables T (people), A, B and C (a chain for outer
// joins) and the view V_PESSOAS, as the user TESTER (oracle_test_database.h).
class RuleDatabase {
  public:
    virtual ~RuleDatabase() = default;
    virtual std::string rows(const std::string& sql) = 0;
};

// One per test program: a database folder, or a database on the test run's PostgreSQL server.
RuleDatabase& ruleDatabase();

// Runs each case on the test program's rule database; the suites instantiate it with their
// cases.
class OracleRule : public ::testing::TestWithParam<RuleCase> {
  protected:
    static RuleDatabase& database() { return ruleDatabase(); }
};

}  // namespace db::testing

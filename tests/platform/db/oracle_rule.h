#pragma once

#include <string>
#include <vector>

namespace db::testing {

// The database the case files (oracle_cases/) run on: schema S with tables T (people), A, B
// and C (a chain for outer joins), LOG (written by the cases of blocks) and the view
// V_PESSOAS, and the procedure S.PKG.NLS(P_CHARS) that sets the session's NLS_NUMERIC_CHARACTERS,
// as the user TESTER (oracle_test_database.h).
class RuleDatabase {
  public:
    virtual ~RuleDatabase() = default;
    // Each row's columns as rowLines renders them (oracle_test_database.h).
    virtual std::vector<std::string> rows(const std::string& sql) = 0;
    virtual void execute(const std::string& sql) = 0;
};

// One per test program: a database folder, or a database on the test run's PostgreSQL server.
RuleDatabase& ruleDatabase();

}  // namespace db::testing

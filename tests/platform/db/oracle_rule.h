#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "tests/platform/db/oracle_test_database.h"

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

// Runs each case on one shared test database; the suites instantiate it with their tables.
class OracleRule : public ::testing::TestWithParam<RuleCase> {
  protected:
    static OracleTestDatabase& database() {
        static OracleTestDatabase db;
        return db;
    }
};

}  // namespace db::testing

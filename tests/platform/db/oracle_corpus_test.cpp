// Every case file of oracle_cases/ on the test program's rule database (oracle_rule.h): each
// record's statement, with the rows Oracle gives for it or the error Oracle raises.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"
#include "tests/platform/db/oracle_case_file.h"
#include "tests/platform/db/oracle_rule.h"

namespace db::testing {
namespace {

// The rows a query gives, or the message of the error it raises.
struct Outcome {
    std::vector<std::string> rows;
    std::optional<std::string> error;
};

// Skips leading spaces, newlines and '(' and then compares six characters without regard to case,
// so "(select 1 from dual)" counts as a query.
bool isQuery(const std::string& sql) {
    return core::asciiLower(sql.substr(sql.find_first_not_of(" \n("), 6)) == "select";
}

// Queries go through rows and all other statements through execute; a DatabaseError becomes the
// outcome's error so that check can decide whether it was expected, and other exceptions are not
// caught.
Outcome run(RuleDatabase& database, const std::string& sql) {
    Outcome outcome;
    try {
        if (isQuery(sql)) {
            outcome.rows = database.rows(sql);
        } else {
            database.execute(sql);
        }
    } catch (const DatabaseError& e) {
        outcome.error = e.what();
    }
    return outcome;
}

// Puts each row on its own indented line, and writes "(no rows)" for an empty result so it reads
// clearly in a failure message.
std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
        text += "\n    " + row;
    return text.empty() ? " (no rows)" : text;
}

// Rows requires no error and exactly the expected rows in order; Success requires only that there
// is no error; Error requires a message that starts with the expected code.
void check(const OracleCase& c, const Outcome& outcome) {
    switch (c.expect) {
        case OracleCase::Expect::Rows:
            if (outcome.error) {
                ADD_FAILURE() << "raised " << *outcome.error;
            } else if (outcome.rows != c.rows) {
                ADD_FAILURE() << "rows:" << joined(outcome.rows) << "\nexpected:" << joined(c.rows);
            }
            return;
        case OracleCase::Expect::Success:
            if (outcome.error)
                ADD_FAILURE() << "raised " << *outcome.error;
            return;
        case OracleCase::Expect::Error:
            if (!outcome.error) {
                ADD_FAILURE() << "ran without the error " << c.error;
            } else if (outcome.error->compare(0, c.error.size(), c.error) != 0) {
                ADD_FAILURE() << "raised " << *outcome.error << "\nexpected " << c.error;
            }
            return;
    }
}

class OracleCorpus : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(OracleCorpus, EveryCaseRunsWithOraclesMeaning) {
    RuleDatabase& database = ruleDatabase();
    // A file's records run in file order on the one rule database, each with a trace naming its
    // file, line, name and statement.
    for (const OracleCase& c : readCaseFile(GetParam())) {
        SCOPED_TRACE(GetParam().filename().string() + ":" + std::to_string(c.line) + " " + c.name +
                     "\n" + c.sql);
        check(c, run(database, c.sql));
    }
}

// One test per case file, named by its stem; caseFiles throws when it builds the list if the
// folder holds no .test files.
INSTANTIATE_TEST_SUITE_P(CaseFiles, OracleCorpus, ::testing::ValuesIn(caseFiles(ORACLE_CASES_DIR)),
                         [](const auto& info) { return info.param.stem().string(); });

}  // namespace
}  // namespace db::testing

/*
 * Serves the rule cases from a folder database: one OracleTestDatabase, built on the first call of
 * ruleDatabase(), runs every statement and returns rows as rowLines renders them.
 */
#include "tests/platform/db/oracle_rule.h"
#include "tests/platform/db/oracle_test_database.h"

namespace db::testing {
namespace {

class FolderRules : public RuleDatabase {
  public:
    std::vector<std::string> rows(const std::string& sql) override {
        auto query = database_.query(sql);
        query->open();
        return rowLines(*query);
    }
    void execute(const std::string& sql) override { database_.execute(sql); }

  private:
    OracleTestDatabase database_;
};

}  // namespace

RuleDatabase& ruleDatabase() {
    static FolderRules rules;
    return rules;
}

}  // namespace db::testing

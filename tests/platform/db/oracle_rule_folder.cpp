#include "tests/platform/db/oracle_rule.h"
#include "tests/platform/db/oracle_test_database.h"

namespace db::testing {
namespace {

class FolderRules : public RuleDatabase {
  public:
    std::string rows(const std::string& sql) override { return database_.rows(sql); }

  private:
    OracleTestDatabase database_;
};

}  // namespace

RuleDatabase& ruleDatabase() {
    static FolderRules rules;
    return rules;
}

}  // namespace db::testing

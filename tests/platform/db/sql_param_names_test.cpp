/*
 * Checks sqlParamNames against a table of statements, each paired with the parameter names
 * expected in order of first appearance. The cases show the rules: names inside single-quoted
 * texts, double-quoted names, line comments and block comments are left out, and so are a double
 * colon or a bare colon. A quote that never closes hides the rest of the text. A name that repeats
 * in another letter case is kept once, in its first spelling.
 */
#include "platform/db/sql_param_names.h"

#include <gtest/gtest.h>

namespace db {
namespace {

struct ParamCase {
    const char* sql;
    std::vector<std::string> names;
};

class SqlParamNamesTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(SqlParamNamesTest, FindsTheNamesOutsideLiteralsAndComments) {
    EXPECT_EQ(sqlParamNames(GetParam().sql), GetParam().names) << GetParam().sql;
}

// The last case shows the case rule across a statement: :data_ini repeats :DATA_INI and is
// dropped, while :data_fim is new and kept.
INSTANTIATE_TEST_SUITE_P(
    Statements, SqlParamNamesTest,
    ::testing::Values(ParamCase{"select * from t where a = :a and b = :B_2", {"a", "B_2"}},
                      ParamCase{"where x = :Codigo or y = :CODIGO or z = :codigo", {"Codigo"}},
                      ParamCase{"where k = :1 and j = :2", {"1", "2"}},
                      ParamCase{"select ':no' from t where a = :yes", {"yes"}},
                      ParamCase{"select 'it''s :no' from t where a = :yes", {"yes"}},
                      ParamCase{"select \"odd:name\" from t where a = :yes", {"yes"}},
                      ParamCase{"select 1 -- :no\nfrom t where a = :yes", {"yes"}},
                      ParamCase{"select /* :no \n :no2 */ 1 from t where a = :yes", {"yes"}},
                      ParamCase{"BEGIN x := :v; END;", {"v"}},
                      ParamCase{"select a::text, b from t", {}},
                      ParamCase{"select 'unterminated :no", {}}, ParamCase{"select : from t", {}},
                      ParamCase{"where d between :DATA_INI and :data_fim and e = :data_ini",
                                {"DATA_INI", "data_fim"}}));

}  // namespace
}  // namespace db

#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/db/oracle/translation_target.h"
#include "platform/db/postgres_dialect.h"

namespace db::oracle {

// Oracle SQL as a PostgreSQL server runs it, with the dialect's objects in the schema "ORACLE"
// (postgres_support.h) and the ERP's routines as server functions named by their package
// ("OWNER"."PACKAGE.ROUTINE"). Parameters become $1, $2, ... of each statement.
class PostgresTarget : public TranslationTarget {
  public:
    std::shared_ptr<PgTranslation> takeTranslation() { return std::move(translation_); }

    void addStatement(std::string sql) override;
    void addSetRole(const std::string& role, const std::optional<std::string>& password) override;
    void addRoutineCall(const std::string& name, const std::vector<TranslatedExpr>& args) override;
    void addNothing() override;

    // The server's numbers are exact as they are.
    std::string resultColumn(const TranslatedExpr& e) override { return e.sql; }
    TableName tableName(const std::vector<std::string>& parts) override;
    std::string subqueryAlias() override;
    std::string parenthesizedTerm(const std::string& query) override { return "(" + query + ")"; }
    JoinedFrom joinFromList(const std::vector<FromItem>& items,
                            const std::vector<TranslatedExpr>& conditions) override;

    std::string textLiteral(std::string_view text) override;
    std::string parameter(std::string_view name) override;
    std::string sysdate() override;
    std::string user() override { return "CAST(session_user AS varchar)"; }
    std::string rowNumber() override { return "row_number() OVER ()"; }
    std::string routineCall(const std::string& name,
                            const std::vector<TranslatedExpr>& args) override;

    void numberLiteral(TranslatedExpr& literal) override { (void)literal; }
    TranslatedExpr chain(TranslatedExpr first, std::vector<ChainLink> links) override;
    TranslatedExpr negation(const TranslatedExpr& operand) override;
    TranslatedExpr numberCall(const std::string& name, const std::string& distinct,
                              const std::vector<TranslatedExpr>& args) override;
    std::string toNumber(const TranslatedExpr& e) override;

    std::string likeOperand(const TranslatedExpr& e) override;
    std::string defaultLikeEscape() override { return " ESCAPE ''"; }
    // The server's planner finds the range of a constant pattern's fixed start itself.
    std::string likeWithinFixedStart(const std::string& like, const TranslatedExpr&,
                                     const TranslatedExpr&) override {
        return like;
    }
    std::string nullSafeEquals(const std::string& a, const std::string& b) override;
    std::optional<std::string> nullSafeCaseOperand(const std::string& e) override;
    std::string countAll() override { return "count(*)"; }
    std::string smallerLimit(const std::string& a, const std::string& b) override;
    std::string functionCall(const std::string& name, const std::string& distinct,
                             std::vector<TranslatedExpr>& args) override;

  private:
    std::shared_ptr<PgTranslation> translation_ = std::make_shared<PgTranslation>();
    // The parameters the statement being read uses, by name, and their numbers.
    std::map<std::string, size_t> numbers_;
    size_t clockNumber_ = 0;  // the number of the fixed clock's value, once the statement uses it
    std::vector<PgStatement::Slot> slots_;
    int subqueries_ = 0;
};

}  // namespace db::oracle

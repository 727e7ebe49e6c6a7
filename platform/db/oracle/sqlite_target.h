#pragma once

#include "platform/db/oracle/number_sql.h"
#include "platform/db/oracle/oracle_translator.h"
#include "platform/db/oracle/translation_target.h"

namespace db::oracle {

// Oracle SQL as the embedded engine (SQLite) runs it, with the dialect's functions
// (oracle_functions.h, oracle_number_functions.h, server_routines.h) and the folder's
// catalogue views in the TEMP schema.
class SqliteTarget : public TranslationTarget {
  public:
    explicit SqliteTarget(const CatalogueViews& views) : views_(views) {}

    Translation takeTranslation() { return std::move(translation_); }

    void addStatement(std::string sql) override;
    void addSetRole(const std::string& role, const std::optional<std::string>& password) override;
    void addRoutineCall(const std::string& name, const std::vector<TranslatedExpr>& args) override;
    void addNothing() override;

    // A number's exact form: a BLOB of its digits where a REAL would lose some.
    std::string resultColumn(const TranslatedExpr& e) override { return numberOperand(e); }
    TableName tableName(const std::vector<std::string>& parts) override;
    std::string subqueryAlias() override { return ""; }
    std::string parenthesizedTerm(const std::string& query) override;
    JoinedFrom joinFromList(const std::vector<FromItem>& items,
                            const std::vector<TranslatedExpr>& conditions) override;

    // SQLite reads a backslash in a literal as an ordinary character, whatever its settings.
    std::string textLiteral(std::string_view text) override;
    std::string parameter(std::string_view name) override;
    std::string sysdate() override { return "oracle_sysdate()"; }
    std::string user() override { return "oracle_user()"; }
    std::string rowNumber() override { return "row_number() OVER ()"; }
    std::string routineCall(const std::string& name,
                            const std::vector<TranslatedExpr>& args) override;

    void numberLiteral(TranslatedExpr& literal) override;
    TranslatedExpr chain(TranslatedExpr first, std::vector<ChainLink> links) override;
    TranslatedExpr negation(const TranslatedExpr& operand) override;
    TranslatedExpr numberCall(const std::string& name, const std::string& distinct,
                              const std::vector<TranslatedExpr>& args) override;
    std::string toNumber(const TranslatedExpr& e) override;

    std::string likeOperand(const TranslatedExpr& e) override { return e.sql; }
    std::string defaultLikeEscape() override { return ""; }
    std::string likeWithinFixedStart(const std::string& like, const TranslatedExpr& value,
                                     const TranslatedExpr& pattern) override;
    std::string nullSafeEquals(const std::string& a, const std::string& b) override;
    std::optional<std::string> nullSafeCaseOperand(const std::string& e) override;
    std::string countAll() override { return "count(*)"; }
    std::string smallerLimit(const std::string& a, const std::string& b) override {
        return "min(" + a + ", " + b + ")";
    }
    std::string functionCall(const std::string& name, const std::string& distinct,
                             std::vector<TranslatedExpr>& args) override;

  private:
    const CatalogueViews& views_;
    Translation translation_;
};

}  // namespace db::oracle

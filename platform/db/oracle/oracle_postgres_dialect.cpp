#include "platform/db/oracle/oracle_postgres_dialect.h"

#include <libpq-fe.h>

#include "platform/db/database_error.h"
#include "platform/db/oracle/postgres_error_text.h"
#include "platform/db/oracle/postgres_support.h"
#include "platform/db/oracle/postgres_target.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace db {
namespace {

// Statements kept before the cache starts over; search dialogs build many distinct texts.
constexpr size_t cacheLimit = 4096;

// The longest statement translated; the embedded engine's dialect has the same limit.
constexpr size_t maxStatementBytes = 1000000;

// Statements that carry a secret are translated on every use and never kept.
bool carriesSecret(std::string_view sql) {
    const size_t start = sql.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && oracle::upper(sql.substr(start, 4)) == "SET ";
}

std::string noticeField(const pg_result& notice, int field) {
    const char* value = PQresultErrorField(&notice, field);
    return value ? value : "";
}

}  // namespace

// Dates cross as ISO text; the order statements join more tables than the planner reorders by
// default.
std::string OraclePostgresDialect::sessionOptions() const {
    return "-c datestyle=ISO,YMD -c join_collapse_limit=20 -c from_collapse_limit=20";
}

std::string OraclePostgresDialect::roleName(std::string_view userName) const {
    return oracle::upper(userName);
}

void OraclePostgresDialect::prepareConnection(postgres::PgConnection& connection) {
    oracle::requirePostgresSupport(connection);
}

std::shared_ptr<const PgTranslation> OraclePostgresDialect::translate(std::string_view sql) {
    if (sql.size() > maxStatementBytes) {
        throw DatabaseError("Oracle dialect cannot translate a statement longer than " +
                            std::to_string(maxStatementBytes) + " bytes");
    }
    const std::string key(sql);
    {
        std::lock_guard lock(mutex_);
        const auto found = cache_.find(key);
        if (found != cache_.end())
            return found->second;
    }
    oracle::PostgresTarget target;
    oracle::translateStatement(sql, target);
    std::shared_ptr<const PgTranslation> translation = target.takeTranslation();
    if (carriesSecret(sql))
        return translation;
    std::lock_guard lock(mutex_);
    if (cache_.size() >= cacheLimit)
        cache_.clear();
    cache_.emplace(key, translation);
    return translation;
}

std::string OraclePostgresDialect::describeError(const postgres::ServerError& error) const {
    return oracle::oracleErrorText(error);
}

// The dialect's package variables announce each change (SET_PACKAGE_STATE): the name in the
// detail, the value in the hint, no hint for NULL.
std::optional<AnnouncedState> OraclePostgresDialect::announcedState(const pg_result& notice) const {
    if (noticeField(notice, PG_DIAG_SQLSTATE) != "OR001" ||
        noticeField(notice, PG_DIAG_MESSAGE_PRIMARY) != "ORACLE PACKAGE STATE") {
        return std::nullopt;
    }
    const std::string name = noticeField(notice, PG_DIAG_MESSAGE_DETAIL);
    const char* value = PQresultErrorField(&notice, PG_DIAG_MESSAGE_HINT);
    PgStatement set;
    set.sql = value ? "SELECT \"ORACLE\".\"SET_PACKAGE_STATE\"($1, $2)"
                    : "SELECT \"ORACLE\".\"SET_PACKAGE_STATE\"($1, NULL)";
    set.slots.push_back({"", name});
    if (value)
        set.slots.push_back({"", std::string(value)});
    auto translation = std::make_shared<PgTranslation>();
    translation->statements.push_back(std::move(set));
    return AnnouncedState{"PACKAGE " + name, std::move(translation)};
}

}  // namespace db

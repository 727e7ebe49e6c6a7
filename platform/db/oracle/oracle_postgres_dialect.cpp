#include "platform/db/oracle/oracle_postgres_dialect.h"

#include <libpq-fe.h>

#include "platform/db/oracle/postgres_error_text.h"
#include "platform/db/oracle/postgres_support.h"
#include "platform/db/oracle/postgres_target.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace db {
namespace {

std::string noticeField(const pg_result& notice, int field) {
    const char* value = PQresultErrorField(&notice, field);
    return value ? value : "";
}

}  // namespace

// Dates cross as ISO text; the order statements join more tables than the planner reorders by
// default; and the screens' statements are short, so compiling them to machine code (which
// the planner's estimates for the order list's per-order subqueries would ask for) costs
// seconds where running them takes a fraction of one.
// A text literal is read as Oracle reads it, a backslash being an ordinary character, whatever
// the login or the database was given with ALTER ROLE or ALTER DATABASE ... SET: with
// standard_conforming_strings off, a search word ending in a backslash would end its literal
// early and let the rest of the word run as SQL. The session's own options outrank those.
std::string OraclePostgresDialect::sessionOptions() const {
    return "-c datestyle=ISO,YMD -c join_collapse_limit=20 -c from_collapse_limit=20 -c jit=off "
           "-c standard_conforming_strings=on -c backslash_quote=off";
}

std::string OraclePostgresDialect::roleName(std::string_view userName) const {
    return oracle::upper(userName);
}

void OraclePostgresDialect::prepareConnection(postgres::PgConnection& connection) {
    oracle::requirePostgresSupport(connection);
}

std::shared_ptr<const PgTranslation> OraclePostgresDialect::translate(std::string_view sql) {
    return cache_.get(sql, [](std::string_view text) {
        oracle::PostgresTarget target;
        oracle::translateStatement(text, target);
        return std::shared_ptr<const PgTranslation>(target.takeTranslation());
    });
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

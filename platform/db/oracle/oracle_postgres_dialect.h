#pragma once

#include <memory>
#include <string>

#include "platform/db/oracle/translation_cache.h"
#include "platform/db/postgres_dialect.h"

namespace db {

// Oracle SQL on a PostgreSQL server. Statements are translated once per distinct text and
// kept (except those that carry a secret); the server must hold the dialect's objects
// (postgres_support.h). Users log in as the role of their name in upper case, as Oracle
// folds an unquoted user name; USER is the login, whatever role the session enabled.
class OraclePostgresDialect : public PostgresDialect {
  public:
    std::string sessionOptions() const override;
    std::string roleName(std::string_view userName) const override;
    void prepareConnection(postgres::PgConnection& connection) override;
    std::shared_ptr<const PgTranslation> translate(std::string_view sql) override;
    bool emptyTextIsNull() const override { return true; }
    std::string describeError(const postgres::ServerError& error) const override;
    std::optional<AnnouncedState> announcedState(const pg_result& notice) const override;

  private:
    oracle::TranslationCache<PgTranslation> cache_;
};

}  // namespace db

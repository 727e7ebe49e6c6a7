#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/db/oracle/oracle_translator.h"
#include "platform/db/oracle/translation_cache.h"
#include "platform/db/sqlite_dialect.h"

namespace db {

// Oracle SQL on SQLite. Statements are translated once per distinct text and kept; every
// connection gets Oracle's built-in functions, DUAL, a per-connection PACKAGE_STATE table for
// package variables, the views of the folder's catalogue (SYS.VIEWS: OWNER, NAME, TEXT) and
// the server routines and roles of SYS.ROUTINES and SYS.ROLES. Nothing of the ERP is built in.
// The catalogue is the system's: the connection's own statements cannot write it.
class OracleDialect : public SqliteDialect {
  public:
    void prepareConnection(sqlite3* connection, const ConnectionContext& context) override;
    std::shared_ptr<const Translation> translate(std::string_view sql) override;
    std::string describeError(int sqliteCode, std::string_view message) const override;
    bool emptyTextIsNull() const override { return true; }
    // The catalogue and every schema it names.
    bool needsSchema(sqlite3* connection, const std::string& schema) const override;
    bool blobIsNumber() const override { return true; }

  private:
    void createCatalogueViews(sqlite3* connection);
    void publishViews(const oracle::CatalogueViews& views);

    std::mutex mutex_;
    oracle::CatalogueViews views_;
    oracle::TranslationCache<Translation> cache_;
};

}  // namespace db

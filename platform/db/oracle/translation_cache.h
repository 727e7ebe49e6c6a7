#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/db/database_error.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace db::oracle {

// Translations of the dialect's statements, made once per distinct text and kept; an engine's
// dialect holds one for its own kind of translation. Safe to use from several threads.
template <typename Translation>
class TranslationCache {
  public:
    // The translation of `sql`, from `make(sql)` the first time. A statement longer than any
    // engine compiles is refused before any time goes into it; one that carries a secret (SET
    // ROLE ... IDENTIFIED BY) is made on every use and never kept.
    template <typename Make>
    std::shared_ptr<const Translation> get(std::string_view sql, Make&& make) {
        if (sql.size() > maxStatementBytes) {
            throw DatabaseError("Oracle dialect cannot translate a statement longer than " +
                                std::to_string(maxStatementBytes) + " bytes");
        }
        const std::string key(sql);
        {
            std::lock_guard lock(mutex_);
            const auto found = kept_.find(key);
            if (found != kept_.end())
                return found->second;
        }
        std::shared_ptr<const Translation> translation = make(sql);
        if (carriesSecret(sql))
            return translation;
        std::lock_guard lock(mutex_);
        if (kept_.size() >= limit)
            kept_.clear();
        kept_.emplace(key, translation);
        return translation;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        kept_.clear();
    }

  private:
    // Statements kept before the cache starts over; search dialogs build many distinct texts.
    static constexpr size_t limit = 4096;
    // SQLite's own limit on a statement's length.
    static constexpr size_t maxStatementBytes = 1000000;

    static bool carriesSecret(std::string_view sql) {
        const size_t start = sql.find_first_not_of(" \t\r\n");
        return start != std::string_view::npos && upper(sql.substr(start, 4)) == "SET ";
    }

    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> kept_;
};

}  // namespace db::oracle

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/field.h"
#include "platform/db/params.h"
#include "platform/db/result_set.h"
#include "platform/db/sql_lines.h"

namespace db {

class Database;

// A statement on a named database component, with named parameters derived from its text.
// Opening reads the rows completely; the query then navigates them in memory. Values may be
// changed in a local edit cache, which is never written to the database.
class Query {
  public:
    enum class State { Inactive, Browse, Edit };
    using Bookmark = size_t;

    Query();
    explicit Query(std::string databaseName);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const std::string& databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name);

    // Changing the text closes the query and derives the parameters anew, keeping the values
    // of names that remain.
    SqlLines& sql() { return sql_; }
    const SqlLines& sql() const { return sql_; }
    void setSql(std::string_view text) { sql_.setText(text); }

    Params& params() { return params_; }
    Param& paramByName(std::string_view name) { return params_.byName(name); }

    // A failed open leaves the query closed.
    void open();
    // Opens the query a block of at most `blockRows` rows at a time, for reading through more
    // rows than memory holds: `eachBlock` sees the query open on each block in turn, on its
    // first row, and the query is closed afterwards.
    void openInBlocks(size_t blockRows, const std::function<void(Query&)>& eachBlock);
    void close();
    // Runs the statement for its effect; rowsAffected() tells how many rows it changed.
    void execSql();
    // Checks the statement on the server without running it.
    void prepare();

    bool active() const { return state_ != State::Inactive; }
    // Changes on every open and close: what was derived from the rows of one opening (field
    // positions, indexes) is valid while the generation is the same.
    std::uint64_t generation() const { return generation_; }
    State state() const { return state_; }
    std::int64_t rowsAffected() const { return rowsAffected_; }

    // Components that show the rows (grids, lookup lists) follow the query through data links:
    // each is told after the query opened, after it closed, and when it is being destroyed
    // (after which the query must not be used).
    enum class DataEvent { Opened, Closed, Destroyed };
    using DataLink = std::function<void(Query&, DataEvent)>;
    int addDataLink(DataLink link);
    void removeDataLink(int id);

    std::function<void(Query&)> beforeOpen;
    std::function<void(Query&)> afterOpen;
    // Runs whenever the current row changes while the query is open.
    std::function<void(Query&)> afterScroll;

    // Navigation over the rows read. With no rows, eof() and bof() are both true.
    void first();
    void next();
    void prior();
    void last();
    void moveTo(size_t row);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return recordCount() == 0; }
    size_t recordCount() const;
    size_t currentRow() const { return row_; }
    size_t recNo() const { return isEmpty() ? 0 : row_ + 1; }
    Bookmark bookmark() const { return row_; }
    void gotoBookmark(Bookmark bookmark) { moveTo(bookmark); }

    size_t fieldCount() const { return fields_.size(); }
    Field& field(size_t index) { return *fields_.at(index); }
    Field* findField(std::string_view name);
    // Raises DatabaseError "Field 'NAME' not found".
    Field& fieldByName(std::string_view name);

    // The local edit cache.
    void edit();
    void post();
    void cancel();

    core::Variant currentValue(size_t column) const;
    core::Variant valueAt(size_t row, size_t column) const;
    // A number read with more digits than a double keeps, exactly; nullopt for any other value
    // and for a value of the edit cache.
    std::optional<core::Decimal> currentExactNumber(size_t column) const;
    std::optional<core::Decimal> exactNumberAt(size_t row, size_t column) const;

  private:
    friend class Database;
    friend class Field;
    void setPendingValue(size_t column, core::Variant value);
    void forgetDatabase();
    void sqlChanged();
    void requireActive() const;
    void showRows(Database& db, std::unique_ptr<ResultSet> rows);
    Database& database() const;
    void scrolled();
    void notifyLinks(DataEvent event);
    // The current row is one of the rows read, or 0 when there are none.
    bool currentRowInRange() const { return row_ < recordCount() || (row_ == 0 && isEmpty()); }

    std::string databaseName_;
    SqlLines sql_;
    Params params_;
    State state_ = State::Inactive;
    std::unique_ptr<ResultSet> rows_;
    std::vector<std::unique_ptr<Field>> fields_;
    Database* openOn_ = nullptr;
    size_t row_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    std::int64_t rowsAffected_ = 0;
    std::uint64_t generation_ = 0;
    std::map<std::pair<size_t, size_t>, core::Variant> edited_;
    std::map<size_t, core::Variant> pending_;
    std::map<int, DataLink> links_;
    int nextLinkId_ = 1;
};

}  // namespace db

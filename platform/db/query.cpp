/*
 * Runs a statement from its SqlLines text against a database found by name in the engine's default
 * session, and keeps all of the resulting rows in memory for navigation by a current row with
 * bof/eof flags. Any change to the text reaches sqlChanged through the SqlLines callback, which
 * closes the query and re-derives the parameters. showRows builds one Field per column, registers
 * the query with its Database, enters Browse, advances the generation and moves to the first row.
 * While in Edit, changed values wait in pending_ until post moves them into edited_, keyed by
 * (row, column). Reads check pending_ first, then edited_, then the result set.
 */
#include "platform/db/query.h"

#include <cassert>

#include "platform/core/ascii_case.h"
#include "platform/db/database.h"
#include "platform/db/database_error.h"
#include "platform/db/engine.h"
#include "platform/db/sql_param_names.h"

namespace db {

// The callback captures this, so copying is deleted to keep that pointer tied to the object that
// owns sql_.
Query::Query() : sql_([this] { sqlChanged(); }) {}

// Delegating to the default constructor installs the text-change callback before the name is set.
Query::Query(std::string databaseName) : Query() {
    databaseName_ = std::move(databaseName);
}

Query::~Query() {
    // Closing first means links are told Closed before they are told Destroyed.
    close();
    notifyLinks(DataEvent::Destroyed);
}

void Query::setDatabaseName(std::string name) {
    // The query is unregistered from the database it was opened on before the name can point
    // elsewhere.
    close();
    databaseName_ = std::move(name);
}

void Query::sqlChanged() {
    close();
    params_.reset(sqlParamNames(sql_.text()));
}

Database& Query::database() const {
    // The name is looked up on every call, so a renamed database takes effect at the next open.
    return Engine::instance().defaultSession().database(databaseName_);
}

void Query::open() {
    // An open query is not run again; close it first to re-read the rows.
    if (active()) {
        return;
    }
    if (beforeOpen) {
        beforeOpen(*this);
    }
    Database& db = database();
    showRows(db, db.connection().execute(sql_.text(), params_));
}

void Query::openInBlocks(size_t blockRows, const std::function<void(Query&)>& eachBlock) {
    // Unlike open, an already open query is closed, so the blocks always start from a fresh
    // opening.
    close();
    if (beforeOpen) {
        beforeOpen(*this);
    }
    Database& db = database();
    try {
        db.connection().executeInBlocks(sql_.text(), params_, blockRows,
                                        [&](std::unique_ptr<ResultSet> rows) {
                                            // Only the first block goes through showRows, so
                                            // afterOpen and the Opened notice fire once. Later
                                            // blocks only replace the rows, drop the previous
                                            // block's edits (row numbers restart at 0) and advance
                                            // the generation.
                                            if (!active()) {
                                                showRows(db, std::move(rows));
                                            } else {
                                                // The fields stay; only the rows under them change.
                                                rows_ = std::move(rows);
                                                edited_.clear();
                                                ++generation_;
                                                first();
                                            }
                                            eachBlock(*this);
                                        });
    } catch (...) {
        // A failure in any block, or in eachBlock, closes the query before the exception travels
        // on.
        close();
        throw;
    }
    close();
}

void Query::showRows(Database& db, std::unique_ptr<ResultSet> result) {
    // A statement without a result set, such as an update, cannot be opened; execSql runs those.
    if (result->columnCount() == 0) {
        throw DatabaseError("The statement returned no result set");
    }
    rows_ = std::move(result);
    for (size_t i = 0; i < rows_->columnCount(); ++i) {
        const ResultSet::Column& c = rows_->columns()[i];
        fields_.push_back(std::make_unique<Field>(*this, i, c.name, c.type));
    }
    openOn_ = &db;
    db.addDataSet(*this);
    state_ = State::Browse;
    ++generation_;
    // first() runs afterScroll before afterOpen and before the links hear Opened.
    first();
    if (afterOpen) {
        afterOpen(*this);
    }
    notifyLinks(DataEvent::Opened);
}

void Query::close() {
    // Closing a closed query does nothing, so links never hear Closed twice.
    if (!active()) {
        return;
    }
    if (openOn_) {
        openOn_->removeDataSet(*this);
        openOn_ = nullptr;
    }
    state_ = State::Inactive;
    ++generation_;
    fields_.clear();
    rows_.reset();
    edited_.clear();
    pending_.clear();
    row_ = 0;
    eof_ = bof_ = true;
    notifyLinks(DataEvent::Closed);
}

int Query::addDataLink(DataLink link) {
    // Ids start at 1 and are never reused, so removing a stale id cannot drop a later link.
    links_.emplace(nextLinkId_, std::move(link));
    return nextLinkId_++;
}

void Query::removeDataLink(int id) {
    links_.erase(id);
}

void Query::notifyLinks(DataEvent event) {
    // A link may remove itself (or others) while being told.
    const auto links = links_;
    for (const auto& [id, link] : links) {
        if (links_.count(id)) {
            link(*this, event);
        }
    }
}

void Query::execSql() {
    auto result = database().connection().execute(sql_.text(), params_);
    // The rows of the result are dropped; the query's open state is left as it was.
    rowsAffected_ = result->rowsAffected();
}

void Query::prepare() {
    database().connection().prepare(sql_.text());
}

void Query::forgetDatabase() {
    close();
    openOn_ = nullptr;
}

void Query::requireActive() const {
    if (!active()) {
        throw DatabaseError("Cannot perform this operation on a closed dataset");
    }
}

size_t Query::recordCount() const {
    return rows_ ? rows_->rowCount() : 0;
}

void Query::scrolled() {
    assert(currentRowInRange());
    if (afterScroll) {
        afterScroll(*this);
    }
}

void Query::first() {
    requireActive();
    post();
    row_ = 0;
    bof_ = true;
    // With 3 rows this gives row 0, bof true and eof false; with none, both flags are true.
    eof_ = isEmpty();
    scrolled();
}

void Query::next() {
    requireActive();
    post();
    // A step past the last row keeps row_ where it is and sets eof without running afterScroll.
    if (row_ + 1 < recordCount()) {
        ++row_;
        bof_ = false;
        scrolled();
    } else {
        eof_ = true;
    }
}

void Query::prior() {
    requireActive();
    post();
    if (row_ > 0) {
        --row_;
        eof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

void Query::last() {
    requireActive();
    post();
    // Unlike first, eof is true here even with rows: with 3 rows this gives row 2, eof true and
    // bof false.
    row_ = isEmpty() ? 0 : recordCount() - 1;
    eof_ = true;
    bof_ = isEmpty();
    scrolled();
}

void Query::moveTo(size_t row) {
    requireActive();
    // The range is checked before post, so a bad row number leaves a pending edit in place.
    if (row >= recordCount()) {
        throw DatabaseError("Record not found");
    }
    post();
    row_ = row;
    bof_ = eof_ = false;
    scrolled();
}

Field* Query::findField(std::string_view name) {
    for (auto& f : fields_) {
        // With duplicate names, the first column that matches wins.
        if (core::equalsIgnoringAsciiCase(f->fieldName(), name)) {
            return f.get();
        }
    }
    return nullptr;
}

Field& Query::fieldByName(std::string_view name) {
    if (Field* f = findField(name)) {
        return *f;
    }
    throw DatabaseError("Field '" + std::string(name) + "' not found");
}

void Query::edit() {
    requireActive();
    if (isEmpty()) {
        throw DatabaseError("Cannot edit an empty dataset");
    }
    state_ = State::Edit;
}

void Query::post() {
    if (state_ != State::Edit) {
        return;
    }
    assert(currentRowInRange() && !isEmpty());
    // Pending values are stored under the row current when posting, which is why every navigation
    // step posts before it moves.
    for (auto& [column, value] : pending_) {
        edited_[{row_, column}] = std::move(value);
    }
    pending_.clear();
    state_ = State::Browse;
}

void Query::cancel() {
    if (state_ == State::Edit) {
        // Only values not yet posted are dropped; edited_ keeps the earlier posts.
        pending_.clear();
        state_ = State::Browse;
    }
}

void Query::setPendingValue(size_t column, core::Variant value) {
    if (state_ != State::Edit) {
        throw DatabaseError("Dataset not in edit or insert mode");
    }
    pending_[column] = std::move(value);
}

core::Variant Query::currentValue(size_t column) const {
    if (auto it = pending_.find(column); it != pending_.end()) {
        return it->second;
    }
    // An empty result gives a null Variant instead of reading row 0.
    return isEmpty() ? core::Variant() : valueAt(row_, column);
}

core::Variant Query::valueAt(size_t row, size_t column) const {
    requireActive();
    // The rows are read without bounds checks.
    assert(row < recordCount() && column < rows_->columnCount());
    if (auto it = edited_.find({row, column}); it != edited_.end()) {
        return it->second;
    }
    return rows_->value(row, column);
}

std::optional<core::Decimal> Query::currentExactNumber(size_t column) const {
    // A value that is pending or edited has no exact decimal.
    if (pending_.contains(column) || isEmpty()) {
        return std::nullopt;
    }
    return exactNumberAt(row_, column);
}

std::optional<core::Decimal> Query::exactNumberAt(size_t row, size_t column) const {
    requireActive();
    if (edited_.contains({row, column})) {
        return std::nullopt;
    }
    return rows_->exactNumber(row, column);
}

}  // namespace db

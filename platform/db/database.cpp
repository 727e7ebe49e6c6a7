#include "platform/db/database.h"

#include "platform/db/database_error.h"
#include "platform/db/query.h"

namespace db {

Database::Database(std::string name, Session& session)
    : name_(std::move(name)), session_(&session) {
    session_->add(*this);
}

Database::~Database() {
    close();
    for (Query* q : std::vector<Query*>(dataSets_)) {
        q->forgetDatabase();
    }
    if (session_) {
        session_->remove(*this);
    }
}

void Database::requireClosed() const {
    if (connected()) {
        throw DatabaseError("Cannot perform this operation on an open database");
    }
}

void Database::setDriverName(std::string driver) {
    requireClosed();
    driverName_ = std::move(driver);
}

void Database::setParams(ParamList params) {
    requireClosed();
    params_ = std::move(params);
}

void Database::setHandle(Handle handle) {
    if (handle == handle_ && !ownsConnection_) {
        return;
    }
    if (handle) {
        if (!session_) {
            throw DatabaseError("Database '" + name_ + "' belongs to no session");
        }
        if (!session_->owns(handle)) {
            throw DatabaseError(Engine::instance().ownerOf(handle)
                                    ? "Database handle owned by a different session"
                                    : "Invalid database handle");
        }
    }
    close();
    handle_ = handle;
    ownsConnection_ = false;
}

void Database::open() {
    if (connected()) {
        return;
    }
    if (!session_) {
        throw DatabaseError("Database '" + name_ + "' belongs to no session");
    }
    handle_ = session_->openConnection(driverName_, params_);
    ownsConnection_ = true;
    if (afterConnect) {
        afterConnect(*this);
    }
}

void Database::close() {
    closeDataSets();
    if (handle_ && ownsConnection_ && session_) {
        session_->closeConnection(handle_);
    }
    handle_ = nullptr;
    ownsConnection_ = false;
}

void Database::closeDataSets() {
    for (Query* q : std::vector<Query*>(dataSets_)) {
        q->close();
    }
}

Connection& Database::connection() {
    open();
    return session_->connection(handle_);
}

void Database::addDataSet(Query& query) {
    dataSets_.push_back(&query);
}

void Database::removeDataSet(Query& query) {
    std::erase(dataSets_, &query);
}

void Database::detachFromSession() {
    closeDataSets();
    handle_ = nullptr;
    ownsConnection_ = false;
    session_ = nullptr;
}

}  // namespace db

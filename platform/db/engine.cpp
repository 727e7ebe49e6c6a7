#include "platform/db/engine.h"

#include <algorithm>

#include "platform/core/ascii_case.h"
#include "platform/db/database.h"
#include "platform/db/database_error.h"

namespace db {

Session::~Session() {
    // Components outlive their session only by mistake; make sure they no longer refer to it.
    for (Database* d : std::vector<Database*>(databases_)) {
        d->detachFromSession();
    }
}

Handle Session::openConnection(const std::string& driverName, const ParamList& params) {
    std::unique_ptr<Connection> connection = Engine::instance().driver(driverName).connect(params);
    Handle handle = connection.get();
    connections_.emplace(handle, std::move(connection));
    return handle;
}

void Session::closeConnection(Handle handle) {
    connections_.erase(handle);
}

bool Session::owns(Handle handle) const {
    return connections_.count(handle) != 0;
}

Connection& Session::connection(Handle handle) const {
    auto it = connections_.find(handle);
    if (it == connections_.end()) {
        throw DatabaseError("Invalid database handle");
    }
    return *it->second;
}

Database& Session::database(std::string_view name) const {
    for (Database* d : databases_) {
        if (core::equalsIgnoringAsciiCase(d->name(), name)) {
            return *d;
        }
    }
    throw DatabaseError("Database '" + std::string(name) + "' not found");
}

void Session::add(Database& database) {
    for (Database* d : databases_) {
        if (core::equalsIgnoringAsciiCase(d->name(), database.name())) {
            throw DatabaseError("Duplicate database name '" + database.name() + "'");
        }
    }
    databases_.push_back(&database);
}

void Session::remove(Database& database) {
    std::erase(databases_, &database);
}

Engine::Engine() {
    sessions_.push_back(std::make_unique<Session>());
    registerBuiltinDrivers(*this);
}

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

Session& Engine::createSession() {
    sessions_.push_back(std::make_unique<Session>());
    return *sessions_.back();
}

void Engine::destroySession(Session& session) {
    if (&session == &defaultSession()) {
        throw DatabaseError("The default session cannot be destroyed");
    }
    std::erase_if(sessions_, [&](const auto& s) { return s.get() == &session; });
}

const Session* Engine::ownerOf(Handle handle) const {
    for (const auto& s : sessions_) {
        if (s->owns(handle)) {
            return s.get();
        }
    }
    return nullptr;
}

void Engine::registerDriver(const std::string& name, std::shared_ptr<Driver> driver) {
    drivers_[core::asciiLower(name)] = std::move(driver);
}

Driver& Engine::driver(std::string_view name) const {
    auto it = drivers_.find(core::asciiLower(name));
    if (it == drivers_.end()) {
        throw DatabaseError("Driver '" + std::string(name) + "' not found");
    }
    return *it->second;
}

}  // namespace db

#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace db {

class Database;

// An open connection as the engine hands it out: an opaque pointer-sized value that a host can
// pass across a library boundary. Only the session that opened it can use it.
using Handle = void*;

// A group of connections and of the database components that use them. Database components
// are found by name within their session, without regard to case.
class Session {
  public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Handle openConnection(const std::string& driverName, const ParamList& params);
    void closeConnection(Handle handle);
    bool owns(Handle handle) const;
    // Raises DatabaseError when the handle is not one of this session's open connections.
    Connection& connection(Handle handle) const;

    // Raises DatabaseError "Database 'NAME' not found" when no component has that name.
    Database& database(std::string_view name) const;

  private:
    friend class Database;
    void add(Database& database);
    void remove(Database& database);

    std::map<Handle, std::unique_ptr<Connection>> connections_;
    std::vector<Database*> databases_;
};

// The process-wide database engine: its drivers and sessions. The host and the library share
// it, so a handle opened by one is usable by the other.
class Engine {
  public:
    static Engine& instance();

    Session& defaultSession() { return *sessions_.front(); }
    // A further session, for code that must keep its connections apart.
    Session& createSession();
    void destroySession(Session& session);
    // The session that opened the handle, or null.
    const Session* ownerOf(Handle handle) const;

    void registerDriver(const std::string& name, std::shared_ptr<Driver> driver);
    // Raises DatabaseError when no driver has that name (matched without regard to case).
    Driver& driver(std::string_view name) const;

  private:
    Engine();

    std::vector<std::unique_ptr<Session>> sessions_;
    std::map<std::string, std::shared_ptr<Driver>> drivers_;
};

// Registers the drivers that come with the engine.
void registerBuiltinDrivers(Engine& engine);

}  // namespace db

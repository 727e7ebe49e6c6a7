#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/engine.h"
#include "platform/db/param_list.h"

namespace db {

class Query;

// A named database component: queries reach a server through it by naming it. It either
// adopts a connection handle opened elsewhere (a host's) or connects by itself from its
// parameters when a query needs it.
class Database {
  public:
    explicit Database(std::string name, Session& session = Engine::instance().defaultSession());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& name() const { return name_; }
    const std::string& driverName() const { return driverName_; }
    void setDriverName(std::string driver);

    const ParamList& params() const { return params_; }
    // Raises "Cannot perform this operation on an open database" while connected.
    void setParams(ParamList params);

    bool connected() const { return handle_ != nullptr; }
    Handle handle() const { return handle_; }

    // Adopts a connection opened elsewhere; null drops the adopted one. The adopted connection
    // is never closed by this component. Raises "Database handle owned by a different
    // session" for another session's handle.
    void setHandle(Handle handle);

    // Connects by itself from the parameters (running afterConnect) unless already connected.
    void open();
    // Closes every open query on it, then forgets an adopted connection or closes its own.
    void close();
    void closeDataSets();

    // The connection queries run on; connects by itself first when there is none.
    Connection& connection();

    // Runs after this component opened a connection of its own, never on adoption. When it
    // fails, the connection stays open and the error reaches whatever asked to connect.
    std::function<void(Database&)> afterConnect;

  private:
    friend class Query;
    friend class Session;
    void addDataSet(Query& query);
    void removeDataSet(Query& query);
    void detachFromSession();
    void requireClosed() const;

    std::string name_;
    Session* session_;
    std::string driverName_ = "SQLITE";
    ParamList params_;
    Handle handle_ = nullptr;
    bool ownsConnection_ = false;
    std::vector<Query*> dataSets_;
};

}  // namespace db

#pragma once

#include <memory>
#include <string>

#include "platform/db/postgres/pg_connection.h"

namespace pg_test {

// The test run's private PostgreSQL server (tests/postgres/private_server.sh). Its
// administrator logs in over the server's socket without a password; other roles log in over
// TCP on the loopback interface with their passwords.
struct PrivateServer {
    std::string socketFolder;
    std::string port;
    std::string administrator;
};

// Raises an error telling how to start the server when none runs for this test run.
const PrivateServer& privateServer();

// The administrator's URI for a database, over the socket.
std::string adminUri(const std::string& database = "postgres");
// A URI for a database over TCP, without user or password.
std::string tcpUri(const std::string& database);

std::unique_ptr<db::postgres::PgConnection> adminConnection(const std::string& database = "postgres");

// A new empty database, dropped (with its sessions) when the object goes.
class ScratchDatabase {
  public:
    explicit ScratchDatabase(const std::string& purpose);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

// A login role with a password, made for one test program; roles belong to the whole server.
// Returns its name (lower case).
std::string loginRole(const std::string& purpose, const std::string& password);

}  // namespace pg_test

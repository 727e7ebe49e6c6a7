/*
 * Finds the test run's private PostgreSQL server from a key=value file under ERP_POSTGRES_STATE
 * and reads it once per process. From it, the file builds administrator URIs over the socket and
 * TCP URIs without a user. Scratch databases and login roles are made through a fresh
 * administrator connection. Each scratch database name joins the purpose, the process id and a
 * per-process counter, so test programs running side by side pick different names.
 */
#include "tests/postgres/private_server.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <stdexcept>

namespace pg_test {
namespace {

// The key is everything before the first '=', so "A=b=c" gives key A and value "b=c". Lines
// without '=' are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> readEnvironmentFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error(
            "No private PostgreSQL server runs for this test run (no " + path +
            "): run the tests through ctest, which starts tests/postgres/private_server.sh");
    }
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

}  // namespace

const PrivateServer& privateServer() {
    // If the file is missing, the exception leaves the static uninitialised, so every later call
    // tries the file again and throws again.
    static const PrivateServer server = [] {
        auto values = readEnvironmentFile(std::string(ERP_POSTGRES_STATE) + "/server.env");
        // operator[] on a missing key inserts an empty string, so an absent entry gives an empty
        // field rather than an error.
        return PrivateServer{values["ERP_PG_SOCKET"], values["ERP_PG_PORT"],
                             values["ERP_PG_ADMIN"]};
    }();
    return server;
}

std::string adminUri(const std::string& database) {
    const PrivateServer& s = privateServer();
    return "postgresql:///" + database + "?host=" + s.socketFolder + "&port=" + s.port +
           "&user=" + s.administrator;
}

std::string tcpUri(const std::string& database) {
    // The host is always the loopback address; the caller logs in as a role made by loginRole.
    return "postgresql://127.0.0.1:" + privateServer().port + "/" + database;
}

std::unique_ptr<db::postgres::PgConnection> adminConnection(const std::string& database) {
    return std::make_unique<db::postgres::PgConnection>(
        db::postgres::Login{adminUri(database), "", ""}, "");
}

ScratchDatabase::ScratchDatabase(const std::string& purpose) {
    static int counter = 0;
    // Purpose "orders" in process 4242 gives "t_orders_4242_1" first, then "t_orders_4242_2".
    name_ = "t_" + purpose + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    // PostgreSQL only accepts an encoding and locale that differ from the template's when the
    // template is template0.
    adminConnection()->run("CREATE DATABASE " + quoted(name_) +
                           " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                           "LC_CTYPE 'C.UTF-8'");
}

ScratchDatabase::~ScratchDatabase() {
    try {
        // WITH (FORCE) ends sessions still connected to the database, which would otherwise block
        // the drop; errors are swallowed so the destructor never throws.
        adminConnection()->run("DROP DATABASE IF EXISTS " + quoted(name_) + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The server goes with the test run; a database left on it goes too.
    }
}

std::string loginRole(const std::string& purpose, const std::string& password) {
    // The name carries no counter, so a second call with the same purpose in one process reuses
    // the name, and the drop below replaces that role.
    const std::string role = "t_" + purpose + "_" + std::to_string(::getpid());
    auto admin = adminConnection();
    admin->run("DROP ROLE IF EXISTS " + quoted(role));
    admin->run("CREATE ROLE " + quoted(role) + " LOGIN PASSWORD '" +
               admin->passwordVerifier(role, password) + "'");
    return role;
}

}  // namespace pg_test

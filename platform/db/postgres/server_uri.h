#pragma once

#include <string>
#include <string_view>

namespace db::postgres {

// Whether a server name is a PostgreSQL connection URI ("postgresql://..." or "postgres://...")
// rather than a database folder.
bool isServerUri(std::string_view serverName);

// Where and as whom a connection logs in: a connection URI as libpq reads it (host, port,
// database and options such as passfile), and the user and password when given apart from it.
struct Login {
    std::string uri;
    std::string user;
    std::string password;
    std::string database;  // when not empty, in place of the URI's database
};

// "host:port/database" of a login, for messages: it never holds a password, so it may be shown
// and logged. Raises DatabaseError naming what is wrong with a URI libpq cannot read (without
// repeating the URI, which may hold a password).
std::string describeServer(const Login& login);

// The database a login names (its own, or the URI's); empty when neither names one.
std::string databaseOf(const Login& login);

// The URI without its user and password: what a connection of another user to the same
// database is given.
std::string uriWithoutCredentials(std::string_view uri);

}  // namespace db::postgres

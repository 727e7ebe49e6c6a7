#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "erpdb/demo_database.h"

namespace erpdb {

// Creates the demo ERP database on a PostgreSQL server, with the same rows as a folder made
// with the same seed: the Oracle dialect's objects, the ERP's schemas, tables, views, routines
// and accounting trigger, the role VORTA_USER and the demo's users as login roles.
//
// `adminUri` ("postgresql://user@host:port/database") names the database and an account that
// may create it, its roles and objects; its password comes from libpq's own sources (a password
// file, PGPASSWORD) or the URI. A database that does not exist is created; one that exists must
// hold no ERP objects yet and compare text byte by byte (LC_COLLATE C), as Oracle does. The
// role password is new each time, and so are the passwords of the users' logins the server
// does not have yet. Logins belong to the whole server: those it has already serve another
// demo database and keep their passwords, which come from the password file of that demo's
// settings file `loginsFrom`; without it, or when it lacks one, the login keeps its password
// unknown here and the summary names it. Only the demo's logins (and the server's administrators)
// may connect to the database. The settings file `settingsFile` (mode 0600) gets the server (SERVER
// NAME, a URI without the administrator), the default user and company and the role password; the
// users' login passwords go to a password file in libpq's format beside it, which the SERVER NAME
// names.
DemoSummary createServerDemoDatabase(const std::string& adminUri, DemoSize size, std::uint64_t seed,
                                     const std::filesystem::path& settingsFile,
                                     const std::filesystem::path& loginsFrom = {});

// The password file that goes with a settings file: the same name ending in ".pgpass".
std::filesystem::path passwordFileOf(const std::filesystem::path& settingsFile);

}  // namespace erpdb

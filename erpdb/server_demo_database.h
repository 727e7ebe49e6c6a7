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
// users' passwords and the role password are new each time: the settings file `settingsFile`
// (mode 0600) gets the server (SERVER NAME, a URI without the administrator), the default user
// and company and the role password; the users' login passwords go to a password file in
// libpq's format beside it, which the SERVER NAME names.
DemoSummary createServerDemoDatabase(const std::string& adminUri, DemoSize size,
                                     std::uint64_t seed,
                                     const std::filesystem::path& settingsFile);

// The password file that goes with a settings file: the same name ending in ".pgpass".
std::filesystem::path passwordFileOf(const std::filesystem::path& settingsFile);

}  // namespace erpdb

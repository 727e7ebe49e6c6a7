#pragma once

#include <string>

namespace erpdb {

// The ERP's database on a PostgreSQL server, as SQL the server runs:
//  - one schema per ERP schema, its tables (erp_tables.h) with names in upper case as Oracle
//    keeps them, numbers exact (numeric), dates with their time (timestamp(0));
//  - the server routines as functions, package routines named "PACKAGE.ROUTINE" in their
//    schema; package variables kept by the Oracle dialect's package state;
//  - the accounting check as a trigger;
//  - the privileges: everything through the role, nothing to a login by itself.
// The views come from the catalogue (server_catalogue.h), translated by the Oracle dialect.
std::string postgresSchemaSql();

// Grants the role every privilege the library's statements need, once the views exist.
std::string postgresGrantsSql(const std::string& role);

}  // namespace erpdb

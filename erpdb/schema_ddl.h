#pragma once

#include <string>
#include <vector>

namespace erpdb {

// The tables of one schema file (NAME.db) of the substitute ERP database, as SQLite DDL that
// runs with the file attached under its schema name.
struct SchemaDdl {
    std::string schema;
    std::vector<std::string> statements;
};

// Every schema of the ERP that the library reads or calls, with SYS holding the catalogue of
// views, server routines and roles that the Oracle dialect serves from the folder.
const std::vector<SchemaDdl>& erpSchemas();

}  // namespace erpdb

#pragma once

#include <string>
#include <vector>

#include "erpdb/schema_writer.h"

namespace erpdb {

// The statements that create one schema file (NAME.db) of a database folder, as SQLite DDL
// that runs with the file attached under its schema name.
struct SchemaDdl {
    std::string schema;
    std::vector<std::string> statements;
};

// Every schema file of a database folder: the ERP's tables (erp_tables.h) and, in SYS, the
// catalogue of views, server routines and roles that the Oracle dialect serves from the folder.
const std::vector<SchemaDdl>& folderSchemas();

// The rows of the folder's catalogue: views, server routines and the role with its salted
// password hash.
void writeFolderCatalogue(SchemaWriter& writer, const std::string& roleSalt,
                          const std::string& roleHash);

}  // namespace erpdb

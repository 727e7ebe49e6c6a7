#pragma once

#include <string>

#include "erpdb/schema_writer.h"
#include "erpdb/server_catalogue.h"

namespace erpdb {

// The server's catalogue (SYS.VIEWS, SYS.ROUTINES, SYS.ROLES) is written only by the tools that
// build a database, through their schema writer; a session on the finished database cannot
// write it. Every name an entry carries is checked here: an entry whose owner, name, routine
// part, parameter or role is not a plain Oracle identifier raises core::Error and is not written.
void writeCatalogueView(SchemaWriter& writer, const CatalogueView& view);
void writeServerRoutine(SchemaWriter& writer, const ServerRoutine& routine);
void writeRole(SchemaWriter& writer, const std::string& role, const std::string& salt,
               const std::string& passwordHash);

}  // namespace erpdb

#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/db/sqlite_dialect.h"

namespace db::oracle {

// Names ("OWNER.NAME", upper case) of the views that a database folder defines in its
// catalogue, each with why it could not be made, empty when it stands. They live in SQLite's
// TEMP schema, because a view stored in one attached file cannot read the tables of another,
// so references to them are rewritten; a reference to one that could not be made fails with
// Oracle's error for an invalid view.
using CatalogueViews = std::map<std::string, std::string>;

// Rewrites one Oracle statement (a query, DML, a PL/SQL block of calls and DML, SET ROLE)
// into the SQLite statements that carry its meaning (sqlite_target.h). Raises DatabaseError
// naming the construct when a part of it has no translation; nothing is returned
// half-translated.
Translation translateStatement(std::string_view sql, const CatalogueViews& views);

// The temp view name that stands for catalogue view "OWNER.NAME".
std::string catalogueViewName(const std::string& qualifiedName);

}  // namespace db::oracle

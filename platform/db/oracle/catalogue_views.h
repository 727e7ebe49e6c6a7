#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace db::oracle {

// A view as the folder's catalogue (SYS.VIEWS: OWNER, NAME, TEXT) holds it.
struct StoredView {
    std::string owner;
    std::string name;
    std::string text;  // Oracle SQL

    // "OWNER.NAME" in upper case, as statements name it.
    std::string qualifiedName() const;
    // Why the owner or name cannot stand for a view; empty when both are plain identifiers.
    std::string nameProblem() const;
};

// The catalogue's views in the order they were written; none when the folder has no view
// catalogue. Raises DatabaseError when the catalogue cannot be read.
std::vector<StoredView> readCatalogueViews(sqlite3* connection);

// Makes the view that statements name `qualifiedName` in the connection's TEMP schema from
// `query`, one translated query, as one prepared statement with the name between quotes.
// Raises DatabaseError with the engine's message.
void createCatalogueView(sqlite3* connection, const std::string& qualifiedName,
                         const std::string& query);

}  // namespace db::oracle

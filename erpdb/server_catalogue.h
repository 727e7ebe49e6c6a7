#pragma once

#include <string>
#include <vector>

namespace erpdb {

// A server routine as the database folder's catalogue (SYS.ROUTINES) holds it: Oracle SQL
// that the Oracle dialect runs when the routine is called.
struct ServerRoutine {
    std::string name;        // OWNER.PACKAGE.ROUTINE
    std::string kind;        // FUNCTION or PROCEDURE
    std::string parameters;  // names in call order, comma-separated
    std::string body;
};

struct CatalogueView {
    std::string owner;
    std::string name;
    std::string text;  // Oracle SQL
};

// A known database error and the way it is worded for the user.
struct KnownError {
    std::string code;  // ORA-nnnnn
    std::string message;
};

const std::vector<ServerRoutine>& serverRoutines();
const std::vector<CatalogueView>& catalogueViews();
const std::vector<KnownError>& knownErrors();

// The role the library enables after connecting by itself.
inline constexpr const char* applicationRole = "VORTA_USER";

}  // namespace erpdb

#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "search/search_condition.h"

namespace search_test {

// The order screen's client search as its word search writes it: the caller's statement
// framed, the condition typed in the search panel for `field`, ordered by `orderBy`; Oracle's
// text, as the library hands it to the engine.
std::string clientSearch(const std::string& field, const std::string& typed, search::CaseMode mode,
                         const std::string& operador, const std::string& orderBy);

// A search by the client's name with the folded-name index that can bound it on either engine.
struct NameSearchCase {
    search::CaseMode mode;
    const char* operador;
    const char* typed;
    const char* index;  // none: no index can bound the search, the engine reads every client
};

inline void PrintTo(const NameSearchCase& c, std::ostream* os) {
    *os << c.operador << " " << c.typed;
}

// Searches by how a name begins, in capitals and in small letters, and searches that no index
// can bound.
const std::vector<NameSearchCase>& nameSearchCases();

}  // namespace search_test

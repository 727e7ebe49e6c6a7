#pragma once

#include <string>
#include <vector>

namespace erpdb {

struct City {
    const char* name;
    const char* state;
};

// Word lists from which the demo data builds people, firms, streets and places.
const std::vector<const char*>& firstNames();
const std::vector<const char*>& surnames();
const std::vector<const char*>& firmWords();
const std::vector<const char*>& streetNames();
const std::vector<const char*>& districts();
const std::vector<City>& cities();

}  // namespace erpdb

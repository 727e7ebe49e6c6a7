#pragma once

#include <cstdint>

namespace search {

// Whether a search dialog offers its search panel or only lists the rows.
enum pgStyle : std::uint8_t {
    pgSingle = 0,      // list only: no search panel, no search command
    pgWordSearch = 1,  // field list, operator list, text box and case modes shown
};

}  // namespace search

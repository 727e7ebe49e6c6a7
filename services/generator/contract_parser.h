#pragma once

#include <stdexcept>
#include <string>

#include "contract_model.h"

namespace contract {

class ParseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a description file; completes it with element classes and array types and checks that
// every type it names is declared. Raises ParseError naming the file and line.
Module parseModule(const std::string& path);

}  // namespace contract

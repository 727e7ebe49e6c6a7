#pragma once

#include <string>
#include <vector>

#include "contract_model.h"

namespace contract {

// Writes a module's C++ binding: <Module>.h with the contract classes, enumerations, arrays and
// interface proxies; <Module>_types_<n>.cpp with the type descriptions and the type
// registration routines; <Module>_interfaces.cpp with the operations, the proxies' bodies and
// the module's registration.
void emitModule(const Module& module, const std::string& outputDir);

// Writes bindings.cpp: the registration of every module, in the order given.
void emitModuleList(const std::vector<std::string>& modules, const std::string& outputDir);

}  // namespace contract

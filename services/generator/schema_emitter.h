#pragma once

#include <string>

#include "contract_model.h"

namespace contract {

// A WSDL 1.1 document (document/literal) of one operation of an interface, with the XML Schema
// of every type its request reaches, as the bindings write them: properties in published order,
// optional ones with minOccurs="0", nillable ones nillable, inline arrays repeated, array types
// with the item element name each property registers. The response is declared empty. For
// toolkits that generate their own bindings from a WSDL.
std::string emitOperationWsdl(const Module& module, const std::string& interfaceName,
                              const std::string& operationName);

}  // namespace contract

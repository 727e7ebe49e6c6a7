#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace soap {

// The attribute texts that carry element details in registrations, for example
// [Namespace="urn:x", ArrayItemName="int"] or [ReturnName="AdicionarCargaResult"].
using Attributes = std::vector<std::pair<std::string, std::string>>;

// Raises core::Error naming the text when it is not of that form.
Attributes parseAttributeText(std::string_view text);
std::string attributeValue(const Attributes& attributes, std::string_view name);

}  // namespace soap

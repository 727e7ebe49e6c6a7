#pragma once

// How the product names itself on its screens and printouts.
inline constexpr const char* kNomeProduto = "Vorta ERP";
inline constexpr const char* kSloganProduto = "Gestão empresarial integrada";

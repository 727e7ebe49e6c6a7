#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "erpdb/demo_writer.h"

namespace erpdb {

struct DemoProduct {
    long long sequencial;
    const char* codigo;
    const char* descricao;
    const char* unidadeMedida;
    const char* unidadePeso;  // nullptr: none
    double pesoLiquido;
    double quantidadeEmbalagem;
    bool soldByWeight;  // lines of it are 'P'
    double preco;
};

const std::vector<DemoProduct>& demoProducts();

// Database users of the demo and what each one shows:
//   DEMO        VISUALIZAR_REGIOES 1: every region; every company
//   VENDEDOR    VISUALIZAR_REGIOES 0 with regions 1 (Sul) and 2 (Sudeste) listed
//   SUPERVISOR  VISUALIZAR_REGIOES 2: sees no order
//   DUPLICADO   two employee rows with VISUALIZAR_REGIOES 1: every line twice
//   VISITANTE   no employee row and no permitted company
inline constexpr const char* demoDefaultUser = "DEMO";
const std::vector<std::string>& demoUsers();

// Companies, users, regions, representatives, payment and category tables, products, the
// chart of accounts and the wording of known errors.
void writeReferenceData(DemoWriter& writer);

// `count` clients with codes 1..count; client c lives in region (c % 5) + 1.
void writeClients(DemoWriter& writer, long long count, std::mt19937_64& random);

long long regionOfClient(long long client);

}  // namespace erpdb

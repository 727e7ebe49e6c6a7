#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace erpdb {

enum class DemoSize {
    Small,  // tests: a few companies and tens of orders, one for every path of the order query
    Large,  // benchmarks: 50,000 orders with 250,000 lines over 2026, 20,000 clients
    Huge,   // the large demo ten times: 500,000 orders, 2,500,000 lines, 200,000 clients
};

struct DemoSummary {
    long long orders = 0;
    long long lines = 0;
    long long clients = 0;
    // The server's logins that another demo database made, whose passwords this one kept and
    // does not know.
    std::vector<std::string> loginsWithoutPassword;
};

// Creates the ERP database folder: one file per schema, the catalogue of views, server
// routines and the role, and deterministic data for `seed`. The role password is new each
// time and goes only to the folder's settings file (mode 0600). Raises core::Error when the
// folder already holds a database; nothing in it is touched then.
DemoSummary createDemoDatabase(const std::filesystem::path& folder, DemoSize size,
                               std::uint64_t seed);

class DemoWriter;
// The demo's rows for `seed`, the same on every engine: reference data, clients and orders.
DemoSummary writeDemoRows(DemoWriter& writer, DemoSize size, std::uint64_t seed);

}  // namespace erpdb

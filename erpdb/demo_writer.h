#pragma once

#include <string>
#include <variant>
#include <vector>

namespace erpdb {

// A column value as the generator writes it: null, whole number, number or text. Numbers are
// written as the shortest decimal that reads back as the same double, on every engine.
using Value = std::variant<std::monostate, long long, double, std::string>;

// Where the demo generator writes its rows: a database folder or a database on a server.
class DemoWriter {
  public:
    virtual ~DemoWriter() = default;
    // One row of `table` ("SCHEMA.TABLE"), every column in table order.
    virtual void insert(const std::string& table, const std::vector<Value>& values) = 0;
};

}  // namespace erpdb

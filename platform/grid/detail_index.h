#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/variant.h"

namespace grid {

class TableView;

// For a detail view, the rows of its data source under each master key value, built once per
// opening of the detail data source.
class DetailIndex {
  public:
    DetailIndex() = default;
    explicit DetailIndex(const TableView& detail);

    // The detail rows linked to a master key, in data source order.
    const std::vector<size_t>& rowsFor(const core::Variant& masterKey) const;

  private:
    static std::string keyOf(const core::Variant& v);

    std::unordered_map<std::string, std::vector<size_t>> rows_;
};

}  // namespace grid

#include "platform/grid/detail_index.h"

#include <charconv>

#include "platform/grid/table_view.h"

namespace grid {

DetailIndex::DetailIndex(const TableView& detail) {
    const size_t rows = detail.rowCount();
    for (size_t r = 0; r < rows; ++r) {
        rows_[keyOf(detail.fieldValue(r, detail.detailKeyFieldName))].push_back(r);
    }
}

const std::vector<size_t>& DetailIndex::rowsFor(const core::Variant& masterKey) const {
    static const std::vector<size_t> none;
    const auto it = rows_.find(keyOf(masterKey));
    return it == rows_.end() ? none : it->second;
}

// Keys of one kind compare equal when their values do: a number keeps its value whatever type
// the database gave it (1 and 1.0), texts compare as texts. Null links to nothing.
std::string DetailIndex::keyOf(const core::Variant& v) {
    if (v.isNull()) {
        return "null";
    }
    if (const auto* t = v.asText()) {
        return "s" + *t;
    }
    char buf[40] = {'n'};
    auto res = std::to_chars(buf + 1, buf + sizeof buf, v.toDouble());
    return std::string(buf, res.ptr);
}

}  // namespace grid

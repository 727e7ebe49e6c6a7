#pragma once

#include <cstddef>
#include <cstdint>

namespace grid {

enum class RowKind : std::uint8_t { Group, Record, Detail };

// A row of a master view: a group (by group number), a record (by data source row) or the
// detail row under a record (by the record's data source row).
struct RowNode {
    RowKind kind;
    size_t id;
    friend bool operator==(const RowNode&, const RowNode&) = default;
};

// A row as code may remember it. The grid rebuilds its rows whenever the data is reloaded;
// a reference taken before that no longer belongs to the view and is refused.
struct RowRef {
    std::uint64_t generation;
    RowNode node;
};

}  // namespace grid

#pragma once

#include <cstddef>
#include <cstdint>

namespace grid {

// The rows of a master view. Under an expanded record stand the rows of its lines: a caption
// row, one row per line (or one that says there is none) and, when the lines have a footer,
// its row.
enum class RowKind : std::uint8_t { Group, Record, LinesHeader, Line, NoLines, LinesFooter };

inline bool isLinesRow(RowKind kind) {
    return kind != RowKind::Group && kind != RowKind::Record;
}

// A row of a master view: a group (by group number), a record (by data source row), or a row
// of a record's lines (by the record's data source row and, for a line, its place among them).
struct RowNode {
    RowKind kind;
    size_t id;
    friend bool operator==(const RowNode&, const RowNode&) = default;
};

// A line's node id: its record's data source row and its place among the record's lines.
struct LinePlace {
    static constexpr unsigned kLineBits = 24;
    // The most lines a record shows; more are not reachable in the view.
    static constexpr size_t kMaxLines = (size_t{1} << kLineBits) - 1;

    size_t record;
    size_t line;

    size_t id() const { return (record << kLineBits) | line; }
    static LinePlace of(size_t id) { return {id >> kLineBits, id & kMaxLines}; }
};

// The data source row of the record a row belongs to (itself for a record); not for groups.
inline size_t recordOf(const RowNode& node) {
    return node.kind == RowKind::Line ? LinePlace::of(node.id).record : node.id;
}

// A row as code may remember it. The grid rebuilds its rows whenever the data is reloaded;
// a reference taken before that no longer belongs to the view and is refused.
struct RowRef {
    std::uint64_t generation;
    RowNode node;
};

}  // namespace grid

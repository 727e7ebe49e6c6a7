#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/grid/row_ref.h"
#include "platform/grid/table_view.h"

namespace grid {

// The rows a master view shows, as a tree: group rows (when grouped) and record rows (the data
// source rows that pass the view's filters, in display order). Built from the view's grouping and
// sorting; holds row numbers only, never cell values. The rows of a record's lines are the model's,
// not the tree's.
class RowTree {
  public:
    using Kind = RowKind;
    using Node = RowNode;

    struct Group {
        std::optional<size_t> parent;
        size_t column;
        std::string text;  // "Caption : value (count)"
        std::vector<size_t> subgroups;
        std::vector<size_t> records;  // innermost groups only
        size_t recordCount = 0;
    };

    RowTree() = default;
    explicit RowTree(const TableView& view);

    const std::vector<Node>& topLevel() const { return top_; }
    size_t childCount(const Node& node) const;
    Node child(const Node& node, size_t index) const;
    std::optional<Node> parent(const Node& node) const;
    // Position of a group or record among its parent's children (or among the top-level rows).
    size_t position(const Node& node) const;

    const Group& group(size_t id) const { return groups_[id]; }
    size_t groupCount() const { return groups_.size(); }
    // Whether a data source row is among the records (it passes the filters).
    bool holds(size_t record) const { return record < held_.size() && held_[record]; }
    // Every record, in display order.
    const std::vector<size_t>& records() const { return order_; }
    // The records under a group, in display order.
    std::vector<size_t> recordsOf(size_t groupId) const;

  private:
    void buildGroups(const TableView& view, size_t level, std::optional<size_t> parent,
                     size_t begin, size_t end);

    std::vector<size_t> order_;
    std::vector<bool> held_;
    std::vector<Group> groups_;
    std::vector<Node> top_;
    std::vector<std::optional<size_t>> groupOfRow_;
    std::vector<size_t> positionOfRow_;
    std::vector<size_t> positionOfGroup_;
};

// Orders values as a grid sorts them: null first, then numbers, date-times and texts.
int compareValues(const core::Variant& a, const core::Variant& b);

}  // namespace grid

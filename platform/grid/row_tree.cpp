/*
 * Builds the rows of a master view as a tree of data source row numbers. The constructor keeps the
 * rows that pass the filters and orders them by the sort column with compareValues. When the view
 * is grouped, it stable-sorts them again by the grouped columns, and buildGroups cuts that order
 * into nested runs of equal values. child, parent and position then answer from index tables
 * filled during the build, without searching.
 */
#include "platform/grid/row_tree.h"

#include <algorithm>
#include <cassert>
#include <numeric>

#include "platform/grid/folded_text.h"

namespace grid {

namespace {

bool isAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Accented letters sort with their base letter, as a Portuguese reader expects (Álvaro before
// Beatriz), whatever the machine's locale; case and accents only break ties.
int compareTexts(const std::string& a, const std::string& b) {
    // Folding runs only when either side has a byte at or above 0x80; two ASCII texts go straight
    // to the byte comparison.
    if (!isAscii(a) || !isAscii(b)) {
        if (const int c = foldedText(a).compare(foldedText(b)); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    // When the folded forms tie, the raw bytes decide, so texts that differ only in what folding
    // removes still get a fixed order.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int compareValues(const core::Variant& a, const core::Variant& b) {
    if (a.isNull() || b.isNull()) {
        // Null sorts first. With a as the null and b not, the result is 0 - 1 = -1; the other way
        // round it is 1 - 0 = 1; two nulls give 0.
        return static_cast<int>(!a.isNull()) - static_cast<int>(!b.isNull());
    }
    const auto* ta = a.asText();
    const auto* tb = b.asText();
    if (ta && tb) {
        return compareTexts(*ta, *tb);
    }
    // Any text sorts after any non-text; two non-texts are compared as doubles.
    if (ta || tb) {
        return ta ? 1 : -1;
    }
    const double da = a.toDouble();
    const double db = b.toDouble();
    return da < db ? -1 : (da > db ? 1 : 0);
}

RowTree::RowTree(const TableView& view) {
    const size_t rows = view.rowCount();
    // Without filters every row is kept in data source order; with filters, only the rows that
    // pass enter order_.
    if (view.hasFilters()) {
        for (size_t r = 0; r < rows; ++r) {
            if (view.passesFilters(r)) {
                order_.push_back(r);
            }
        }
    } else {
        order_.resize(rows);
        std::iota(order_.begin(), order_.end(), size_t{0});
    }
    // held_ starts all true when unfiltered and all false otherwise, then each kept row is marked,
    // so holds() is a constant-time lookup.
    held_.assign(rows, !view.hasFilters());
    for (size_t r : order_) {
        held_[r] = true;
    }
    if (auto column = view.sortColumn()) {
        const bool asc = view.sortAscending();
        // Keys are read once per row and indexed by row number, so the comparator never goes back
        // to the data source.
        std::vector<core::Variant> keys(rows);
        for (size_t r = 0; r < rows; ++r) {
            keys[r] = view.value(r, *column);
        }
        // The sort is stable, so equal keys keep data source order; descending flips the
        // comparison instead of reversing, which keeps ties in that order too.
        std::stable_sort(order_.begin(), order_.end(), [&](size_t x, size_t y) {
            const int c = compareValues(keys[x], keys[y]);
            return asc ? c < 0 : c > 0;
        });
    }
    groupOfRow_.assign(rows, std::nullopt);
    positionOfRow_.assign(rows, 0);
    const auto& grouped = view.groupedColumns();
    if (grouped.empty()) {
        // Ungrouped, every record is a top-level row, and its position is its index in the sorted
        // order.
        for (size_t i = 0; i < order_.size(); ++i) {
            top_.push_back({Kind::Record, order_[i]});
            positionOfRow_[order_[i]] = i;
        }
        return;
    }
    // Records of one group stand together, groups in ascending order of their values; within
    // a group the screen's sort order is kept.
    std::vector<std::vector<core::Variant>> keys(grouped.size(), std::vector<core::Variant>(rows));
    for (size_t g = 0; g < grouped.size(); ++g) {
        for (size_t r = 0; r < rows; ++r) {
            keys[g][r] = view.value(r, grouped[g]);
        }
    }
    // Always ascending by group values and stable, so the screen's sort order survives inside each
    // group.
    std::stable_sort(order_.begin(), order_.end(), [&](size_t x, size_t y) {
        for (const auto& k : keys) {
            if (const int c = compareValues(k[x], k[y]); c != 0) {
                return c < 0;
            }
        }
        return false;
    });
    // Each level gets only its contiguous run [begin, end) of order_, which the sort above
    // guarantees.
    buildGroups(view, 0, std::nullopt, 0, order_.size());
}

void RowTree::buildGroups(const TableView& view, size_t level, std::optional<size_t> parent,
                          size_t begin, size_t end) {
    const size_t column = view.groupedColumns()[level];
    const bool innermost = level + 1 == view.groupedColumns().size();
    size_t runStart = begin;
    // Splits the range into runs of equal values in this level's column, and each run becomes one
    // group; values A, A, B give two groups, counting 2 and 1.
    while (runStart < end) {
        const core::Variant value = view.value(order_[runStart], column);
        size_t runEnd = runStart + 1;
        while (runEnd < end && compareValues(view.value(order_[runEnd], column), value) == 0) {
            ++runEnd;
        }
        const size_t id = groups_.size();
        Group g;
        g.parent = parent;
        g.column = column;
        g.recordCount = runEnd - runStart;
        // For example "Cidade : Porto (3)", using the shown text of the run's first row.
        g.text = view.columns()[column].caption + " : " + view.text(order_[runStart], column) +
                 " (" + std::to_string(g.recordCount) + ")";
        groups_.push_back(std::move(g));
        // Taken before the push below, so it is the index the group is about to get among its
        // siblings.
        positionOfGroup_.push_back(parent ? groups_[*parent].subgroups.size() : top_.size());
        if (parent) {
            groups_[*parent].subgroups.push_back(id);
        } else {
            top_.push_back({Kind::Group, id});
        }
        if (innermost) {
            for (size_t i = runStart; i < runEnd; ++i) {
                groupOfRow_[order_[i]] = id;
                // Records are numbered from 0 within their innermost group.
                positionOfRow_[order_[i]] = i - runStart;
                groups_[id].records.push_back(order_[i]);
            }
        } else {
            buildGroups(view, level + 1, id, runStart, runEnd);
        }
        runStart = runEnd;
    }
}

size_t RowTree::childCount(const Node& node) const {
    switch (node.kind) {
        case Kind::Group: {
            const Group& g = groups_[node.id];
            // A group has either subgroups or records, never both: inner levels fill only
            // subgroups, and the innermost level fills only records.
            return g.subgroups.empty() ? g.records.size() : g.subgroups.size();
        }
        default:
            return 0;
    }
}

RowTree::Node RowTree::child(const Node& node, size_t index) const {
    assert(node.kind == Kind::Group);
    const Group& g = groups_[node.id];
    // at() throws std::out_of_range for an index past the children.
    return g.subgroups.empty() ? Node{Kind::Record, g.records.at(index)}
                               : Node{Kind::Group, g.subgroups.at(index)};
}

std::optional<RowTree::Node> RowTree::parent(const Node& node) const {
    switch (node.kind) {
        case Kind::Group:
            if (auto p = groups_[node.id].parent) {
                return Node{Kind::Group, *p};
            }
            return std::nullopt;
        case Kind::Record:
            // Records of an ungrouped tree have no group entry, so they have no parent.
            if (auto g = groupOfRow_[node.id]) {
                return Node{Kind::Group, *g};
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

size_t RowTree::position(const Node& node) const {
    switch (node.kind) {
        case Kind::Group:
            return positionOfGroup_[node.id];
        case Kind::Record:
            return positionOfRow_[node.id];
        default:
            return 0;
    }
}

std::vector<size_t> RowTree::recordsOf(size_t groupId) const {
    const Group& g = groups_[groupId];
    if (g.subgroups.empty()) {
        // An innermost group returns its records directly; an outer group concatenates its
        // subgroups' records in subgroup order, which is display order.
        return g.records;
    }
    std::vector<size_t> out;
    for (size_t sub : g.subgroups) {
        const auto part = recordsOf(sub);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace grid

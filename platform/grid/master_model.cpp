#include "platform/grid/master_model.h"

#include <algorithm>
#include <cassert>

#include "platform/grid/qt_text.h"
#include "platform/grid/query_model.h"
#include "platform/grid/table_view.h"
#include "platform/lang/localizer.h"

namespace grid {
namespace {

constexpr int kKindShift = 61;
constexpr quintptr kIdMask = (quintptr{1} << kKindShift) - 1;

}  // namespace

MasterModel::MasterModel(QueryModel& records, QObject* parent)
    : QAbstractItemModel(parent), records_(records) {}

void MasterModel::setLines(QueryModel* lines) {
    lines_ = lines;
    relink();
}

TableView& MasterModel::view() const {
    return records_.view();
}

size_t MasterModel::viewColumn(int modelColumn) const {
    return records_.viewColumn(modelColumn);
}

const std::vector<size_t>& MasterModel::shownColumns() const {
    return records_.shownColumns();
}

void MasterModel::rebuild() {
    beginResetModel();
    records_.reload();
    // The lines stay linked by key, whatever the records' order: only a change of the lines
    // links them again.
    tree_ = RowTree(records_.view());
    subtotals_.assign(tree_.groupCount(), std::nullopt);
    endResetModel();
}

void MasterModel::relink() {
    if (!lines_) {
        return;
    }
    // The records keep their rows; only the lines under them change.
    beginResetModel();
    lines_->reload();
    detailIndex_ = DetailIndex(lines_->view());
    endResetModel();
}

const std::vector<size_t>& MasterModel::linesOf(size_t record) const {
    if (!lines_) {
        static const std::vector<size_t> none;
        return none;
    }
    return detailIndex_.rowsFor(
        records_.view().fieldValue(record, lines_->view().masterKeyFieldName));
}

size_t MasterModel::lineRow(const RowNode& line) const {
    assert(line.kind == RowKind::Line);
    const LinePlace place = LinePlace::of(line.id);
    return linesOf(place.record).at(place.line);
}

size_t MasterModel::shownLines(size_t record) const {
    return std::min(linesOf(record).size(), LinePlace::kMaxLines);
}

quintptr MasterModel::encode(const RowNode& node) {
    assert(node.id <= kIdMask);
    return (static_cast<quintptr>(node.kind) << kKindShift) | (node.id & kIdMask);
}

RowNode MasterModel::nodeOf(const QModelIndex& index) {
    const quintptr id = index.internalId();
    return {static_cast<RowKind>(id >> kKindShift), static_cast<size_t>(id & kIdMask)};
}

size_t MasterModel::childCount(const RowNode& node) const {
    if (node.kind != RowKind::Record) {
        return tree_.childCount(node);
    }
    if (!lines_) {
        return 0;
    }
    const bool footer = lines_->view().showFooter;
    return 1 + std::max<size_t>(shownLines(node.id), 1) + (footer ? 1 : 0);
}

RowNode MasterModel::child(const RowNode& node, size_t position) const {
    if (node.kind != RowKind::Record) {
        return tree_.child(node, position);
    }
    const size_t lines = shownLines(node.id);
    if (position == 0) {
        return {RowKind::LinesHeader, node.id};
    }
    if (position <= lines) {
        return {RowKind::Line, LinePlace{node.id, position - 1}.id()};
    }
    if (lines == 0 && position == 1) {
        return {RowKind::NoLines, node.id};
    }
    return {RowKind::LinesFooter, node.id};
}

std::optional<RowNode> MasterModel::parentOf(const RowNode& node) const {
    if (isLinesRow(node.kind)) {
        return RowNode{RowKind::Record, recordOf(node)};
    }
    return tree_.parent(node);
}

size_t MasterModel::position(const RowNode& node) const {
    switch (node.kind) {
        case RowKind::LinesHeader:
            return 0;
        case RowKind::Line:
            return LinePlace::of(node.id).line + 1;
        case RowKind::NoLines:
            return 1;
        case RowKind::LinesFooter:
            return 1 + std::max<size_t>(shownLines(node.id), 1);
        default:
            return tree_.position(node);
    }
}

QModelIndex MasterModel::indexOf(const RowNode& node, int column) const {
    return createIndex(static_cast<int>(position(node)), column, encode(node));
}

QModelIndex MasterModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount() || parent.column() > 0) {
        return {};
    }
    if (!parent.isValid()) {
        const auto& top = tree_.topLevel();
        return static_cast<size_t>(row) < top.size()
                   ? createIndex(row, column, encode(top[static_cast<size_t>(row)]))
                   : QModelIndex();
    }
    const RowNode p = nodeOf(parent);
    if (static_cast<size_t>(row) >= childCount(p)) {
        return {};
    }
    return createIndex(row, column, encode(child(p, static_cast<size_t>(row))));
}

QModelIndex MasterModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    const auto p = parentOf(nodeOf(child));
    return p ? indexOf(*p) : QModelIndex();
}

int MasterModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(tree_.topLevel().size());
    }
    if (parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(childCount(nodeOf(parent)));
}

int MasterModel::columnCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : records_.columnCount();
}

// Asked for every row the tree shows: a record answers without looking its lines up.
bool MasterModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return !tree_.topLevel().empty();
    }
    if (parent.column() != 0) {
        return false;
    }
    const RowNode node = nodeOf(parent);
    return node.kind == RowKind::Record ? lines_ != nullptr : childCount(node) > 0;
}

QVariant MasterModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const RowNode node = nodeOf(index);
    if (role == kRowKindRole) {
        return static_cast<int>(node.kind);
    }
    switch (node.kind) {
        case RowKind::Group:
            return groupData(node.id, index.column(), role);
        case RowKind::Record:
            return records_.data(records_.index(static_cast<int>(node.id), index.column()), role);
        default:
            return linesRowData(node, index.column(), role);
    }
}

QVariant MasterModel::groupData(size_t group, int column, int role) const {
    if (column == 0) {
        return role == Qt::DisplayRole ? QVariant(toQt(tree_.group(group).text)) : QVariant();
    }
    switch (role) {
        case Qt::DisplayRole:
            return subtotalsOf(group).at(static_cast<size_t>(column));
        case Qt::TextAlignmentRole:
            return static_cast<int>(view().footerAlignment(viewColumn(column)) | Qt::AlignVCenter);
        default:
            return {};
    }
}

const std::vector<QString>& MasterModel::subtotalsOf(size_t group) const {
    std::optional<std::vector<QString>>& known = subtotals_.at(group);
    if (!known) {
        const TableView& view = records_.view();
        const std::vector<size_t> records = tree_.recordsOf(group);
        known.emplace(static_cast<size_t>(columnCount()));
        for (int column = 1; column < columnCount(); ++column) {
            if (const FooterItem* item = view.footerItemFor(viewColumn(column))) {
                (*known)[static_cast<size_t>(column)] = toQt(view.summaryText(*item, records));
            }
        }
    }
    return *known;
}

// The rows of a record's lines have the lines' own columns: a model column past the last of
// them holds nothing.
QVariant MasterModel::linesRowData(const RowNode& node, int column, int role) const {
    const TableView& lines = lines_->view();
    if (column >= lines_->columnCount()) {
        return {};
    }
    const size_t linesColumn = lines_->viewColumn(column);
    switch (node.kind) {
        case RowKind::LinesHeader:
            return columnHeaderData(lines, linesColumn, role);
        case RowKind::Line:
            return lines_->data(lines_->index(static_cast<int>(lineRow(node)), column), role);
        case RowKind::NoLines:
            return role == Qt::DisplayRole && column == 0
                       ? QVariant(toQt(
                             lang::localizedText("scxGridNoDataInfoText", "<No data to display>")))
                       : QVariant();
        default:
            break;
    }
    const FooterItem* item = lines.footerItemFor(linesColumn);
    if (role == Qt::DisplayRole) {
        return item ? toQt(lines.summaryText(*item, linesOf(node.id))) : QString();
    }
    if (role == Qt::TextAlignmentRole) {
        return static_cast<int>(lines.footerAlignment(linesColumn) | Qt::AlignVCenter);
    }
    return {};
}

QVariant MasterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    return records_.headerData(section, orientation, role);
}

Qt::ItemFlags MasterModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // A lines caption, footer or the note that there are none is read, never chosen.
    const RowKind kind = nodeOf(index).kind;
    const bool choosable =
        kind == RowKind::Group || kind == RowKind::Record || kind == RowKind::Line;
    return choosable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

}  // namespace grid

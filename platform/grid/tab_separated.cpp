#include "platform/grid/tab_separated.h"

#include <QStringList>

#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"

namespace grid {
namespace {

QString quoted(QString cell) {
    const bool plain = !cell.contains(QLatin1Char('\t')) && !cell.contains(QLatin1Char('\n')) &&
                       !cell.contains(QLatin1Char('\r')) && !cell.contains(QLatin1Char('"'));
    if (plain) {
        return cell;
    }
    cell.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

}  // namespace

QString tabSeparated(const TableView& view, const std::vector<size_t>& columns,
                     const std::vector<size_t>& rows) {
    QStringList lines;
    QStringList cells;
    for (size_t column : columns) {
        cells << quoted(toQt(view.columns()[column].caption));
    }
    lines << cells.join(QLatin1Char('\t'));
    for (size_t row : rows) {
        cells.clear();
        for (size_t column : columns) {
            cells << quoted(toQt(view.text(row, column)));
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace grid

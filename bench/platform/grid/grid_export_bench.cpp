// Exporting the order query's grid, collapsed, with 50,000 order rows by its 26 columns to .xls,
// against writing the same cells to a CSV file in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "bench/platform/grid/large_order_data.h"
#include "orders/order_grid_views.h"
#include "platform/core/format_settings.h"
#include "platform/db/query.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_export.h"

namespace {

namespace fs = std::filesystem;

// Built on first use and shared by every benchmark in this file, so the scratch database is filled
// once per run and never inside a timed loop.
grid_bench::LargeOrderData& data() {
    static grid_bench::LargeOrderData made;
    return made;
}

// The lambda runs once and builds a grid with the order view and the line detail view bound to the
// shared lists. It collapses every order so the export sees order rows only. The grid is allocated
// with new and never deleted, so it lasts to process exit and all three benchmarks export the same
// grid.
grid::Grid& orderGrid() {
    static grid::Grid* made = [] {
        auto* g = new grid::Grid;
        configurePedidoView(g->masterView());
        configureItemPedidoView(g->addDetailView("DTVItemPedido"));
        g->refreshLayout();
        g->setDataSource(g->masterView(), &data().orders);
        g->setDataSource(*g->detailView(), &data().lines);
        g->collapseAll();
        return g;
    }();
    return *made;
}

fs::path scratchFile(const char* name) {
    return fs::temp_directory_path() / name;
}

// Appends one cell's text with no separator. A null value leaves the cell empty. Checkbox columns
// write the column's checked text only when the value is exactly 1, and the unchecked text
// otherwise. Dates use the default pattern for that date. Any other non-text value is written as
// to_chars' shortest round-trip decimal.
void appendCell(std::string& line, db::Field& field, const grid::Column& column) {
    const core::Variant value = field.value();
    if (value.isNull()) {
        return;
    }
    if (column.kind == grid::ColumnKind::CheckBox) {
        line += field.asFloat() == 1 ? column.checkedText : column.uncheckedText;
    } else if (const auto* date = value.asDateTime()) {
        line += date->format(core::defaultDateTimePattern(*date));
    } else if (const auto* text = value.asText()) {
        // Text with a semicolon, quote or newline is wrapped in quotes, and each inner quote is
        // doubled, so a"b becomes "a""b". Other text is copied as is.
        if (text->find_first_of(";\"\n") == std::string::npos) {
            line += *text;
        } else {
            line += '"';
            for (char c : *text) {
                line += c;
                if (c == '"') {
                    line += '"';
                }
            }
            line += '"';
        }
    } else {
        char buffer[32];
        line.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, field.asFloat()).ptr);
    }
}

// The cells the export writes (header, one row per order, no footer) as CSV: what a hand-made
// listing of the same data costs.
void writeCsv(const grid::Grid& grid, const fs::path& path) {
    const grid::TableView& view = grid.masterView();
    db::Query& orders = *view.dataSource();
    // fields runs parallel to view.columns(): fields[c] is the query field behind column c. Each
    // field is looked up by name once, so the row loop does no lookups.
    std::vector<db::Field*> fields;
    std::string line;
    for (const grid::Column& column : view.columns()) {
        fields.push_back(&orders.fieldByName(column.fieldName));
        // Captions are joined with ';'. The empty-line test keeps a separator off the first
        // caption.
        line += (line.empty() ? "" : ";") + column.caption;
    }
    // Binary mode writes each '\n' unchanged on every platform. The stream truncates the file left
    // by the previous iteration.
    std::ofstream out(path, std::ios::binary);
    out << line << '\n';
    // Walks the master view's query from its first record to eof, one line per order, so it leaves
    // the cursor at eof.
    for (orders.first(); !orders.eof(); orders.next()) {
        line.clear();
        for (size_t c = 0; c < fields.size(); ++c) {
            if (c) {
                line += ';';
            }
            appendCell(line, *fields[c], view.columns()[c]);
        }
        line += '\n';
        out << line;
    }
}

void BM_ExportGridToXls(benchmark::State& state) {
    grid::Grid& grid = orderGrid();
    const fs::path path = scratchFile("grid_export_bench.xls");
    for (auto _ : state) {
        // Each iteration overwrites the same file. Only the last one remains for the byte counter.
        grid::exportGrid(grid, path);
    }
    // Counters are read once after the timed loop. They come from the grid and the last file
    // written, and the file is removed afterwards.
    state.counters["rows"] = static_cast<double>(grid.shownRows().size());
    state.counters["columns"] = static_cast<double>(grid.masterView().columns().size());
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove(path);
}

// The same cells as an Office Open XML workbook, zipped and read back before it counts.
void BM_ExportGridToXlsx(benchmark::State& state) {
    grid::Grid& grid = orderGrid();
    const fs::path path = scratchFile("grid_export_bench.xlsx");
    for (auto _ : state) {
        // Same grid and loop as the .xls case, with only the sheet format option changed.
        grid::exportGrid(grid, path, {.format = grid::SheetFormat::Xlsx});
    }
    state.counters["rows"] = static_cast<double>(grid.shownRows().size());
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove(path);
}

void BM_WriteGridCellsAsCsv(benchmark::State& state) {
    grid::Grid& grid = orderGrid();
    const fs::path path = scratchFile("grid_export_bench.csv");
    for (auto _ : state) {
        writeCsv(grid, path);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove(path);
}

BENCHMARK(BM_ExportGridToXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGridToXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGridCellsAsCsv)->Unit(benchmark::kMillisecond);

}  // namespace

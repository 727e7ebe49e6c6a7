// The order query's grid over 50,000 order rows and 250,000 lines: building it on open lists
// until it shows, expanding one order until its lines are painted, and a keystroke in the
// filter row until the rows left are painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <memory>

#include "bench/platform/grid/large_order_data.h"
#include "orders/order_grid_views.h"
#include "platform/grid/grid.h"
#include "platform/grid/master_model.h"

namespace {

using grid_bench::LargeOrderData;

LargeOrderData& data() {
    static LargeOrderData made;
    return made;
}

// The screen's two views bound to the open lists, as the screen sets them up.
void buildGrid(grid::Grid& grid) {
    configurePedidoView(grid.masterView());
    configureItemPedidoView(grid.addDetailView("DTVItemPedido"));
    grid.refreshLayout();
    grid.setDataSource(grid.masterView(), &data().orders);
    grid.setDataSource(*grid.detailView(), &data().lines);
}

// Until the grid has shown its first screen of rows.
void BM_BuildGrid(benchmark::State& state) {
    data();
    for (auto _ : state) {
        auto grid = std::make_unique<grid::Grid>();
        buildGrid(*grid);
        grid->resize(1200, 800);
        grid->show();
        QApplication::processEvents();
        state.PauseTiming();  // tearing the grid down is not part of building it
        if (grid->shownRows().size() != grid_bench::kOrders) {
            state.SkipWithError("the grid does not show one row per order");
        }
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["orders"] = static_cast<double>(data().orders.recordCount());
    state.counters["lines"] = static_cast<double>(data().lines.recordCount());
}

// Expands one order and lets the grid lay out and paint its lines. With `scrolled`, the
// order is first brought into view (untimed), as a user sees the row before expanding it;
// without, it is expanded from the top of the list.
void expandOneOrder(benchmark::State& state, bool scrolled) {
    grid::Grid grid;
    buildGrid(grid);
    grid.resize(1200, 800);
    grid.show();
    QApplication::processEvents();
    size_t row = 0;
    size_t shownLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        row = (row + 9973) % grid_bench::kOrders;
        if (scrolled) {
            grid.treeView().scrollTo(grid.masterModel().indexOf({grid::RowKind::Record, row}));
            QApplication::processEvents();
        }
        state.ResumeTiming();
        grid.expand(grid.recordRow(row), false);
        QApplication::processEvents();
        state.PauseTiming();
        if (!grid.isExpanded(grid.recordRow(row))) {
            state.SkipWithError("the order did not expand");
            break;
        }
        shownLines = grid.detailRowsOf(row).size();
        grid.collapse(grid.recordRow(row), false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines_shown"] = static_cast<double>(shownLines);
}

// The first expand after the lists were loaded: the grid has only laid out the rows on screen.
// Each iteration loads the lists afresh (untimed) and expands one order in view.
void BM_FirstExpandAfterLoad(benchmark::State& state) {
    grid::Grid grid;
    buildGrid(grid);
    grid.resize(1200, 800);
    grid.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        data().orders.close();
        data().orders.open();
        data().lines.close();
        data().lines.open();
        QApplication::processEvents();
        state.ResumeTiming();
        grid.expand(grid.recordRow(3), true);
        QApplication::processEvents();
        state.PauseTiming();
        if (!grid.isExpanded(grid.recordRow(3))) {
            state.SkipWithError("the order did not expand");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_ExpandOneOrderInView(benchmark::State& state) {
    expandOneOrder(state, true);
}
void BM_ExpandOneOrderOffScreen(benchmark::State& state) {
    expandOneOrder(state, false);
}

// One keystroke in the filter row: the rows filtered anew and painted. A part of a client's
// name is typed and taken back by turns, so that each keystroke changes what is shown.
void BM_FilterKeystroke(benchmark::State& state) {
    grid::Grid grid;
    buildGrid(grid);
    grid.resize(1200, 800);
    grid.show();
    QApplication::processEvents();
    grid::TableView& orders = grid.masterView();
    const size_t client = *orders.columnIndex("DTVPedidoRAZAO_SOCIAL_CLIENTE");
    size_t shown = 0;
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        orders.setFilterText(client, longer ? "ltda" : "ltd");
        grid.treeView().viewport()->repaint();
        shown = grid.masterModel().tree().records().size();
    }
    state.counters["rows_left"] = static_cast<double>(shown);
}

BENCHMARK(BM_BuildGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstExpandAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExpandOneOrderInView)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ExpandOneOrderOffScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

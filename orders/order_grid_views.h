#pragma once

namespace grid {
class TableView;
}

// The order view (DTVPedido) and the line view (DTVItemPedido) of the order query: columns,
// captions, widths, kinds, formats, alignments, footers and colours. The screen shows them;
// the listing command exports through the same order view.
void configurePedidoView(grid::TableView& view);
void configureItemPedidoView(grid::TableView& view);

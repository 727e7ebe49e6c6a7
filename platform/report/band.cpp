/*
 * Lays out every item into one list of pieces, in the order the items were added, and reports a
 * height that is the larger of the designed height and the lowest piece's bottom.
 */
#include "platform/report/band.h"

#include <algorithm>

namespace report {

Band::Layout Band::layout(const LayoutContext& context) const {
    Layout result;
    // The height starts at the designed value, so a band never comes out shorter than designed.
    result.height = height_;
    for (const auto& item : items_) {
        item->layout(context, result.pieces);
    }
    for (const Piece& piece : result.pieces) {
        result.height = std::max(result.height, piece.rect.bottom());
    }
    return result;
}

}  // namespace report

#pragma once

#include <vector>

#include "platform/report/piece.h"

namespace report {

// Where a band that runs past the bottom of the page is cut: the lowest position above or at
// `limit`, and below `from`, that cuts through no line of text (pieces are in band
// coordinates). Returns `from` when every such position would cut a line.
double cutPosition(const std::vector<Piece>& pieces, double from, double limit);

}  // namespace report

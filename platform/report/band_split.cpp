/*
 * Picks where to break a band across pages. The candidates are the page limit itself and the top
 * of each piece, and any candidate that falls strictly inside a line of text is rejected.
 */
#include "platform/report/band_split.h"

#include <algorithm>

namespace report {
namespace {

// Layout arithmetic in millimetres leaves rounding dust; a hair's overlap is no overlap.
constexpr double kTolerance = 1e-6;

bool cutsThroughText(const std::vector<Piece>& pieces, double position) {
    return std::any_of(pieces.begin(), pieces.end(), [position](const Piece& p) {
        // A position at a line's top or bottom, within the tolerance, does not cut that line. Rule
        // pieces never block a cut.
        return p.kind == Piece::Kind::Text && p.rect.top + kTolerance < position &&
               position < p.rect.bottom() - kTolerance;
    });
}

}  // namespace

double cutPosition(const std::vector<Piece>& pieces, double from, double limit) {
    std::vector<double> candidates{limit};
    for (const Piece& piece : pieces) {
        candidates.push_back(piece.rect.top);
    }
    double best = from;
    for (double candidate : candidates) {
        // The result is the largest valid candidate above `from`. Example: lines at 0, 5 and 10,
        // each 5 high, with limit 12: 12 cuts the third line, so the result is 10.
        if (candidate > best + kTolerance && candidate <= limit + kTolerance &&
            !cutsThroughText(pieces, candidate)) {
            best = candidate;
        }
    }
    return best;
}

}  // namespace report

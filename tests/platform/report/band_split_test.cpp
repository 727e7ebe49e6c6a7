#include "platform/report/band_split.h"

#include <gtest/gtest.h>

namespace report {
namespace {

Piece textLine(double top, double height = 3) {
    Piece piece;
    piece.rect = {0, top, 10, height};
    piece.text = QStringLiteral("x");
    return piece;
}

Piece rule(double top) {
    Piece piece;
    piece.kind = Piece::Kind::Rule;
    piece.rect = {0, top, 10, 0};
    return piece;
}

struct CutCase {
    const char* name;
    std::vector<Piece> pieces;
    double from;
    double limit;
    double expected;
};

TEST(CutPosition, CutsBetweenLinesNeverThroughOne) {
    const std::vector<CutCase> cases = {
        {"limit between lines", {textLine(0), textLine(3), textLine(6)}, 0, 6, 6},
        {"limit inside a line goes back to its top",
         {textLine(0), textLine(3), textLine(6)},
         0,
         7.5,
         6},
        {"limit past the last line", {textLine(0), textLine(3)}, 0, 10, 10},
        {"continuing from an earlier cut", {textLine(0), textLine(3), textLine(6)}, 3, 8, 6},
        {"no whole line fits", {textLine(0), textLine(3)}, 0, 2, 0},
        {"rules do not hold a cut", {textLine(0), rule(1.5)}, 0, 1.5, 0},
        {"side by side items: a cut must miss both",
         {textLine(0, 6), textLine(0), textLine(3), textLine(6)},
         0,
         8,
         6},
    };
    for (const CutCase& c : cases) {
        EXPECT_DOUBLE_EQ(cutPosition(c.pieces, c.from, c.limit), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace report

#pragma once

#include <vector>

#include "platform/report/piece.h"

class QPainter;

namespace report {

class TextMeasure;

// Paints laid-out pieces on a page, converting millimetres to the device's units.
class PageCanvas {
  public:
    PageCanvas(QPainter& painter, const TextMeasure& measure)
        : painter_(painter), measure_(measure) {}

    // Paints the pieces whose top lies in [from, to) of their band, the band's position `from`
    // being placed at (left, top) of the page.
    void paint(const std::vector<Piece>& pieces, double left, double top, double from = 0,
               double to = 1e9);

  private:
    void paintText(const Piece& piece, double left, double top);
    void paintRule(const Piece& piece, double left, double top);

    QPainter& painter_;
    const TextMeasure& measure_;
};

}  // namespace report

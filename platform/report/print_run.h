#pragma once

#include "platform/core/date_time.h"
#include "platform/report/band.h"
#include "platform/report/page_canvas.h"

class QPagedPaintDevice;

namespace report {

class Report;
class TextMeasure;

// One print of a report on an open painter: lays out the bands page by page and paints them.
// Internal to the report engine.
class PrintRun {
  public:
    PrintRun(const Report& report, QPagedPaintDevice& device, PageCanvas& canvas,
             const TextMeasure& measure);

    // Prints every page; returns how many.
    int run();

  private:
    void startPage();
    void finishPage();
    void placeDetail();
    bool pageHasNoDetail() const;
    LayoutContext context() const;

    const Report& report_;
    QPagedPaintDevice& device_;
    PageCanvas& canvas_;
    const TextMeasure& measure_;
    core::DateTime printDate_;
    int page_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    double y_ = 0;
};

}  // namespace report

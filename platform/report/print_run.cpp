/*
 * Drives one print. For each row of the pipeline it lays out the detail band and places it in the
 * page body between the header and the footer, starting a new page when the room runs out.
 * startPage and finishPage bracket every page: they paint the header and the footer and reset the
 * body bounds, while y_ tracks where the next detail band goes. placeDetail splits a band that is
 * too tall by using cutPosition.
 */
#include "platform/report/print_run.h"

#include <QPagedPaintDevice>

#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/report/band_split.h"
#include "platform/report/report.h"

namespace report {
namespace {

constexpr double kTolerance = 1e-6;

}  // namespace

PrintRun::PrintRun(const Report& report, QPagedPaintDevice& device, PageCanvas& canvas,
                   const TextMeasure& measure)
    : report_(report),
      device_(device),
      canvas_(canvas),
      measure_(measure),
      printDate_(core::Clock::now()) {}

int PrintRun::run() {
    startPage();
    db::Query* pipeline = report_.dataPipeline();
    if (pipeline && pipeline->active() && !pipeline->isEmpty()) {
        // The pipeline goes back to the caller's row after the traversal, as Report promises.
        const auto bookmark = pipeline->bookmark();
        for (pipeline->first(); !pipeline->eof(); pipeline->next()) {
            placeDetail();
        }
        pipeline->gotoBookmark(bookmark);
    }
    finishPage();
    // An empty pipeline still gives one page, with its header and footer.
    return page_;
}

LayoutContext PrintRun::context() const {
    // The context carries the current page_, so the header and footer see the number of the page
    // they are on.
    return LayoutContext{report_.dataPipeline(), page_, printDate_, measure_};
}

void PrintRun::startPage() {
    // The device already starts on its first page, so only later pages ask it for a new one.
    if (page_ > 0 && !device_.newPage()) {
        throw core::Error("The printer refused a new page");
    }
    ++page_;
    const PageSetup& page = report_.page;
    const Band::Layout header = report_.header.layout(context());
    canvas_.paint(header.pieces, page.marginLeft, page.marginTop);
    // The header's laid-out height is used, so a header that stretches pushes the body down. The
    // body's bottom, by contrast, comes from the footer's designed height.
    bodyTop_ = page.marginTop + header.height;
    bodyBottom_ = page.height - page.marginBottom - report_.footer.height();
    y_ = bodyTop_;
}

void PrintRun::finishPage() {
    const Band::Layout footer = report_.footer.layout(context());
    canvas_.paint(footer.pieces, report_.page.marginLeft, bodyBottom_);
}

bool PrintRun::pageHasNoDetail() const {
    // When nothing has been placed yet, y_ is still at the body's top.
    return y_ <= bodyTop_ + kTolerance;
}

// Prints the detail band for the pipeline's current row, going on over as many pages as its
// lines need.
void PrintRun::placeDetail() {
    const Band::Layout band = report_.detail.layout(context());
    double offset = 0;
    while (true) {
        const double room = bodyBottom_ - y_;
        // Example: if 10 mm of the band remain and 250 mm of room are left, the rest of the band
        // is painted from `offset` and y_ moves down 10 mm.
        if (band.height - offset <= room + kTolerance) {
            canvas_.paint(band.pieces, report_.page.marginLeft, y_, offset);
            y_ += band.height - offset;
            return;
        }
        // Example: a band 30 mm tall made of 5 mm lines, with 20 mm of room, is cut at 20. The
        // next page then goes on from offset 20.
        double cut = cutPosition(band.pieces, offset, offset + room);
        // When no cut fits, the band moves to a fresh page, unless this page holds no detail yet;
        // on an empty page, waiting for another page would never help.
        if (cut <= offset + kTolerance) {
            if (!pageHasNoDetail()) {
                finishPage();
                startPage();
                continue;
            }
            cut = offset + room;  // a single line taller than a whole page
        }
        canvas_.paint(band.pieces, report_.page.marginLeft, y_, offset, cut);
        finishPage();
        startPage();
        offset = cut;
    }
}

}  // namespace report

#pragma once

#include <QApplication>

namespace ui {

// Shows the hourglass while it lives; the previous cursor comes back when it goes out of scope,
// also when the work it covers raises.
class HourglassCursor {
  public:
    HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace ui

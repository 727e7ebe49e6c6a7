#pragma once

#include "platform/xls/biff_writer.h"

namespace xls {

// The calculation, view and page-setup records that every worksheet substream carries between
// its INDEX and its column records, with Excel's defaults: automatic calculation in A1 style,
// grid lines shown but not printed, rows 12.75 points high, no header or footer, the printer's
// own paper settings.
void writeSheetSettings(BiffWriter& out);

}  // namespace xls

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xls/biff_writer.h"
#include "platform/xls/shared_strings.h"
#include "platform/xls/style_table.h"

namespace xls {

// The globals substream, with every record the format requires there, in its order: the
// interface and write-access records, code page, sheet ids, protection (none), window, backup,
// object and date settings, fonts, formats, XFs and styles, the sheet directory, the country,
// the shared strings and EOF. `textCells` is the number of cells that refer to the strings.
// Returns where the stream position of each sheet goes in its BOUNDSHEET, for the caller to
// fill in once the sheets are placed.
std::vector<std::size_t> writeWorkbookGlobals(BiffWriter& out, const StyleTable& styles,
                                              const SharedStringTable& strings,
                                              const std::vector<std::u16string>& sheetNames,
                                              std::uint32_t textCells);

}  // namespace xls

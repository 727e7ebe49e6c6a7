#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string_view>

namespace xls {

// Writes a compound file (the OLE2 structured storage of version 3, 512-byte sectors) holding
// one stream, `streamName`, of `streamSize` bytes, which `writeStream` writes to the output. The
// sector allocation table grows into extra DIFAT sectors when it needs more than the 109 sectors
// the header lists (files beyond ~7 MB). Streams under 4,096 bytes belong in the mini stream; this
// writer keeps no mini stream and pads such a stream with zeros to 4,096 bytes instead, which BIFF
// readers ignore past the last EOF record. Raises xls::Error when the output fails.
void writeCompoundFile(std::ostream& out, std::u16string_view streamName, std::size_t streamSize,
                       const std::function<void(std::ostream&)>& writeStream);

}  // namespace xls

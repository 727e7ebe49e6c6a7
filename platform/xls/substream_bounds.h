#pragma once

#include <cstdint>

#include "platform/xls/biff_writer.h"

namespace xls {

enum class Substream : std::uint16_t { Globals = 0x0005, Worksheet = 0x0010 };

// The BOF record that opens a substream of a BIFF8 workbook stream, and the EOF that closes it.
void writeBof(BiffWriter& out, Substream type);
void writeEof(BiffWriter& out);

}  // namespace xls

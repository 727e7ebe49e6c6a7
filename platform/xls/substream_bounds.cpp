#include "platform/xls/substream_bounds.h"

namespace xls {
namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
// Last and ever edited on Windows, by Excel 97: what readers that check the history expect.
constexpr std::uint32_t kFileHistory = 0x00000001 | 0x00000008;
constexpr std::uint8_t kLowestBiffVersion = 6;

}  // namespace

void writeBof(BiffWriter& out, Substream type) {
    out.beginRecord(record::kBof);
    out.u16(kBiff8);
    out.u16(static_cast<std::uint16_t>(type));
    out.u16(0x0DBB);  // build
    out.u16(1996);    // the BIFF8 year
    out.u32(kFileHistory);
    out.u8(kLowestBiffVersion);
    out.u8(0);   // last saved by Excel 97
    out.u16(0);  // reserved
    out.endRecord();
}

void writeEof(BiffWriter& out) {
    out.beginRecord(record::kEof);
    out.endRecord();
}

}  // namespace xls

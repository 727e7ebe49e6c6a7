#include "platform/xls/workbook_globals.h"

#include "platform/xls/substream_bounds.h"

namespace xls {
namespace {

constexpr std::uint16_t kInterfaceHdr = 0x00E1;
constexpr std::uint16_t kMms = 0x00C1;
constexpr std::uint16_t kInterfaceEnd = 0x00E2;
constexpr std::uint16_t kWriteAccess = 0x005C;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kDsf = 0x0161;
constexpr std::uint16_t kRrTabId = 0x013D;
constexpr std::uint16_t kWinProtect = 0x0019;
constexpr std::uint16_t kProtect = 0x0012;
constexpr std::uint16_t kPassword = 0x0013;
constexpr std::uint16_t kProt4Rev = 0x01AF;
constexpr std::uint16_t kProt4RevPass = 0x01BC;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kBackup = 0x0040;
constexpr std::uint16_t kHideObj = 0x008D;
constexpr std::uint16_t kDate1904 = 0x0022;
constexpr std::uint16_t kCalcPrecision = 0x000E;
constexpr std::uint16_t kRefreshAll = 0x01B7;
constexpr std::uint16_t kBookBool = 0x00DA;
constexpr std::uint16_t kUsesElfs = 0x0160;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kCountry = 0x008C;

constexpr std::uint16_t kUtf16CodePage = 1200;
constexpr std::uint16_t kBrazil = 55;
constexpr std::size_t kWriteAccessSize = 112;

void writeInterface(BiffWriter& out) {
    out.wordRecord(kInterfaceHdr, kUtf16CodePage);
    out.beginRecord(kMms);
    out.u16(0);
    out.endRecord();
    out.beginRecord(kInterfaceEnd);
    out.endRecord();
}

// Two spaces say that no user name is given: the file does not carry the login of whoever
// exported it. The record is padded with spaces to its fixed size.
void writeWriteAccess(BiffWriter& out) {
    out.beginRecord(kWriteAccess);
    out.unicodeString(u"  ");
    while (out.openRecordBodySize() < kWriteAccessSize) {
        out.u8(' ');
    }
    out.endRecord();
}

void writeSheetIds(BiffWriter& out, std::size_t sheets) {
    out.beginRecord(kRrTabId);
    for (std::size_t i = 1; i <= sheets; ++i) {
        out.u16(static_cast<std::uint16_t>(i));
    }
    out.endRecord();
}

void writeNoProtection(BiffWriter& out) {
    for (std::uint16_t type : {kWinProtect, kProtect, kPassword, kProt4Rev, kProt4RevPass}) {
        out.wordRecord(type, 0);
    }
}

void writeWindow1(BiffWriter& out) {
    out.beginRecord(kWindow1);
    out.u16(0);       // left, in twips
    out.u16(0);       // top
    out.u16(0x3000);  // width
    out.u16(0x2000);  // height
    out.u16(0x0038);  // scroll bars and sheet tabs shown
    out.u16(0);       // active sheet
    out.u16(0);       // first tab shown
    out.u16(1);       // selected sheets
    out.u16(600);     // tab bar width, per mille
    out.endRecord();
}

void writeBookSettings(BiffWriter& out) {
    out.wordRecord(kBackup, 0);
    out.wordRecord(kHideObj, 0);        // objects shown
    out.wordRecord(kDate1904, 0);       // dates count from 1900
    out.wordRecord(kCalcPrecision, 1);  // full precision, not as displayed
    out.wordRecord(kRefreshAll, 0);
    out.wordRecord(kBookBool, 0);
}

// Writes the sheet directory with placeholder positions; returns where each position goes.
std::vector<std::size_t> writeBoundSheets(BiffWriter& out,
                                          const std::vector<std::u16string>& names) {
    std::vector<std::size_t> positionFields;
    for (const std::u16string& name : names) {
        out.beginRecord(kBoundSheet);
        positionFields.push_back(out.position());
        out.u32(0);
        out.u8(0);  // visible
        out.u8(0);  // worksheet
        out.shortUnicodeString(name);
        out.endRecord();
    }
    return positionFields;
}

void writeCountry(BiffWriter& out) {
    out.beginRecord(kCountry);
    out.u16(kBrazil);  // the user interface's
    out.u16(kBrazil);  // the system's regional settings
    out.endRecord();
}

}  // namespace

std::vector<std::size_t> writeWorkbookGlobals(BiffWriter& out, const StyleTable& styles,
                                              const SharedStringTable& strings,
                                              const std::vector<std::u16string>& sheetNames,
                                              std::uint32_t textCells) {
    writeBof(out, Substream::Globals);
    writeInterface(out);
    writeWriteAccess(out);
    out.wordRecord(kCodePage, kUtf16CodePage);
    out.wordRecord(kDsf, 0);  // no BIFF5 copy of the workbook beside this one
    writeSheetIds(out, sheetNames.size());
    writeNoProtection(out);
    writeWindow1(out);
    writeBookSettings(out);
    styles.write(out);
    out.wordRecord(kUsesElfs, 0);
    const std::vector<std::size_t> positionFields = writeBoundSheets(out, sheetNames);
    writeCountry(out);
    strings.write(out, textCells);
    writeEof(out);
    return positionFields;
}

}  // namespace xls

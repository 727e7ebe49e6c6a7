#include "platform/xls/sheet_settings.h"

#include <cstdint>

namespace xls {
namespace {

constexpr std::uint16_t kCalcMode = 0x000D;
constexpr std::uint16_t kCalcCount = 0x000C;
constexpr std::uint16_t kCalcRefMode = 0x000F;
constexpr std::uint16_t kCalcIter = 0x0011;
constexpr std::uint16_t kCalcDelta = 0x0010;
constexpr std::uint16_t kCalcSaveRecalc = 0x005F;
constexpr std::uint16_t kPrintRowCol = 0x002A;
constexpr std::uint16_t kPrintGrid = 0x002B;
constexpr std::uint16_t kGridSet = 0x0082;
constexpr std::uint16_t kGuts = 0x0080;
constexpr std::uint16_t kDefaultRowHeight = 0x0225;
constexpr std::uint16_t kWsBool = 0x0081;
constexpr std::uint16_t kHeader = 0x0014;
constexpr std::uint16_t kFooter = 0x0015;
constexpr std::uint16_t kHCenter = 0x0083;
constexpr std::uint16_t kVCenter = 0x0084;
constexpr std::uint16_t kSetup = 0x00A1;

// 12.75 points, in twips: the height of a row in the default 10-point Arial.
constexpr std::uint16_t kRowHeight = 255;
// Automatic page breaks shown, summary rows below and columns right, outline symbols shown.
constexpr std::uint16_t kWorksheetOptions = 0x0001 | 0x0040 | 0x0080 | 0x0400;
// Portrait, and the paper, scale, resolution and copies left to the printer.
constexpr std::uint16_t kSetupFlags = 0x0002 | 0x0004;
constexpr std::uint16_t kA4Paper = 9;
constexpr double kHeaderMarginInches = 0.3;

void emptyRecord(BiffWriter& out, std::uint16_t type) {
    out.beginRecord(type);
    out.endRecord();
}

void writeCalculation(BiffWriter& out) {
    out.wordRecord(kCalcMode, 1);  // automatic
    out.wordRecord(kCalcCount, 100);
    out.wordRecord(kCalcRefMode, 1);  // A1
    out.wordRecord(kCalcIter, 0);
    out.beginRecord(kCalcDelta);
    out.f64(0.001);
    out.endRecord();
    out.wordRecord(kCalcSaveRecalc, 1);
}

void writeView(BiffWriter& out) {
    out.wordRecord(kPrintRowCol, 0);
    out.wordRecord(kPrintGrid, 0);
    out.wordRecord(kGridSet, 1);
    out.beginRecord(kGuts);
    for (int i = 0; i < 4; ++i) {
        out.u16(0);  // no outline
    }
    out.endRecord();
    out.beginRecord(kDefaultRowHeight);
    out.u16(0);
    out.u16(kRowHeight);
    out.endRecord();
    out.wordRecord(kWsBool, kWorksheetOptions);
}

void writePageSetup(BiffWriter& out) {
    emptyRecord(out, kHeader);
    emptyRecord(out, kFooter);
    out.wordRecord(kHCenter, 0);
    out.wordRecord(kVCenter, 0);
    out.beginRecord(kSetup);
    out.u16(kA4Paper);
    out.u16(100);  // scale, per cent
    out.u16(1);    // first page number
    out.u16(1);    // fit to one page wide
    out.u16(1);    // and one high, when fitting is asked for
    out.u16(kSetupFlags);
    out.u16(0);  // print resolution
    out.u16(0);  // vertical print resolution
    out.f64(kHeaderMarginInches);
    out.f64(kHeaderMarginInches);  // footer margin
    out.u16(1);                    // copies
    out.endRecord();
}

}  // namespace

void writeSheetSettings(BiffWriter& out) {
    writeCalculation(out);
    writeView(out);
    writePageSetup(out);
}

}  // namespace xls

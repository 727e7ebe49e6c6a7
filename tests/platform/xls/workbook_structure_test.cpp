// The workbook's records against the lists that the format's documentation ([MS-XLS], the
// globals and worksheet substreams) gives, and the row index that lets Excel find a row's cells.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/xls/workbook.h"
#include "tests/platform/core/scratch_folder.h"
#include "tests/platform/xls/biff_reader.h"
#include "tests/platform/xls/xls_reader.h"

namespace xls {
namespace {

using test::BiffRecord;

// Marks a place whose count has no upper bound.
constexpr int kMany = std::numeric_limits<int>::max();

// One place of a substream's record list: records of these types, min to max of them.
struct Place {
    // Named in the message `departure` returns.
    const char* name;
    // Any of these types counts toward the place, as the cell table's mix of record types does.
    std::vector<std::uint16_t> types;
    // Inclusive bounds on how many consecutive records of the place's types may appear; 0 makes
    // the place optional.
    int min;
    int max;
};

// The globals substream, in order, without the optional records this writer has no use for
// (file protection, names, links, drawings, pivot caches and the like).
const std::vector<Place> kGlobals = {
    {"BOF", {0x0809}, 1, 1},          {"InterfaceHdr", {0x00E1}, 1, 1},
    {"Mms", {0x00C1}, 1, 1},          {"InterfaceEnd", {0x00E2}, 1, 1},
    {"WriteAccess", {0x005C}, 1, 1},  {"CodePage", {0x0042}, 1, 1},
    {"DSF", {0x0161}, 1, 1},          {"RRTabId", {0x013D}, 1, 1},
    {"WinProtect", {0x0019}, 1, 1},   {"Protect", {0x0012}, 1, 1},
    {"Password", {0x0013}, 1, 1},     {"Prot4Rev", {0x01AF}, 1, 1},
    {"Prot4RevPass", {0x01BC}, 1, 1}, {"Window1", {0x003D}, 1, kMany},
    {"Backup", {0x0040}, 1, 1},       {"HideObj", {0x008D}, 1, 1},
    {"Date1904", {0x0022}, 1, 1},     {"CalcPrecision", {0x000E}, 1, 1},
    {"RefreshAll", {0x01B7}, 1, 1},   {"BookBool", {0x00DA}, 1, 1},
    {"Font", {0x0031}, 1, 510},       {"Format", {0x041E}, 8, 218},
    {"XF", {0x00E0}, 16, 4050},       {"Style", {0x0293}, 1, kMany},
    {"UsesELFs", {0x0160}, 1, 1},     {"BoundSheet8", {0x0085}, 1, kMany},
    {"Country", {0x008C}, 1, 1},      {"SST", {0x00FC}, 0, 1},
    {"Continue", {0x003C}, 0, kMany}, {"ExtSST", {0x00FF}, 1, 1},
    {"EOF", {0x000A}, 1, 1},
};

// A worksheet substream: the cell table is checked block by block by the reader.
const std::vector<Place> kWorksheet = {
    {"BOF", {0x0809}, 1, 1},
    {"Index", {0x020B}, 1, 1},
    {"CalcMode", {0x000D}, 1, 1},
    {"CalcCount", {0x000C}, 1, 1},
    {"CalcRefMode", {0x000F}, 1, 1},
    {"CalcIter", {0x0011}, 1, 1},
    {"CalcDelta", {0x0010}, 1, 1},
    {"CalcSaveRecalc", {0x005F}, 1, 1},
    {"PrintRowCol", {0x002A}, 1, 1},
    {"PrintGrid", {0x002B}, 1, 1},
    {"GridSet", {0x0082}, 1, 1},
    {"Guts", {0x0080}, 1, 1},
    {"DefaultRowHeight", {0x0225}, 1, 1},
    {"WsBool", {0x0081}, 1, 1},
    {"Header", {0x0014}, 1, 1},
    {"Footer", {0x0015}, 1, 1},
    {"HCenter", {0x0083}, 1, 1},
    {"VCenter", {0x0084}, 1, 1},
    {"Setup", {0x00A1}, 1, 1},
    {"DefColWidth", {0x0055}, 1, 1},
    {"ColInfo", {0x007D}, 0, 255},
    {"Dimensions", {0x0200}, 1, 1},
    {"cell table",
     {0x0208, 0x0203, 0x027E, 0x00BD, 0x00FD, 0x0205, 0x0201, 0x00BE, 0x00D7},
     0,
     kMany},
    {"Window2", {0x023E}, 1, 1},
    {"EOF", {0x000A}, 1, 1},
};

// "0x" plus four hex digits plus the terminator is 7 characters, within the 8-byte buffer.
std::string hex(std::uint16_t type) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", type);
    return text;
}

// Empty when the records follow the list; otherwise where they part from it.
std::string departure(const std::vector<BiffRecord>& records, const std::vector<Place>& list) {
    std::size_t i = 0;
    for (const Place& place : list) {
        int count = 0;
        // Greedy: it takes as many matching records as `max` allows and never backtracks. For
        // example, `kGlobals` allows 8 to 218 Format records, so five Format records followed by
        // an XF give "record i: Format expected, 0x00E0 found".
        while (i < records.size() && count < place.max &&
               std::find(place.types.begin(), place.types.end(), records[i].type) !=
                   place.types.end()) {
            ++i;
            ++count;
        }
        // Places with `min` 0 never fail here; their absence simply moves on to the next place.
        if (count < place.min) {
            return std::string("record ") + std::to_string(i) + ": " + place.name + " expected, " +
                   (i < records.size() ? hex(records[i].type) : "end") + " found";
        }
    }
    // Records left over after the list's last place, for example anything after EOF, are reported
    // by position and type.
    return i == records.size() ? ""
                               : "record " + std::to_string(i) + " (" + hex(records[i].type) +
                                     ") is not in the list";
}

// Returns the first record of `type`; a missing type is reported with its hex code.
const BiffRecord& only(const std::vector<BiffRecord>& records, std::uint16_t type) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const BiffRecord& r) { return r.type == type; });
    EXPECT_NE(found, records.end()) << hex(type);
    return *found;
}

// Little-endian; `at` throws if the body is shorter than `at + 4`. The top byte is cast before
// shifting so that the shift by 24 happens on an unsigned 32-bit value.
std::uint32_t u32At(const BiffRecord& r, std::size_t at) {
    return r.body.at(at) | (r.body.at(at + 1) << 8) | (r.body.at(at + 2) << 16) |
           (static_cast<std::uint32_t>(r.body.at(at + 3)) << 24);
}

class WorkbookStructureTest : public testing::Test {
  protected:
    test::BiffBook saveAndRead(const Workbook& book) {
        book.save(file());
        test::BiffBook read = test::readBiff(file());
        // Structural faults found by the project's own BIFF reader; an EXPECT, so the test's
        // checks still run.
        EXPECT_EQ(read.faults, std::vector<std::string>{});
        return read;
    }
    std::filesystem::path file() const { return folder_.path() / "book.xls"; }

  private:
    core::test::ScratchFolder folder_;
};

TEST_F(WorkbookStructureTest, GlobalsAndSheetsHoldTheDocumentedRecordsInOrder) {
    Workbook book;
    Worksheet& first = book.addWorksheet("Pedidos");
    first.setText(0, 0, "Número", book.addStyle({.bold = true}));
    first.setNumber(1, 0, 1001);
    first.setColumnWidth(0, 12);
    // An empty sheet must still carry every required worksheet record, Dimensions and Window2
    // included.
    book.addWorksheet("Vazia");

    const test::BiffBook read = saveAndRead(book);
    EXPECT_EQ(departure(read.globals, kGlobals), "");
    ASSERT_EQ(read.sheets.size(), 2u);
    for (const test::BiffSheet& sheet : read.sheets) {
        EXPECT_EQ(departure(sheet.records, kWorksheet), "") << sheet.name;
    }
}

TEST_F(WorkbookStructureTest, SubstreamRecordsCarryTheValuesTheFormatFixes) {
    Workbook book;
    book.addWorksheet("Plan1").setNumber(0, 0, 1);
    book.addWorksheet("Plan2");
    const test::BiffBook read = saveAndRead(book);

    // Both the globals BOF and a worksheet BOF must carry the same version fields.
    for (const auto* records : {&read.globals, &read.sheets[0].records}) {
        const BiffRecord& bof = records->front();
        // Bytes 0 and 1, little-endian.
        EXPECT_EQ(bof.body[0] | (bof.body[1] << 8), 0x0600) << "BIFF8";
        EXPECT_EQ(bof.body[6] | (bof.body[7] << 8), 0x07CC) << "the BIFF8 year";
        EXPECT_EQ(u32At(bof, 8) & 0x1, 1u) << "last saved on Windows";
        EXPECT_EQ(bof.body.at(12), 6) << "lowest BIFF version";
    }
    // The same offset holds different values in the globals and worksheet BOFs: byte 2 tells the
    // two substreams apart.
    EXPECT_EQ(read.globals.front().body[2], 0x05);
    EXPECT_EQ(read.sheets[0].records.front().body[2], 0x10);
    const BiffRecord& writeAccess = only(read.globals, 0x005C);
    EXPECT_EQ(writeAccess.body.size(), 112u);
    EXPECT_EQ(std::vector<std::uint8_t>(writeAccess.body.begin(), writeAccess.body.begin() + 5),
              (std::vector<std::uint8_t>{2, 0, 0, ' ', ' '}))
        << "no user name";
    // Two sheets, so two 16-bit little-endian ids: 1 and 2.
    EXPECT_EQ(only(read.globals, 0x013D).body, (std::vector<std::uint8_t>{1, 0, 2, 0}))
        << "one id a sheet";
    // Little-endian 0x04B0, which is 1200.
    EXPECT_EQ(only(read.globals, 0x0042).body, (std::vector<std::uint8_t>{0xB0, 0x04})) << "UTF-16";
}

// Rows far apart, a row block cut by the sheet's first row, wide rows of adjacent numbers, and
// more rows than a sheet holds: every INDEX, DBCELL and ROW points where it must.
TEST_F(WorkbookStructureTest, RowIndexFindsEveryRowOnEverySheet) {
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Linhas");
    sheet.setText(0, 0, "Linha");
    sheet.setHeaderRowCount(1);
    for (std::uint32_t row = 40; row < 70'000; row += row < 200 ? 7 : 1) {
        sheet.setNumber(row, 0, row);
        sheet.setNumber(row, 1, row * 0.5);
        sheet.setNumber(row, 2, row / 3.0);
        // Column 3 stays empty, so columns 0 to 2 form a run of adjacent numbers with the text
        // cell standing apart; `row % 50` repeats strings.
        sheet.setText(row, 4, "r" + std::to_string(row % 50));
    }
    Worksheet& late = book.addWorksheet("Tardia");
    late.setNumber(45, 3, 1);
    // The sheet's first row is 45, inside a block, and its cell at column 200 makes a wide row.
    late.setNumber(130, 200, 2);

    const test::BiffBook read = saveAndRead(book);
    ASSERT_EQ(read.sheets.size(), 3u);
    EXPECT_EQ(read.cell(0, 47, 0).number, 47);
    EXPECT_EQ(read.cell(0, 47, 2).number, 47 / 3.0);
    EXPECT_EQ(read.cell(0, 48, 0).type, "absent");
    EXPECT_EQ(read.cell(1, 0, 0).text, "Linha");
    // Continuation sheet index 1 starts its data at row 65536 right under the header, so its row 1
    // holds 65536 * 0.5.
    EXPECT_EQ(read.cell(1, 1, 1).number, 65536 * 0.5);
    EXPECT_EQ(read.cell(2, 130, 200).number, 2);
    for (const test::BiffSheet& s : read.sheets) {
        EXPECT_EQ(departure(s.records, kWorksheet), "") << s.name;
    }
}

// Numbers that fit the RK form and numbers that do not, alone and in runs of adjacent columns,
// come back bit for bit to this project's reader and to xlrd.
TEST_F(WorkbookStructureTest, NumbersComeBackExactlyWhateverRecordHoldsThem) {
    // -536870912 and 536870912 are -2^29 and 2^29, the two sides of the 30-bit signed RK integer.
    // 5368709.12 * 100 is 2^29, just past RK's hundredths form, while 0.01 and 19.99 fit it;
    // 1e300, -1e-300 and 0.1 fit neither. -0.0 differs from 0 only in its sign bit.
    const std::vector<double> values = {0,     7,           -536870912, 536870912, 0.1,
                                        -0.0,  1234.56,     19.99,      1e300,     -1e-300,
                                        46371, 46371.34375, 5368709.12, 0.01,      -0.01};
    Workbook book;
    Worksheet& sheet = book.addWorksheet("Numeros");
    for (std::uint32_t i = 0; i < values.size(); ++i) {
        // Row 0 puts every value side by side in one run.
        sheet.setNumber(0, i, values[i]);      // one run of adjacent cells
        // A diagonal, so each value is the only cell in its row.
        sheet.setNumber(1 + i, i, values[i]);  // each alone
    }
    const test::BiffBook read = saveAndRead(book);
    const test::ReadBack xlrd = test::readWithXlrd(file());
    ASSERT_EQ(xlrd.failure, "");
    for (std::uint32_t i = 0; i < values.size(); ++i) {
        for (int row : {0, static_cast<int>(i) + 1}) {
            const int column = static_cast<int>(i);
            // Comparing bits tells -0.0 from 0, which `==` would not.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read.cell(0, row, column).number),
                      std::bit_cast<std::uint64_t>(values[i]))
                << values[i] << " at row " << row;
            // xlrd reports text, parsed back with `stod`; `==` here treats -0.0 and 0 as equal.
            const double byXlrd = std::stod(xlrd.cell(0, row, column).value);
            EXPECT_EQ(byXlrd, values[i]) << values[i] << " at row " << row;
        }
    }
}

}  // namespace
}  // namespace xls

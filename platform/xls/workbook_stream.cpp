#include "platform/xls/workbook_stream.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/xls/error.h"
#include "platform/xls/sheet_name.h"
#include "platform/xls/utf16.h"

namespace xls {
namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint16_t kWorksheetSubstream = 0x0010;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kUtf16CodePage = 1200;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kWindow2 = 0x023E;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kBlank = 0x0201;

}  // namespace

// One BIFF8 sheet: the header rows of its worksheet, when it continues one, then a run of rows.
struct WorkbookStream::Page {
    const Worksheet* worksheet;
    std::u16string name;
    std::uint32_t repeatedHeaderRows;
    std::uint32_t firstRow;
    std::uint32_t endRow;

    std::uint32_t rowCount() const { return repeatedHeaderRows + (endRow - firstRow); }
    // The worksheet row shown on this sheet's row `row`.
    std::uint32_t sourceRow(std::uint32_t row) const {
        return row < repeatedHeaderRows ? row : firstRow + (row - repeatedHeaderRows);
    }
};

namespace {

using SheetPage = WorkbookStream::Page;

std::vector<SheetPage> paginate(const Worksheet& sheet) {
    const std::u16string name = toUtf16(sheet.name());
    const std::uint32_t rows = sheet.rowCount();
    std::vector<SheetPage> pages{{&sheet, name, 0, 0, std::min(rows, kRowsPerSheet)}};
    if (rows <= kRowsPerSheet) {
        return pages;
    }
    const std::uint32_t headers = sheet.headerRowCount();
    if (headers >= kRowsPerSheet) {
        throw Error("worksheet \"" + sheet.name() +
                    "\" repeats more header rows than a sheet holds");
    }
    const std::uint32_t rowsPerContinuation = kRowsPerSheet - headers;
    for (std::uint32_t first = kRowsPerSheet; first < rows; first += rowsPerContinuation) {
        pages.push_back({&sheet,
                         continuationSheetName(name, static_cast<std::uint32_t>(pages.size() + 1)),
                         headers, first, std::min(rows, first + rowsPerContinuation)});
    }
    return pages;
}

std::vector<SheetPage> planSheets(const std::vector<std::unique_ptr<Worksheet>>& worksheets) {
    std::vector<SheetPage> pages;
    std::set<std::u16string> names;
    for (const auto& worksheet : worksheets) {
        for (SheetPage& page : paginate(*worksheet)) {
            if (!names.insert(sheetNameKey(page.name)).second) {
                throw Error("two sheets of the workbook would share the name of a sheet of \"" +
                            worksheet->name() + "\"");
            }
            pages.push_back(std::move(page));
        }
    }
    if (pages.empty()) {
        throw Error("a workbook needs at least one worksheet");
    }
    return pages;
}

void writeBof(BiffWriter& out, std::uint16_t substream) {
    out.beginRecord(record::kBof);
    out.u16(kBiff8);
    out.u16(substream);
    out.u16(0x0DBB);  // build
    out.u16(1996);    // build year
    out.u32(0);       // file history
    out.u32(kBiff8);  // lowest BIFF version that can read the file
    out.endRecord();
}

void writeEof(BiffWriter& out) {
    out.beginRecord(record::kEof);
    out.endRecord();
}

void writeColumnWidths(BiffWriter& out, const Worksheet& sheet) {
    for (const auto& [column, width] : sheet.columnWidths()) {
        out.beginRecord(kColInfo);
        out.u16(column);
        out.u16(column);
        out.u16(width);
        out.u16(StyleTable::kDefaultCellXf);
        out.u16(0);  // visible, not collapsed
        out.u16(0);
        out.endRecord();
    }
}

void writeDimensions(BiffWriter& out, const SheetPage& page) {
    std::uint32_t firstRow = 0;
    std::uint32_t endRow = 0;
    std::uint16_t firstColumn = 0xFFFF;
    std::uint16_t endColumn = 0;
    for (std::uint32_t row = 0; row < page.rowCount(); ++row) {
        const auto& cells = page.worksheet->row(page.sourceRow(row));
        if (cells.empty()) {
            continue;
        }
        if (endRow == 0) {
            firstRow = row;
        }
        endRow = row + 1;
        firstColumn = std::min(firstColumn, cells.front().column);
        endColumn = std::max<std::uint16_t>(endColumn, cells.back().column + 1);
    }
    out.beginRecord(kDimensions);
    out.u32(firstRow);
    out.u32(endRow);
    out.u16(endRow == 0 ? 0 : firstColumn);
    out.u16(endColumn);
    out.u16(0);
    out.endRecord();
}

// Cell records by CellKind: their type and their size, header included.
struct CellRecord {
    std::uint16_t type;
    std::size_t size;
};
constexpr CellRecord kCellRecords[] = {
    {kNumber, 18}, {kLabelSst, 14}, {kBoolErr, 12}, {kBlank, 10}};

const CellRecord& cellRecord(const Cell& cell) {
    return kCellRecords[static_cast<int>(cell.kind)];
}

void writeCell(BiffWriter& out, std::uint16_t row, const Cell& cell) {
    out.beginRecord(cellRecord(cell).type);
    out.u16(row);
    out.u16(cell.column);
    out.u16(cell.style.xfIndex);
    switch (cell.kind) {
        case CellKind::Number:
            out.f64(cell.number);
            break;
        case CellKind::Text:
            out.u32(cell.textIndex);
            break;
        case CellKind::Boolean:
            out.u8(cell.boolean ? 1 : 0);
            out.u8(0);  // a boolean, not an error code
            break;
        case CellKind::Blank:
            break;
    }
    out.endRecord();
}

void writeWindow2(BiffWriter& out, bool selected) {
    // Grid lines, headers, zeros, default grid colour, outline symbols; the first sheet is
    // the selected and shown one.
    constexpr std::uint16_t kShown = 0x00B6;
    constexpr std::uint16_t kSelectedAndActive = 0x0600;
    out.beginRecord(kWindow2);
    out.u16(selected ? kShown | kSelectedAndActive : kShown);
    out.u16(0);   // top row
    out.u16(0);   // left column
    out.u16(64);  // grid line colour: automatic
    out.u16(0);
    out.u16(0);  // zoom in page break preview: default
    out.u16(0);  // zoom in normal view: default
    out.u32(0);
    out.endRecord();
}

void writeSheetStart(BiffWriter& out, const SheetPage& page) {
    writeBof(out, kWorksheetSubstream);
    writeColumnWidths(out, *page.worksheet);
    writeDimensions(out, page);
}

void writeSheetEnd(BiffWriter& out, bool selected) {
    writeWindow2(out, selected);
    writeEof(out);
}

void writeSheet(BiffWriter& out, const SheetPage& page, bool selected) {
    writeSheetStart(out, page);
    for (std::uint32_t row = 0; row < page.rowCount(); ++row) {
        for (const Cell& cell : page.worksheet->row(page.sourceRow(row))) {
            writeCell(out, static_cast<std::uint16_t>(row), cell);
        }
    }
    writeSheetEnd(out, selected);
    out.flush();
}

struct SheetMeasure {
    std::size_t size = 0;
    std::uint32_t textCells = 0;
};

// The size writeSheet will write, without writing the cells.
SheetMeasure measureSheet(const SheetPage& page, bool selected) {
    BiffWriter counter = BiffWriter::counter();
    writeSheetStart(counter, page);
    writeSheetEnd(counter, selected);
    SheetMeasure measure{counter.position(), 0};
    for (std::uint32_t row = 0; row < page.rowCount(); ++row) {
        for (const Cell& cell : page.worksheet->row(page.sourceRow(row))) {
            measure.size += cellRecord(cell).size;
            measure.textCells += cell.kind == CellKind::Text ? 1 : 0;
        }
    }
    return measure;
}

void writeWorkbookSettings(BiffWriter& out) {
    out.beginRecord(kCodePage);
    out.u16(kUtf16CodePage);
    out.endRecord();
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
    out.beginRecord(kDateMode);
    out.u16(0);  // dates count from 1900
    out.endRecord();
}

// Writes the sheet directory with placeholder positions; returns where each position goes.
std::vector<std::size_t> writeBoundSheets(BiffWriter& out, const std::vector<SheetPage>& pages) {
    std::vector<std::size_t> positionFields;
    for (const SheetPage& page : pages) {
        out.beginRecord(kBoundSheet);
        positionFields.push_back(out.position());
        out.u32(0);
        out.u8(0);  // visible
        out.u8(0);  // worksheet
        out.shortUnicodeString(page.name);
        out.endRecord();
    }
    return positionFields;
}

}  // namespace

WorkbookStream::WorkbookStream(const StyleTable& styles, const SharedStringTable& strings,
                               const std::vector<std::unique_ptr<Worksheet>>& worksheets)
    : pages_(planSheets(worksheets)) {
    std::vector<std::size_t> sheetSizes;
    std::uint32_t textCells = 0;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const SheetMeasure measure = measureSheet(pages_[i], i == 0);
        textCells += measure.textCells;
        sheetSizes.push_back(measure.size);
    }

    BiffWriter out;
    writeBof(out, kGlobalsSubstream);
    writeWorkbookSettings(out);
    styles.write(out);
    const std::vector<std::size_t> positionFields = writeBoundSheets(out, pages_);
    strings.write(out, textCells);
    writeEof(out);

    size_ = out.position();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        out.overwriteU32(positionFields[i], static_cast<std::uint32_t>(size_));
        size_ += sheetSizes[i];
    }
    if (size_ > 0xFFFFFFFFu) {
        throw Error("the workbook is larger than 4 GB, more than the format can address");
    }
    globals_ = out.bytes();
}

WorkbookStream::~WorkbookStream() = default;

void WorkbookStream::write(std::ostream& out) const {
    out.write(reinterpret_cast<const char*>(globals_.data()),
              static_cast<std::streamsize>(globals_.size()));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        BiffWriter sheet(out);
        writeSheet(sheet, pages_[i], i == 0);
    }
}

}  // namespace xls

/*
 * Reads an .xls file back into records and cells, so tests can inspect what was written and check
 * its internal links. readBiff takes the Workbook stream out of the compound file. It splits out
 * the globals substream at offset 0 and each sheet substream at the offset its BOUNDSHEET gives,
 * each as a run of records from BOF to EOF. From the globals it reads the shared strings and the
 * FORMAT and XF tables. SheetReader then turns each sheet's cell records into cells keyed by row
 * and column, and RowIndexCheck checks the INDEX, DBCELL and ROW records against the records'
 * stream offsets. Both append content problems to book.faults instead of throwing; broken framing,
 * such as a record running past the stream or a substream without BOF, throws std::runtime_error.
 */
#include "tests/platform/xls/biff_reader.h"

#include <QString>
#include <bit>
#include <set>
#include <stdexcept>

#include "platform/core/whole_file.h"
#include "tests/platform/xls/compound_reader.h"

namespace xls::test {
namespace {

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kIndex = 0x020B;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kDbCell = 0x00D7;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::size_t kRowRecordSize = 20;

// Little-endian fields of a record body, read in turn.
class Fields {
  public:
    // Reads fields in order starting at `at`; only a reference to the bytes is kept, so the vector
    // must outlive the reader.
    explicit Fields(const std::vector<std::uint8_t>& bytes, std::size_t at = 0)
        : bytes_(bytes), at_(at) {}
    std::uint8_t u8() { return take(1)[0]; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    double f64() { return std::bit_cast<double>(number(8)); }
    std::size_t left() const { return bytes_.size() - at_; }

  private:
    const std::uint8_t* take(std::size_t n) {
        // A field reaching past the body throws instead of reading outside it.
        if (left() < n) {
            throw std::runtime_error("a record ends before its fields");
        }
        at_ += n;
        return bytes_.data() + at_ - n;
    }
    std::uint64_t number(std::size_t n) {
        const std::uint8_t* p = take(n);
        std::uint64_t v = 0;
        // Builds the value from the last byte back to the first, so the bytes 0x34 0x12 give
        // 0x1234.
        for (std::size_t i = n; i-- > 0;) {
            v = (v << 8) | p[i];
        }
        return v;
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
};

std::string utf8(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// The records from the BOF at `position` to its EOF.
std::vector<BiffRecord> substreamAt(const std::vector<std::uint8_t>& stream, std::size_t position) {
    std::vector<BiffRecord> records;
    // The loop ends once the last record appended is EOF; the empty check lets it read the first
    // record.
    while (records.empty() || records.back().type != kEof) {
        if (position + 4 > stream.size()) {
            throw std::runtime_error("the workbook stream ends inside a substream");
        }
        Fields header(stream, position);
        // A record header is a 16-bit type, then a 16-bit body size. The record keeps its header's
        // offset in the stream, which is what INDEX and DBCELL offsets are matched against.
        BiffRecord record{header.u16(), position, {}};
        const std::size_t size = header.u16();
        if (position + 4 + size > stream.size()) {
            throw std::runtime_error("a record runs past the end of the workbook stream");
        }
        record.body.assign(stream.begin() + static_cast<std::ptrdiff_t>(position + 4),
                           stream.begin() + static_cast<std::ptrdiff_t>(position + 4 + size));
        // Only the first record of a substream must be BOF.
        if (records.empty() && record.type != kBof) {
            throw std::runtime_error("a substream does not start with BOF");
        }
        // The next header follows the body: a record at 100 with a 6-byte body puts the next one
        // at 110.
        position += 4 + size;
        records.push_back(std::move(record));
    }
    return records;
}

// The SST and its CONTINUE records, read as one run of segments; a string that crosses into
// the next segment goes on after a fresh flags byte.
class SstReader {
  public:
    // The segments are the SST body followed by every CONTINUE directly after it. They are
    // pointers into `globals`, which must outlive the reader.
    SstReader(const std::vector<BiffRecord>& globals, std::size_t sst) {
        for (std::size_t i = sst; i < globals.size(); ++i) {
            if (i > sst && globals[i].type != kContinue) {
                break;
            }
            segments_.push_back(&globals[i].body);
        }
    }

    std::vector<std::string> strings() {
        for (int i = 0; i < 4; ++i) {
            // These bytes are skipped here because readBiff reads that count from the SST body
            // itself.
            byte();  // the count of text cells, which the sheets are checked against
        }
        std::uint32_t unique = 0;
        for (int i = 0; i < 4; ++i) {
            // Assembled little-endian, low byte first.
            unique |= static_cast<std::uint32_t>(byte()) << (8 * i);
        }
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < unique; ++i) {
            out.push_back(string());
        }
        return out;
    }

  private:
    bool atSegmentEnd() const { return at_ == segments_[segment_]->size(); }
    void nextSegment() {
        if (++segment_ == segments_.size()) {
            throw std::runtime_error("the shared strings end early");
        }
        at_ = 0;
    }
    std::uint8_t byte() {
        // A while loop, so empty segments are stepped over as well.
        while (atSegmentEnd()) {
            nextSegment();
        }
        return (*segments_[segment_])[at_++];
    }
    std::string string() {
        // A 16-bit character count, then a flags byte whose low bit marks two-byte characters; the
        // count is in characters, not bytes.
        const auto count = static_cast<std::uint16_t>(byte() | (byte() << 8));
        bool wide = byte() & 0x01;
        std::u16string text;
        // When a string crosses into the next segment, that segment starts with a fresh flags
        // byte, so a string begun in one-byte characters can go on in two-byte ones.
        while (text.size() < count) {
            if (atSegmentEnd()) {
                nextSegment();
                wide = byte() & 0x01;
                continue;
            }
            text.push_back(wide ? static_cast<char16_t>(byte() | (byte() << 8))
                                : static_cast<char16_t>(byte()));
        }
        return utf8(text);
    }

    std::vector<const std::vector<std::uint8_t>*> segments_;
    std::size_t segment_ = 0;
    std::size_t at_ = 0;
};

std::string builtInFormat(std::uint16_t id) {
    // Only a few built-in format ids are named; any other id comes back as a description, so id 14
    // gives "built-in 14".
    static const std::map<std::uint16_t, std::string> kBuiltIn{
        {0, "General"}, {1, "0"},      {2, "0.00"},      {3, "#,##0"}, {4, "#,##0.00"},
        {9, "0%"},      {10, "0.00%"}, {11, "0.00E+00"}, {49, "@"}};
    const auto found = kBuiltIn.find(id);
    return found == kBuiltIn.end() ? "built-in " + std::to_string(id) : found->second;
}

struct Styles {
    std::map<std::uint16_t, std::string> formats;
    // The format id of each XF record, in record order; a cell's XF index indexes this vector.
    std::vector<std::uint16_t> xfFormats;

    // An XF index past the table gives "no XF 20" for 20; a format id defined by a FORMAT record
    // takes precedence over the built-in name.
    std::string formatOf(std::uint16_t xf) const {
        if (xf >= xfFormats.size()) {
            return "no XF " + std::to_string(xf);
        }
        const auto found = formats.find(xfFormats[xf]);
        return found == formats.end() ? builtInFormat(xfFormats[xf]) : found->second;
    }
};

Styles readStyles(const std::vector<BiffRecord>& globals) {
    Styles styles;
    for (const BiffRecord& r : globals) {
        // Every record gets a reader, but only FORMAT and XF bodies are read.
        Fields f(r.body);
        if (r.type == kFormat) {
            const std::uint16_t id = f.u16();
            const std::uint16_t count = f.u16();
            const bool wide = f.u8() & 0x01;
            std::u16string code;
            for (std::uint16_t i = 0; i < count; ++i) {
                code.push_back(wide ? static_cast<char16_t>(f.u16()) : f.u8());
            }
            styles.formats[id] = utf8(code);
        } else if (r.type == kXf) {
            // The font index comes first and is skipped; the second field is the format id.
            f.u16();  // font
            styles.xfFormats.push_back(f.u16());
        }
    }
    return styles;
}

double rkNumber(std::uint32_t rk) {
    // With bit 1 set, the upper 30 bits are a signed integer, and the arithmetic shift of C++20
    // keeps the sign. Otherwise they are the top 30 bits of a double whose low 34 bits are zero.
    // Bit 0 then divides by 100: 503 has both bits set and gives 125 / 100 = 1.25, while 502 gives
    // 125.
    const double number =
        (rk & 0x2) ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
                   : std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32);
    return (rk & 0x1) ? number / 100 : number;
}

bool isCell(std::uint16_t type) {
    return type == kNumber || type == kRk || type == kMulRk || type == kLabelSst ||
           type == kBoolErr || type == kBlank || type == kMulBlank;
}

class SheetReader {
  public:
    SheetReader(BiffSheet& sheet, const std::vector<std::string>& strings, const Styles& styles,
                std::vector<std::string>& faults)
        : sheet_(sheet), strings_(strings), styles_(styles), faults_(faults) {}

    // Returns how many LABELSST records were seen, including those with an index out of range, so
    // readBiff can compare the total with the SST's count.
    std::uint32_t readCells() {
        for (const BiffRecord& r : sheet_.records) {
            if (isCell(r.type)) {
                readCell(r);
            }
        }
        return textCells_;
    }

  private:
    void put(int row, int column, std::uint16_t xf, BiffCell cell) {
        cell.format = styles_.formatOf(xf);
        // emplace fails on a duplicate key; the first cell stays and the duplicate becomes a
        // fault.
        if (!sheet_.cells.emplace(std::pair(row, column), std::move(cell)).second) {
            fault("two records for the cell " + std::to_string(row) + "," + std::to_string(column));
        }
    }
    void number(int row, int column, std::uint16_t xf, double value) {
        BiffCell cell{"number", "", value, ""};
        put(row, column, xf, cell);
    }
    void fault(const std::string& what) { faults_.push_back(sheet_.name + ": " + what); }

    void readCell(const BiffRecord& r) {
        Fields f(r.body);
        const int row = f.u16();
        int column = f.u16();
        // MULRK and MULBLANK hold a row and a first column, then one entry per cell (XF and RK
        // value, 6 bytes; or XF alone, 2 bytes), then the last column in 2 bytes.
        if (r.type == kMulRk || r.type == kMulBlank) {
            const std::size_t each = r.type == kMulRk ? 6 : 2;
            // For three MULRK cells the body left after row and column is 3 * 6 + 2 = 20 bytes,
            // and (20 - 2) / 6 gives 3.
            const std::size_t count = (f.left() - 2) / each;
            for (std::size_t i = 0; i < count; ++i, ++column) {
                const std::uint16_t xf = f.u16();
                if (r.type == kMulRk) {
                    number(row, column, xf, rkNumber(f.u32()));
                } else {
                    put(row, column, xf, BiffCell{"blank", "", 0, ""});
                }
            }
            // The loop leaves `column` one past the last cell, so a first column of 2 with three
            // cells ends at 5 and expects 4.
            if (f.u16() != column - 1) {
                fault("a MULRK or MULBLANK whose last column does not match its cells");
            }
            return;
        }
        // The other cell records hold their XF right after row and column.
        const std::uint16_t xf = f.u16();
        switch (r.type) {
            case kNumber:
                number(row, column, xf, f.f64());
                break;
            case kRk:
                number(row, column, xf, rkNumber(f.u32()));
                break;
            case kLabelSst: {
                const std::uint32_t index = f.u32();
                // Counted before the range check, so a bad index still counts toward the SST
                // comparison.
                ++textCells_;
                if (index >= strings_.size()) {
                    fault("a text cell points past the shared strings");
                    break;
                }
                put(row, column, xf, BiffCell{"text", strings_[index], 0, ""});
                break;
            }
            case kBoolErr: {
                // A value byte, then a byte that is nonzero for an error.
                const std::uint8_t value = f.u8();
                const bool isError = f.u8() != 0;
                put(row, column, xf,
                    BiffCell{isError ? "error" : "boolean", value ? "true" : "false", 0, ""});
                break;
            }
            // Only BLANK is left here among the types isCell accepts.
            default:
                put(row, column, xf, BiffCell{"blank", "", 0, ""});
        }
    }

    BiffSheet& sheet_;
    const std::vector<std::string>& strings_;
    const Styles& styles_;
    std::vector<std::string>& faults_;
    std::uint32_t textCells_ = 0;
};

// The first field of every ROW and cell record is its row number.
std::uint16_t cellRow(const BiffRecord& r) {
    return Fields(r.body).u16();
}

// The INDEX after BOF points at every DBCELL and at DEFCOLWIDTH; each DBCELL points back at the
// ROW records of its block and at the first cell of each of those rows; every cell lies in a
// row that has a ROW record covering its column.
class RowIndexCheck {
  public:
    // Maps each record's stream offset to its index in sheet.records, so offsets read from INDEX
    // and DBCELL can be resolved to records.
    RowIndexCheck(const BiffSheet& sheet, std::vector<std::string>& faults)
        : sheet_(sheet), faults_(faults) {
        for (std::size_t i = 0; i < sheet.records.size(); ++i) {
            byPosition_[sheet.records[i].position] = i;
        }
    }

    void run() {
        // INDEX must be the record right after BOF.
        if (sheet_.records.size() < 2 || sheet_.records[1].type != kIndex) {
            fault("INDEX does not follow BOF");
            return;
        }
        Fields index(sheet_.records[1].body);
        index.u32();
        // The first row holding cells and the row one past the last, compared with the cells in
        // checkExtent.
        const std::uint32_t firstRow = index.u32();
        const std::uint32_t endRow = index.u32();
        // Next comes the offset of DEFCOLWIDTH; the rest of the body is DBCELL offsets, 4 bytes
        // each.
        if (!isAt(index.u32(), kDefColWidth)) {
            fault("INDEX does not point at DEFCOLWIDTH");
        }
        std::set<std::size_t> listed;
        while (index.left() >= 4) {
            const std::uint32_t position = index.u32();
            listed.insert(position);
            if (!isAt(position, kDbCell)) {
                fault("INDEX points at " + std::to_string(position) + ", not at a DBCELL");
                continue;
            }
            // isAt has found a record at this offset, so at() cannot throw here.
            checkBlock(byPosition_.at(position));
        }
        for (std::size_t i = 0; i < sheet_.records.size(); ++i) {
            const std::uint16_t type = sheet_.records[i].type;
            if (type == kDbCell && !listed.count(sheet_.records[i].position)) {
                fault("a DBCELL that INDEX does not list");
            }
            // Every ROW and cell record must have been marked by some checked block.
            if ((type == kRow || isCell(type)) && !inBlock_.count(i)) {
                fault("record " + std::to_string(i) + " lies in no row block");
            }
        }
        checkExtent(firstRow, endRow);
        checkCellsInRows();
    }

  private:
    void fault(const std::string& what) { faults_.push_back(sheet_.name + ": " + what); }

    bool isAt(std::size_t position, std::uint16_t type) const {
        const auto found = byPosition_.find(position);
        return found != byPosition_.end() && sheet_.records[found->second].type == type;
    }

    void checkBlock(std::size_t dbCellIndex) {
        const BiffRecord& dbCell = sheet_.records[dbCellIndex];
        Fields f(dbCell.body);
        // A DBCELL's first field is the distance back from its own offset to the block's first ROW
        // record: a DBCELL at 500 holding 300 points at 200.
        const std::size_t rowPosition = dbCell.position - f.u32();
        if (!isAt(rowPosition, kRow)) {
            fault("a DBCELL does not point back at a ROW record");
            return;
        }
        std::size_t i = byPosition_.at(rowPosition);
        std::vector<std::uint16_t> rows;
        // The consecutive ROW records starting there form the block; there is at least one,
        // because isAt found a ROW at the start.
        for (; sheet_.records[i].type == kRow; ++i) {
            rows.push_back(cellRow(sheet_.records[i]));
        }
        // A block's rows lie in one group of 32: rows 30 and 33 give 30 / 32 = 0 and 33 / 32 = 1,
        // which is a fault.
        if (rows.size() > 32 || rows.front() / 32 != rows.back() / 32) {
            fault("a row block reaches beyond its 32 rows");
        }
        // The rest of the body must hold one 16-bit offset per ROW record.
        if (f.left() != 2 * rows.size()) {
            fault("a DBCELL lists " + std::to_string(f.left() / 2) + " rows for " +
                  std::to_string(rows.size()) + " ROW records");
            return;
        }
        // The first offset counts from the end of the first ROW record, each later one from the
        // previous row's first cell. With ROW records at 200 and 220 and the first cell at 240, it
        // must be 20; a second row's first cell at 300 then needs 60.
        std::size_t previous = rowPosition + kRowRecordSize;
        for (std::uint16_t row : rows) {
            // `i` is at the record just after the ROW records, or just after the previous row's
            // cells.
            const std::size_t start = sheet_.records[i].position;
            if (f.u16() != start - previous) {
                fault("a DBCELL misses the first cell of row " + std::to_string(row));
            }
            // Steps over this row's cells, stopping at a cell of another row or at a record that
            // is not a cell.
            for (; isCell(sheet_.records[i].type); ++i) {
                if (cellRow(sheet_.records[i]) != row) {
                    break;
                }
            }
            previous = start;
        }
        // After the last row's cells the scan must land exactly on this DBCELL; anything else
        // means cells out of row order or foreign records in between.
        if (i != dbCellIndex) {
            fault("cells of a row block are not in the order of its ROW records");
        }
        // Marks every record from the first ROW up to the DBCELL as lying in a block, even when
        // faults were found.
        for (std::size_t k = byPosition_.at(rowPosition); k < dbCellIndex; ++k) {
            inBlock_.insert(k);
        }
    }

    void checkExtent(std::uint32_t firstRow, std::uint32_t endRow) {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        // The cells are ordered by row and then column, so begin and rbegin give the lowest and
        // highest row. The end is exclusive: cells in rows 0 to 4 give 0 to 5, and a sheet without
        // cells expects 0 to 0.
        if (!sheet_.cells.empty()) {
            first = static_cast<std::uint32_t>(sheet_.cells.begin()->first.first);
            end = static_cast<std::uint32_t>(sheet_.cells.rbegin()->first.first) + 1;
        }
        if (first != firstRow || end != endRow) {
            fault("INDEX gives rows " + std::to_string(firstRow) + " to " + std::to_string(endRow) +
                  ", the cells " + std::to_string(first) + " to " + std::to_string(end));
        }
    }

    void checkCellsInRows() {
        std::map<int, std::pair<int, int>> columnsOfRow;
        for (const BiffRecord& r : sheet_.records) {
            if (r.type == kRow) {
                Fields f(r.body);
                const int row = f.u16();
                const int first = f.u16();
                // A ROW record holds its row, its first column and the column one past its last; a
                // ROW with 0 and 4 covers columns 0 to 3, so a cell in column 4 is a fault.
                columnsOfRow[row] = {first, f.u16()};
            }
        }
        for (const auto& [at, cell] : sheet_.cells) {
            const auto found = columnsOfRow.find(at.first);
            if (found == columnsOfRow.end() || at.second < found->second.first ||
                at.second >= found->second.second) {
                fault("cell " + std::to_string(at.first) + "," + std::to_string(at.second) +
                      " lies outside its row's ROW record");
            }
        }
    }

    const BiffSheet& sheet_;
    std::vector<std::string>& faults_;
    std::map<std::size_t, std::size_t> byPosition_;
    std::set<std::size_t> inBlock_;
};

std::vector<std::uint8_t> workbookStream(const std::filesystem::path& file) {
    // Reads the file with a limit of 1 << 30 bytes and parses it as a compound file.
    const std::string bytes = core::readWholeFile(file, std::uintmax_t{1} << 30);
    const ParsedCompoundFile compound = parseCompoundFile(bytes);
    // Only a stream named Workbook is accepted.
    if (compound.streamName != u"Workbook") {
        throw std::runtime_error("the compound file holds no Workbook stream");
    }
    return compound.stream;
}

std::string sheetName(const BiffRecord& boundSheet) {
    // The name starts 6 bytes in, after the 4-byte substream offset that readBiff reads and two
    // more bytes not read here; an 8-bit character count and a flags byte precede it.
    Fields f(boundSheet.body, 6);
    const std::uint8_t count = f.u8();
    const bool wide = f.u8() & 0x01;
    std::u16string name;
    for (std::uint8_t i = 0; i < count; ++i) {
        name.push_back(wide ? static_cast<char16_t>(f.u16()) : f.u8());
    }
    return utf8(name);
}

}  // namespace

// at() throws for a sheet index out of range; a cell with no record comes back as "absent"
// instead.
BiffCell BiffBook::cell(std::size_t sheet, int row, int column) const {
    const auto& cells = sheets.at(sheet).cells;
    const auto found = cells.find({row, column});
    return found == cells.end() ? BiffCell{"absent", "", 0, ""} : found->second;
}

BiffBook readBiff(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> stream = workbookStream(file);
    BiffBook book;
    // The globals substream starts at offset 0 of the stream.
    book.globals = substreamAt(stream, 0);
    std::vector<std::string> strings;
    std::uint32_t declaredTextCells = 0;
    for (std::size_t i = 0; i < book.globals.size(); ++i) {
        const BiffRecord& r = book.globals[i];
        if (r.type == kSst) {
            // The first 32-bit field of the SST body is the declared total of text cells; the
            // strings come from that same SST and its CONTINUE records.
            declaredTextCells = Fields(r.body).u32();
            strings = SstReader(book.globals, i).strings();
        } else if (r.type == kBoundSheet) {
            // A BOUNDSHEET's first 32-bit field is the offset of its sheet's BOF in the stream.
            book.sheets.push_back({sheetName(r), substreamAt(stream, Fields(r.body).u32()), {}});
        }
    }
    // Styles are read only after all the globals, since XF records are indexed in the order they
    // appear.
    const Styles styles = readStyles(book.globals);
    std::uint32_t textCells = 0;
    for (BiffSheet& sheet : book.sheets) {
        textCells += SheetReader(sheet, strings, styles, book.faults).readCells();
        // The index check runs after readCells because checkExtent and checkCellsInRows look at
        // the cells just read.
        RowIndexCheck(sheet, book.faults).run();
    }
    // Without an SST the declared count stays 0, so any text cell in the sheets produces this
    // fault.
    if (textCells != declaredTextCells) {
        book.faults.push_back("SST counts " + std::to_string(declaredTextCells) +
                              " text cells, the sheets hold " + std::to_string(textCells));
    }
    return book;
}

}  // namespace xls::test

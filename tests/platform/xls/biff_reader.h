#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace xls::test {

// A record of the workbook stream, at its stream position.
struct BiffRecord {
    std::uint16_t type = 0;
    std::size_t position = 0;
    std::vector<std::uint8_t> body;
};

// A cell as the records give it: its kind, its text (UTF-8) or number, and the number format
// code its XF points to.
struct BiffCell {
    std::string type;  // text, number, boolean, blank
    std::string text;
    double number = 0;
    std::string format;
};

struct BiffSheet {
    std::string name;
    std::vector<BiffRecord> records;  // BOF to EOF
    std::map<std::pair<int, int>, BiffCell> cells;
};

struct BiffBook {
    std::vector<BiffRecord> globals;  // BOF to EOF
    std::vector<BiffSheet> sheets;
    // Where the file breaks the format's rules: records that do not chain, an INDEX, DBCELL or
    // ROW that points elsewhere than it should, a cell outside its row's ROW record.
    std::vector<std::string> faults;

    // The cell, or one of type "absent".
    BiffCell cell(std::size_t sheet, int row, int column) const;
};

// This project's own reader of .xls files, written from the format's documentation: the
// compound file, the records of the workbook stream, the shared strings, formats and XFs, the
// cell records (RK and MULRK decoded here, not by the writer's code), and the row index that
// lets a reader find a row's cells without reading the sheet.
BiffBook readBiff(const std::filesystem::path& file);

}  // namespace xls::test

#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace xls::test {

// What xlrd, an independent reader, finds in an .xls file (see read_xls.py).
struct ReadCell {
    std::string type;  // text, number, date, boolean, blank, empty
    std::string value;
    std::string format;
    bool bold = false;
    int alignment = 0;

    friend bool operator==(const ReadCell&, const ReadCell&) = default;
};

void PrintTo(const ReadCell& cell, std::ostream* out);

struct ReadSheet {
    std::string name;
    int rows = 0;
    int columns = 0;
    std::map<int, int> widths;
};

struct ReadBack {
    std::vector<ReadSheet> sheets;
    std::map<std::tuple<int, int, int>, ReadCell> cells;
    std::string failure;  // xlrd's complaint when it could not read the file

    // The cell, or an "absent" one when xlrd did not report it.
    ReadCell cell(int sheet, int row, int column) const;
    // The cells but the padding of empty ones, which the readers differ on: xlrd pads a row up
    // to its last cell, openpyxl the whole sheet.
    std::map<std::tuple<int, int, int>, ReadCell> filledCells() const;
};

// Runs xlrd over `file`; with `rows`, only the first rows and the last of each sheet.
ReadBack readWithXlrd(const std::filesystem::path& file, std::optional<int> rows = {});
// Runs openpyxl over an .xlsx `file`, reporting what it finds as xlrd's reading does.
ReadBack readWithOpenpyxl(const std::filesystem::path& file, std::optional<int> rows = {});

// What LibreOffice shows of a spreadsheet file's first sheet: the text of its cells as
// formatted, as comma-separated UTF-8, converted headless with a profile of its own in
// `scratch`; or, after "failure: ", why it could not be had. Bounded at two minutes.
std::string sheetAsLibreOfficeShowsIt(const std::filesystem::path& file,
                                      const std::filesystem::path& scratch);

}  // namespace xls::test

#pragma once

#include <filesystem>
#include <map>
#include <optional>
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
};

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
};

// Runs xlrd over `file`; with `rows`, only the first rows and the last of each sheet.
ReadBack readWithXlrd(const std::filesystem::path& file, std::optional<int> rows = {});

}  // namespace xls::test

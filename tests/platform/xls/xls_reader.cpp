/*
 * Runs a Python reader script as a child process and parses its tab-separated output into a
 * `ReadBack`. "sheet" lines add a sheet, and "width" lines set a width on a sheet already
 * reported. "cell" lines fill a map keyed by (sheet, row, column). Every other line, including the
 * script's error output merged in by `2>&1`, is appended to `failure`, as is a non-zero exit
 * status. A separate helper converts a file to CSV through headless LibreOffice.
 */
#include "xls_reader.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace xls::test {
namespace {

// `getline` drops a trailing empty field: "a\tb\t" gives {"a", "b"}, one field fewer, so such a
// line falls through to `failure`.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

void readLine(const std::string& line, ReadBack& out) {
    const std::vector<std::string> f = splitTabs(line);
    if (f.size() == 5 && f[0] == "sheet") {
        // Field 1 is not read; a sheet's place in `sheets` is its order of arrival, which the
        // width lines index into.
        out.sheets.push_back({f[2], std::stoi(f[3]), std::stoi(f[4]), {}});
    } else if (f.size() == 4 && f[0] == "width") {
        // `at` throws if a width line names a sheet that has not been reported yet.
        out.sheets.at(std::stoul(f[1])).widths[std::stoi(f[2])] = std::stoi(f[3]);
    } else if (f.size() == 9 && f[0] == "cell") {
        // Bold is read as true only for "1"; `stoi` throws on a non-numeric field.
        out.cells[{std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3])}] =
            ReadCell{f[4], f[5], f[6], f[7] == "1", std::stoi(f[8])};
    } else {
        out.failure += line + "\n";
    }
}

}  // namespace

void PrintTo(const ReadCell& cell, std::ostream* out) {
    *out << cell.type << " '" << cell.value << "' " << cell.format << (cell.bold ? " bold" : "")
         << " alignment " << cell.alignment;
}

// Drops the "empty" padding so that xlrd's and openpyxl's readings can be compared directly.
std::map<std::tuple<int, int, int>, ReadCell> ReadBack::filledCells() const {
    std::map<std::tuple<int, int, int>, ReadCell> filled;
    for (const auto& [place, c] : cells) {
        if (c.type != "empty") {
            filled.emplace(place, c);
        }
    }
    return filled;
}

ReadCell ReadBack::cell(int sheet, int row, int column) const {
    const auto found = cells.find({sheet, row, column});
    return found == cells.end() ? ReadCell{"absent", "", "", false, 0} : found->second;
}

namespace {

ReadBack readWith(const char* script, const std::filesystem::path& file, std::optional<int> rows) {
    ReadBack out;
    // The interpreter path is fixed when the tests are configured; without one, the result carries
    // only this failure.
    if (std::string(XLS_READER_PYTHON).empty()) {
        out.failure = "no python3 with xlrd and openpyxl was found when the tests were configured";
        return out;
    }
    std::string command =
        std::string("'") + XLS_READER_PYTHON + "' '" + script + "' '" + file.string() + "'";
    if (rows) {
        command += " --rows " + std::to_string(*rows);
    }
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        out.failure = "could not start " + command;
        return out;
    }
    std::string line;
    char buffer[65536];
    // `fgets` reads at most 65535 bytes at a time, so a longer line (such as a 20000-byte text
    // cell) arrives in pieces that are joined until its newline.
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            readLine(line, out);
            line.clear();
        }
    }
    // `pclose` returns a wait status, non-zero for any non-zero exit or a signal.
    const int status = pclose(pipe);
    if (status != 0) {
        out.failure += std::string(script) + " exited with status " + std::to_string(status);
    }
    return out;
}

}  // namespace

ReadBack readWithXlrd(const std::filesystem::path& file, std::optional<int> rows) {
    return readWith(XLS_READER_SCRIPT, file, rows);
}

ReadBack readWithOpenpyxl(const std::filesystem::path& file, std::optional<int> rows) {
    return readWith(XLSX_READER_SCRIPT, file, rows);
}

std::string sheetAsLibreOfficeShowsIt(const std::filesystem::path& file,
                                      const std::filesystem::path& scratch) {
    if (std::string(SOFFICE_PROGRAM).empty()) {
        return "failure: no soffice was found when the tests were configured";
    }
    const std::filesystem::path out = scratch / "csv";
    // Field separator 44 (,), text delimiter 34 ("), character set 76 (UTF-8).
    const std::string command = std::string("timeout 120 '") + SOFFICE_PROGRAM +
                                "' --headless --norestore '-env:UserInstallation=file://" +
                                (scratch / "profile").string() +
                                "' --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' "
                                "--outdir '" +
                                out.string() + "' '" + file.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // LibreOffice names the output after the input file with a .csv extension, inside `out`.
    std::ifstream csv(out / file.filename().replace_extension(".csv"));
    if (status != 0 || !csv) {
        return "failure: soffice exited with status " + std::to_string(status) +
               (status == 124 * 256 ? " (it ran longer than two minutes)" : "");
    }
    return std::string(std::istreambuf_iterator<char>(csv), {});
}

}  // namespace xls::test

#include "xls_reader.h"

#include <stdio.h>

#include <sstream>

namespace xls::test {
namespace {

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
        out.sheets.push_back({f[2], std::stoi(f[3]), std::stoi(f[4]), {}});
    } else if (f.size() == 4 && f[0] == "width") {
        out.sheets.at(std::stoul(f[1])).widths[std::stoi(f[2])] = std::stoi(f[3]);
    } else if (f.size() == 9 && f[0] == "cell") {
        out.cells[{std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3])}] =
            ReadCell{f[4], f[5], f[6], f[7] == "1", std::stoi(f[8])};
    } else {
        out.failure += line + "\n";
    }
}

}  // namespace

ReadCell ReadBack::cell(int sheet, int row, int column) const {
    const auto found = cells.find({sheet, row, column});
    return found == cells.end() ? ReadCell{"absent", "", "", false, 0} : found->second;
}

ReadBack readWithXlrd(const std::filesystem::path& file, std::optional<int> rows) {
    ReadBack out;
    if (std::string(XLS_READER_PYTHON).empty()) {
        out.failure = "no python3 with xlrd was found when the tests were configured";
        return out;
    }
    std::string command = std::string("'") + XLS_READER_PYTHON + "' '" + XLS_READER_SCRIPT + "' '" +
                          file.string() + "'";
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
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            readLine(line, out);
            line.clear();
        }
    }
    const int status = pclose(pipe);
    if (status != 0) {
        out.failure += "xlrd reader exited with status " + std::to_string(status);
    }
    return out;
}

}  // namespace xls::test

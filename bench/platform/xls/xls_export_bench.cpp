// Writing an exported grid of 50,000 rows by 26 columns of typed cells to .xls, against
// writing the same cells to a CSV file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/xls/format_code.h"
#include "platform/xls/workbook.h"

namespace {

constexpr int kRows = 50'000;
constexpr int kColumns = 26;

// A column's kind decides how makeRows fills it and how each writer formats it.
enum class Kind { Integer, Money, Weight, Date, Text, Flag };

// Indexed by column number in makeRows, writeXls and writeCsv, so its length must stay kColumns.
// Nine columns are Money, and only those get a footer sum in the workbook.
constexpr Kind kKinds[kColumns] = {
    Kind::Integer, Kind::Text,  Kind::Date,    Kind::Money, Kind::Money, Kind::Weight,
    Kind::Text,    Kind::Text,  Kind::Integer, Kind::Money, Kind::Date,  Kind::Text,
    Kind::Money,   Kind::Money, Kind::Weight,  Kind::Flag,  Kind::Text,  Kind::Integer,
    Kind::Money,   Kind::Date,  Kind::Text,    Kind::Money, Kind::Money, Kind::Text,
    Kind::Integer, Kind::Money};

using Value = std::variant<double, std::string, core::DateTime, bool>;

// A grid's rows as the export sees them, made before timing starts.
std::vector<std::vector<Value>> makeRows() {
    // Text columns at odd indexes cycle through these four values by (r + c) % 4. Even ones get
    // one of 20,000 numbered client names.
    static const char* const kStatus[] = {"Aberto", "Faturado", "Cancelado", "Em separação"};
    std::vector<std::vector<Value>> rows(kRows);
    for (int r = 0; r < kRows; ++r) {
        rows[r].reserve(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            switch (kKinds[c]) {
                case Kind::Integer:
                    // Integers are distinct per row, e.g. r = 2, c = 8 gives 100000 + 14 + 8 =
                    // 100022.
                    rows[r].emplace_back(static_cast<double>(100000 + r * 7 + c));
                    break;
                case Kind::Money:
                    // Money runs 0 to 999.99, e.g. r = 1, c = 3 gives (37 + 33) % 100000 / 100 =
                    // 0.70.
                    rows[r].emplace_back((r * 37 + c * 11) % 100000 / 100.0);
                    break;
                case Kind::Weight:
                    // Weight runs 0 to 49.999, e.g. r = 1, c = 5 gives 18 / 1000 = 0.018.
                    rows[r].emplace_back((r * 13 + c) % 50000 / 1000.0);
                    break;
                case Kind::Date:
                    // Each date is r % 365 days after the fixed start day, so the dates repeat
                    // every 365 rows.
                    rows[r].emplace_back(
                        core::DateTime(core::DateTime::fromDate(2026, 1, 1).days() + r % 365));
                    break;
                case Kind::Text:
                    // Some columns repeat a few values, others are nearly unique.
                    rows[r].emplace_back(c % 2 ? std::string(kStatus[(r + c) % 4])
                                               : "Cliente " + std::to_string((r * 31 + c) % 20000) +
                                                     " Comércio Ltda");
                    break;
                case Kind::Flag:
                    // True on every third row.
                    rows[r].emplace_back(r % 3 == 0);
                    break;
            }
        }
    }
    return rows;
}

// Built on the first call and kept. Both benchmarks call it before timing, so filling the rows is
// never timed.
const std::vector<std::vector<Value>>& rows() {
    static const auto made = makeRows();
    return made;
}

std::filesystem::path scratchFile(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

// Writes one fresh workbook per call. Row 0 is the header, data rows are 1 to kRows, and row kRows
// + 1 holds the Money sums.
void writeXls(const std::filesystem::path& path) {
    xls::Workbook book;
    xls::Worksheet& sheet = book.addWorksheet("Pedidos");
    // Styles are added once per workbook and shared by every cell that uses them. Integer and text
    // cells pass no style.
    const xls::StyleId header = book.addStyle({.bold = true});
    const xls::StyleId money = book.addStyle({.numberFormat = xls::numberFormatCode(",0.00")});
    const xls::StyleId weight = book.addStyle({.numberFormat = xls::numberFormatCode(",0.000")});
    const xls::StyleId date = book.addStyle({.numberFormat = xls::dateFormatCode("dd/mm/yyyy")});
    const xls::StyleId footer =
        book.addStyle({.bold = true, .numberFormat = xls::numberFormatCode(",0.00")});
    std::vector<double> sums(kColumns, 0);
    for (std::uint32_t c = 0; c < kColumns; ++c) {
        // Header captions are 1-based, e.g. column 0 is "Coluna 1". Every column gets width 14.
        sheet.setText(0, c, "Coluna " + std::to_string(c + 1), header);
        sheet.setColumnWidth(c, 14);
    }
    for (std::uint32_t r = 0; r < kRows; ++r) {
        const auto& row = rows()[r];
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            const Value& v = row[c];
            switch (kKinds[c]) {
                case Kind::Integer:
                    sheet.setNumber(r + 1, c, std::get<double>(v));
                    break;
                case Kind::Money:
                case Kind::Weight:
                    sums[c] += std::get<double>(v);
                    sheet.setNumber(r + 1, c, std::get<double>(v),
                                    kKinds[c] == Kind::Money ? money : weight);
                    break;
                case Kind::Date:
                    sheet.setDate(r + 1, c, std::get<core::DateTime>(v), date);
                    break;
                case Kind::Text:
                    sheet.setText(r + 1, c, std::get<std::string>(v));
                    break;
                case Kind::Flag:
                    // Flags go out as the same "Sim"/"Não" text in both writers, so the two files
                    // carry the same cells.
                    sheet.setText(r + 1, c, std::get<bool>(v) ? "Sim" : "Não");
                    break;
            }
        }
    }
    // The footer holds one cell per Money column. Every other footer cell is left empty.
    for (std::uint32_t c = 0; c < kColumns; ++c) {
        if (kKinds[c] == Kind::Money) {
            sheet.setNumber(kRows + 1, c, sums[c], footer);
        }
    }
    book.save(path);
}

// A 32-byte buffer holds any double in to_chars' shortest round-trip form. ptr marks where the
// written digits end.
void appendNumber(std::string& line, double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    line.append(buffer, end);
}

// CSV quoting: text containing ';', '"' or a newline is wrapped in quotes with inner quotes
// doubled. Other text is copied as is.
void appendText(std::string& line, const std::string& text) {
    if (text.find_first_of(";\"\n") == std::string::npos) {
        line += text;
        return;
    }
    line += '"';
    for (char ch : text) {
        line += ch;
        if (ch == '"') {
            line += '"';
        }
    }
    line += '"';
}

// Writes the header and one ';'-separated line per row. Unlike writeXls it writes no footer and no
// styles, and numbers are written plainly.
void writeCsv(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (int c = 0; c < kColumns; ++c) {
        line += (c ? ";Coluna " : "Coluna ") + std::to_string(c + 1);
    }
    out << line << '\n';
    for (const auto& row : rows()) {
        line.clear();
        for (int c = 0; c < kColumns; ++c) {
            if (c) {
                line += ';';
            }
            const Value& v = row[c];
            if (const auto* number = std::get_if<double>(&v)) {
                appendNumber(line, *number);
            } else if (const auto* text = std::get_if<std::string>(&v)) {
                appendText(line, *text);
            } else if (const auto* date = std::get_if<core::DateTime>(&v)) {
                const core::CivilTime t = date->toCivil();
                char buffer[16];
                // Day and month are zero-padded, e.g. day 5 of month 3 starts "05/03/", followed
                // by the four-digit year. The ten characters and terminator fit in the 16-byte
                // buffer.
                std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", t.day, t.month, t.year);
                line += buffer;
            } else {
                line += std::get<bool>(v) ? "Sim" : "Não";
            }
        }
        line += '\n';
        out << line;
    }
}

// Each iteration writes the whole workbook to the same path. The size of the last file is reported
// and the file is then removed.
void BM_WriteXls(benchmark::State& state) {
    rows();
    const auto path = scratchFile("xls_export_bench.xls");
    for (auto _ : state) {
        writeXls(path);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// Same loop and counter as BM_WriteXls, so the two file sizes and times can be compared directly.
void BM_WriteCsv(benchmark::State& state) {
    rows();
    const auto path = scratchFile("xls_export_bench.csv");
    for (auto _ : state) {
        writeCsv(path);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

BENCHMARK(BM_WriteXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#include "platform/xls/xlsx_file.h"

#include <xlsxwriter.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/xls/atomic_file.h"
#include "platform/xls/error.h"
#include "platform/xls/sheet_pages.h"
#include "platform/xls/utf16.h"
#include "platform/xls/zip_read_back.h"

namespace xls {
namespace {

constexpr std::uint32_t kRowsPerXlsxSheet = 1048576;

// A cell that the library refuses is a fault of this writer, not of the user's data: the
// workbook checked every cell when it was set.
void check(lxw_error error, const std::string& sheet) {
    if (error != LXW_NO_ERROR) {
        throw Error("a planilha \"" + sheet + "\" não pôde ser montada: " + lxw_strerror(error));
    }
}

lxw_format_alignments alignmentOf(HorizontalAlignment alignment) {
    switch (alignment) {
        case HorizontalAlignment::Left:
            return LXW_ALIGN_LEFT;
        case HorizontalAlignment::Center:
            return LXW_ALIGN_CENTER;
        case HorizontalAlignment::Right:
            return LXW_ALIGN_RIGHT;
        case HorizontalAlignment::General:
            break;
    }
    return LXW_ALIGN_NONE;
}

// The library's format for each style a cell uses, made the first time it is asked for; the
// plain style is the library's default (no format).
class Formats {
  public:
    Formats(lxw_workbook* file, const Workbook& book) : file_(file), book_(book) {}

    lxw_format* of(StyleId id) {
        const auto [found, added] = formats_.try_emplace(id.xfIndex, nullptr);
        if (added) {
            found->second = make(book_.style(id));
        }
        return found->second;
    }

  private:
    lxw_format* make(const CellStyle& style) {
        if (style == CellStyle{}) {
            return nullptr;
        }
        lxw_format* format = workbook_add_format(file_);
        if (style.bold) {
            format_set_bold(format);
        }
        if (!style.numberFormat.empty()) {
            format_set_num_format(format, style.numberFormat.c_str());
        }
        if (style.alignment != HorizontalAlignment::General) {
            format_set_align(format, alignmentOf(style.alignment));
        }
        return format;
    }

    lxw_workbook* file_;
    const Workbook& book_;
    std::map<std::uint16_t, lxw_format*> formats_;
};

// A reader takes "_xHHHH_" in a text for the character HHHH (the library writes control
// characters so): a text holding such a run itself has its underscore written as "_x005F_", and
// reads back as it was.
std::string withLiteralRunsEscaped(const std::string& text) {
    if (text.find("_x") == std::string::npos) {
        return text;
    }
    static const std::regex run("_(x[0-9A-Fa-f]{4}_)");
    return std::regex_replace(text, run, "_x005F_$1");
}

lxw_error writeCell(lxw_worksheet* sheet, std::uint32_t row, const Cell& cell, const Workbook& book,
                    Formats& formats) {
    lxw_format* format = formats.of(cell.style);
    switch (cell.kind) {
        case CellKind::Number:
            return worksheet_write_number(sheet, row, cell.column, cell.number, format);
        case CellKind::Text:
            return worksheet_write_string(sheet, row, cell.column,
                                          withLiteralRunsEscaped(book.text(cell.textIndex)).c_str(),
                                          format);
        case CellKind::Boolean:
            return worksheet_write_boolean(sheet, row, cell.column, cell.boolean, format);
        case CellKind::Blank:
            break;
    }
    return worksheet_write_blank(sheet, row, cell.column, format);
}

void writeSheet(lxw_workbook* file, const SheetPage& page, const Workbook& book, Formats& formats) {
    const std::string name = toUtf8(page.name);
    lxw_worksheet* sheet = workbook_add_worksheet(file, name.c_str());
    if (!sheet) {
        throw Error("a planilha \"" + name + "\" não pôde ser criada");
    }
    // Widths first: a sheet written row by row has its columns' settings fixed before its rows.
    for (const auto& [column, width] : page.worksheet->columnWidths()) {
        check(worksheet_set_column(sheet, column, column, width / 256.0, nullptr), name);
    }
    for (std::uint32_t row = 0; row < page.rowCount(); ++row) {
        for (const Cell& cell : page.cells(row)) {
            check(writeCell(sheet, row, cell, book, formats), name);
        }
    }
}

struct CloseWorkbook {
    void operator()(lxw_workbook* file) const { workbook_close(file); }
};

}  // namespace

void saveAsXlsx(const Workbook& book, const std::filesystem::path& path) {
    const std::vector<SheetPage> pages = planSheets(book.worksheets(), kRowsPerXlsxSheet);
    writeFileAtomicallyByName(path, [&](const std::filesystem::path& temporary) {
        // Rows go to the file as they are written, so that a large sheet is not held twice; the
        // library's own temporary files stand beside the output, on the disk the user chose.
        std::string folder = temporary.parent_path().string();
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = folder.data();
        std::unique_ptr<lxw_workbook, CloseWorkbook> file(
            workbook_new_opt(temporary.c_str(), &options));
        if (!file) {
            return false;
        }
        Formats formats(file.get(), book);
        for (const SheetPage& page : pages) {
            writeSheet(file.get(), page, book, formats);
        }
        // The library does not report a write that failed (a full disk, for its temporary files
        // too): it closes a cut file as if it were whole. What counts is what reads back.
        return workbook_close(file.release()) == LXW_NO_ERROR && readsBackWhole(temporary);
    });
}

}  // namespace xls

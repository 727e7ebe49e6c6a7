/*
 * Gives the export file for a chosen name by its extension, compared in upper case; e.g.
 * "a/Report.XLSX" becomes "a/Report.xlsx" with the Xlsx format.
 */
#include "orders/xls_export_file.h"

#include "platform/core/ascii_case.h"

std::optional<ExportFile> xlsExportFile(const std::string& chosen) {
    // Without a slash, npos + 1 wraps to 0; a dot before nameStart belongs to a directory.
    const std::string::size_type nameStart = chosen.find_last_of('/') + 1;
    const std::string::size_type dot = chosen.rfind('.');
    if (dot == std::string::npos || dot < nameStart) {
        return std::nullopt;
    }
    const std::string stem = chosen.substr(0, dot);
    const std::string extension = core::asciiUpper(chosen.substr(dot));
    if (extension == ".XLS") {
        return ExportFile{stem + ".xls", grid::SheetFormat::Xls};
    }
    if (extension == ".XLSX") {
        return ExportFile{stem + ".xlsx", grid::SheetFormat::Xlsx};
    }
    return std::nullopt;
}

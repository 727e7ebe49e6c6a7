#pragma once

#include <optional>
#include <string>

#include "platform/grid/grid_export.h"

// The file an order export writes and in which format.
struct ExportFile {
    std::string path;
    grid::SheetFormat format;
};

// The file the order export writes for a chosen name: a name whose extension is ".xls" or
// ".xlsx", in any case, gives the same name with the extension in lower case and the format it
// names; nullopt for any other extension, or none, which the export refuses. The extension
// runs from the file name's last dot, dot included: ".xlsx" alone is a name with the extension
// .xlsx (a file system library would call it a hidden file with none).
std::optional<ExportFile> xlsExportFile(const std::string& chosen);

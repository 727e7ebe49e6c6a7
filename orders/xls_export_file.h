#pragma once

#include <optional>
#include <string>

// The file the order export writes for a chosen name: the binary Excel format always, so a
// name whose extension is ".xls" or ".xlsx" (in any case) becomes the same name ending in
// ".xls"; nullopt for any other extension, or none, which the export refuses. The extension
// runs from the file name's last dot, dot included: ".xlsx" alone is a name with the extension
// .xlsx (a file system library would call it a hidden file with none).
std::optional<std::string> xlsExportFile(const std::string& chosen);

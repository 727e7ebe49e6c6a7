#pragma once

#include <filesystem>
#include <optional>

// The file the order export writes for a chosen name: the binary Excel format always, so a
// name ending in ".xls" or ".xlsx" (in any case) becomes the same name ending in ".xls"; nullopt
// for any other extension, or none, which the export refuses.
std::optional<std::filesystem::path> xlsExportFile(const std::filesystem::path& chosen);

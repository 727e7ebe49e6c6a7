#include "orders/xls_export_file.h"

#include "platform/core/ascii_case.h"

std::optional<std::string> xlsExportFile(const std::string& chosen) {
    const std::string::size_type nameStart = chosen.find_last_of('/') + 1;
    const std::string::size_type dot = chosen.rfind('.');
    if (dot == std::string::npos || dot < nameStart) {
        return std::nullopt;
    }
    const std::string extension = core::asciiUpper(chosen.substr(dot));
    if (extension != ".XLS" && extension != ".XLSX") {
        return std::nullopt;
    }
    return chosen.substr(0, dot) + ".xls";
}

#include "orders/xls_export_file.h"

#include <cctype>

std::optional<std::string> xlsExportFile(const std::string& chosen) {
    const std::string::size_type nameStart = chosen.find_last_of('/') + 1;
    const std::string::size_type dot = chosen.rfind('.');
    if (dot == std::string::npos || dot < nameStart) {
        return std::nullopt;
    }
    std::string extension = chosen.substr(dot);
    for (char& c : extension) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (extension != ".XLS" && extension != ".XLSX") {
        return std::nullopt;
    }
    return chosen.substr(0, dot) + ".xls";
}

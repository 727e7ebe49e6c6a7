#include "orders/xls_export_file.h"

#include <cctype>
#include <string>

std::optional<std::filesystem::path> xlsExportFile(const std::filesystem::path& chosen) {
    std::string extension = chosen.extension().string();
    for (char& c : extension) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (extension != ".XLS" && extension != ".XLSX") {
        return std::nullopt;
    }
    return std::filesystem::path(chosen).replace_extension(".xls");
}

#include "host/library_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/errors.h"

LibrarySettings LibrarySettings::fromEnvironment() {
    const char* path = std::getenv(kEnvironmentVariable);
    return path && *path ? fromFile(path) : LibrarySettings();
}

LibrarySettings LibrarySettings::fromFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return LibrarySettings();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    if (!in || !(content << in.rdbuf())) {
        throw core::Error("Cannot read the settings file \"" + path + "\"");
    }
    return LibrarySettings(db::ParamList::fromText(content.str()));
}

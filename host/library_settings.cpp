#include "host/library_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/errors.h"

namespace {

// A settings file holds a handful of short lines; anything this large is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 1024 * 1024;

void requireSettingsFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw core::Error("The settings file \"" + path.string() + "\" is a folder, not a file");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxSettingsBytes) {
        throw core::Error("The settings file \"" + path.string() + "\" is too large (" +
                          std::to_string(size) + " bytes; a settings file holds at most " +
                          std::to_string(kMaxSettingsBytes) + ")");
    }
}

}  // namespace

LibrarySettings LibrarySettings::fromEnvironment() {
    const char* path = std::getenv(kEnvironmentVariable);
    return path && *path ? fromFile(path) : LibrarySettings();
}

LibrarySettings LibrarySettings::fromFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return LibrarySettings();
    }
    requireSettingsFile(path);
    // Read up to one byte past the limit, so that a file that grew since it was measured is
    // refused all the same; an empty file gives the defaults, as a missing one does.
    std::ifstream in(path, std::ios::binary);
    std::string content(kMaxSettingsBytes + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    if (!in && !in.eof()) {
        throw core::Error("Cannot read the settings file \"" + path + "\"");
    }
    content.resize(static_cast<size_t>(in.gcount()));
    if (content.size() > kMaxSettingsBytes) {
        throw core::Error("The settings file \"" + path + "\" is too large");
    }
    return LibrarySettings(db::ParamList::fromText(content));
}

#include "host/library_settings.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/errors.h"
#include "platform/core/whole_file.h"

namespace {

// A settings file holds a handful of short lines; anything this large is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 1024 * 1024;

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
    try {
        return LibrarySettings(
            db::ParamList::fromText(core::readWholeFile(path, kMaxSettingsBytes)));
    } catch (const core::Error& error) {
        throw core::Error(std::string("The settings file: ") + error.what());
    }
}

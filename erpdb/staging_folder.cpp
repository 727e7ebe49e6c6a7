#include "erpdb/staging_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/core/errors.h"

namespace erpdb {
namespace {

namespace fs = std::filesystem;

// The destination's full path without a trailing separator.
fs::path normalised(const fs::path& destination) {
    fs::path path = fs::absolute(destination).lexically_normal();
    return path.filename().empty() ? path.parent_path() : path;
}

std::string randomSuffix() {
    std::random_device source;
    return std::to_string(source()) + std::to_string(source());
}

[[noreturn]] void cannot(const std::string& what, const std::error_code& error) {
    throw core::Error("Cannot " + what + ": " + error.message());
}

}  // namespace

StagingFolder::StagingFolder(const fs::path& destination) {
    const fs::path target = normalised(destination);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error)
        cannot("make the folder '" + target.parent_path().string() + "'", error);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            target.parent_path() / ("." + target.filename().string() + ".new-" + randomSuffix());
        // The mode a new folder gets, as if made in the destination's place.
        if (::mkdir(candidate.c_str(), 0777) == 0) {
            path_ = candidate;
            return;
        }
        if (errno != EEXIST)
            cannot("make the folder '" + candidate.string() + "'",
                   std::error_code(errno, std::generic_category()));
    }
    throw core::Error("Cannot make a new folder beside '" + target.string() + "'");
}

StagingFolder::~StagingFolder() {
    if (moved_)
        return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void StagingFolder::moveInto(const fs::path& destination, const fs::path& last) {
    const fs::path target = normalised(destination);
    std::error_code error;
    if (!fs::exists(target, error) || fs::is_empty(target, error)) {
        fs::rename(path_, target, error);
        if (error)
            cannot("move '" + path_.string() + "' to '" + target.string() + "'", error);
        moved_ = true;
        return;
    }
    for (const auto& entry : fs::directory_iterator(path_)) {
        if (entry.path().filename() != last)
            fs::rename(entry.path(), target / entry.path().filename());
    }
    fs::rename(path_ / last, target / last);
}

}  // namespace erpdb

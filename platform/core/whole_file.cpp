#include "platform/core/whole_file.h"

#include <algorithm>
#include <fstream>

#include "platform/core/errors.h"

namespace core {

std::string readWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    const std::string name = "\"" + path.string() + "\"";
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw Error(name + " is a folder, not a file");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) {
        throw Error(name + " is too large (" + std::to_string(size) + " bytes; at most " +
                    std::to_string(maxBytes) + ")");
    }
    // Read in blocks until the end, whatever was measured: a file that grew since is read (or
    // refused) as it is now, and no more than its size is held in memory.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error("Cannot read " + name);
    }
    std::string content;
    content.reserve(static_cast<size_t>(ec ? 0 : std::min(size, maxBytes)));
    char block[64 * 1024];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        content.append(block, static_cast<size_t>(in.gcount()));
        if (content.size() > maxBytes) {
            throw Error(name + " is too large (at most " + std::to_string(maxBytes) + " bytes)");
        }
    }
    if (in.bad()) {
        throw Error("Cannot read " + name);
    }
    return content;
}

}  // namespace core

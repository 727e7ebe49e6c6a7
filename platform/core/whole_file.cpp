#include "platform/core/whole_file.h"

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
    // One byte past the limit is asked for, so that a file that grew since it was measured is
    // refused all the same.
    std::ifstream in(path, std::ios::binary);
    std::string content(static_cast<size_t>(maxBytes) + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    if (!in && !in.eof()) {
        throw Error("Cannot read " + name);
    }
    content.resize(static_cast<size_t>(in.gcount()));
    if (content.size() > maxBytes) {
        throw Error(name + " is too large (at most " + std::to_string(maxBytes) + " bytes)");
    }
    return content;
}

}  // namespace core

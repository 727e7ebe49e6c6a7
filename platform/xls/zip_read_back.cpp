#include "platform/xls/zip_read_back.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xls {
namespace {

// Whether an XML part ends where its root element closes, seen as the part streams by: a part
// cut short ends anywhere else. Only the part's start (which names the root) and its last bytes
// are kept, so a large sheet takes no more memory than a small one.
class XmlEnding {
  public:
    void feed(const char* data, int size) {
        if (start_.size() < kKept) {
            start_.append(data, static_cast<std::size_t>(std::min<int>(size, kKept)));
        }
        end_.append(data, static_cast<std::size_t>(size));
        if (end_.size() > 2 * kKept) {
            end_.erase(0, end_.size() - kKept);
        }
    }

    bool closesItsRoot() const {
        const std::string root = rootName();
        const std::string::size_type last = end_.find_last_not_of(" \t\r\n");
        if (root.empty() || last == std::string::npos) {
            return false;
        }
        return std::string_view(end_.data(), last + 1).ends_with("</" + root + ">");
    }

  private:
    static constexpr int kKept = 1024;

    // The name of the first element: the first tag that is not a declaration or a comment.
    std::string rootName() const {
        for (std::string::size_type at = start_.find('<'); at != std::string::npos;
             at = start_.find('<', at + 1)) {
            if (at + 1 < start_.size() && start_[at + 1] != '?' && start_[at + 1] != '!') {
                const std::string::size_type end = start_.find_first_of(" \t\r\n/>", at + 1);
                return end == std::string::npos ? "" : start_.substr(at + 1, end - at - 1);
            }
        }
        return "";
    }

    std::string start_;
    std::string end_;
};

bool isXmlPart(const std::string& name) {
    return name.ends_with(".xml") || name.ends_with(".rels");
}

// Reads the zip file's current part to its end; closing it checks its checksum.
bool partReadsWhole(unzFile zip, std::vector<char>& buffer) {
    char name[512];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    std::optional<XmlEnding> xml;
    if (isXmlPart(name)) {
        xml.emplace();
    }
    int read = 0;
    while ((read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) >
           0) {
        if (xml) {
            xml->feed(buffer.data(), read);
        }
    }
    const bool checksumHolds = unzCloseCurrentFile(zip) == UNZ_OK;
    return read == 0 && checksumHolds && (!xml || xml->closesItsRoot());
}

}  // namespace

bool readsBackWhole(const std::filesystem::path& package) {
    unzFile zip = unzOpen64(package.c_str());
    if (!zip) {
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    int at = unzGoToFirstFile(zip);
    bool whole = at == UNZ_OK;
    for (; whole && at == UNZ_OK; at = unzGoToNextFile(zip)) {
        whole = partReadsWhole(zip, buffer);
    }
    unzClose(zip);
    return whole && at == UNZ_END_OF_LIST_OF_FILE;
}

}  // namespace xls

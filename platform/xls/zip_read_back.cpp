#include "platform/xls/zip_read_back.h"

#include <libxml/parser.h>
#include <minizip/unzip.h>

#include <memory>
#include <string>
#include <vector>

namespace xls {
namespace {

// Checks well-formedness as the part streams by, without building a tree: a large sheet takes
// no more memory than a small one.
class XmlChecker {
  public:
    XmlChecker() : context_(xmlCreatePushParserCtxt(&noCallbacks_, nullptr, nullptr, 0, nullptr)) {
        if (context_) {
            xmlCtxtUseOptions(context_.get(), XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                  XML_PARSE_NOWARNING | XML_PARSE_HUGE);
        }
    }
    void feed(const char* data, int size) {
        if (context_) {
            xmlParseChunk(context_.get(), data, size, 0);
        }
    }
    bool wellFormed() {
        return context_ && xmlParseChunk(context_.get(), nullptr, 0, 1) == 0 &&
               context_->wellFormed;
    }

  private:
    struct FreeContext {
        void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
    };
    xmlSAXHandler noCallbacks_{};
    std::unique_ptr<xmlParserCtxt, FreeContext> context_;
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
    std::unique_ptr<XmlChecker> xml = isXmlPart(name) ? std::make_unique<XmlChecker>() : nullptr;
    int read = 0;
    while ((read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) >
           0) {
        if (xml) {
            xml->feed(buffer.data(), read);
        }
    }
    const bool checksumHolds = unzCloseCurrentFile(zip) == UNZ_OK;
    return read == 0 && checksumHolds && (!xml || xml->wellFormed());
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

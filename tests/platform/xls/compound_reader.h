#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xls::test {

// A compound file read back by the format's rules: the FAT gathered through the header's and
// the DIFAT sectors' lists, the directory and the first stream through their FAT chains.
struct ParsedCompoundFile {
    std::uint32_t fatSectorCount = 0;
    std::uint32_t difatSectorCount = 0;
    std::vector<std::uint32_t> fat;
    std::vector<std::uint32_t> fatSectors;
    std::vector<std::uint32_t> difatSectors;
    std::u16string streamName;
    std::vector<std::uint8_t> stream;
};

ParsedCompoundFile parseCompoundFile(const std::string& file);

}  // namespace xls::test

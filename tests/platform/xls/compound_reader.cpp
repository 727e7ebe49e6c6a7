/*
 * Reads back a compound file at the format's fixed offsets. parseCompoundFile gathers the FAT
 * sector numbers, first from the header's 109 slots and then along the DIFAT chain, and joins
 * those sectors into one FAT. It then uses readChain on that FAT to load the first directory
 * sector and the stream of the directory's second entry. Header and FAT reads go through at(), so
 * an offset past the data throws std::out_of_range.
 */
#include "tests/platform/xls/compound_reader.h"

#include <algorithm>
#include <cstring>

namespace xls::test {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

std::uint32_t u32At(const std::string& file, std::size_t at) {
    std::uint32_t v = 0;
    // Builds a little-endian value starting from the highest byte; the bytes 01 02 03 04 give
    // 0x04030201.
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint8_t>(file.at(at + i));
    }
    return v;
}

std::size_t sectorOffset(std::uint32_t sector) {
    // The 512-byte header comes first, so sector 0 starts at byte 512 and sector n starts at 512 +
    // 512n.
    return 512 + std::size_t{sector} * 512;
}

std::vector<std::uint8_t> readChain(const std::string& file, const std::vector<std::uint32_t>& fat,
                                    std::uint32_t start, std::size_t size) {
    std::vector<std::uint8_t> out;
    // Stops at the end-of-chain marker or once size bytes are gathered. Whole sectors are copied
    // and the result is then trimmed: size 4097 reads 9 sectors (4608 bytes) and keeps 4097.
    for (std::uint32_t s = start; s != kEndOfChain && out.size() < size; s = fat.at(s)) {
        const std::size_t at = sectorOffset(s);
        out.insert(out.end(), file.begin() + at, file.begin() + at + 512);
    }
    out.resize(std::min(out.size(), size));
    return out;
}

}  // namespace

ParsedCompoundFile parseCompoundFile(const std::string& file) {
    ParsedCompoundFile p;
    p.fatSectorCount = u32At(file, 44);
    p.difatSectorCount = u32At(file, 72);
    // Offset 44 holds the FAT sector count, 72 the DIFAT sector count and 76 the first of 109 FAT
    // sector slots; only as many slots as the count are taken.
    for (std::size_t i = 0; i < 109 && p.fatSectors.size() < p.fatSectorCount; ++i) {
        p.fatSectors.push_back(u32At(file, 76 + 4 * i));
    }
    // The DIFAT chain starts at the sector named at offset 68. Each DIFAT sector holds 127 FAT
    // sector numbers, and its last four bytes, at 508, name the next DIFAT sector.
    for (std::uint32_t d = u32At(file, 68); d != kEndOfChain;
         d = u32At(file, sectorOffset(d) + 508)) {
        p.difatSectors.push_back(d);
        for (std::size_t i = 0; i < 127 && p.fatSectors.size() < p.fatSectorCount; ++i) {
            p.fatSectors.push_back(u32At(file, sectorOffset(d) + 4 * i));
        }
    }
    for (std::uint32_t s : p.fatSectors) {
        // Each 512-byte FAT sector holds 128 entries, appended in list order so that entry k
        // describes sector k.
        for (std::size_t i = 0; i < 128; ++i) {
            p.fat.push_back(u32At(file, sectorOffset(s) + 4 * i));
        }
    }
    // Only the first directory sector is read, which is four 128-byte entries, the first of them
    // the root; offset 48 holds that sector's number.
    const std::vector<std::uint8_t> directory = readChain(file, p.fat, u32At(file, 48), 512);
    const std::uint8_t* entry = directory.data() + 128;  // the root's child
    // The name length at offset 64 counts bytes including the terminating null, so the loop drops
    // the last UTF-16 unit: "Workbook" is stored in 18 bytes and yields 8 characters.
    const std::size_t nameBytes = entry[64] | (entry[65] << 8);
    for (std::size_t i = 0; i + 2 < nameBytes; i += 2) {
        p.streamName.push_back(static_cast<char16_t>(entry[i] | (entry[i + 1] << 8)));
    }
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    // Offsets 116 and 120 of the entry hold its first sector and its size in bytes.
    std::memcpy(&start, entry + 116, 4);
    std::memcpy(&size, entry + 120, 4);
    p.stream = readChain(file, p.fat, start, size);
    return p;
}

}  // namespace xls::test

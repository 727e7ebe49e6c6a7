#include "platform/xls/compound_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/xls/error.h"

namespace xls {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

std::uint32_t u32At(const std::string& file, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint8_t>(file.at(at + i));
    }
    return v;
}

// Reads the compound file back by the format's rules: the FAT is gathered through the header's
// and the DIFAT sectors' lists, the directory and the stream through their FAT chains.
struct ParsedCompoundFile {
    std::uint32_t fatSectorCount = 0;
    std::uint32_t difatSectorCount = 0;
    std::vector<std::uint32_t> fat;
    std::vector<std::uint32_t> fatSectors;
    std::vector<std::uint32_t> difatSectors;
    std::u16string streamName;
    std::vector<std::uint8_t> stream;
};

std::size_t sectorOffset(std::uint32_t sector) {
    return 512 + std::size_t{sector} * 512;
}

std::vector<std::uint8_t> readChain(const std::string& file, const std::vector<std::uint32_t>& fat,
                                    std::uint32_t start, std::size_t size) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t s = start; s != kEndOfChain && out.size() < size; s = fat.at(s)) {
        const std::size_t at = sectorOffset(s);
        out.insert(out.end(), file.begin() + at, file.begin() + at + 512);
    }
    out.resize(std::min(out.size(), size));
    return out;
}

ParsedCompoundFile parse(const std::string& file) {
    ParsedCompoundFile p;
    p.fatSectorCount = u32At(file, 44);
    p.difatSectorCount = u32At(file, 72);
    for (std::size_t i = 0; i < 109 && p.fatSectors.size() < p.fatSectorCount; ++i) {
        p.fatSectors.push_back(u32At(file, 76 + 4 * i));
    }
    for (std::uint32_t d = u32At(file, 68); d != kEndOfChain;
         d = u32At(file, sectorOffset(d) + 508)) {
        p.difatSectors.push_back(d);
        for (std::size_t i = 0; i < 127 && p.fatSectors.size() < p.fatSectorCount; ++i) {
            p.fatSectors.push_back(u32At(file, sectorOffset(d) + 4 * i));
        }
    }
    for (std::uint32_t s : p.fatSectors) {
        for (std::size_t i = 0; i < 128; ++i) {
            p.fat.push_back(u32At(file, sectorOffset(s) + 4 * i));
        }
    }
    const std::vector<std::uint8_t> directory = readChain(file, p.fat, u32At(file, 48), 512);
    const std::uint8_t* entry = directory.data() + 128;  // the root's child
    const std::size_t nameBytes = entry[64] | (entry[65] << 8);
    for (std::size_t i = 0; i + 2 < nameBytes; i += 2) {
        p.streamName.push_back(static_cast<char16_t>(entry[i] | (entry[i + 1] << 8)));
    }
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::memcpy(&start, entry + 116, 4);
    std::memcpy(&size, entry + 120, 4);
    p.stream = readChain(file, p.fat, start, size);
    return p;
}

class CompoundFileTest : public testing::TestWithParam<std::size_t> {};

TEST_P(CompoundFileTest, StreamReadsBackThroughTheAllocationTables) {
    std::vector<std::uint8_t> stream(GetParam());
    for (std::size_t i = 0; i < stream.size(); ++i) {
        stream[i] = static_cast<std::uint8_t>((i * 131 + i / 512) & 0xFF);
    }
    std::ostringstream out;
    writeCompoundFile(out, u"Workbook", stream.size(), [&](std::ostream& o) {
        o.write(reinterpret_cast<const char*>(stream.data()),
                static_cast<std::streamsize>(stream.size()));
    });
    const std::string file = out.str();
    ASSERT_EQ(file.size() % 512, 0u);
    ASSERT_EQ(file.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));

    const ParsedCompoundFile parsed = parse(file);
    ASSERT_EQ(parsed.fatSectors.size(), parsed.fatSectorCount);
    EXPECT_EQ(parsed.difatSectors.size(), parsed.difatSectorCount);
    EXPECT_EQ(parsed.difatSectorCount > 0, parsed.fatSectorCount > 109);
    for (std::uint32_t s : parsed.fatSectors) {
        EXPECT_EQ(parsed.fat.at(s), 0xFFFFFFFDu) << "FAT sector " << s;
    }
    for (std::uint32_t s : parsed.difatSectors) {
        EXPECT_EQ(parsed.fat.at(s), 0xFFFFFFFCu) << "DIFAT sector " << s;
    }
    EXPECT_GE(parsed.fat.size(), (file.size() - 512) / 512);
    EXPECT_EQ(parsed.streamName, u"Workbook");

    // Short streams are padded up to the mini stream cutoff.
    std::vector<std::uint8_t> expected = stream;
    expected.resize(std::max<std::size_t>(stream.size(), 4096), 0);
    ASSERT_EQ(parsed.stream.size(), expected.size());
    EXPECT_TRUE(parsed.stream == expected);
}

// Sizes around the mini stream cutoff, one sector, the 109 FAT sectors the header lists and
// more than one DIFAT sector's worth.
TEST(CompoundFileWriterTest, StreamOfAnotherSizeThanAnnouncedIsRefused) {
    std::ostringstream out;
    EXPECT_THROW(writeCompoundFile(out, u"Workbook", 5000, [](std::ostream& o) { o << "short"; }),
                 Error);
}

INSTANTIATE_TEST_SUITE_P(StreamSizes, CompoundFileTest,
                         testing::Values(0, 100, 4095, 4096, 4097, 109 * 128 * 512 - 200 * 512,
                                         109 * 128 * 512, 20'000'000));

}  // namespace
}  // namespace xls

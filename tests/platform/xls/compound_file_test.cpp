/*
 * Writes streams of the parameterised sizes into a compound file with writeCompoundFile and reads
 * them back with parseCompoundFile, which follows the header's FAT list, the DIFAT chain and the
 * FAT chains without using the writer's code. For each size the test checks the file's sector
 * alignment, the markers on FAT and DIFAT sectors, the stream name and every byte of the stream. A
 * separate test checks that a callback writing a byte count other than the announced one is
 * refused.
 */
#include "platform/xls/compound_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/xls/error.h"
#include "tests/platform/xls/compound_reader.h"

namespace xls {
namespace {

class CompoundFileTest : public testing::TestWithParam<std::size_t> {};

TEST_P(CompoundFileTest, StreamReadsBackThroughTheAllocationTables) {
    std::vector<std::uint8_t> stream(GetParam());
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // 131 × 512 is a multiple of 256, so without the i / 512 term every 512-byte sector would
        // hold the same bytes; adding the sector index makes neighbouring sectors differ, so a
        // chain that visits them out of order fails the comparison.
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

    const test::ParsedCompoundFile parsed = test::parseCompoundFile(file);
    ASSERT_EQ(parsed.fatSectors.size(), parsed.fatSectorCount);
    EXPECT_EQ(parsed.difatSectors.size(), parsed.difatSectorCount);
    // The header lists at most 109 FAT sectors, so DIFAT sectors must appear exactly when more FAT
    // sectors than that are needed.
    EXPECT_EQ(parsed.difatSectorCount > 0, parsed.fatSectorCount > 109);
    for (std::uint32_t s : parsed.fatSectors) {
        EXPECT_EQ(parsed.fat.at(s), 0xFFFFFFFDu) << "FAT sector " << s;
    }
    for (std::uint32_t s : parsed.difatSectors) {
        EXPECT_EQ(parsed.fat.at(s), 0xFFFFFFFCu) << "DIFAT sector " << s;
    }
    // Every sector after the 512-byte header needs a FAT entry; for example, a 4096-byte file has
    // 7 sectors after its header.
    EXPECT_GE(parsed.fat.size(), (file.size() - 512) / 512);
    EXPECT_EQ(parsed.streamName, u"Workbook");

    // Short streams are padded up to the mini stream cutoff.
    std::vector<std::uint8_t> expected = stream;
    // For example, 100 bytes become those 100 bytes followed by 3996 zeros, and 0 bytes become
    // 4096 zeros; sizes of 4096 and above are compared unchanged.
    expected.resize(std::max<std::size_t>(stream.size(), 4096), 0);
    ASSERT_EQ(parsed.stream.size(), expected.size());
    EXPECT_TRUE(parsed.stream == expected);
}

// Sizes around the mini stream cutoff, one sector, the 109 FAT sectors the header lists and
// more than one DIFAT sector's worth.
TEST(CompoundFileWriterTest, StreamOfAnotherSizeThanAnnouncedIsRefused) {
    std::ostringstream out;
    // The callback writes 5 bytes against an announced 5000.
    EXPECT_THROW(writeCompoundFile(out, u"Workbook", 5000, [](std::ostream& o) { o << "short"; }),
                 Error);
}

// 109 × 128 × 512 is what 109 FAT sectors of 128 entries can map. At that exact size the stream
// fits only if nothing else needs FAT entries, but the FAT sectors and the directory need entries
// too, so the file needs a DIFAT sector. 20,000,000 bytes needs more than one DIFAT sector.
INSTANTIATE_TEST_SUITE_P(StreamSizes, CompoundFileTest,
                         testing::Values(0, 100, 4095, 4096, 4097, 109 * 128 * 512 - 200 * 512,
                                         109 * 128 * 512, 20'000'000));

}  // namespace
}  // namespace xls

/*
 * Checks readWholeFile: it returns a file's bytes when their count is within the limit passed, and
 * throws core::Error, naming the path, otherwise. Each test writes into its own ScratchFolder.
 */
#include "platform/core/whole_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/errors.h"
#include "tests/platform/core/scratch_folder.h"

namespace core {
namespace {

class WholeFileTest : public ::testing::Test {
  protected:
    // Rewrites the same f.bin on each call, in binary mode so bytes pass unchanged; the stream
    // closes at the end of the statement, before the file is read.
    std::filesystem::path write(const std::string& content) {
        const std::filesystem::path file = folder_ / "f.bin";
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    test::ScratchFolder folder_{"whole-file"};
};

TEST_F(WholeFileTest, GivesEveryByteUpToTheLimitAndRefusesMore) {
    const std::string large(200'000, '\x7f');
    EXPECT_EQ(readWholeFile(write(""), 10), "");
    EXPECT_EQ(readWholeFile(write(std::string("a\0b", 3)), 3), std::string("a\0b", 3));
    EXPECT_EQ(readWholeFile(write(large), large.size()), large);
    // One byte over the limit is refused, so a file exactly at the limit, as above, is the largest
    // read.
    EXPECT_THROW(readWholeFile(write(large), large.size() - 1), Error);
}

TEST_F(WholeFileTest, AFolderOrAMissingFileIsAnErrorNamingIt) {
    for (const std::filesystem::path& path : {folder_.path(), folder_ / "missing"}) {
        try {
            readWholeFile(path, 1 << 30);
            ADD_FAILURE() << path << " was read";
        } catch (const Error& e) {
            // The message must contain the path it failed on.
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace core

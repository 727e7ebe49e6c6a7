/*
 * Checks that each ScratchFolder is a new, empty directory distinct from any other with the same
 * prefix, and that it disappears with all nested contents when its scope is left by an exception.
 */
#include "tests/platform/core/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace core::test {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, IsFreshAndEmptyAndNoOtherFoldersOwn) {
    const ScratchFolder one;
    const ScratchFolder two("erp-test");
    EXPECT_TRUE(fs::is_directory(one.path()));
    EXPECT_TRUE(one.fileNames().empty());
    EXPECT_NE(one.path(), two.path());
    EXPECT_EQ(one / "a.txt", one.path() / "a.txt");
}

TEST(ScratchFolder, GoesWithAllItHoldsAlsoWhenTheTestThrows) {
    // The path is copied out of the scope so it can be checked after the folder's destructor has
    // run.
    fs::path kept;
    try {
        const ScratchFolder folder("scratch-throw");
        kept = folder.path();
        fs::create_directories(folder / "sub" / "deeper");
        std::ofstream(folder / "sub" / "deeper" / "f.bin") << "data";
        std::ofstream(folder / "b.txt") << "b";
        // fileNames lists only the top level, sorted: the nested folder shows as "sub".
        EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"b.txt", "sub"}));
        throw std::runtime_error("the test fails here");
    } catch (const std::runtime_error&) {
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_FALSE(fs::exists(kept)) << kept;
}

}  // namespace
}  // namespace core::test

#include "platform/lang/localizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/errors.h"
#include "tests/platform/core/scratch_folder.h"

namespace lang {
namespace {

class LocalizerTest : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& content) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    core::test::ScratchFolder folder_{"localizer"};
};

TEST_F(LocalizerTest, SelectsTheClampedLanguageAndTranslates) {
    const std::string file =
        write("t.ini",
              "; grid texts\r\n[English]\r\nscxGridNoDataInfoText=<No data>\r\n"
              "[Português]\r\nscxGridNoDataInfoText=<Sem dados>\r\n");
    Localizer l;
    l.loadFromFile(file);
    EXPECT_TRUE(l.active());
    EXPECT_EQ(l.fileName(), file);
    EXPECT_EQ(l.languages(), (std::vector<std::string>{"English", "Português"}));
    EXPECT_EQ(localizedText("scxGridNoDataInfoText", "fallback"), "fallback");
    l.selectLanguage(1);
    EXPECT_EQ(localizedText("scxGridNoDataInfoText", "fallback"), "<Sem dados>");
    EXPECT_EQ(localizedText("unknown", "fallback"), "fallback");
    l.selectLanguage(5);
    EXPECT_EQ(l.languageIndex(), 1);
    l.setActive(false);
    EXPECT_EQ(localizedText("scxGridNoDataInfoText", "fallback"), "fallback");
}

TEST_F(LocalizerTest, SingleOrNoLanguage) {
    Localizer one;
    one.loadFromFile(write("one.ini", "[Only]\nA=x\n"));
    one.selectLanguage(1);
    EXPECT_EQ(one.languageIndex(), 0);
    EXPECT_EQ(one.text("A", "-"), "x");

    for (const char* content : {"A=orphan\n", ""}) {  // an empty file is a file too
        Localizer none;
        none.loadFromFile(write("none.ini", content));
        none.selectLanguage(1);
        EXPECT_EQ(none.languageIndex(), -1);
        EXPECT_EQ(none.text("A", "-"), "-");
        EXPECT_TRUE(none.active());
    }
}

TEST_F(LocalizerTest, UnreadableFileNamesItAndChangesNothing) {
    Localizer l;
    l.loadFromFile(write("ok.ini", "[L]\nA=1\n"));
    l.selectLanguage(0);
    const std::string missing = (folder_ / "missing.ini").string();
    try {
        l.loadFromFile(missing);
        FAIL();
    } catch (const core::Error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
    EXPECT_THROW(l.loadFromFile(folder_.path().string()), core::Error);
    EXPECT_EQ(l.text("A", "-"), "1");
}

}  // namespace
}  // namespace lang

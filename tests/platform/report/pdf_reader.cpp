#include "tests/platform/report/pdf_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>

namespace report_test {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

std::string unescapeXml(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1)) {
            text.replace(at, std::string(entity).size(), plain);
        }
    }
    return text;
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    std::array<char, 4096> buffer;
    size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), read);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return output;
}

std::string pdfText(const std::filesystem::path& pdf) {
    return commandOutput("pdftotext -layout -enc UTF-8 " + quoted(pdf) + " -");
}

std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf) {
    const std::string html = commandOutput("pdftotext -bbox -enc UTF-8 " + quoted(pdf) + " -");
    static const std::regex pageOrWord(
        R"re(<page [^>]*>|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), pageOrWord), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, unescapeXml(m[5].str()), std::stod(m[1].str()) * kMmPerPoint,
                         std::stod(m[2].str()) * kMmPerPoint, std::stod(m[3].str()) * kMmPerPoint,
                         std::stod(m[4].str()) * kMmPerPoint});
    }
    return words;
}

std::vector<PdfWord> wordsNamed(const std::vector<PdfWord>& words, const std::string& text,
                                int page) {
    std::vector<PdfWord> found;
    for (const PdfWord& w : words) {
        if (w.text == text && w.page == page) {
            found.push_back(w);
        }
    }
    return found;
}

}  // namespace report_test

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace report_test {

// A word of a PDF as poppler's pdftotext finds it, in millimetres from the page's top-left.
struct PdfWord {
    int page = 0;  // from 1
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The text of a PDF, read by pdftotext in its physical layout; pages are separated by form
// feeds.
std::string pdfText(const std::filesystem::path& pdf);

// Every word of a PDF with its box.
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf);

// The words of one page whose text is `text`.
std::vector<PdfWord> wordsNamed(const std::vector<PdfWord>& words, const std::string& text,
                                int page = 1);

// Runs a command line and returns its standard output; fails the test when it fails.
std::string commandOutput(const std::string& command);

}  // namespace report_test

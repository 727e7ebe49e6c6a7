/*
 * Tests how TextMeasure splits text into lines that fit a width, measured on a QPdfWriter that
 * writes into an in-memory buffer. The fixture makes sure a QGuiApplication exists before any text
 * is measured. The tests check three things: how the text's own line breaks are kept, how long
 * lines break at spaces, and how a word wider than the box is cut.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include "platform/report/text_measure.h"

namespace report {
namespace {

// Creates the application once, on the first call. It is never deleted, so it outlives every test.
// argc and argv are static because Qt requires them to stay valid for the application's whole
// life.
QGuiApplication& guiApp() {
    static int argc = 1;
    static char name[] = "report_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);  // lives until the process ends
    return *app;
}

class TextWrap : public ::testing::Test {
  protected:
    // Members are built in declaration order, so buffer_ exists before the writer takes its
    // address, and the writer exists before the measure takes its address.
    TextWrap() : writer_(&buffer_), measure_(&writer_) {
        guiApp();
        writer_.setResolution(1200);
    }

    // Wraps in the default TextStyle, at 80 units of the same scale textWidth reports unless a
    // width is given.
    std::vector<QString> wrap(const QString& text, double width = 80) const {
        return measure_.wrap(text, TextStyle{}, width);
    }

    QBuffer buffer_;
    QPdfWriter writer_;
    TextMeasure measure_;
};

// Every line break form ends a line: CRLF, LF and a lone CR. Blank lines stay as empty strings, a
// final newline adds no line, empty text gives no lines, and leading spaces are kept.
TEST_F(TextWrap, KeepsTheTextsOwnLinesAndEmptyOnes) {
    struct Case {
        QString text;
        std::vector<QString> lines;
    };
    const std::vector<Case> cases = {
        {QString(), {}},
        {QStringLiteral("uma"), {QStringLiteral("uma")}},
        {QStringLiteral("a\r\n\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\n\nb\n"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\rb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\n"), {QString()}},
        {QStringLiteral("  recuo"), {QStringLiteral("  recuo")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrap(c.text), c.lines) << c.text.toStdString();
    }
}

// Sixty single-spaced words at width 40 must give more than five lines. Each line must fit, carry
// no edge space, and rejoin with single spaces into the text, so breaks fall only at spaces and
// consume them.
TEST_F(TextWrap, BreaksLongLinesAtWordsWithinTheWidth) {
    QString text;
    for (int i = 0; i < 60; ++i) {
        text += QStringLiteral("palavra%1 ").arg(i);
    }
    text = text.trimmed();
    const double width = 40;
    const std::vector<QString> lines = wrap(text, width);
    ASSERT_GT(lines.size(), 5u);
    QStringList words;
    for (const QString& line : lines) {
        EXPECT_LE(measure_.textWidth(line, TextStyle{}), width) << line.toStdString();
        EXPECT_FALSE(line.startsWith(' ') || line.endsWith(' ')) << line.toStdString();
        words += line.split(' ');
    }
    EXPECT_EQ(words.join(' '), text);  // no word was cut or lost
}

// With no space to break at, 300 x's must be cut into pieces that each fit 20 and concatenate back
// to the word with nothing added or lost.
TEST_F(TextWrap, AWordWiderThanTheBoxIsCutInside) {
    const QString word(300, QLatin1Char('x'));
    const std::vector<QString> lines = wrap(word, 20);
    ASSERT_GT(lines.size(), 1u);
    QString joined;
    for (const QString& line : lines) {
        EXPECT_LE(measure_.textWidth(line, TextStyle{}), 20);
        joined += line;
    }
    EXPECT_EQ(joined, word);
}

}  // namespace
}  // namespace report

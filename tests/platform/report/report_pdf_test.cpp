#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "tests/platform/core/fixed_clock.h"
#include "tests/platform/db/temp_database.h"
#include "tests/platform/report/pdf_reader.h"

namespace report {
namespace {

using report_test::pdfText;
using report_test::PdfWord;
using report_test::pdfWords;
using report_test::wordsNamed;

namespace fs = std::filesystem;

constexpr double kMarginLeft = 6.35;
constexpr double kMarginTop = 6.35;
constexpr double kHeaderHeight = 20;
constexpr double kFooterHeight = 5;
constexpr double kPageHeight = 296.86;
constexpr double kMarginBottom = 19.05;

void ensureGuiApp() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "report_tests";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);  // lives until the process ends
    }
}

// A list report on an A4 page: a header with a right-aligned title, a rule and a label filled
// before printing; a detail band with a right-aligned number, a name and a stretching memo; a
// footer with the print date and the page number.
class ReportPdf : public ::testing::Test {
  protected:
    ReportPdf() {
        ensureGuiApp();
        data.addSchema("R", "CREATE TABLE LINHAS (N NUMBER, NOME VARCHAR2(30), TEXTO CLOB);");
        database = std::make_unique<db::Database>("report_test_" + std::to_string(::getpid()));
        database->setParams(data.params());
        rows = std::make_unique<db::Query>(database->name());
        rows->setSql("select N, NOME, TEXTO from R.LINHAS order by N");
        design();
    }

    void design() {
        report.page = {210.08, kPageHeight, kMarginTop, kMarginLeft, 6.35, kMarginBottom};
        report.header.setHeight(kHeaderHeight);
        report.header.add<Label>(QStringLiteral("Relação de Teste"), MmRect{99.7, 5, 97.1},
                                 TextStyle{.pointSize = 14, .bold = true, .align = HAlign::Right});
        report.header.add<Rule>(MmRect{0.3, 12, 202.1});
        const TextStyle italic9{.pointSize = 9, .italic = true};
        report.header.add<Label>(QStringLiteral("Cliente:"), MmRect{0.8, 14}, italic9);
        client = report.header.add<Label>(QStringLiteral("-"), MmRect{15.6, 14, 113.2}, italic9);
        report.detail.setHeight(3.7);
        report.detail.add<DataField>("N", MmRect{0.5, 0, 11.1}, TextStyle{.align = HAlign::Right});
        report.detail.add<DataField>("NOME", MmRect{13.2, 0, 30}, TextStyle{});
        report.detail.add<DataMemo>("TEXTO", MmRect{108, 0, 85.5}, TextStyle{});
        report.footer.setHeight(kFooterHeight);
        report.footer.add<Rule>(MmRect{0, 0, 202.1});
        const TextStyle plain9{.pointSize = 9};
        report.footer.add<Label>(QStringLiteral("Emissão:"), MmRect{138.4, 1}, plain9);
        report.footer.add<SystemVariable>(SystemVariable::Kind::PrintDate, MmRect{153.7, 1},
                                          plain9);
        report.footer.add<Label>(QStringLiteral("Pag.:"), MmRect{178.9, 1}, plain9);
        report.footer.add<SystemVariable>(SystemVariable::Kind::PageNumber, MmRect{185, 1, 17.1},
                                          TextStyle{.pointSize = 9, .align = HAlign::Right});
        report.setDataPipeline(rows.get());
        report.setDevice(Device::PdfFile);
        report.setFileName(QString::fromStdString(pdf.string()));
    }

    void insert(int n, const std::string& nome, const std::string& texto) {
        db::Query insert(database->name());
        insert.setSql("insert into R.LINHAS (N, NOME, TEXTO) values (:n, :nome, :texto)");
        insert.paramByName("n").setAsFloat(n);
        insert.paramByName("nome").setAsString(nome);
        insert.paramByName("texto").setAsString(texto);
        insert.execSql();
    }

    std::vector<PdfWord> printWords() {
        rows->close();
        rows->open();
        report.print();
        return pdfWords(pdf);
    }

    db::testing::TempDatabase data;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> rows;
    Report report;
    Label* client = nullptr;
    fs::path pdf = data.folder() / "relatorio.pdf";
};

PdfWord only(const std::vector<PdfWord>& words, const std::string& text, int page = 1) {
    const std::vector<PdfWord> found = wordsNamed(words, text, page);
    EXPECT_EQ(found.size(), 1u) << text << " on page " << page;
    return found.empty() ? PdfWord{} : found.front();
}

TEST_F(ReportPdf, PlacesItemsWhereTheDesignSaysInMillimetres) {
    core::test::FixedClock clock;  // the print date is the day the report is printed
    insert(7, "Sete", "curto");
    insert(1234, "Mil", "outro");
    client->setText(QStringLiteral("ACME"));
    const std::vector<PdfWord> words = printWords();

    // Right-aligned items end at their box's right edge; the others start at its left.
    EXPECT_NEAR(only(words, "Teste").right, kMarginLeft + 99.7 + 97.1, 0.4);
    EXPECT_NEAR(only(words, "7").right, kMarginLeft + 0.5 + 11.1, 0.4);
    EXPECT_NEAR(only(words, "1234").right, kMarginLeft + 0.5 + 11.1, 0.4);
    EXPECT_NEAR(only(words, "Cliente:").left, kMarginLeft + 0.8, 0.4);
    EXPECT_NEAR(only(words, "ACME").left, kMarginLeft + 15.6, 0.4);
    EXPECT_NEAR(only(words, "curto").left, kMarginLeft + 108, 0.4);
    // Rows follow each other below the header; the footer sits on the bottom margin.
    EXPECT_GT(only(words, "Sete").top, kMarginTop + kHeaderHeight - 0.1);
    EXPECT_GT(only(words, "Mil").top, only(words, "Sete").bottom - 0.1);
    const double footerTop = kPageHeight - kMarginBottom - kFooterHeight;
    EXPECT_GT(only(words, "Pag.:").top, footerTop);
    EXPECT_LT(only(words, "Pag.:").bottom, kPageHeight - kMarginBottom);
    EXPECT_NEAR(only(words, "1").right, kMarginLeft + 185 + 17.1, 0.4);
    const std::string today = clock.today().format(core::formatSettings().shortDateFormat);
    EXPECT_NEAR(only(words, today).left, kMarginLeft + 153.7, 0.4);
    EXPECT_EQ(report.pageCount(), 1);
}

TEST_F(ReportPdf, AMemoKeepsItsEmptyLines) {
    insert(1, "Um", "alfa\nbeta\n\ngama");
    const std::vector<PdfWord> words = printWords();
    const double step = only(words, "beta").top - only(words, "alfa").top;
    EXPECT_GT(step, 2.5);
    EXPECT_NEAR(only(words, "gama").top - only(words, "beta").top, 2 * step, 0.2);
}

TEST_F(ReportPdf, ALongMemoGoesOnOverPagesBetweenHeaderAndFooter) {
    std::string longText;
    for (int i = 1; i <= 1500; ++i) {
        longText += "w" + std::to_string(10000 + i) + (i % 200 == 0 ? "\n" : " ");
    }
    insert(1, "Primeiro", "curto");
    insert(2, "Longo", longText);
    insert(3, "Ultimo", "fim");
    const std::vector<PdfWord> words = printWords();

    ASSERT_GE(report.pageCount(), 3);
    const double bodyTop = kMarginTop + kHeaderHeight;
    const double bodyBottom = kPageHeight - kMarginBottom - kFooterHeight;
    std::vector<std::string> memoWords;
    for (const PdfWord& w : words) {
        if (w.text.size() == 6 && w.text[0] == 'w') {
            memoWords.push_back(w.text);
            EXPECT_GT(w.top, bodyTop - 0.1) << w.text << " page " << w.page;
            EXPECT_LT(w.bottom, bodyBottom + 0.1) << w.text << " page " << w.page;
        }
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 1500; ++i) {
        expected.push_back("w" + std::to_string(10000 + i));
    }
    EXPECT_EQ(memoWords, expected);  // every word once, in order, across the pages
    for (int page = 1; page <= report.pageCount(); ++page) {
        EXPECT_EQ(wordsNamed(words, "Teste", page).size(), 1u) << page;
        const PdfWord pag = only(words, "Pag.:", page);
        const std::vector<PdfWord> number = wordsNamed(words, std::to_string(page), page);
        EXPECT_EQ(std::count_if(number.begin(), number.end(),
                                [&](const PdfWord& w) { return w.top > pag.top - 0.5; }),
                  1)
            << page;
    }
    EXPECT_EQ(wordsNamed(words, "Ultimo", report.pageCount()).size(), 1u);
    EXPECT_EQ(wordsNamed(words, "Longo", 1).size(), 1u);  // the row starts where it fits
}

TEST_F(ReportPdf, BeforePrintRunsAtEveryPrint) {
    insert(1, "Um", "x");
    int prints = 0;
    report.beforePrint = [&](Report&) { client->setText(QStringLiteral("Vez%1").arg(++prints)); };
    printWords();
    EXPECT_EQ(only(pdfWords(pdf), "Vez1").page, 1);
    printWords();
    EXPECT_EQ(only(pdfWords(pdf), "Vez2").page, 1);
}

TEST_F(ReportPdf, WithoutRowsOnePageHasHeaderAndFooter) {
    for (db::Query* pipeline : {rows.get(), static_cast<db::Query*>(nullptr)}) {
        report.setDataPipeline(pipeline);
        const std::vector<PdfWord> words = printWords();
        EXPECT_EQ(report.pageCount(), 1);
        EXPECT_EQ(wordsNamed(words, "Teste").size(), 1u);
        EXPECT_EQ(wordsNamed(words, "Pag.:").size(), 1u);
    }
}

TEST_F(ReportPdf, LeavesThePipelineOnItsRow) {
    insert(1, "Um", "a");
    insert(2, "Dois", "b");
    insert(3, "Tres", "c");
    rows->open();
    rows->moveTo(1);
    report.print();
    EXPECT_EQ(rows->currentRow(), 1u);
    EXPECT_NE(pdfText(pdf).find("Tres"), std::string::npos);
}

TEST_F(ReportPdf, AFileThatCannotBeWrittenIsAClearError) {
    const fs::path bad = data.folder() / "nao-existe" / "relatorio.pdf";
    report.setFileName(QString::fromStdString(bad.string()));
    try {
        report.print();
        FAIL() << "printing to a missing folder succeeded";
    } catch (const core::Error& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(bad));
}

TEST_F(ReportPdf, ThePrinterSettingSendsPrintsToAPdf) {
    insert(1, "Impresso", "x");
    const fs::path target = data.folder() / "impressora.pdf";
    ::setenv(kPrintToPdfVariable, target.c_str(), 1);
    report.setDevice(Device::Printer);
    rows->open();
    report.print();
    ::unsetenv(kPrintToPdfVariable);
    EXPECT_NE(pdfText(target).find("Impresso"), std::string::npos);
}

}  // namespace
}  // namespace report

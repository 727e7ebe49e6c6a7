/*
 * Prints a Report. It picks the output (a PDF file, a PDF named by the environment, or the default
 * printer), sets the paper, opens a painter, and hands the page work to PrintRun. The painter is
 * ended on success and on failure alike. The TextMeasure and the PageCanvas are both built on the
 * printer, so the layout is measured on the same device it is painted on.
 */
#include "platform/report/report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <memory>

#include "platform/core/errors.h"
#include "platform/report/page_canvas.h"
#include "platform/report/print_run.h"
#include "platform/report/text_measure.h"

namespace report {
namespace {

QString pdfOverride() {
    const char* path = std::getenv(kPrintToPdfVariable);
    // The variable's bytes are decoded with the local 8-bit encoding. An unset variable gives an
    // empty string, which means no override.
    return path ? QString::fromLocal8Bit(path) : QString();
}

std::unique_ptr<QPrinter> pdfPrinter(const QString& fileName) {
    // Both PDF paths come through here, so an empty file name fails before any printer is made.
    if (fileName.isEmpty()) {
        throw core::Error("No file name was given for the PDF");
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fileName);
    return printer;
}

std::unique_ptr<QPrinter> defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer, printing fails instead of opening a dialog.
    if (info.isNull()) {
        throw core::Error("There is no default printer");
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
    return printer;
}

void setPaper(QPrinter& printer, const PageSetup& page) {
    // With the full page used, the painter's origin is the paper's corner. The report's margins
    // are applied by PrintRun, and the page layout itself has zero margins.
    printer.setFullPage(true);
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    const QPageLayout::Orientation orientation =
        page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait;
    printer.setPageLayout(QPageLayout(size, orientation, QMarginsF(), QPageLayout::Millimeter));
}

}  // namespace

void Report::print() {
    if (beforePrint) {
        // The hook runs before the output is chosen, so it may still change the device, the file
        // name or the bands.
        beforePrint(*this);
    }
    const QString overridePath = pdfOverride();
    std::unique_ptr<QPrinter> printer;
    // A report set to PdfFile always uses its own file name. The environment variable only
    // redirects reports meant for the printer.
    if (device_ == Device::PdfFile) {
        printer = pdfPrinter(fileName_);
    } else if (!overridePath.isEmpty()) {
        printer = pdfPrinter(overridePath);
    } else {
        printer = defaultPrinter();
    }
    printer->setDocName(documentName_);
    setPaper(*printer, page);

    QPainter painter;
    if (!painter.begin(printer.get())) {
        // The error names the file when there is one, and otherwise the printer.
        const QString target = printer->outputFileName().isEmpty() ? printer->printerName()
                                                                   : printer->outputFileName();
        throw core::Error("Cannot print to " + target.toStdString());
    }
    // The TextMeasure must outlive both the canvas and the run, which hold it by reference.
    const TextMeasure measure(printer.get());
    PageCanvas canvas(painter, measure);
    PrintRun run(*this, *printer, canvas, measure);
    try {
        pageCount_ = run.run();
    } catch (...) {
        painter.end();
        throw;
    }
    if (!painter.end()) {
        throw core::Error("Cannot finish printing to " + printer->outputFileName().toStdString());
    }
}

}  // namespace report

#pragma once

#include <QString>
#include <functional>

#include "platform/report/band.h"

namespace db {
class Query;
}

namespace report {

// Paper size and margins in millimetres.
struct PageSetup {
    double width = 210;
    double height = 297;
    double marginTop = 0;
    double marginLeft = 0;
    double marginRight = 0;
    double marginBottom = 0;
};

enum class Device {
    Printer,  // the workstation's default printer
    PdfFile,  // the PDF file named by fileName
};

// Name of the environment variable that, when it names a file, sends what would go to the
// printer to that PDF file instead: for workstations without a printer and for tests.
inline constexpr const char* kPrintToPdfVariable = "ERP_PRINT_TO_PDF";

// A banded report: on every page the header band at the top margin and the footer band
// against the bottom margin; between them the detail band once for each row of the data
// pipeline (the rows of an open query, in its order; none when there is no pipeline). A detail
// band that runs past the page goes on at the top of the next page, cut between lines of text.
// Band positions are measured from the left margin.
class Report {
  public:
    PageSetup page;
    Band header;
    Band detail;
    Band footer;

    db::Query* dataPipeline() const { return pipeline_; }
    // The query is traversed while printing and left at the row it was on.
    void setDataPipeline(db::Query* query) { pipeline_ = query; }

    Device device() const { return device_; }
    void setDevice(Device device) { device_ = device; }
    const QString& fileName() const { return fileName_; }
    void setFileName(QString fileName) { fileName_ = std::move(fileName); }
    // The job's name in the printer queue and the PDF's title.
    void setDocumentName(QString name) { documentName_ = std::move(name); }

    // Runs at the start of every print, before anything is laid out.
    std::function<void(Report&)> beforePrint;

    // Prints every page to the output device. Raises core::Error when there is no printer or
    // the file cannot be written.
    void print();
    // Pages of the last print.
    int pageCount() const { return pageCount_; }

  private:
    db::Query* pipeline_ = nullptr;
    Device device_ = Device::Printer;
    QString fileName_;
    QString documentName_;
    int pageCount_ = 0;
};

}  // namespace report

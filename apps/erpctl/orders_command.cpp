// erpctl orders: the order query without a display, through the same data code as the screen.
#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <map>

#include "apps/erpctl/commands.h"
#include "apps/erpctl/library_settings_for.h"
#include "apps/erpctl/row_writers.h"
#include "host/data_module.h"
#include "orders/order_grid_views.h"
#include "orders/order_query_data.h"
#include "orders/xls_export_file.h"
#include "platform/core/errors.h"
#include "platform/core/number_format.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_export.h"
#include "platform/ui/application.h"

// Printed after every usage error that runOrdersCommand reports.
const char* const kOrdersUsage =
    "usage: erpctl orders --db DIR|URI [--settings FILE] --user NAME --company N [--client N]\n"
    "                     --from YYYY-MM-DD --to YYYY-MM-DD --kind F|E [--lines]\n"
    "                     [--format table|csv|json|xls|xlsx] [--output FILE]\n"
    "Lists the orders of a company whose invoicing (F) or emission (E) date falls in the\n"
    "period, as the order query screen does; --lines lists their lines instead. The xls\n"
    "format writes the order rows as the screen's export does, to --output: an Excel 97-2003\n"
    "file, so a name ending in .xlsx is written ending in .xls instead. The xlsx format writes\n"
    "the same rows as an Office Open XML workbook to --output, a name ending in .xlsx.\n"
    "The library's settings\n"
    "(the role password) are the folder's own, or FILE for a PostgreSQL database, else the\n"
    "file CONSULTAPEDIDOS_SETTINGS names, else $XDG_CONFIG_HOME/erp/erp-settings.ini, else\n"
    "/etc/erp/erp-settings.ini. The csv and json formats are written as the rows arrive;\n"
    "table measures every row before it writes the first.\n";

namespace {

// CSV and JSON listings are written as the rows arrive, this many at a time, so that a year
// of a large company takes no more memory than a month.
constexpr size_t kRowsPerBlock = 5000;

// A separate type so that runOrdersCommand can answer bad arguments with the usage and code 2,
// while any other error leaves the function.
struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Both the parsed command line and the filter itself: runOrdersCommand hands this object straight
// to OrderQueryData.
struct OrdersOptions : OrderFilter {
    std::string database;  // a folder or a server URI
    std::string settings;
    std::string user;
    double company = 0;
    double client = 0;
    core::DateTime from;
    core::DateTime to;
    std::string kind;
    bool lines = false;
    std::string format = "table";
    std::string output;

    core::Variant companyKey() const override { return company; }
    double clientCode() const override { return client; }
    core::DateTime firstDay() const override { return from; }
    core::DateTime lastDay() const override { return to; }
    std::string periodKind() const override { return kind; }
    // The formats written to a file, never to the terminal.
    bool spreadsheet() const { return format == "xls" || format == "xlsx"; }
};

double numberOption(const std::string& option, const std::string& value) {
    const auto n = core::parseFloat(value);
    // Only digits are allowed, so a sign, a decimal point or a space is refused even where
    // parseFloat would read it.
    if (!n || value.find_first_not_of("0123456789") != std::string::npos) {
        throw UsageError(option + " takes a whole number, not '" + value + "'");
    }
    return *n;
}

core::DateTime dateOption(const std::string& option, const std::string& value) {
    const auto date = core::DateTime::parseSortable(value);
    // The length check keeps to the YYYY-MM-DD form; a shorter date without leading zeros is
    // refused even if parseSortable reads it.
    if (!date || value.size() != 10) {
        throw UsageError(option + " takes a date as YYYY-MM-DD, not '" + value + "'");
    }
    return *date;
}

// The file --output names for the format: xls writes a name ending in .xlsx ending in .xls
// instead, as it always has; xlsx wants a name ending in .xlsx.
std::optional<ExportFile> spreadsheetFile(const OrdersOptions& o) {
    std::optional<ExportFile> named = xlsExportFile(o.output);
    if (named && o.format == "xls" && named->format == grid::SheetFormat::Xlsx) {
        // Drops the final "x": "out.xlsx" becomes "out.xls".
        named->path.pop_back();  // ".xlsx" becomes ".xls"
        named->format = grid::SheetFormat::Xls;
    }
    if (named && o.format == "xlsx" && named->format != grid::SheetFormat::Xlsx) {
        // Returns nullopt so that parse refuses the name.
        return std::nullopt;
    }
    return named;
}

OrdersOptions parse(const CommandArgs& args) {
    OrdersOptions o;
    std::map<std::string, std::string> given;
    // Every argument is either --lines or a known option followed by its value, which is taken
    // even when it starts with "--". A repeated option keeps its last value.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--lines") {
            o.lines = true;
            continue;
        }
        static const char* const valued[] = {"--db",     "--settings", "--user", "--company",
                                             "--client", "--from",     "--to",   "--kind",
                                             "--format", "--output"};
        if (std::find(std::begin(valued), std::end(valued), a) == std::end(valued)) {
            throw UsageError("unknown option '" + a + "'");
        }
        if (i + 1 >= args.size()) {
            throw UsageError(a + " needs a value");
        }
        given[a] = args[++i];
    }
    // Missing options are reported before any value is converted, in this order.
    for (const char* required : {"--db", "--user", "--company", "--from", "--to", "--kind"}) {
        if (!given.count(required)) {
            throw UsageError(std::string(required) + " is required");
        }
    }
    o.database = given["--db"];
    o.settings = given.count("--settings") ? given["--settings"] : "";
    o.user = given["--user"];
    o.company = numberOption("--company", given["--company"]);
    o.client = given.count("--client") ? numberOption("--client", given["--client"]) : 0;
    o.from = dateOption("--from", given["--from"]);
    o.to = dateOption("--to", given["--to"]);
    o.kind = given["--kind"];
    if (o.kind != "F" && o.kind != "E") {
        throw UsageError("--kind takes F (invoicing date) or E (emission date)");
    }
    if (given.count("--format")) {
        o.format = given["--format"];
    }
    if (o.format != "table" && o.format != "csv" && o.format != "json" && !o.spreadsheet()) {
        throw UsageError("--format takes table, csv, json, xls or xlsx");
    }
    o.output = given.count("--output") ? given["--output"] : "";
    // The spreadsheet formats write only the order rows, and only to a file.
    if (o.spreadsheet() && (o.output.empty() || o.lines)) {
        throw UsageError("--format " + o.format +
                         " writes the order rows to --output FILE (no --lines)");
    }
    // Ends in the file name check, so the `*spreadsheetFile` in runOrdersCommand always has a
    // value.
    if (o.spreadsheet() && !spreadsheetFile(o)) {
        throw UsageError(std::string("--output takes a file name ending in ") +
                         (o.format == "xls" ? ".xls or .xlsx" : ".xlsx") + ", not '" + o.output +
                         "'");
    }
    if (!o.spreadsheet() && !o.output.empty()) {
        // Scripts asking for a file must not get their listing on the terminal instead.
        throw UsageError(
            "--output is for --format xls or xlsx; the other formats print to standard output");
    }
    for (const std::string* value : {&o.database, &o.user}) {
        // A carriage return or line feed anywhere in either value is refused.
        if (value->find_first_of("\r\n") != std::string::npos) {
            throw UsageError("--db and --user take a single line");
        }
    }
    return o;
}

// The order view as the screen shows it, collapsed, written through the screen's export.
grid::XlsExportReport exportOrders(OrderQueryData& data, const ExportFile& file) {
    // The grid needs an application. Without a display it runs offscreen, unless the caller has
    // already chosen a platform.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Creates the application before the grid is built.
    ui::Application::instance();
    grid::Grid view;
    configurePedidoView(view.masterView());
    view.refreshLayout();
    // The grid shows the order rows that reload has already filled.
    view.setDataSource(view.masterView(), &data.Q_Pedidos);
    view.collapseAll();
    return grid::exportGrid(view, file.path, {.format = file.format});
}

// The screen asks before it replaces a file other than the one chosen; a script cannot answer,
// so the answer is no.
void refuseToReplaceAnotherFile(const std::string& output, const std::string& file) {
    std::error_code ignored;
    // Only the xls rename can make the written path differ from --output: "a.xlsx" writes "a.xls",
    // and an existing "a.xls" stops the command. The error code keeps a path that cannot be
    // checked from throwing, and exists then gives false.
    if (file != output && std::filesystem::exists(file, ignored)) {
        throw core::Error("the export writes " + file + ", which exists; name it with " +
                          "--output to replace it");
    }
}

void reportCutTexts(const grid::XlsExportReport& report, std::ostream& err) {
    // One warning per cut cell; the column is named only when the report knows it.
    for (const grid::CutText& cut : report.cutTexts) {
        err << "erpctl orders: the text of row " << cut.row
            << (cut.column.empty() ? "" : ", column \"" + cut.column + "\"") << " has "
            << cut.characters << " characters; its cell holds the first 32767\n";
    }
}

}  // namespace

int runOrdersCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    OrdersOptions options;
    try {
        options = parse(args);
    } catch (const UsageError& e) {
        err << "erpctl orders: " << e.what() << "\n" << kOrdersUsage;
        return 2;
    }
    // The module stays alive for the whole command, with the connection parameters set before
    // OrderQueryData reads anything.
    const LibrarySettings settings = librarySettingsFor(options.database, options.settings);
    TDataModule_Library module(settings);
    module.Database1.setParams(
        hostParamsFor(options.database, options.user, options.company, settings));
    OrderQueryData data(options);
    // csv and json read block by block through `eachBlock` and never call reload; the other
    // formats load every row first.
    if (options.format == "csv" || options.format == "json") {
        const RowBlocks rows = [&](const std::function<void(db::Query&)>& eachBlock) {
            data.readInBlocks(options.lines, kRowsPerBlock, eachBlock);
        };
        (options.format == "csv" ? writeCsv : writeJson)(rows, out);
        return 0;
    }
    data.reload();
    if (options.spreadsheet()) {
        // parse has already refused options for which spreadsheetFile gives nullopt.
        const ExportFile file = *spreadsheetFile(options);
        refuseToReplaceAnotherFile(options.output, file.path);
        reportCutTexts(exportOrders(data, file), err);
        // The count comes from the order rows that reload loaded, the same rows written to the
        // file.
        out << "Wrote " << data.Q_Pedidos.recordCount() << " orders to " << file.path << "\n";
        return 0;
    }
    // With --lines the table lists the order lines instead of the orders.
    writeTable(options.lines ? data.Q_ItemPedido : data.Q_Pedidos, out);
    return 0;
}

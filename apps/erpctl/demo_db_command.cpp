#include <charconv>
#include <string>

#include "apps/erpctl/commands.h"
#include "erpdb/demo_database.h"
#include "erpdb/demo_dates.h"

namespace {

const char* const usage =
    "usage: erpctl demo-db create DIR --size small|large [--seed N]\n"
    "       erpctl demo-db today DIR\n"
    "create makes the demo ERP database in the new or empty folder DIR. The same seed gives\n"
    "the same data (default 1), dated so that the latest invoicing day is today, as the order\n"
    "query's first screen shows; the role password is new each time and is written only to\n"
    "the folder's settings file. today moves an older demo's order dates by whole days so that\n"
    "its latest invoicing day is today again.\n";

struct DemoOptions {
    std::string folder;
    std::string size;
    std::uint64_t seed = 1;
};

bool parseSeed(const std::string& text, std::uint64_t& seed) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), seed);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseOptions(const CommandArgs& args, DemoOptions& options) {
    if (args.size() == 2 && args[0] == "today") {
        options.folder = args[1];
        return true;
    }
    if (args.empty() || args[0] != "create")
        return false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--size" && i + 1 < args.size()) {
            options.size = args[++i];
        } else if (arg == "--seed" && i + 1 < args.size()) {
            if (!parseSeed(args[++i], options.seed))
                return false;
        } else if (!arg.empty() && arg[0] != '-' && options.folder.empty()) {
            options.folder = arg;
        } else {
            return false;
        }
    }
    return !options.folder.empty() && (options.size == "small" || options.size == "large");
}

}  // namespace

int runDemoDbCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    DemoOptions options;
    if (!parseOptions(args, options)) {
        err << usage;
        return 2;
    }
    if (options.size.empty()) {
        erpdb::moveDemoOrdersTo(options.folder, core::DateTime::now());
        out << "The latest invoicing day of " << options.folder << " is today\n";
        return 0;
    }
    const erpdb::DemoSummary summary = erpdb::createDemoDatabase(
        options.folder, options.size == "small" ? erpdb::DemoSize::Small : erpdb::DemoSize::Large,
        options.seed);
    // As erphost does with the demo it makes: the first screen has today's orders to show.
    erpdb::moveDemoOrdersTo(options.folder, core::DateTime::now());
    out << "Created " << options.folder << ": " << summary.orders << " orders, " << summary.lines
        << " lines, " << summary.clients << " clients\n";
    return 0;
}

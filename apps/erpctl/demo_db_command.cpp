#include <charconv>
#include <string>

#include "apps/erpctl/commands.h"
#include "erpdb/demo_database.h"

namespace {

const char* const usage =
    "usage: erpctl demo-db create DIR --size small|large [--seed N]\n"
    "Creates the demo ERP database in the new or empty folder DIR. The same seed gives the\n"
    "same data (default 1); the role password is new each time and is written only to the\n"
    "folder's settings file.\n";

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
    const erpdb::DemoSummary summary = erpdb::createDemoDatabase(
        options.folder, options.size == "small" ? erpdb::DemoSize::Small : erpdb::DemoSize::Large,
        options.seed);
    out << "Created " << options.folder << ": " << summary.orders << " orders, " << summary.lines
        << " lines, " << summary.clients << " clients\n";
    return 0;
}

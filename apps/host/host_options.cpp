#include "apps/host/host_options.h"

#include <charconv>
#include <stdexcept>

namespace {

int integerOption(const std::string& option, const std::string& value) {
    int n = 0;
    const auto res = std::from_chars(value.data(), value.data() + value.size(), n);
    if (res.ec != std::errc{} || res.ptr != value.data() + value.size()) {
        throw std::invalid_argument(option + " takes a whole number, not '" + value + "'");
    }
    return n;
}

}  // namespace

const char* hostUsage() {
    return "Usage: erphost [OPTION]...\n"
           "Loads the order query library, hands it a connection to the ERP database and shows\n"
           "the order query screen. Without --db or --settings it uses the server the settings\n"
           "file in use names (SERVER NAME), else the demo database in the user's data folder,\n"
           "creating it on first run and dating its latest invoices today.\n"
           "\n"
           "  --db DIR|URI       a database folder, or a PostgreSQL database as\n"
           "                     postgresql://HOST:PORT/DATABASE?passfile=FILE\n"
           "  --settings FILE    the ERP database's settings (the role password, and the\n"
           "                     server when --db is not given); a folder's own by default\n"
           "  --user NAME        the ERP user (default: the settings' USER NAME)\n"
           "  --language N       1 Portuguese (the default), 2 Spanish, 3 English\n"
           "  --company N        the session's company (default 1)\n"
           "  --modeless         show the screen without waiting; the host ends when it closes\n"
           "  --screenshot FILE  write the screen as it first shows to a PNG file, headless\n"
           "  --help             print this help\n"
           "\n"
           "Files:\n"
           "  The settings file in use is the one CONSULTAPEDIDOS_SETTINGS names, else\n"
           "  $XDG_CONFIG_HOME/erp/erp-settings.ini (~/.config/erp by default), else\n"
           "  /etc/erp/erp-settings.ini: NAME=value lines, among them passwords, so readable\n"
           "  only by the users of the ERP.\n";
}

HostOptions parseHostOptions(const std::vector<std::string>& args) {
    HostOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(a + " needs a value");
            }
            return args[++i];
        };
        if (a == "--db") {
            options.database = value();
        } else if (a == "--settings") {
            options.settings = value();
        } else if (a == "--user") {
            options.user = value();
        } else if (a == "--language") {
            options.language = integerOption(a, value());
        } else if (a == "--company") {
            options.company = integerOption(a, value());
        } else if (a == "--modeless") {
            options.modeless = true;
        } else if (a == "--screenshot") {
            options.screenshot = value();
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    return options;
}

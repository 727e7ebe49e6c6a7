/*
 * Runs `erpctl demo-db`. It parses either the create form or the today form, then either only
 * shifts an existing demo's order dates to today, or creates the demo in a folder or on a
 * PostgreSQL server and then shifts its dates. isServerUri on the one target string picks the
 * folder or server variant of every erpdb call. Output names the target through shown(), so a
 * password in a server URI never reaches the terminal.
 */
#include <charconv>
#include <string>

#include "apps/erpctl/commands.h"
#include "erpdb/demo_database.h"
#include "erpdb/demo_dates.h"
#include "erpdb/server_demo_database.h"
#include "platform/core/clock.h"
#include "platform/db/postgres/server_uri.h"

const char* const kDemoDbUsage =
    "usage: erpctl demo-db create DIR --size small|large|huge [--seed N]\n"
    "       erpctl demo-db create postgresql://USER@HOST:PORT/DATABASE --size small|large|huge\n"
    "                             [--seed N] --settings FILE [--logins-from FILE]\n"
    "       erpctl demo-db today DIR|postgresql://USER@HOST:PORT/DATABASE\n"
    "create makes the demo ERP database in the new or empty folder DIR, or in a database of a\n"
    "PostgreSQL server (created when it does not exist; USER must be allowed to create roles,\n"
    "and its password comes from the URI, PGPASSWORD or a password file). The same seed gives\n"
    "the same data (default 1) on both, dated so that the latest invoicing day is today, as the\n"
    "order query's first screen shows. The role password is new each time and is written only\n"
    "to the settings file: the folder's own, or FILE for a server, whose users' new login\n"
    "passwords go to a password file beside it (FILE with the extension .pgpass). Logins belong\n"
    "to the whole server: those another demo database made keep their passwords, which go to\n"
    "the password file when --logins-from names that demo's settings file, and create names\n"
    "those it could not take from there. Only the demo's logins may connect to its database.\n"
    "today moves an older demo's order dates by whole days so that its latest invoicing day is\n"
    "today again.\n"
    "Sizes: small for tests; large, 50,000 orders with 250,000 lines; huge, ten times large.\n";

namespace {

// After parsing, an empty size marks the today form, because the create form cannot pass parsing
// without a size.
struct DemoOptions {
    std::string target;  // a folder or a server URI
    std::string size;
    std::uint64_t seed = 1;
    std::string settings;
    std::string loginsFrom;  // an earlier demo's settings file, whose logins are reused
};

// Accepts only a whole unsigned decimal with nothing after it. For "12x", parsing stops at 'x', so
// ptr misses the end and the seed is refused. "-1", an empty text and values above 2^64-1 set ec
// and are refused too.
bool parseSeed(const std::string& text, std::uint64_t& seed) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), seed);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseOptions(const CommandArgs& args, DemoOptions& options) {
    // The today form takes exactly the word and one target, with no options. Its target is not
    // checked here to be a folder or a URI.
    if (args.size() == 2 && args[0] == "today") {
        options.target = args[1];
        return true;
    }
    if (args.empty() || args[0] != "create")
        return false;
    // Options and the target may come in any order. The first word not starting with '-' is the
    // target, and a second such word is an error. An option given as the last word, with no value
    // after it, falls to the final else and fails.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--size" && i + 1 < args.size()) {
            options.size = args[++i];
        } else if (arg == "--seed" && i + 1 < args.size()) {
            if (!parseSeed(args[++i], options.seed))
                return false;
        } else if (arg == "--settings" && i + 1 < args.size()) {
            options.settings = args[++i];
        } else if (arg == "--logins-from" && i + 1 < args.size()) {
            options.loginsFrom = args[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.target.empty()) {
            options.target = arg;
        } else {
            return false;
        }
    }
    // A server needs --settings and a folder must not have it, and --logins-from is accepted only
    // for a server. So `create dir --size small --settings s` fails, as does a server URI without
    // --settings.
    const bool onServer = db::postgres::isServerUri(options.target);
    return !options.target.empty() &&
           (options.size == "small" || options.size == "large" || options.size == "huge") &&
           onServer == !options.settings.empty() && (onServer || options.loginsFrom.empty());
}

// A target as it may be shown: a server's URI without a password it may carry.
std::string shown(const std::string& target) {
    if (!db::postgres::isServerUri(target))
        return target;
    return db::postgres::describeServer({target, "", "", ""});
}

// The logins another demo made, left as they were: the user learns that their passwords are
// not in the new password file, and how to put them there.
void writeKeptLogins(const std::vector<std::string>& logins, std::ostream& out) {
    // Prints nothing when every login the server needs got a new password.
    if (logins.empty())
        return;
    std::string names;
    // Joins the names with ", ", so {"a", "b"} becomes "a, b".
    for (const std::string& login : logins)
        names += (names.empty() ? "" : ", ") + login;
    out << "The server's logins " << names
        << " were made for another demo database and keep their passwords, so that it keeps "
           "working; this password file does not hold them: create again with --logins-from "
           "naming that demo's settings file to add them\n";
}

}  // namespace

int runDemoDbCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    DemoOptions options;
    if (!parseOptions(args, options)) {
        err << kDemoDbUsage;
        return 2;
    }
    const bool onServer = db::postgres::isServerUri(options.target);
    // The first screen lists the orders of today: the demo's latest invoicing day is brought
    // to today, as erphost does with the demo it makes.
    auto moveToToday = [&] {
        if (onServer)
            erpdb::moveServerDemoOrdersTo(options.target, core::Clock::now());
        else
            erpdb::moveDemoOrdersTo(options.target, core::Clock::now());
    };
    // The today form is known by its empty size. It only moves the dates and creates nothing.
    if (options.size.empty()) {
        moveToToday();
        out << "The latest invoicing day of " << shown(options.target) << " is today\n";
        return 0;
    }
    // parseOptions has already limited the size to the three words, so anything that is neither
    // small nor large is huge.
    const erpdb::DemoSize size = options.size == "small"   ? erpdb::DemoSize::Small
                                 : options.size == "large" ? erpdb::DemoSize::Large
                                                           : erpdb::DemoSize::Huge;
    const erpdb::DemoSummary summary =
        onServer ? erpdb::createServerDemoDatabase(options.target, size, options.seed,
                                                   options.settings, options.loginsFrom)
                 : erpdb::createDemoDatabase(options.target, size, options.seed);
    // The dates are moved after creation, so the same seed gives the same data, ending on the
    // current day.
    moveToToday();
    out << "Created " << shown(options.target) << ": " << summary.orders << " orders, "
        << summary.lines << " lines, " << summary.clients << " clients\n";
    // Only a server create writes a separate settings file and a password file beside it. A folder
    // keeps its settings inside itself.
    if (onServer) {
        out << "Settings in " << options.settings << ", login passwords in "
            << erpdb::passwordFileOf(options.settings).string() << "\n";
        writeKeptLogins(summary.loginsWithoutPassword, out);
    }
    return 0;
}

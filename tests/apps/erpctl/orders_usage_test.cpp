// erpctl orders with options it cannot use: a usage message and a non-zero exit, nothing listed.
#include <gtest/gtest.h>

#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/apps/erpctl/order_reference.h"

namespace erpctl_test {
namespace {

// The request's options with `option` given `value`; an empty value drops the option, and an
// option the request does not have is added.
std::vector<std::string> changed(const std::string& option, const std::string& value) {
    // Starts from the default options, which come in option/value pairs, so a value always sits
    // just after its option. Dropping erases both: changed("--db", "") removes "--db" and the
    // folder.
    std::vector<std::string> args = OrderRequest{}.arguments();
    const auto found = std::find(args.begin(), args.end(), option);
    // An option the defaults lack is appended, with its value only when one is given, so an empty
    // value leaves a bare option.
    if (found == args.end()) {
        args.push_back(option);
        if (!value.empty()) {
            args.push_back(value);
        }
    } else if (value.empty()) {
        args.erase(found, found + 2);
    } else {
        *(found + 1) = value;
    }
    return args;
}

// Adds the words after the whole valid default list, so each case differs from a working command
// only by what it appends.
std::vector<std::string> appended(std::vector<std::string> extra) {
    std::vector<std::string> args = OrderRequest{}.arguments();
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(OrdersUsageTest, WrongOptionsGiveTheUsageAndExitTwo) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // Messages are matched as substrings, so some cases check only the start of a longer message,
    // such as "--kind takes F".
    const Case cases[] = {
        {"unknown option", appended({"--verbose"}), "unknown option '--verbose'"},
        {"stray word", appended({"now"}), "unknown option 'now'"},
        {"option without value", appended({"--format"}), "--format needs a value"},
        {"month 13", changed("--from", "2026-13-01"), "--from takes a date as YYYY-MM-DD"},
        {"30 February", changed("--to", "2026-02-30"), "--to takes a date as YYYY-MM-DD"},
        {"day first", changed("--from", "01/11/2026"), "--from takes a date as YYYY-MM-DD"},
        {"date with time", changed("--to", "2026-11-30 00:00:00"), "--to takes a date"},
        {"kind X", changed("--kind", "X"), "--kind takes F"},
        {"kind lower case", changed("--kind", "f"), "--kind takes F"},
        {"company not a number", changed("--company", "um"), "--company takes a whole number"},
        {"client negative", changed("--client", "-4"), "--client takes a whole number"},
        {"no --db", changed("--db", ""), "--db is required"},
        {"no --user", changed("--user", ""), "--user is required"},
        {"no --company", changed("--company", ""), "--company is required"},
        {"no --from", changed("--from", ""), "--from is required"},
        {"no --to", changed("--to", ""), "--to is required"},
        {"no --kind", changed("--kind", ""), "--kind is required"},
        {"format xml", appended({"--format", "xml"}),
         "--format takes table, csv, json, xls or xlsx"},
        {"xlsx without output", appended({"--format", "xlsx"}), "--format xlsx writes"},
        {"xlsx of lines", appended({"--format", "xlsx", "--output", "x.xlsx", "--lines"}),
         "--format xlsx writes"},
        {"xlsx output named .xls", appended({"--format", "xlsx", "--output", "x.xls"}),
         "--output takes a file name ending in .xlsx, not 'x.xls'"},
        {"xls without output", appended({"--format", "xls"}), "--format xls writes"},
        {"xls of lines", appended({"--format", "xls", "--output", "x.xls", "--lines"}),
         "--format xls writes"},
        {"output of csv", appended({"--format", "csv", "--output", "x.csv"}),
         "--output is for --format xls"},
        {"xls output named .csv", appended({"--format", "xls", "--output", "x.csv"}),
         "--output takes a file name ending in .xls or .xlsx"},
        {"xls output without extension", appended({"--format", "xls", "--output", "pedidos"}),
         "--output takes a file name ending in .xls or .xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ErpctlRun run = runErpctl(c.args);
        // Every case must exit with 2, name its problem, show the usage line and print nothing on
        // stdout.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: erpctl orders --db DIR"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(OrdersUsageTest, AMissingDatabaseFolderFailsWithoutTheUsage) {
    // The options are well formed and only the folder is missing, so this is a run failure: exit
    // 1, the folder named and no usage text, unlike the exit-2 cases above.
    const ErpctlRun run = runErpctl(changed("--db", "no-such-erp-folder"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no-such-erp-folder"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace erpctl_test

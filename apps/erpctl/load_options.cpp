/*
 * Parses the arguments of `erpctl load` in two passes. givenOptions checks that every word is a
 * known option followed by a value and that the required options are present. parseLoadOptions
 * then converts and range-checks each value and checks that --writer is given exactly when the
 * database is a server. Every problem is thrown as a LoadUsageError whose text names the option.
 */
#include "apps/erpctl/load_options.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/number_format.h"
#include "platform/db/postgres/server_uri.h"

namespace {

// More sessions than this would measure the machine's process table, not the database.
constexpr int kMostClients = 256;

// A number of `option` from 1 (or from 0, when `zeroAllowed`) to `most`.
double numberOption(const std::string& option, const std::string& value, bool zeroAllowed,
                    double most) {
    const auto n = core::parseFloat(value);
    // An unparsable value, a zero where zero is not allowed, a negative number and a value above
    // `most` all give the same message. For example, --clients 0 and --clients abc are refused
    // alike.
    if (!n || !(zeroAllowed ? *n >= 0 : *n > 0) || *n > most) {
        throw LoadUsageError(option + " takes a number from " + (zeroAllowed ? "0" : "1") + " to " +
                             core::formatGeneral(most));
    }
    return *n;
}

std::map<std::string, std::string> givenOptions(const CommandArgs& args) {
    std::map<std::string, std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        static const char* const valued[] = {"--db",      "--settings", "--writer", "--clients",
                                             "--seconds", "--think",    "--seed"};
        // There are no positional arguments, so a stray value is reported as an unknown option.
        if (std::find(std::begin(valued), std::end(valued), args[i]) == std::end(valued))
            throw LoadUsageError("unknown option '" + args[i] + "'");
        if (i + 1 >= args.size())
            throw LoadUsageError(args[i] + " needs a value");
        // A repeated option keeps its last value.
        given[args[i]] = args[i + 1];
        ++i;
    }
    for (const char* required : {"--db", "--clients", "--seconds"}) {
        if (!given.count(required))
            throw LoadUsageError(std::string(required) + " is required");
    }
    return given;
}

}  // namespace

bool LoadOptions::onServer() const {
    return db::postgres::isServerUri(database);
}

LoadOptions parseLoadOptions(const CommandArgs& args) {
    std::map<std::string, std::string> given = givenOptions(args);
    LoadOptions o;
    // operator[] yields an empty string for an absent --settings or --writer, and that empty
    // string means the option was not given.
    o.database = given["--db"];
    o.settings = given["--settings"];
    o.writer = given["--writer"];
    const double clients = numberOption("--clients", given["--clients"], false, kMostClients);
    // A value like --clients 2.5 passes the range check but is refused here.
    if (clients != std::floor(clients))
        throw LoadUsageError("--clients takes a whole number");
    o.clients = static_cast<int>(clients);
    o.seconds = numberOption("--seconds", given["--seconds"], false, 3600);
    if (given.count("--think"))
        o.think = numberOption("--think", given["--think"], true, 600);
    if (given.count("--seed"))
        o.seed = static_cast<std::uint64_t>(numberOption("--seed", given["--seed"], false, 1e9));
    // The writer rule is checked last, after every value has been parsed.
    if (o.onServer() && o.writer.empty())
        throw LoadUsageError("a server's orders are written through --writer URI");
    if (!o.onServer() && !o.writer.empty())
        throw LoadUsageError("--writer is for a server; a folder's writer writes its order file");
    return o;
}

#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "apps/erpctl/commands.h"

// What `erpctl load` was asked to do.
struct LoadOptions {
    std::string database;
    std::string settings;
    std::string writer;
    int clients = 0;
    double seconds = 0;
    double think = 0;  // mean pause between a session's actions, in seconds
    std::uint64_t seed = 1;

    bool onServer() const;
};

struct LoadUsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The options of `args`; a LoadUsageError names the option that is wrong.
LoadOptions parseLoadOptions(const CommandArgs& args);

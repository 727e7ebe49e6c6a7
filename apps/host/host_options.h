#pragma once

#include <optional>
#include <string>
#include <vector>

// What erphost was asked to do.
struct HostOptions {
    // A database folder or a PostgreSQL URI; empty: the settings' SERVER NAME, or the demo
    // database in the user's data folder.
    std::string database;
    std::string settings;  // the settings file; empty: the folder's own

    std::string user;            // empty: the demo database's user
    int language = 1;
    int company = 1;
    bool modeless = false;
    std::string screenshot;  // write the screen to this PNG once loaded, then close it
    bool help = false;
};

// Parses the command line (without the program name); raises std::invalid_argument with a
// message that names the bad option.
HostOptions parseHostOptions(const std::vector<std::string>& args);

const char* hostUsage();

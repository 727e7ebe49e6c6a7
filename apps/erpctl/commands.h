#pragma once

#include <ostream>
#include <string>
#include <vector>

// One erpctl subcommand: its arguments after the subcommand's name, and where to write.
// Returns the process exit code; a usage error prints the subcommand's usage and returns 2.
using CommandArgs = std::vector<std::string>;
using CommandFunction = int (*)(const CommandArgs& args, std::ostream& out, std::ostream& err);

struct Command {
    const char* name;
    const char* summary;
    CommandFunction run;
};

// Every subcommand, in the order `erpctl --help` lists them.
const std::vector<Command>& allCommands();

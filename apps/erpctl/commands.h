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
    const char* usage;  // what it prints after a usage error, and `erpctl COMMAND --help` prints
    CommandFunction run;
};

// Each command's usage, defined beside the command.
extern const char* const kDemoDbUsage;
extern const char* const kSqlUsage;
extern const char* const kOrdersUsage;
extern const char* const kSoapUsage;
extern const char* const kPixUsage;
extern const char* const kLoadUsage;

// Every subcommand, in the order `erpctl --help` lists them.
const std::vector<Command>& allCommands();

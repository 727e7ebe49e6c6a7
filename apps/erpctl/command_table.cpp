/*
 * Builds erpctl's table of subcommands, pairing each name with its one-line summary, its usage
 * text and the function that runs it. The run functions are only declared here; each is defined
 * beside its own command. The table is a function-local static, so it is built once on the first
 * call, and every later call returns the same vector.
 */
#include "apps/erpctl/commands.h"

// Each subsystem adds its commands here; the functions live beside this file.

int runDemoDbCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int runSqlCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int runSoapCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int runOrdersCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int runPixCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int runLoadCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);

const std::vector<Command>& allCommands() {
    // The usage members copy the pointers of the extern usage strings when the table is built.
    // Those strings are constant-initialized pointers to literals, so they are set before any call
    // can reach this.
    static const std::vector<Command> commands = {
        {"demo-db", "create the demo ERP database folder", kDemoDbUsage, runDemoDbCommand},
        {"sql", "run one Oracle SQL statement on an ERP database folder", kSqlUsage, runSqlCommand},
        {"orders", "list a company's orders (or their lines) as the order query screen does",
         kOrdersUsage, runOrdersCommand},
        {"soap", "list the SOAP bindings or print the request a call of an operation sends",
         kSoapUsage, runSoapCommand},
        {"pix", "build a PIX BR Code payload, or decode one and check its CRC", kPixUsage,
         runPixCommand},
        {"load", "many order query sessions at once while one more writes orders", kLoadUsage,
         runLoadCommand},
    };
    return commands;
}

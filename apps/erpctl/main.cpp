#include <unistd.h>

#include <iostream>
#include <sstream>

#include "apps/erpctl/checked_output.h"
#include "apps/erpctl/commands.h"

namespace {

bool asksForHelp(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

void printCommands(std::ostream& out) {
    out << "Usage: erpctl COMMAND [ARGS...]\n"
           "  or:  erpctl [COMMAND] --help\n"
           "The order query module of the ERP from the command line: demo databases, SQL, order\n"
           "listings as the order query screen makes them, SOAP requests, PIX payloads and load.\n"
           "\n"
           "Commands:\n";
    for (const Command& c : allCommands()) {
        out << "  " << c.name << "  " << c.summary << "\n";
    }
}

// The whole manual: the commands, then how each is used, indented under its name.
void printHelp(std::ostream& out) {
    printCommands(out);
    for (const Command& c : allCommands()) {
        out << "\nerpctl " << c.name << ":\n";
        std::istringstream usage(c.usage);
        for (std::string line; std::getline(usage, line);) {
            out << "  " << line << "\n";
        }
    }
}

// Runs the command the arguments name, writing what it prints to `out`. A failed write to
// `out` leaves as std::ios_base::failure; every other error is reported here.
int runCommandLine(int argc, char** argv, std::ostream& out) {
    if (argc < 2) {
        printCommands(std::cerr);
        return 2;
    }
    if (asksForHelp(argv[1])) {
        printHelp(out);
        return 0;
    }
    const std::string name = argv[1];
    for (const Command& c : allCommands()) {
        if (name != c.name) {
            continue;
        }
        if (argc == 3 && asksForHelp(argv[2])) {
            out << c.usage;
            return 0;
        }
        try {
            return c.run(CommandArgs(argv + 2, argv + argc), out, std::cerr);
        } catch (const std::ios_base::failure&) {
            throw;
        } catch (const std::exception& e) {
            std::cerr << "erpctl " << name << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "erpctl: unknown command '" << name << "'\n";
    printCommands(std::cerr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CheckedOutput standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    // The first write that fails ends the command: nothing after it would reach the reader.
    out.exceptions(std::ios::badbit);
    try {
        const int code = runCommandLine(argc, argv, out);
        out.flush();
        return code;
    } catch (const std::ios_base::failure& e) {
        const std::string who = argc >= 2 ? std::string("erpctl ") + argv[1] : "erpctl";
        const std::string why = standardOutput.failure();
        std::cerr << who << ": " << (why.empty() ? e.what() : "cannot write the output: " + why)
                  << "\n";
        return 1;
    }
}

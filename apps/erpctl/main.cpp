#include <iostream>
#include <sstream>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printCommands(std::cerr);
        return 2;
    }
    if (asksForHelp(argv[1])) {
        printHelp(std::cout);
        return 0;
    }
    const std::string name = argv[1];
    for (const Command& c : allCommands()) {
        if (name != c.name) {
            continue;
        }
        if (argc == 3 && asksForHelp(argv[2])) {
            std::cout << c.usage;
            return 0;
        }
        try {
            return c.run(CommandArgs(argv + 2, argv + argc), std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "erpctl " << name << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "erpctl: unknown command '" << name << "'\n";
    printCommands(std::cerr);
    return 2;
}

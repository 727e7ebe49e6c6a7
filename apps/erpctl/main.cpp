#include <iostream>

#include "apps/erpctl/commands.h"

namespace {

void printUsage(std::ostream& out) {
    out << "usage: erpctl COMMAND [ARGS...]\n\ncommands:\n";
    for (const Command& c : allCommands()) {
        out << "  " << c.name << "  " << c.summary << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        printUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    for (const Command& c : allCommands()) {
        if (name == c.name) {
            try {
                return c.run(CommandArgs(argv + 2, argv + argc), std::cout, std::cerr);
            } catch (const std::exception& e) {
                std::cerr << "erpctl " << name << ": " << e.what() << "\n";
                return 1;
            }
        }
    }
    std::cerr << "erpctl: unknown command '" << name << "'\n";
    printUsage(std::cerr);
    return 2;
}

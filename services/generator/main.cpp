// Generates the C++ bindings of the service description files.
// usage: contract_generator OUTPUT_DIR [--module-list] DESCRIPTION...
// With --module-list it also writes bindings.cpp, registering the modules in the order the
// descriptions are given.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "code_emitter.h"
#include "contract_parser.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: contract_generator OUTPUT_DIR [--module-list] DESCRIPTION...\n";
        return 2;
    }
    const bool moduleList = std::string(argv[2]) == "--module-list";
    try {
        std::vector<std::string> modules;
        for (int i = moduleList ? 3 : 2; i < argc; ++i) {
            const contract::Module module = contract::parseModule(argv[i]);
            contract::emitModule(module, argv[1]);
            modules.push_back(module.name);
        }
        if (moduleList)
            contract::emitModuleList(modules, argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "contract_generator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

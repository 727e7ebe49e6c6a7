// Writes the WSDL of one operation of a service description, for toolkits that generate their
// own bindings from one.
// usage: contract_schema DESCRIPTION INTERFACE OPERATION OUTPUT_FILE
#include <exception>
#include <fstream>
#include <iostream>

#include "contract_parser.h"
#include "schema_emitter.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: contract_schema DESCRIPTION INTERFACE OPERATION OUTPUT_FILE\n";
        return 2;
    }
    try {
        const contract::Module module = contract::parseModule(argv[1]);
        const std::string wsdl = contract::emitOperationWsdl(module, argv[2], argv[3]);
        std::ofstream out(argv[4], std::ios::binary);
        out << wsdl;
        if (!out.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[4]);
    } catch (const std::exception& e) {
        std::cerr << "contract_schema: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

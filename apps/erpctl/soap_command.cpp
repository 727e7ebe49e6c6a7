#include <iomanip>
#include <string>
#include <vector>

#include "apps/erpctl/commands.h"
#include "platform/soap/envelope.h"
#include "platform/soap/http_rio.h"
#include "platform/soap/invocation_registry.h"
#include "platform/soap/type_registry.h"
#include "services/bindings.h"

const char* const kSoapUsage =
    "usage: erpctl soap list\n"
    "       erpctl soap envelope INTERFACE OPERATION\n"
    "INTERFACE is a name (the first registration) or MODULE.NAME. The envelope command\n"
    "prints the request of a call that sets no argument, to the address ENDPOINT;\n"
    "for a plain HTTP GET or POST binding, the query or form it sends instead.\n";

namespace {

// Stands for the endpoint address, which only a caller knows.
constexpr const char* kEndpoint = "ENDPOINT";

std::string orNone(const std::string& text) {
    return text.empty() ? "(none)" : text;
}

int listRegistrations(std::ostream& out) {
    out << "Interfaces, in registration order:\n";
    for (const auto& entry : soap::invocationRegistry().interfaces()) {
        out << "  " << entry->type->module << "." << entry->type->name << "\n"
            << "    namespace:   " << entry->ns << "\n"
            << "    SOAP action: " << orNone(entry->soapActionTemplate) << "\n"
            << "    style:       "
            << (entry->isDocumentStyle() ? "document/literal" : "RPC/encoded") << "\n"
            << "    encoding:    " << orNone(entry->encoding) << "\n"
            << "    operations:  " << entry->type->operations.size() << "\n";
    }
    out << "\nTypes per module (classes, of them under an external name; arrays; enumerations and "
           "other types; array item names):\n";
    for (const std::string& module : soap::typeRegistry().modules()) {
        const soap::TypeCounts c = soap::typeRegistry().countsFor(module);
        out << "  " << std::left << std::setw(24) << module << " " << c.classes << " ("
            << c.classesWithExternalName << "); " << c.arrays << "; " << c.enumerationsAndOther
            << "; " << c.arrayItemNames << "\n";
    }
    return 0;
}

const soap::InterfaceEntry* findInterface(const std::string& name) {
    const auto dot = name.find('.');
    if (dot != std::string::npos) {
        return soap::invocationRegistry().find(name.substr(0, dot), name.substr(dot + 1));
    }
    const auto all = soap::invocationRegistry().findAll(name);
    return all.empty() ? nullptr : all.front();
}

int printEnvelope(const std::string& interfaceName, const std::string& operationName,
                  std::ostream& out, std::ostream& err) {
    const soap::InterfaceEntry* entry = findInterface(interfaceName);
    if (entry == nullptr) {
        err << "erpctl soap: no interface " << interfaceName << " is registered\n";
        return 1;
    }
    const soap::OperationInfo* op = entry->findOperation(operationName);
    if (op == nullptr) {
        err << "erpctl soap: " << interfaceName << " has no operation " << operationName << "\n";
        return 1;
    }
    // Built as a call builds it, with every argument at its type's default.
    soap::HttpRio rio(kEndpoint);
    soap::Call call(rio, *entry, static_cast<std::size_t>(op - entry->type->operations.data()));
    const http::Request request = call.defaultArguments().request();
    out << request.method << " " << request.url << "\n";
    for (const auto& [name, value] : request.headers)
        out << name << ": " << value << "\n";
    if (!request.contentType.empty())
        out << "Content-Type: " << request.contentType << "\n";
    out << "\n";
    if (entry->type->binding == soap::Binding::Soap) {
        out << soap::prettyPrintXml(request.body);
    } else if (!request.body.empty()) {
        out << request.body << "\n";
    }
    return 0;
}

}  // namespace

int runSoapCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    services::ensureBindingsRegistered();
    if (args.size() == 1 && args[0] == "list")
        return listRegistrations(out);
    if (args.size() == 3 && args[0] == "envelope")
        return printEnvelope(args[1], args[2], out, err);
    err << kSoapUsage;
    return 2;
}

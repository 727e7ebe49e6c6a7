/*
 * Builds a WSDL document that describes a single operation of a document-style interface, covering
 * its request schema, messages, port type, SOAP binding and service. SchemaBuilder starts from the
 * operation's input parameters and follows every type they reach. Enums and array types are
 * defined as soon as they are reached. Classes are queued and defined later by defineQueued.
 * Definitions are grouped by namespace, each namespace gets an nN prefix, and cross-namespace
 * references become imports. emitOperationWsdl must call defineQueued before reading schemas(),
 * and must finish every prefix lookup before it writes the xmlns attributes.
 */
#include "schema_emitter.h"

#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace contract {

namespace {

constexpr const char* kXsNamespace = "http://www.w3.org/2001/XMLSchema";

// Unknown codes make map::at throw std::out_of_range. Both "any" and "xml" map to anyType.
const char* schemaScalar(const std::string& code) {
    static const std::map<std::string, const char*> names = {
        {"s", "string"},       {"i", "int"},       {"l", "long"},      {"h", "short"},
        {"u", "unsignedByte"}, {"b", "boolean"},   {"f", "double"},    {"d", "decimal"},
        {"t", "dateTime"},     {"any", "anyType"}, {"xml", "anyType"}, {"bytes", "base64Binary"}};
    return names.at(code);
}

// Only &, < and " are replaced; > and ' pass through unchanged. Every call site puts the result
// inside a double-quoted attribute.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Collects the schema definitions of the types a request reaches, one schema per namespace.
class SchemaBuilder {
  public:
    // Only a reference to the module is kept, so the Module must outlive the builder.
    explicit SchemaBuilder(const Module& module) : module_(module) {}

    // The qualified name of a type for an element of namespace `fromNs`; queues its definition.
    std::string typeName(const TypeExpr& type, const std::string& itemName,
                         const std::string& fromNs) {
        // An array is looked up by its declared name. itemName, when not empty, overrides the
        // element name of its items.
        if (type.isArray)
            return arrayTypeName(array(type.arrayName), itemName, fromNs);
        if (isScalarCode(type.base))
            return std::string("xs:") + schemaScalar(type.base);
        // Enums reference no other types, so each one is defined right away, once per "ns xmlName"
        // key.
        if (const EnumDecl* e = findEnum(type.base)) {
            use(fromNs, e->ns);
            if (definedEnums_.insert(e->ns + " " + e->xmlName).second)
                defineEnum(*e);
            return prefix(e->ns) + ":" + e->xmlName;
        }
        // Any name that is neither a scalar nor an enum is treated as a class and throws
        // runtime_error if undeclared. The class is marked defined before it is queued, so
        // self-referencing or mutually referencing classes are queued only once.
        const ClassDecl& c = fieldClass(type.base);
        use(fromNs, c.ns);
        if (definedClasses_.insert(c.ns + " " + c.xmlName).second)
            pending_.push_back(&c);
        return prefix(c.ns) + ":" + c.xmlName;
    }

    // Defines every class queued so far and those their properties reach.
    void defineQueued() {
        // The loop ends because each class enters the queue at most once. defineClass may append
        // further classes while the loop runs.
        while (!pending_.empty()) {
            const ClassDecl* c = pending_.front();
            pending_.pop_front();
            defineClass(*c);
        }
    }

    // Flag bits: 1 optional, 2 repeated, 4 nillable, 8 unqualified form. For example, flags 5
    // yields minOccurs="0" and nillable="true", while flags 2 yields minOccurs="0" and
    // maxOccurs="unbounded".
    std::string element(const std::string& name, const std::string& type, std::uint32_t flags) {
        std::string text = "<xs:element";
        if (flags & 3)  // optional, or repeated
            text += " minOccurs=\"0\"";
        if (flags & 2)
            text += " maxOccurs=\"unbounded\"";
        text += " name=\"" + escaped(name) + "\"";
        if (flags & 4)
            text += " nillable=\"true\"";
        if (flags & 8)
            text += " form=\"unqualified\"";
        return text + " type=\"" + type + "\"/>";
    }

    // The number comes from the map size after insertion, so the first namespace seen is n1, the
    // second n2, and so on. A namespace keeps its prefix on later calls.
    std::string prefix(const std::string& ns) {
        const auto [it, added] = prefixes_.try_emplace(ns, std::string());
        if (added)
            it->second = "n" + std::to_string(prefixes_.size());
        return it->second;
    }
    // Imports are recorded per referencing namespace. References within the same namespace need
    // none.
    void use(const std::string& fromNs, const std::string& ns) {
        if (fromNs != ns)
            imports_[fromNs].insert(ns);
    }
    void add(const std::string& ns, std::string definition) {
        definitions_[ns].push_back(std::move(definition));
    }

    // Emits one xs:schema per namespace that holds definitions, ordered by namespace string.
    // Imports are written only into schemas of namespaces that have definitions.
    std::string schemas() const {
        std::string text;
        for (const auto& [ns, definitions] : definitions_) {
            text += "<xs:schema elementFormDefault=\"qualified\" targetNamespace=\"" + escaped(ns) +
                    "\">";
            if (const auto imported = imports_.find(ns); imported != imports_.end()) {
                for (const std::string& other : imported->second)
                    text += "<xs:import namespace=\"" + escaped(other) + "\"/>";
            }
            for (const std::string& definition : definitions)
                text += definition;
            text += "</xs:schema>";
        }
        return text;
    }
    const std::map<std::string, std::string>& prefixes() const { return prefixes_; }

  private:
    const EnumDecl* findEnum(const std::string& name) const {
        for (const EnumDecl& e : module_.enums) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    }
    const ClassDecl& findClass(const std::string& name) const {
        for (const ClassDecl& c : module_.classes) {
            if (c.name == name)
                return c;
        }
        throw std::runtime_error("no class " + name);
    }
    // An element class derives from its field class without adding fields: both are one type.
    const ClassDecl& fieldClass(const std::string& name) const {
        const ClassDecl* c = &findClass(name);
        while (c->isElement)
            c = &findClass(c->base);
        return *c;
    }
    const ArrayDecl& array(const std::string& name) const {
        for (const ArrayDecl& a : module_.arrays) {
            if (a.name == name)
                return a;
        }
        throw std::runtime_error("no array " + name);
    }

    // This is the default item element name. For a scalar it is the schema type name, such as
    // "int" for "i". For an enum it is the declared name, not xmlName. For a class it is the field
    // class's xmlName.
    std::string itemXmlName(const TypeExpr& item) const {
        if (isScalarCode(item.base))
            return schemaScalar(item.base);
        if (findEnum(item.base) != nullptr)
            return item.base;
        return fieldClass(item.base).xmlName;
    }

    // An array type per item element name: properties may name the items of one array type
    // differently.
    std::string arrayTypeName(const ArrayDecl& a, const std::string& itemName,
                              const std::string& fromNs) {
        // Suppose array xmlName "ArrayOfInt" is first reached with default item "int", then with
        // item name "value". The first variant is named "ArrayOfInt" and the second
        // "ArrayOfInt_value". Which variant gets the plain name depends on the order in which the
        // types are reached.
        const std::string item = itemName.empty() ? itemXmlName(a.item) : itemName;
        const auto [it, added] = arrayTypes_.try_emplace(a.ns + " " + a.xmlName + " " + item);
        if (added) {
            const std::size_t sameName = ++arrayNames_[a.ns + " " + a.xmlName];
            it->second = sameName == 1 ? a.xmlName : a.xmlName + "_" + item;
            // The item type is resolved from the array's own namespace, because the array's
            // complexType is added there. Items use flags 1|2|4, which makes them optional,
            // unbounded and nillable.
            const std::string itemType = typeName(a.item, {}, a.ns);
            add(a.ns, "<xs:complexType name=\"" + escaped(it->second) + "\"><xs:sequence>" +
                          element(item, itemType, 1 | 2 | 4) + "</xs:sequence></xs:complexType>");
        }
        use(fromNs, a.ns);
        return prefix(a.ns) + ":" + it->second;
    }

    void defineEnum(const EnumDecl& e) {
        std::string text = "<xs:simpleType name=\"" + escaped(e.xmlName) +
                           "\"><xs:restriction base=\"xs:string\">";
        for (const std::string& value : e.values)
            text += "<xs:enumeration value=\"" + escaped(value) + "\"/>";
        add(e.ns, text + "</xs:restriction></xs:simpleType>");
    }

    void defineClass(const ClassDecl& c) {
        std::string members = "<xs:sequence>";
        for (const Field& f : c.fields) {
            // A repeated array field is written as a repeating element of the item type, without
            // the wrapper array type. Its itemName is not used.
            const bool inlineArray = f.type.isArray && (f.flags & 2);
            const std::string type = inlineArray ? typeName(array(f.type.arrayName).item, {}, c.ns)
                                                 : typeName(f.type, f.itemName, c.ns);
            members += element(f.name, type, f.flags);
        }
        members += "</xs:sequence>";
        std::string text = "<xs:complexType name=\"" + escaped(c.xmlName) + "\">";
        if (c.base.empty()) {
            text += members;
        } else {
            // The base is resolved through typeName, so it is queued and imported like any field
            // type, and an element-class base resolves to its field class.
            const std::string base = typeName({false, c.base, {}}, {}, c.ns);
            text += "<xs:complexContent><xs:extension base=\"" + base + "\">" + members +
                    "</xs:extension></xs:complexContent>";
        }
        add(c.ns, text + "</xs:complexType>");
    }

    const Module& module_;
    // FIFO queue, so classes are defined in the order they were first reached.
    std::deque<const ClassDecl*> pending_;
    std::set<std::string> definedClasses_;
    std::set<std::string> definedEnums_;
    // Maps "ns xmlName item" to the chosen type name. arrayNames_ counts the variants per "ns
    // xmlName".
    std::map<std::string, std::string> arrayTypes_;
    std::map<std::string, std::size_t> arrayNames_;
    std::map<std::string, std::string> prefixes_;
    std::map<std::string, std::set<std::string>> imports_;
    // Per namespace, definitions are kept in the order they were added, which is the order they
    // appear in the schema.
    std::map<std::string, std::vector<std::string>> definitions_;
};

// A linear search where the first match wins. A miss throws runtime_error, which main reports
// through std::exception.
const InterfaceDecl& findInterface(const Module& module, const std::string& name) {
    for (const InterfaceDecl& i : module.interfaces) {
        if (i.name == name)
            return i;
    }
    throw std::runtime_error("no interface " + name + " in module " + module.name);
}

const Operation& findOperation(const InterfaceDecl& iface, const std::string& name) {
    for (const Operation& op : iface.operations) {
        if (op.name == name)
            return op;
    }
    throw std::runtime_error("no operation " + name + " in interface " + iface.name);
}

// Only the first occurrence of the placeholder is replaced. For example, "urn:x/%operationName%"
// with operation "Get" becomes "urn:x/Get".
std::string soapAction(const InterfaceDecl& iface, const std::string& operation) {
    std::string action = iface.soapAction;
    const std::string placeholder = "%operationName%";
    if (const auto at = action.find(placeholder); at != std::string::npos)
        action.replace(at, placeholder.size(), operation);
    return action;
}

}  // namespace

std::string emitOperationWsdl(const Module& module, const std::string& interfaceName,
                              const std::string& operationName) {
    const InterfaceDecl& iface = findInterface(module, interfaceName);
    const Operation& op = findOperation(iface, operationName);
    // Interfaces that are not document style are rejected with runtime_error.
    if (!iface.document)
        throw std::runtime_error("interface " + interfaceName + " is not document style");
    SchemaBuilder schema(module);
    // Called first so that the interface namespace is always prefix n1.
    schema.prefix(iface.ns);
    std::string wrapper = "<xs:sequence>";
    for (const Param& p : op.params) {
        // Out parameters are left out of the request wrapper. The response wrapper is always an
        // empty sequence.
        if (p.mode == Passing::Out)
            continue;
        // A parameter's own flags, when set, replace the interface-wide default.
        const std::uint32_t flags = p.flags.value_or(iface.paramFlags);
        const std::string type = schema.typeName(p.type, p.itemName, iface.ns);
        wrapper += schema.element(p.name, type, flags);
    }
    wrapper += "</xs:sequence>";
    // Runs after the parameter loop so that classes queued by parameters are defined, and before
    // schemas() is read below.
    schema.defineQueued();
    schema.add(iface.ns, "<xs:element name=\"" + op.name + "\"><xs:complexType>" + wrapper +
                             "</xs:complexType></xs:element>");
    schema.add(iface.ns, "<xs:element name=\"" + op.name +
                             "Response\"><xs:complexType><xs:sequence/></xs:complexType>"
                             "</xs:element>");

    std::ostringstream out;
    // The prefix was already assigned at the start, so this lookup adds no new namespace.
    const std::string tns = schema.prefix(iface.ns);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:xs=\""
        << kXsNamespace << "\"";
    // Every prefix was assigned before this point, so each one used in the schemas is declared
    // here.
    for (const auto& [ns, prefix] : schema.prefixes())
        out << " xmlns:" << prefix << "=\"" << escaped(ns) << "\"";
    out << " targetNamespace=\"" << escaped(iface.ns) << "\">\n<wsdl:types>" << schema.schemas()
        << "</wsdl:types>\n";
    // Messages are named "Interface_Operation_In" and "Interface_Operation_Out", and tns qualifies
    // each reference.
    const std::string message = iface.name + "_" + op.name;
    out << "<wsdl:message name=\"" << message << "_In\"><wsdl:part name=\"parameters\" element=\""
        << tns << ":" << op.name << "\"/></wsdl:message>\n"
        << "<wsdl:message name=\"" << message << "_Out\"><wsdl:part name=\"parameters\" element=\""
        << tns << ":" << op.name << "Response\"/></wsdl:message>\n"
        << "<wsdl:portType name=\"" << iface.name << "\"><wsdl:operation name=\"" << op.name
        << "\"><wsdl:input message=\"" << tns << ":" << message << "_In\"/><wsdl:output message=\""
        << tns << ":" << message << "_Out\"/></wsdl:operation></wsdl:portType>\n"
        << "<wsdl:binding name=\"" << iface.name << "Binding\" type=\"" << tns << ":" << iface.name
        << "\"><soap:binding style=\"document\" "
           "transport=\"http://schemas.xmlsoap.org/soap/http\"/>"
        << "<wsdl:operation name=\"" << op.name << "\"><soap:operation soapAction=\""
        << escaped(soapAction(iface, op.name)) << "\" style=\"document\"/>"
        << "<wsdl:input><soap:body use=\"literal\"/></wsdl:input>"
        << "<wsdl:output><soap:body use=\"literal\"/></wsdl:output></wsdl:operation>"
        << "</wsdl:binding>\n"
        << "<wsdl:service name=\"" << iface.name << "Service\"><wsdl:port name=\"" << iface.name
        << "Port\" binding=\"" << tns << ":" << iface.name << "Binding\">"
        << "<soap:address location=\"http://localhost/\"/></wsdl:port></wsdl:service>\n"
        << "</wsdl:definitions>\n";
    return out.str();
}

}  // namespace contract

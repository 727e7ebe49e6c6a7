#include "code_emitter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace contract {

namespace {

const std::set<std::string>& reservedWords() {
    static const std::set<std::string> words = {
        "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
        "class", "const", "constexpr", "continue", "default", "delete", "do", "double", "else",
        "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
        "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr",
        "operator", "or", "private", "protected", "public", "register", "return", "short", "signed",
        "sizeof", "static", "struct", "switch", "template", "this", "throw", "true", "try",
        "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
        "volatile", "while", "xor",
        // members every contract class has
        "kClassInfo", "classInfo", "collectFields", "publishedFields"};
    return words;
}

// A C++ identifier for a name of the description; the wire keeps the name itself.
std::string identifier(const std::string& name) {
    return reservedWords().contains(name) ? name + "_" : name;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A deterministic identifier from the interface's namespace and name: two declarations of the
// same interface get the same one.
std::string interfaceGuid(const InterfaceDecl& iface) {
    if (!iface.guid.empty())
        return iface.guid;
    auto fnv = [](const std::string& text, std::uint64_t seed) {
        std::uint64_t h = seed;
        for (const unsigned char c : text) {
            h ^= c;
            h *= 1099511628211ULL;
        }
        return h;
    };
    const std::string key = iface.ns + "|" + iface.name;
    const std::uint64_t hi = fnv(key, 14695981039346656037ULL),
                        lo = fnv(key, 0x84222325cbf29ce4ULL);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%04X-%012llX}",
                  static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xFFFF),
                  static_cast<unsigned>(hi & 0xFFFF), static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return buffer;
}

std::string bindingName(const std::string& binding) {
    if (binding == "http-get")
        return "soap::Binding::HttpGet";
    if (binding == "http-post")
        return "soap::Binding::HttpPost";
    return "soap::Binding::Soap";
}

struct ScalarMapping {
    const char* kind;
    const char* valueType;  // as stored in a property
    const char* paramType;  // as taken by a proxy method
};

const ScalarMapping& scalarMapping(const std::string& code) {
    static const std::map<std::string, ScalarMapping> mappings = {
        {"s", {"String", "std::string", "const std::string&"}},
        {"i", {"Int", "std::int32_t", "std::int32_t"}},
        {"l", {"Long", "std::int64_t", "std::int64_t"}},
        {"h", {"Short", "std::int16_t", "std::int16_t"}},
        {"u", {"UByte", "std::uint8_t", "std::uint8_t"}},
        {"b", {"Boolean", "bool", "bool"}},
        {"f", {"Double", "double", "double"}},
        {"d", {"Decimal", "soap::Decimal", "const soap::Decimal&"}},
        {"t", {"DateTime", "soap::XsDateTime", "const soap::XsDateTime&"}},
        {"any", {"AnyType", "core::Variant", "const core::Variant&"}},
        {"xml", {"Xml", "soap::XmlFragment", "const soap::XmlFragment&"}},
        {"bytes", {"Bytes", "soap::Bytes", "const soap::Bytes&"}}};
    return mappings.at(code);
}

// The texts of one registration table: literals, or, for texts that name settings (${NAME}),
// locals that read the settings when the table is registered.
class TextPool {
  public:
    explicit TextPool(const std::map<std::string, std::string>& settings) : settings_(settings) {}

    // The expression that stands for `text` in the table.
    std::string operator()(const std::string& text) {
        if (text.find("${") == std::string::npos)
            return quoted(text);
        const auto [it, added] = locals_.emplace(text, "text" + std::to_string(locals_.size() + 1));
        if (added) {
            declarations_ +=
                "    const std::string " + it->second + " = " + expression(text) + ";\n";
        }
        return it->second;
    }
    bool empty() const { return locals_.empty(); }
    const std::string& declarations() const { return declarations_; }

  private:
    // The settings' values and the literal text around them, joined.
    std::string expression(const std::string& text) const {
        std::vector<std::string> pieces;
        std::size_t from = 0;
        for (auto at = text.find("${"); at != std::string::npos; at = text.find("${", from)) {
            if (at > from)
                pieces.push_back(quoted(text.substr(from, at - from)));
            const auto close = text.find('}', at);
            const std::string name = text.substr(at + 2, close - at - 2);
            pieces.push_back("soap::configuredText(" + quoted(name) + ", " +
                             quoted(settings_.at(name)) + ")");
            from = close + 1;
        }
        if (from < text.size())
            pieces.push_back(quoted(text.substr(from)));
        if (pieces.front().front() == '"')
            pieces.front() = "std::string(" + pieces.front() + ")";
        std::string result = pieces.front();
        for (std::size_t i = 1; i < pieces.size(); ++i)
            result += " + " + pieces[i];
        return result;
    }

    const std::map<std::string, std::string>& settings_;
    std::map<std::string, std::string> locals_;
    std::string declarations_;
};

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

class Emitter {
  public:
    Emitter(const Module& m, std::string outputDir) : m_(m), outputDir_(std::move(outputDir)) {
        for (const EnumDecl& e : m_.enums)
            enums_[e.name] = &e;
        for (const ClassDecl& c : m_.classes)
            classes_[c.name] = &c;
        for (const ArrayDecl& a : m_.arrays)
            arraysByName_[a.name] = &a;
        for (const ScalarDecl& s : m_.scalars)
            scalars_[s.name] = &s;
        qualifier_ = "::services::" + m_.name + "::";
    }

    void run() {
        writeFile(m_.name + ".h", header());
        const auto chunks = typeChunks();
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            writeFile(m_.name + "_types_" + std::to_string(i + 1) + ".cpp",
                      typesSource(i, chunks[i]));
        }
        writeFile(m_.name + "_interfaces.cpp", interfacesSource(chunks.size()));
    }

  private:
    // Scalars named by the description (`scalar` lines) are their underlying scalar code.
    std::string scalarCode(const std::string& base) const {
        const auto it = scalars_.find(base);
        return it == scalars_.end() ? base : it->second->code;
    }
    bool isScalar(const std::string& base) const { return isScalarCode(scalarCode(base)); }

    std::string qualified(const std::string& name) const { return qualifier_ + name; }

    const ArrayDecl& arrayOf(const TypeExpr& t) const { return *arraysByName_.at(t.arrayName); }

    std::string memberType(const TypeExpr& t) const {
        if (t.isArray)
            return qualified(arrayOf(t).name);
        if (isScalar(t.base))
            return std::string("soap::Value<") + scalarMapping(scalarCode(t.base)).valueType + ">";
        if (enums_.contains(t.base))
            return "soap::Enum<" + qualified(t.base) + ">";
        return "soap::Object<" + qualified(t.base) + ">";
    }

    std::string arrayAliasTarget(const ArrayDecl& a) const {
        if (isScalar(a.item.base)) {
            return std::string("soap::ScalarArray<") +
                   scalarMapping(scalarCode(a.item.base)).valueType + ">";
        }
        if (enums_.contains(a.item.base))
            return "soap::EnumArray<" + qualified(a.item.base) + ">";
        return "soap::ObjectArray<" + qualified(a.item.base) + ">";
    }

    std::string typeRef(const TypeExpr& t) const {
        if (t.isArray)
            return "{soap::Kind::Array, &" + qualified("infos::" + arrayOf(t).name) + "}";
        if (isScalar(t.base)) {
            return std::string("{soap::Kind::") + scalarMapping(scalarCode(t.base)).kind +
                   ", nullptr}";
        }
        if (enums_.contains(t.base))
            return "{soap::Kind::Enum, &" + qualified("infos::" + t.base) + "}";
        return "{soap::Kind::Object, &" + qualified(t.base) + "::kClassInfo}";
    }

    std::string paramType(const Param& p) const {
        const TypeExpr& t = p.type;
        if (p.mode != Passing::In)
            return byReferenceType(t);
        std::string type;
        if (t.isArray) {
            type = "const " + qualified(arrayOf(t).name) + "&";
        } else if (isScalar(t.base)) {
            type = scalarMapping(scalarCode(t.base)).paramType;
        } else if (enums_.contains(t.base)) {
            type = qualified(t.base);
        } else {
            type = "const " + qualified(t.base) + "*";
        }
        return type;
    }

    // var and out parameters: the caller's variable, which receives the answer's value.
    std::string byReferenceType(const TypeExpr& t) const {
        if (t.isArray)
            return qualified(arrayOf(t).name) + "&";
        if (isScalar(t.base))
            return std::string(scalarMapping(scalarCode(t.base)).valueType) + "&";
        if (enums_.contains(t.base))
            return qualified(t.base) + "&";
        return "std::unique_ptr<" + qualified(t.base) + ">&";
    }

    std::string resultType(const std::optional<TypeExpr>& t) const {
        if (!t)
            return "void";
        if (t->isArray)
            return qualified(arrayOf(*t).name);
        if (isScalar(t->base))
            return scalarMapping(scalarCode(t->base)).valueType;
        if (enums_.contains(t->base))
            return qualified(t->base);
        return "std::unique_ptr<" + qualified(t->base) + ">";
    }

    // Classes in an order where every base comes before the classes derived from it.
    std::vector<const ClassDecl*> classesBaseFirst() const {
        std::vector<const ClassDecl*> ordered;
        std::set<std::string> done;
        std::function<void(const ClassDecl&)> visit = [&](const ClassDecl& c) {
            if (done.contains(c.name))
                return;
            if (!c.base.empty())
                visit(*classes_.at(c.base));
            done.insert(c.name);
            ordered.push_back(&c);
        };
        for (const ClassDecl& c : m_.classes)
            visit(c);
        return ordered;
    }

    std::string header() const {
        std::ostringstream o;
        o << "// Generated from the " << m_.name << " service description. Do not edit.\n"
          << "#pragma once\n\n#include <cstdint>\n#include <memory>\n#include <string>\n\n"
          << "#include \"platform/soap/http_rio.h\"\n#include \"platform/soap/remotable.h\"\n\n"
          << "namespace services::" << m_.name << " {\n\n";
        for (const EnumDecl& e : m_.enums) {
            o << "enum class " << e.name << " {";
            for (std::size_t i = 0; i < e.values.size(); ++i) {
                o << (i ? ", " : " ") << identifier(e.values[i]);
            }
            o << " };\n";
        }
        o << "\n";
        for (const ClassDecl& c : m_.classes)
            o << "class " << c.name << ";\n";
        o << "\n";
        for (const ArrayDecl& a : m_.arrays)
            o << "using " << a.name << " = " << arrayAliasTarget(a) << ";\n";
        o << "\nnamespace infos {\n";
        for (const EnumDecl& e : m_.enums)
            o << "extern const soap::EnumInfo " << e.name << ";\n";
        for (const ArrayDecl& a : m_.arrays)
            o << "extern const soap::ArrayInfo " << a.name << ";\n";
        o << "}  // namespace infos\n\n";
        for (const ClassDecl* c : classesBaseFirst()) {
            o << "class " << c->name << " : public "
              << (c->base.empty() ? std::string("soap::Remotable") : qualified(c->base))
              << " {\npublic:\n"
              << "    static const soap::ClassInfo kClassInfo;\n"
              << "    const soap::ClassInfo& classInfo() const override;\n";
            for (const Field& f : c->fields)
                o << "    " << memberType(f.type) << " " << identifier(f.name) << ";\n";
            if (!c->fields.empty()) {
                o << "\nprotected:\n    void collectFields(soap::FieldList& out) override;\n";
            }
            o << "};\n\n";
        }
        for (const InterfaceDecl& i : m_.interfaces) {
            o << "// Client of " << i.name << "; calls go to the rio's endpoint address.\nclass "
              << i.name << " {\npublic:\n"
              << "    static const soap::InterfaceType kInterfaceType;\n"
              << "    explicit " << i.name << "(soap::HttpRio& rio);\n\n";
            for (const Operation& op : i.operations) {
                o << "    " << resultType(op.result) << " " << identifier(op.name) << "(";
                for (std::size_t p = 0; p < op.params.size(); ++p) {
                    o << (p ? ", " : "") << paramType(op.params[p]) << " "
                      << identifier(op.params[p].name);
                }
                o << ");\n";
            }
            o << "\nprivate:\n    soap::HttpRio& rio_;\n    const soap::InterfaceEntry& "
                 "entry_;\n};\n\n";
        }
        o << "// Registers the module's interfaces and types, in registration order.\n"
          << "void registerModule();\n\n}  // namespace services::" << m_.name << "\n";
        return o.str();
    }

    // Field classes split into the module's type routines, each with its element classes.
    std::vector<std::vector<const ClassDecl*>> typeChunks() const {
        std::vector<const ClassDecl*> fieldClasses;
        std::multimap<std::string, const ClassDecl*> elementsOf;
        for (const ClassDecl& c : m_.classes) {
            if (c.isElement) {
                elementsOf.emplace(c.base, &c);
            } else {
                fieldClasses.push_back(&c);
            }
        }
        std::size_t totalFields = 0;
        for (const ClassDecl* c : fieldClasses)
            totalFields += c->fields.size() + 1;
        const std::size_t routines = static_cast<std::size_t>(std::max(1, m_.typeRoutines));
        std::vector<std::vector<const ClassDecl*>> chunks(routines);
        std::size_t filled = 0, chunk = 0;
        for (const ClassDecl* c : fieldClasses) {
            if (filled >= totalFields * (chunk + 1) / routines && chunk + 1 < routines)
                ++chunk;
            chunks[chunk].push_back(c);
            auto [from, to] = elementsOf.equal_range(c->name);
            for (auto it = from; it != to; ++it)
                chunks[chunk].push_back(it->second);
            filled += c->fields.size() + 1;
        }
        return chunks;
    }

    std::string sourceHead() const {
        return "// Generated from the " + m_.name + " service description. Do not edit.\n" +
               "#include \"services/" + m_.name + ".h\"\n\n" +
               "#include \"platform/soap/configured_text.h\"\n" +
               "#include \"platform/soap/registration_tables.h\"\n\nnamespace services::" +
               m_.name + " {\n\n";
    }

    std::string typesSource(std::size_t index, const std::vector<const ClassDecl*>& classes) const {
        std::ostringstream o;
        o << sourceHead();
        if (index == 0)
            emitEnumAndArrayInfos(o);
        o << "namespace {\n\n";
        for (const ClassDecl* c : classes) {
            if (c->fields.empty())
                continue;
            o << "constexpr soap::FieldInfo k" << c->name << "Fields[] = {\n";
            for (const Field& f : c->fields) {
                o << "    {" << quoted(f.name) << ", " << f.flags << ", " << typeRef(f.type)
                  << "},\n";
            }
            o << "};\n";
        }
        o << "\n}  // namespace\n\n";
        for (const ClassDecl* c : classes) {
            o << "constinit const soap::ClassInfo " << c->name << "::kClassInfo{" << quoted(c->name)
              << ", " << (c->base.empty() ? std::string("nullptr") : "&" + c->base + "::kClassInfo")
              << ", " << (c->fields.empty() ? std::string("{}") : "k" + c->name + "Fields")
              << ", []() -> std::unique_ptr<soap::Remotable> { return std::make_unique<" << c->name
              << ">(); }};\n"
              << "const soap::ClassInfo& " << c->name
              << "::classInfo() const { return kClassInfo; }\n";
            if (!c->fields.empty()) {
                o << "void " << c->name << "::collectFields(soap::FieldList& out) {\n";
                if (!c->base.empty())
                    o << "    " << c->base << "::collectFields(out);\n";
                o << "    out.insert(out.end(), {";
                for (std::size_t f = 0; f < c->fields.size(); ++f) {
                    o << (f ? ", " : "") << "&" << identifier(c->fields[f].name);
                }
                o << "});\n}\n";
            }
        }
        TextPool texts(m_.settings);
        const std::string steps = typeSteps(index, classes, texts);
        const std::string call =
            "    soap::registerTypes(soap::typeRegistry(), " + quoted(m_.name) + ", kTypeSteps);\n";
        const std::string name = "registerTypes" + std::to_string(index + 1);
        if (texts.empty()) {
            o << "\nnamespace {\n\nconstinit const soap::TypeStep kTypeSteps[] = {\n"
              << steps << "};\n\n}  // namespace\n\nvoid " << name << "() {\n"
              << call << "}\n\n";
        } else {
            o << "\nvoid " << name << "() {\n"
              << texts.declarations() << "    const soap::TypeStep kTypeSteps[] = {\n"
              << steps << "    };\n"
              << call << "}\n\n";
        }
        o << "}  // namespace services::" << m_.name << "\n";
        return o.str();
    }

    std::string typeSteps(std::size_t index, const std::vector<const ClassDecl*>& classes,
                          TextPool& texts) const {
        std::ostringstream o;
        if (index == 0) {
            for (const ArrayDecl& a : m_.arrays) {
                o << "    {soap::TypeStep::What::" << (a.typeInfoOnly ? "ArrayTypeInfo" : "Array")
                  << ", &infos::" << a.name << ", " << texts(a.ns) << ", " << quoted(a.name) << ", "
                  << quoted(a.xmlName == a.name ? "" : a.xmlName) << "},\n";
            }
            for (const EnumDecl& e : m_.enums) {
                o << "    {soap::TypeStep::What::Enum, &infos::" << e.name << ", " << texts(e.ns)
                  << ", " << quoted(e.name) << ", " << quoted(e.xmlName == e.name ? "" : e.xmlName)
                  << "},\n";
            }
            for (const ScalarDecl& s : m_.scalars) {
                o << "    {soap::TypeStep::What::Scalar, nullptr, " << texts(s.ns) << ", "
                  << quoted(s.name) << ", \"\", soap::Kind::" << scalarMapping(s.code).kind
                  << "},\n";
            }
        }
        for (const ClassDecl* c : classes) {
            o << "    {soap::TypeStep::What::Class, &" << c->name << "::kClassInfo, "
              << texts(c->ns) << ", " << quoted(c->name) << ", "
              << quoted(c->xmlName == c->name ? "" : c->xmlName) << "},\n";
            for (const Field& f : c->fields) {
                if (!f.type.isArray || f.itemName.empty())
                    continue;
                o << "    {soap::TypeStep::What::ExternalPropName, &" << c->name
                  << "::kClassInfo, \"\", " << quoted(f.name) << ", "
                  << quoted("[ArrayItemName=\"" + f.itemName + "\"]") << "},\n";
            }
        }
        o << "    {soap::TypeStep::What::End, nullptr, \"\", \"\", \"\"},\n";
        return o.str();
    }

    void emitEnumAndArrayInfos(std::ostringstream& o) const {
        o << "namespace {\n\n";
        for (const EnumDecl& e : m_.enums) {
            o << "constexpr std::string_view k" << e.name << "Values[] = {";
            for (std::size_t i = 0; i < e.values.size(); ++i)
                o << (i ? ", " : "") << quoted(e.values[i]);
            o << "};\n";
        }
        o << "\n}  // namespace\n\nnamespace infos {\n";
        for (const EnumDecl& e : m_.enums) {
            o << "constinit const soap::EnumInfo " << e.name << "{" << quoted(e.name) << ", k"
              << e.name << "Values};\n";
        }
        for (const ArrayDecl& a : m_.arrays) {
            o << "constinit const soap::ArrayInfo " << a.name << "{" << quoted(a.name) << ", "
              << typeRef(a.item) << "};\n";
        }
        o << "}  // namespace infos\n\n";
    }

    std::string paramNamespaceText(const Param& p) const {
        if (p.ns.empty())
            return {};
        std::string text = "[Namespace=\"" + p.ns + "\"";
        if (!p.itemName.empty())
            text += ", ArrayItemName=\"" + p.itemName + "\"";
        return text + "]";
    }

    std::string interfacesSource(std::size_t routines) const {
        std::ostringstream o;
        o << sourceHead();
        for (std::size_t r = 1; r <= routines; ++r)
            o << "void registerTypes" << r << "();\n";
        o << "\nnamespace {\n\n";
        for (const InterfaceDecl& i : m_.interfaces) {
            emitOperationTables(o, i);
            emitRegistration(o, i);
        }
        o << "}  // namespace\n\n";
        for (const InterfaceDecl& i : m_.interfaces)
            emitInterfaceClass(o, i);
        o << "void registerModule() {\n";
        for (const InterfaceDecl& i : m_.interfaces)
            o << "    register" << i.name << "();\n";
        for (std::size_t r = 1; r <= routines; ++r)
            o << "    registerTypes" << r << "();\n";
        o << "}\n\n}  // namespace services::" << m_.name << "\n";
        return o.str();
    }

    void emitOperationTables(std::ostringstream& o, const InterfaceDecl& i) const {
        for (const Operation& op : i.operations) {
            if (op.params.empty())
                continue;
            o << "constexpr soap::ParamInfo k" << i.name << "_" << op.name << "Params[] = {\n";
            for (const Param& p : op.params) {
                o << "    {" << quoted(p.name) << ", " << typeRef(p.type) << ", soap::PassingMode::"
                  << (p.mode == Passing::In    ? "In"
                      : p.mode == Passing::Var ? "Var"
                                               : "Out")
                  << "},\n";
            }
            o << "};\n";
        }
        o << "constexpr soap::OperationInfo k" << i.name << "Operations[] = {\n";
        for (const Operation& op : i.operations) {
            o << "    {" << quoted(op.name) << ", "
              << (op.params.empty() ? std::string("{}") : "k" + i.name + "_" + op.name + "Params")
              << ", " << (op.result ? "true, " + typeRef(*op.result) : std::string("false, {}"))
              << "},\n";
        }
        o << "};\n\n";
    }

    // Registers the interface: static tables, or, when a text names a setting, tables built
    // when the module registers.
    void emitRegistration(std::ostringstream& o, const InterfaceDecl& i) const {
        TextPool texts(m_.settings);
        const std::string infos = i.methodInfo ? elementInfoSteps(i, texts) : std::string();
        const std::string prefix = texts.empty() ? "k" + i.name : std::string("k");
        const std::string registration =
            "soap::InterfaceRegistration " + prefix + "Registration{&" + i.name +
            "::kInterfaceType, " + texts(i.ns) + ", " + quoted(i.encoding) + ", " +
            texts(i.soapAction) + ", " + (i.document ? "true" : "false") + ", " +
            (i.methodInfo ? prefix + "ElementInfos" : std::string("{}")) + "};\n";
        const std::string call = "    soap::registerInterface(soap::invocationRegistry(), " +
                                 prefix + "Registration);\n";
        const std::string elementInfos = i.methodInfo ? "soap::ElementInfoStep " + prefix +
                                                            "ElementInfos[] = {\n" + infos + "};\n"
                                                      : std::string();
        if (texts.empty()) {
            o << (i.methodInfo ? "constexpr " + elementInfos + "\n" : std::string())
              << "constinit const " << registration << "\nvoid register" << i.name << "() {\n"
              << call << "}\n\n";
        } else {
            o << "void register" << i.name << "() {\n"
              << texts.declarations()
              << (i.methodInfo ? "    const " + elementInfos : std::string()) << "    const "
              << registration << call << "}\n\n";
        }
    }

    std::string elementInfoSteps(const InterfaceDecl& i, TextPool& texts) const {
        std::ostringstream o;
        for (const Operation& op : i.operations) {
            const std::string returnName = i.returnName.empty() ? op.name + "Result" : i.returnName;
            o << "    {soap::ElementInfo::What::Method, " << quoted(op.name) << ", \"\", "
              << quoted("[ReturnName=\"" + returnName + "\"]") << ", " << i.returnFlags << "},\n";
            for (const Param& p : op.params) {
                if (!p.registered)
                    continue;
                o << "    {soap::ElementInfo::What::Parameter, " << quoted(op.name) << ", "
                  << quoted(p.name) << ", " << texts(paramNamespaceText(p)) << ", "
                  << p.flags.value_or(i.paramFlags) << "},\n";
            }
            if (op.result) {
                Param ret;
                ret.ns = op.resultNs.empty() ? i.returnNs : op.resultNs;
                ret.itemName = op.resultItemName;
                o << "    {soap::ElementInfo::What::Parameter, " << quoted(op.name) << ", "
                  << quoted(returnName) << ", " << texts(paramNamespaceText(ret)) << ", "
                  << i.paramFlags << "},\n";
            }
        }
        return o.str();
    }

    void emitInterfaceClass(std::ostringstream& o, const InterfaceDecl& i) const {
        o << "constinit const soap::InterfaceType " << i.name << "::kInterfaceType{"
          << quoted(i.name) << ", " << quoted(interfaceGuid(i)) << ", " << quoted(m_.name) << ", k"
          << i.name << "Operations, " << bindingName(i.binding) << "};\n\n"
          << i.name << "::" << i.name
          << "(soap::HttpRio& rio)\n    : rio_(rio), entry_(soap::requireInterface("
          << quoted(m_.name) << ", " << quoted(i.name) << ")) {}\n\n";
        for (std::size_t n = 0; n < i.operations.size(); ++n) {
            const Operation& op = i.operations[n];
            o << resultType(op.result) << " " << i.name << "::" << identifier(op.name) << "(";
            for (std::size_t p = 0; p < op.params.size(); ++p) {
                o << (p ? ", " : "") << paramType(op.params[p]) << " "
                  << identifier(op.params[p].name);
            }
            o << ") {\n    soap::Call call(rio_, entry_, " << n << ");\n";
            for (std::size_t p = 0; p < op.params.size(); ++p)
                emitArgument(o, op.params[p], p);
            emitInvoke(o, op);
            o << "}\n\n";
        }
    }

    void emitArgument(std::ostringstream& o, const Param& p, std::size_t index) const {
        const std::string name = identifier(p.name);
        const bool isEnum = !p.type.isArray && enums_.contains(p.type.base);
        const bool isObject = !p.type.isArray && !isEnum && !isScalar(p.type.base);
        if (p.mode != Passing::In) {
            // The answer's value goes to a holder first and reaches the caller's variable
            // only when the whole answer was read.
            o << "    " << memberType(p.type) << " " << name << "Received;\n";
        }
        if (p.mode == Passing::Out) {
            o << "    call.outArg();\n";
        } else if (isEnum) {
            o << "    call.argEnum(static_cast<int>(" << name << "));\n";
        } else if (isObject && p.mode == Passing::Var) {
            o << "    call.arg(" << name << ".get());\n";
        } else {
            o << "    call.arg(" << name << ");\n";
        }
        if (p.mode != Passing::In)
            o << "    call.receive(" << index << ", &" << name << "Received);\n";
    }

    void emitReceived(std::ostringstream& o, const Operation& op) const {
        for (const Param& p : op.params) {
            if (p.mode == Passing::In)
                continue;
            const std::string name = identifier(p.name);
            const bool isEnum = !p.type.isArray && enums_.contains(p.type.base);
            if (p.type.isArray) {
                o << "    " << name << " = std::move(" << name << "Received);\n";
            } else if (isEnum || isScalar(p.type.base)) {
                o << "    if (" << name << "Received.assigned()) " << name << " = " << name
                  << "Received.value();\n";
            } else {
                o << "    " << name << " = " << name << "Received.release();\n";
            }
        }
    }

    void emitInvoke(std::ostringstream& o, const Operation& op) const {
        const std::optional<TypeExpr>& result = op.result;
        if (!result) {
            o << "    call.invoke(nullptr);\n";
            emitReceived(o, op);
            return;
        }
        o << "    " << (result->isArray ? qualified(arrayOf(*result).name) : memberType(*result))
          << " result;\n    call.invoke(&result);\n";
        emitReceived(o, op);
        if (result->isArray) {
            o << "    return result;\n";
        } else if (isScalar(result->base) || enums_.contains(result->base)) {
            o << "    return result.value();\n";
        } else {
            o << "    return result.release();\n";
        }
    }

    void writeFile(const std::string& name, const std::string& text) const {
        writeText(outputDir_ + "/" + name, text);
    }

    const Module& m_;
    std::string outputDir_;
    std::string qualifier_;
    std::map<std::string, const EnumDecl*> enums_;
    std::map<std::string, const ClassDecl*> classes_;
    std::map<std::string, const ArrayDecl*> arraysByName_;
    std::map<std::string, const ScalarDecl*> scalars_;
};

}  // namespace

void emitModule(const Module& module, const std::string& outputDir) {
    Emitter(module, outputDir).run();
}

void emitModuleList(const std::vector<std::string>& modules, const std::string& outputDir) {
    std::ostringstream o;
    o << "// Generated from the list of binding modules. Do not edit.\n#include "
         "\"services/bindings.h\"\n\n";
    for (const std::string& m : modules)
        o << "#include \"services/" << m << ".h\"\n";
    o << "\nnamespace services {\n\nvoid registerBindingModules() {\n";
    for (const std::string& m : modules)
        o << "    " << m << "::registerModule();\n";
    o << "}\n\n}  // namespace services\n";
    writeText(outputDir + "/bindings.cpp", o.str());
}

}  // namespace contract

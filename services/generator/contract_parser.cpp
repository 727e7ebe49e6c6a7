/*
 * Reads a binding module's description file into a Module, in two passes over its lines: first
 * collecting every enumeration name, then parsing each unindented declaration and each indented
 * interface setting. After all lines are read, run derives the element classes and any missing
 * array declarations, points every array use at an array declaration, and then validates settings
 * references, duplicate names and type references. Errors are thrown as ParseError with the path
 * and the current line count. The steps after reading build on each other, so their order in run
 * matters.
 */
#include "contract_parser.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace contract {

namespace {

// Namespace given to arrays whose items are scalar codes.
constexpr const char* kArraysNamespace =
    "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

std::string trim(const std::string& s) {
    // Only spaces, tabs and carriage returns are stripped; an all-blank string becomes empty.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool startsWith(const std::string& s, const std::string& prefix) {
    // rfind starting at position 0 can only match at the very start, so this is a prefix test.
    return s.rfind(prefix, 0) == 0;
}

// Splits at `sep` outside brackets, angle brackets, braces and quotes.
std::vector<std::string> splitTopLevel(const std::string& s, char sep) {
    // Example: "a, [b, c], <d,e>" split at ',' gives "a", "[b, c]" and "<d,e>". Every bracket kind
    // feeds one shared depth counter. Quote characters stay in the parts.
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (const char c : s) {
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == '[' || c == '<' || c == '{' || c == '('))
            ++depth;
        if (!quoted && (c == ']' || c == '>' || c == '}' || c == ')'))
            --depth;
        if (c == sep && depth == 0 && !quoted) {
            parts.push_back(trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // A trailing empty part is dropped, but an empty part between two separators is kept as "".
    if (!trim(current).empty())
        parts.push_back(trim(current));
    return parts;
}

class Parser {
  public:
    explicit Parser(std::string path) : path_(std::move(path)) {}

    // run moves module_ out when it returns, so each Parser is used for one run.
    Module run() {
        std::ifstream in(path_);
        if (!in)
            throw ParseError(path_ + ": cannot be read");
        std::vector<std::string> lines;
        for (std::string raw; std::getline(in, raw);)
            lines.push_back(raw);
        // Field flags depend on whether a type is an enumeration, declared anywhere in the file.
        for (const std::string& raw : lines) {
            // Only lines with "enum " in the first column count. The name ends at the first space,
            // '=', '[' or ':'. This lets fieldFlags treat a type as an enumeration even when that
            // enum is declared later in the file.
            if (startsWith(raw, "enum ")) {
                const std::string rest = trim(raw.substr(5));
                enumNames_.insert(rest.substr(0, rest.find_first_of(" =[:")));
            }
        }
        for (const std::string& raw : lines) {
            // line_ is incremented before blank and '#' lines are skipped, so error positions are
            // 1-based physical line numbers.
            ++line_;
            if (trim(raw).empty() || trim(raw)[0] == '#')
                continue;
            // Any leading space or tab makes the line an interface setting. The test is on the raw
            // line, before trimming.
            const bool indented = raw[0] == ' ' || raw[0] == '\t';
            parseLine(trim(raw), indented);
        }
        // Errors from the steps below report the file's last line number, because line_ is no
        // longer advanced.
        if (module_.name.empty())
            fail("no module line");
        // Element classes must exist before addArrays, so generated array names avoid them. Arrays
        // must all exist before array uses are resolved. The settings and name checks run last, so
        // they cover the generated declarations too.
        resolveNamespacesOfUses();
        addElementClasses();
        addArrays();
        resolveArrayNames();
        checkSettings();
        checkNames();
        return std::move(module_);
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        // The position is line_ at the moment of failure.
        throw ParseError(path_ + ":" + std::to_string(line_) + ": " + what);
    }

    std::string unquote(const std::string& s) const {
        const std::string t = trim(s);
        // Text must start and end with a double quote. No escapes are handled; the inner text is
        // returned as it is.
        if (t.size() < 2 || t.front() != '"' || t.back() != '"')
            fail("expected quoted text: " + t);
        return t.substr(1, t.size() - 2);
    }

    // A namespace written as an alias of a `namespace` line or as a URI.
    std::string resolveNs(const std::string& token) const {
        const std::string t = trim(token);
        // Example: an alias tns defined by an earlier `namespace tns = "..."` line resolves to its
        // URI. Text containing "://" or starting "urn:" is taken literally. An alias must be
        // defined on an earlier line, because the map is filled as lines are read.
        if (!t.empty() && t.front() == '"')
            return unquote(t);
        if (t.find("://") != std::string::npos || startsWith(t, "urn:"))
            return t;
        const auto it = module_.namespaces.find(t);
        if (it == module_.namespaces.end())
            fail("unknown namespace alias " + t);
        return it->second;
    }

    void parseLine(const std::string& text, bool indented) {
        // Indented lines always attach to the most recent interface line, even if other
        // declarations came in between.
        if (indented)
            return parseInterfaceSetting(text);
        std::istringstream words(text);
        std::string keyword;
        words >> keyword;
        // text is already trimmed, so the keyword starts at position 0 and the remainder follows
        // it directly.
        std::string rest = trim(text.substr(keyword.size()));
        if (keyword == "module") {
            module_.name = rest;
        } else if (keyword == "element-classes") {
            // Only the exact word "all" turns this on; any other value turns it off, and a later
            // line overrides an earlier one.
            module_.elementClasses = rest == "all";
        } else if (keyword == "type-routines") {
            // std::stoi reads a leading integer. Text without one throws std::invalid_argument,
            // not ParseError.
            module_.typeRoutines = std::stoi(rest);
        } else if (keyword == "setting") {
            parseSetting(rest);
        } else if (keyword == "namespace") {
            const auto eq = rest.find('=');
            if (eq == std::string::npos)
                fail("namespace ALIAS = \"URI\" expected");
            // A repeated alias overwrites the earlier URI.
            module_.namespaces[trim(rest.substr(0, eq))] = unquote(rest.substr(eq + 1));
        } else if (keyword == "interface") {
            module_.interfaces.push_back({});
            module_.interfaces.back().name = rest;
        } else if (keyword == "operation") {
            if (module_.interfaces.empty())
                fail("operation outside an interface");
            // An operation line goes to whichever interface was declared last.
            module_.interfaces.back().operations.push_back(parseOperation(rest));
        } else if (keyword == "enum") {
            parseEnum(rest);
        } else if (keyword == "class") {
            parseClass(rest);
        } else if (keyword == "element") {
            parseElement(rest);
        } else if (keyword == "array") {
            parseArray(rest);
        } else if (keyword == "scalar") {
            parseScalar(rest);
        } else {
            fail("unknown declaration " + keyword);
        }
    }

    void parseInterfaceSetting(const std::string& text) {
        if (module_.interfaces.empty())
            fail("indented line outside an interface");
        InterfaceDecl& iface = module_.interfaces.back();
        std::istringstream words(text);
        std::string key;
        words >> key;
        const std::string rest = trim(text.substr(key.size()));
        if (key == "namespace") {
            iface.ns = resolveNs(rest);
        } else if (key == "soap-action") {
            iface.soapAction = unquote(rest);
        } else if (key == "style") {
            // Anything other than the two exact words fails, so the flag is never left ambiguous.
            if (rest != "document" && rest != "rpc")
                fail("style is document or rpc");
            iface.document = rest == "document";
        } else if (key == "encoding") {
            iface.encoding = unquote(rest);
        } else if (key == "binding") {
            if (rest != "soap" && rest != "http-get" && rest != "http-post") {
                fail("binding is soap, http-get or http-post");
            }
            iface.binding = rest;
        } else if (key == "guid") {
            // The guid text is stored without checks.
            iface.guid = rest;
        } else if (key == "method-info") {
            iface.methodInfo = true;
            std::string word;
            // The remaining words are read as key/value pairs, each split on whitespace. Each
            // value is interpreted according to its key.
            while (words >> word) {
                std::string value;
                words >> value;
                if (word == "return-namespace") {
                    iface.returnNs = resolveNs(value);
                } else if (word == "return-name") {
                    iface.returnName = unquote(value);
                } else if (word == "return-flags") {
                    // Flag values are decimal text parsed with std::stoul, so non-numeric text
                    // throws a standard exception.
                    iface.returnFlags = static_cast<std::uint32_t>(std::stoul(value));
                } else if (word == "param-flags") {
                    iface.paramFlags = static_cast<std::uint32_t>(std::stoul(value));
                } else {
                    fail("unknown method-info setting " + word);
                }
            }
        } else {
            fail("unknown interface setting " + key);
        }
    }

    // `setting NAME "default"`: environment variable NAME configures a text, ${NAME}.
    void parseSetting(const std::string& text) {
        // The name runs up to the first space and the default must be quoted. A repeated name
        // replaces the earlier default.
        const auto space = text.find(' ');
        if (space == std::string::npos)
            fail("setting NAME \"DEFAULT\" expected");
        module_.settings[text.substr(0, space)] = unquote(text.substr(space + 1));
    }

    TypeExpr parseType(const std::string& text) const {
        const std::string t = trim(text);
        if (t.empty())
            fail("missing type");
        // Example: "[i]" gives {isArray true, base "i"}, and "Person" gives {false, "Person"}. The
        // arrayName stays empty until resolveArrayNames.
        if (t.front() == '[') {
            if (t.back() != ']')
                fail("bad array type " + t);
            const std::string item = trim(t.substr(1, t.size() - 2));
            // An array of bytes is one base64 value on the wire, as a stream body is.
            if (item == "u")
                return {false, "bytes", {}};
            return {true, item, {}};
        }
        return {false, t, {}};
    }

    // `name: TYPE [NS; item "X"] {flags N}`, with an optional var/out in front.
    Param parseParam(const std::string& text) const {
        Param p;
        std::string t = trim(text);
        // The prefixes are tested in sequence, so the mode set last wins.
        if (startsWith(t, "var "))
            p.mode = Passing::Var, t = trim(t.substr(4));
        if (startsWith(t, "out "))
            p.mode = Passing::Out, t = trim(t.substr(4));
        const auto colon = t.find(':');
        if (colon == std::string::npos)
            fail("parameter without type: " + t);
        p.name = trim(t.substr(0, colon));
        std::string rest = trim(t.substr(colon + 1));
        // The mark follows a space; a namespace may hold ${NAME}.
        if (const auto brace = rest.find(" {"); brace != std::string::npos) {
            // Example: `out items: [s] [tns; item "v"] {flags 3}` yields mode Out and flags 3
            // here. Its namespace is tns's URI and its item name "v". Its type is {true, "s"}.
            const std::string inner =
                trim(rest.substr(brace + 2, rest.find('}', brace) - brace - 2));
            if (inner == "noinfo") {
                p.registered = false;
            } else if (startsWith(inner, "flags ")) {
                p.flags = static_cast<std::uint32_t>(std::stoul(inner.substr(6)));
            } else {
                fail("unknown parameter mark {" + inner + "}");
            }
            rest = trim(rest.substr(0, brace));
        }
        // An array type begins the type text with no space before it, so " [" finds only the
        // namespace bracket.
        const std::size_t nsAt = rest.find(" [");
        if (nsAt != std::string::npos) {
            const std::string bracket = trim(rest.substr(nsAt));
            // The outer brackets are dropped. The first ';'-separated part is the namespace and
            // the optional second part is `item "NAME"`.
            const auto parts = splitTopLevel(bracket.substr(1, bracket.size() - 2), ';');
            p.ns = resolveNs(parts.at(0));
            if (parts.size() > 1) {
                if (!startsWith(parts[1], "item "))
                    fail("expected item \"NAME\"");
                p.itemName = unquote(parts[1].substr(5));
            }
            rest = trim(rest.substr(0, nsAt));
        }
        p.type = parseType(rest);
        return p;
    }

    Operation parseOperation(const std::string& text) const {
        Operation op;
        // The parameter list runs from the first '(' to the last ')' before the last "->".
        // Parentheses inside the list stay inside, and a result text after the arrow is not
        // mistaken for part of the list.
        const auto open = text.find('(');
        const auto arrow = text.rfind("->");
        const auto close = text.rfind(')', arrow == std::string::npos ? std::string::npos : arrow);
        if (open == std::string::npos || close == std::string::npos)
            fail("operation NAME(...) expected");
        op.name = trim(text.substr(0, open));
        for (const std::string& p : splitTopLevel(text.substr(open + 1, close - open - 1), ',')) {
            op.params.push_back(parseParam(p));
        }
        if (arrow != std::string::npos && arrow > close) {
            // The result is written like a parameter named "result".
            const Param result = parseParam("result: " + text.substr(arrow + 2));
            op.result = result.type;
            op.resultNs = result.ns;
            op.resultItemName = result.itemName;
        }
        return op;
    }

    // `NAME [= "XML"] [NS] [extends BASE]` before the colon of a declaration.
    struct Head {
        std::string name, xmlName, ns, base;
    };
    // Example: `Person = "person" [tns] extends Base` gives base Base first, then the resolved tns
    // namespace, then xmlName "person" and name Person. Parts are stripped from the end in that
    // order. Without `= "..."` the XML name equals the name.
    Head parseHead(const std::string& text) const {
        Head h;
        std::string t = trim(text);
        if (const auto ext = t.find(" extends "); ext != std::string::npos) {
            h.base = trim(t.substr(ext + 9));
            t = trim(t.substr(0, ext));
        }
        if (const auto bracket = t.find('['); bracket != std::string::npos) {
            h.ns = resolveNs(t.substr(bracket + 1, t.rfind(']') - bracket - 1));
            t = trim(t.substr(0, bracket));
        }
        if (const auto eq = t.find('='); eq != std::string::npos) {
            h.xmlName = unquote(t.substr(eq + 1));
            t = trim(t.substr(0, eq));
        }
        h.name = t;
        if (h.xmlName.empty())
            h.xmlName = h.name;
        return h;
    }

    // Only square brackets and quotes are tracked, so the colons in a bracketed URI do not end the
    // head.
    std::pair<std::string, std::string> splitDeclaration(const std::string& text) const {
        // The colon that ends the head is the first one outside quotes and brackets.
        bool quoted = false;
        int depth = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"')
                quoted = !quoted;
            if (!quoted && c == '[')
                ++depth;
            if (!quoted && c == ']')
                --depth;
            if (c == ':' && !quoted && depth == 0)
                return {text.substr(0, i), text.substr(i + 1)};
        }
        // fail never returns, so no return statement is needed after the loop.
        fail("expected ':' after the declaration's name");
    }

    void parseEnum(const std::string& text) {
        const auto [head, body] = splitDeclaration(text);
        const Head h = parseHead(head);
        // The values come from the comma-split body. A body with no values is rejected below.
        EnumDecl e{h.name, h.xmlName, h.ns, splitTopLevel(body, ',')};
        if (e.values.empty())
            fail("enumeration without values");
        module_.enums.push_back(std::move(e));
    }

    Field parseField(const std::string& text) const {
        Field f;
        const auto colon = text.find(':');
        if (colon == std::string::npos)
            fail("field NAME:TYPE expected: " + text);
        f.name = trim(text.substr(0, colon));
        std::string rest = trim(text.substr(colon + 1));
        std::string explicitFlags;
        // The pieces are stripped from the end in a fixed order: the {...} flag words first, then
        // trailing ?, ! or ~ marks, then the <item> name. Example: `tags: [s]<tag>?` gives marks
        // "?", item name "tag" and type {true, "s"}.
        if (const auto brace = rest.find('{'); brace != std::string::npos) {
            explicitFlags = rest.substr(brace + 1, rest.find('}') - brace - 1);
            rest = trim(rest.substr(0, brace));
        }
        std::string marks;
        while (!rest.empty() && (rest.back() == '?' || rest.back() == '!' || rest.back() == '~')) {
            marks.insert(marks.begin(), rest.back());
            rest.pop_back();
        }
        if (const auto lt = rest.find('<'); lt != std::string::npos) {
            f.itemName = rest.substr(lt + 1, rest.find('>') - lt - 1);
            rest = trim(rest.substr(0, lt));
        }
        f.type = parseType(rest);
        f.flags = fieldFlags(f.type, marks, explicitFlags);
        return f;
    }

    std::uint32_t fieldFlags(const TypeExpr& type, const std::string& marks,
                             const std::string& explicitFlags) const {
        // Flag words replace the marks completely: opt is 1, unbounded 2, nillable 4, unqualified
        // 8 and ref 128. Empty braces `{}` give empty text, so the marks and defaults apply
        // instead.
        if (!explicitFlags.empty()) {
            std::uint32_t flags = 0;
            for (const std::string& word : splitTopLevel(explicitFlags, ',')) {
                if (word == "opt")
                    flags |= 1;
                else if (word == "unbounded")
                    flags |= 2;
                else if (word == "nillable")
                    flags |= 4;
                else if (word == "unqualified")
                    flags |= 8;
                else if (word == "ref")
                    flags |= 128;
                else
                    fail("unknown field flag " + word);
            }
            return flags;
        }
        // "?" is opt|nillable (5), "!" is nillable only (4), "!!" is neither (0), and "~" is opt
        // only (1).
        if (marks == "?")
            return 5;
        if (marks == "!")
            return 4;
        if (marks == "!!")
            return 0;
        if (marks == "~")
            return 1;
        if (!marks.empty())
            fail("unknown field mark " + marks);
        // Text, class and array fields are optional and nillable, other scalars and
        // enumerations optional only; an array of enumerations is still an array.
        if (type.isArray)
            return 5;
        // Examples: `name: s` and a field of a class type give 5; `count: i`, `when: t` and an
        // enum field give 1. A declared scalar name is not a scalar code, so it also gets 5.
        const bool referenceLike = type.base == "s" || !isScalarCode(type.base);
        return referenceLike && !isEnum(type.base) ? 5 : 1;
    }

    bool isEnum(const std::string& name) const { return enumNames_.contains(name); }

    void parseClass(const std::string& text) {
        const auto [head, body] = splitDeclaration(text);
        const Head h = parseHead(head);
        // Element classes are created only by addElementClasses, so isElement is false here. An
        // empty body gives a class with no fields.
        ClassDecl c{h.name, h.xmlName, h.ns, h.base, {}, false};
        for (const std::string& f : splitTopLevel(body, ','))
            c.fields.push_back(parseField(f));
        module_.classes.push_back(std::move(c));
    }

    // `element NAME : BASE` declares an element class of a complex type.
    void parseElement(const std::string& text) {
        const auto colon = text.find(':');
        if (colon == std::string::npos)
            fail("element NAME : BASE expected");
        // Elements are only stored here and built after all lines are read, so their base class
        // may be declared later.
        explicitElements_.emplace_back(trim(text.substr(0, colon)), trim(text.substr(colon + 1)));
    }

    // `array NAME [= "XML"] [NS] of TYPE [{type-info}]`
    void parseArray(const std::string& text) {
        const auto of = text.find(" of ");
        if (of == std::string::npos)
            fail("array NAME [NS] of TYPE expected");
        const Head h = parseHead(text.substr(0, of));
        std::string item = text.substr(of + 4);
        bool typeInfoOnly = false;
        if (const auto brace = item.find('{'); brace != std::string::npos) {
            // The only accepted mark is the exact text {type-info}. The item text before it is
            // trimmed by parseType.
            if (trim(item.substr(brace)) != "{type-info}")
                fail("unknown array mark " + item.substr(brace));
            typeInfoOnly = true;
            item = item.substr(0, brace);
        }
        module_.arrays.push_back({h.name, h.xmlName, h.ns, parseType(item), typeInfoOnly});
    }

    // `scalar NAME [NS] CODE`
    void parseScalar(const std::string& text) {
        const auto close = text.rfind(']');
        if (close == std::string::npos)
            fail("scalar NAME [NS] CODE expected");
        // The head runs up to and including the last ']', so a scalar needs a namespace bracket.
        // The code after it is stored without checking it against isScalarCode.
        const Head h = parseHead(text.substr(0, close + 1));
        module_.scalars.push_back({h.name, h.ns, trim(text.substr(close + 1))});
    }

    const ClassDecl* findClass(const std::string& name) const {
        // The search is linear and returns the first class with that name.
        for (const ClassDecl& c : module_.classes) {
            if (c.name == name)
                return &c;
        }
        return nullptr;
    }

    // Every name the module declares, in declaration order, duplicates kept. Interfaces count:
    // their clients are C++ classes in the same namespace as the contracts.
    std::vector<std::string> declaredNames() const {
        std::vector<std::string> names;
        for (const auto& c : module_.classes)
            names.push_back(c.name);
        for (const auto& e : module_.enums)
            names.push_back(e.name);
        for (const auto& a : module_.arrays)
            names.push_back(a.name);
        for (const auto& s : module_.scalars)
            names.push_back(s.name);
        for (const auto& i : module_.interfaces)
            names.push_back(i.name);
        return names;
    }

    std::set<std::string> usedNames() const {
        const std::vector<std::string> names = declaredNames();
        // Duplicates collapse in the set. Names given out later by freeName must be inserted into
        // the caller's copy of this set.
        return {names.begin(), names.end()};
    }

    static std::string freeName(const std::string& base, std::set<std::string>& used) {
        std::string name = base;
        // Example: if "Person" is already used, the candidates are "Person2", "Person3" and so on.
        // The chosen name is recorded so later calls avoid it.
        for (int n = 2; used.contains(name); ++n)
            name = base + std::to_string(n);
        used.insert(name);
        return name;
    }

    void resolveNamespacesOfUses() {
        for (ClassDecl& c : module_.classes) {
            // This runs before element classes are added, so it checks only the declared classes.
            // Element classes copy their base's namespace.
            if (c.ns.empty())
                fail("class " + c.name + " has no namespace");
        }
    }

    void addElementClasses() {
        std::set<std::string> used = usedNames();
        // New classes collect in a separate vector and are appended only at the end. Pushing into
        // module_.classes earlier could reallocate it and leave b and the sorted pointers
        // dangling.
        std::vector<ClassDecl> elements;
        for (const auto& [name, base] : explicitElements_) {
            const ClassDecl* b = findClass(base);
            if (b == nullptr)
                fail("element " + name + " of unknown class " + base);
            // An explicit element keeps its written name. A clash with a declared name is reported
            // later by checkNames.
            used.insert(name);
            elements.push_back({name, b->xmlName, b->ns, base, {}, true});
        }
        if (module_.elementClasses) {
            // Only the classes declared in the file get automatic elements. They are taken in name
            // order and named after each class's XML name.
            std::vector<const ClassDecl*> sorted;
            for (const ClassDecl& c : module_.classes)
                sorted.push_back(&c);
            std::sort(sorted.begin(), sorted.end(),
                      [](const ClassDecl* a, const ClassDecl* b) { return a->name < b->name; });
            for (const ClassDecl* c : sorted) {
                elements.push_back(
                    {freeName(c->xmlName, used), c->xmlName, c->ns, c->name, {}, true});
            }
        }
        for (ClassDecl& e : elements)
            module_.classes.push_back(std::move(e));
    }

    std::string itemXmlName(const TypeExpr& item) const {
        static const std::map<std::string, std::string> kScalarNames = {
            {"s", "string"},       {"i", "int"},      {"l", "long"},    {"h", "short"},
            {"u", "unsignedByte"}, {"b", "boolean"},  {"d", "decimal"}, {"t", "dateTime"},
            {"f", "double"},       {"any", "anyType"}};
        // Scalar codes map to their XML Schema type names. Other types take the XML name of the
        // class or enumeration.
        if (isScalarCode(item.base))
            return kScalarNames.at(item.base);
        return declaredItem(item).first;
    }

    std::string itemNamespace(const TypeExpr& item) const {
        if (isScalarCode(item.base))
            return kArraysNamespace;
        return declaredItem(item).second;
    }

    // The XML name and namespace of the class or enumeration an array's items are.
    std::pair<std::string, std::string> declaredItem(const TypeExpr& item) const {
        // Classes are searched before enumerations. A declared scalar is neither, so it fails
        // here.
        if (const ClassDecl* c = findClass(item.base))
            return {c->xmlName, c->ns};
        for (const EnumDecl& e : module_.enums) {
            if (e.name == item.base)
                return {e.xmlName, e.ns};
        }
        fail("unknown type " + item.base);
    }

    // One array type for every item type used in an array, unless declared explicitly.
    void addArrays() {
        // Item types that already have a declared array are skipped. The std::set orders the
        // generated arrays by item base name.
        std::set<std::string> declaredItems;
        for (const ArrayDecl& a : module_.arrays)
            declaredItems.insert(a.item.base);
        std::set<std::string> items;
        auto note = [&](const TypeExpr& t) {
            // Only types written [T] count. A type written as a declared array's name is not an
            // array yet at this point.
            if (t.isArray && !declaredItems.contains(t.base))
                items.insert(t.base);
        };
        for (const ClassDecl& c : module_.classes) {
            for (const Field& f : c.fields)
                note(f.type);
        }
        for (const InterfaceDecl& i : module_.interfaces) {
            for (const Operation& op : i.operations) {
                for (const Param& p : op.params)
                    note(p.type);
                if (op.result)
                    note(*op.result);
            }
        }
        std::set<std::string> used = usedNames();
        for (const std::string& item : items) {
            const TypeExpr type{false, item, {}};
            // Example: [i] gives the XML name "ArrayOfint" in the arrays namespace. [Person] with
            // XML name "person" gives "ArrayOfperson" in Person's namespace. The C++ name is made
            // unique by freeName.
            const std::string xmlName = "ArrayOf" + itemXmlName(type);
            module_.arrays.push_back(
                {freeName(xmlName, used), xmlName, itemNamespace(type), type, false});
        }
    }

    const ArrayDecl* findArray(const std::string& name) const {
        for (const ArrayDecl& a : module_.arrays) {
            if (a.name == name)
                return &a;
        }
        return nullptr;
    }

    // A type that names a declared array is that array; an array written [T] uses the first
    // array declared for T.
    void resolveArrayName(TypeExpr& t) const {
        if (!t.isArray) {
            // A plain name that matches an array declaration becomes that array, with the array's
            // item as its base.
            if (const ArrayDecl* a = findArray(t.base))
                t = {true, a->item.base, a->name};
            return;
        }
        // Declared arrays come before generated ones in the list, so a declared array for T takes
        // priority.
        for (const ArrayDecl& a : module_.arrays) {
            if (a.item.base == t.base) {
                t.arrayName = a.name;
                return;
            }
        }
        fail("no array type for [" + t.base + "]");
    }

    void resolveArrayNames() {
        for (ClassDecl& c : module_.classes) {
            for (Field& f : c.fields)
                resolveArrayName(f.type);
        }
        for (InterfaceDecl& i : module_.interfaces) {
            for (Operation& op : i.operations) {
                for (Param& p : op.params)
                    resolveArrayName(p.type);
                if (op.result)
                    resolveArrayName(*op.result);
            }
        }
    }

    // Every ${NAME} in a namespace or SOAP action names a declared setting.
    void checkSettingsIn(const std::string& text) const {
        for (auto at = text.find("${"); at != std::string::npos; at = text.find("${", at + 2)) {
            const auto close = text.find('}', at);
            if (close == std::string::npos)
                fail("unterminated ${ in " + text);
            if (!module_.settings.contains(text.substr(at + 2, close - at - 2)))
                fail("undeclared setting in " + text);
        }
    }

    void checkSettings() const {
        for (const auto& [alias, uri] : module_.namespaces)
            checkSettingsIn(uri);
        // This runs after generation, so it also covers element classes and generated arrays,
        // which copy their namespaces from classes and enumerations.
        for (const ClassDecl& c : module_.classes)
            checkSettingsIn(c.ns);
        for (const ArrayDecl& a : module_.arrays)
            checkSettingsIn(a.ns);
        for (const EnumDecl& e : module_.enums)
            checkSettingsIn(e.ns);
        for (const ScalarDecl& sc : module_.scalars)
            checkSettingsIn(sc.ns);
        for (const InterfaceDecl& i : module_.interfaces) {
            checkSettingsIn(i.ns);
            checkSettingsIn(i.soapAction);
            checkSettingsIn(i.returnNs);
            for (const Operation& op : i.operations) {
                checkSettingsIn(op.resultNs);
                for (const Param& p : op.params)
                    checkSettingsIn(p.ns);
            }
        }
    }

    void checkType(const TypeExpr& t, const std::string& where) const {
        // After resolution an array type's base is its item type, so the item type is what gets
        // checked. Declared scalars are also accepted.
        if (isScalarCode(t.base) || findClass(t.base) || isEnum(t.base))
            return;
        for (const ScalarDecl& s : module_.scalars) {
            if (s.name == t.base)
                return;
        }
        fail(where + ": unknown type " + t.base);
    }

    void checkNames() const {
        std::set<std::string> seen;
        // Classes, enumerations, arrays, scalars and interfaces share one name space, so a class
        // and an interface with the same name also fail.
        for (const std::string& name : declaredNames()) {
            if (!seen.insert(name).second)
                fail("name declared twice: " + name);
        }
        for (const ClassDecl& c : module_.classes) {
            // This also covers element classes, whose base was already found when they were
            // created.
            if (!c.base.empty() && !findClass(c.base))
                fail(c.name + ": unknown base " + c.base);
            for (const Field& f : c.fields)
                checkType(f.type, c.name + "." + f.name);
        }
        for (const InterfaceDecl& i : module_.interfaces) {
            for (const Operation& op : i.operations) {
                for (const Param& p : op.params)
                    checkType(p.type, op.name + "." + p.name);
                if (op.result)
                    checkType(*op.result, op.name);
            }
        }
    }

    std::string path_;
    // The count of lines read so far, used by fail to report the position.
    int line_ = 0;
    Module module_;
    // Pairs of element name and base class name, in file order, held until addElementClasses.
    std::vector<std::pair<std::string, std::string>> explicitElements_;
    // Filled by the first pass in run, before any declaration is parsed.
    std::set<std::string> enumNames_;
};

}  // namespace

bool isScalarCode(const std::string& code) {
    // The twelve scalar codes listed on TypeExpr. Anything else is a name to look up among the
    // declarations.
    static const std::set<std::string> kCodes = {"s", "i", "l", "h",   "u",   "b",
                                                 "d", "t", "f", "any", "xml", "bytes"};
    return kCodes.contains(code);
}

Module parseModule(const std::string& path) {
    // A fresh Parser per call, so no state carries over between files.
    return Parser(path).run();
}

}  // namespace contract

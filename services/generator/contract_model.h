#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The parsed form of one binding module's description file.
namespace contract {

// A type as written in a description: a scalar code (s, i, l, h, u, b, d, t, f, any, xml, bytes),
// the name of a class or enumeration, or an array of one of those. An array names the array
// declaration it uses once the description is read.
struct TypeExpr {
    bool isArray = false;
    std::string base;
    std::string arrayName;

    bool operator<(const TypeExpr& o) const {
        return std::tie(isArray, base) < std::tie(o.isArray, o.base);
    }
    bool operator==(const TypeExpr&) const = default;
};

struct Field {
    std::string name;
    TypeExpr type;
    std::string itemName;  // registered array item name; empty when none
    std::uint32_t flags = 0;
};

struct ClassDecl {
    std::string name;
    std::string xmlName;
    std::string ns;  // resolved URI
    std::string base;
    std::vector<Field> fields;
    bool isElement = false;  // derives from `base` without adding fields
};

struct EnumDecl {
    std::string name;
    std::string xmlName;
    std::string ns;
    std::vector<std::string> values;
};

struct ArrayDecl {
    std::string name;
    std::string xmlName;
    std::string ns;
    TypeExpr item;              // isArray is false
    bool typeInfoOnly = false;  // registered by its type information, not as an array type
};

struct ScalarDecl {
    std::string name;
    std::string ns;
    std::string code;
};

enum class Passing { In, Var, Out };

struct Param {
    std::string name;
    TypeExpr type;
    Passing mode = Passing::In;
    std::string ns;
    std::string itemName;
    std::optional<std::uint32_t> flags;  // overrides the interface's parameter flags
    bool registered = true;              // false: no parameter information at all
};

struct Operation {
    std::string name;
    std::vector<Param> params;
    std::optional<TypeExpr> result;
    std::string resultNs;        // overrides the interface's return namespace
    std::string resultItemName;  // item element name of an array result
};

struct InterfaceDecl {
    std::string name;
    std::string guid;
    std::string ns;
    std::string soapAction;
    bool document = false;
    std::string encoding;
    bool methodInfo = false;
    std::string binding = "soap";  // soap, http-get or http-post
    std::string returnName;        // the return element of every operation; empty: <op>Result
    std::string returnNs;
    std::uint32_t returnFlags = 0;
    std::uint32_t paramFlags = 0;
    std::vector<Operation> operations;
};

struct Module {
    std::string name;
    bool elementClasses = false;
    int typeRoutines = 1;
    std::map<std::string, std::string> namespaces;  // alias -> URI
    // Texts a deployment configures: environment variable -> default. A namespace or SOAP action
    // refers to one as ${NAME}.
    std::map<std::string, std::string> settings;
    std::vector<InterfaceDecl> interfaces;
    std::vector<EnumDecl> enums;
    std::vector<ClassDecl> classes;  // field classes first as declared, element classes after
    std::vector<ArrayDecl> arrays;
    std::vector<ScalarDecl> scalars;
};

bool isScalarCode(const std::string& code);

}  // namespace contract

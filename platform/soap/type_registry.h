#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/soap/type_info.h"

namespace soap {

// ArrayTypeInfo: an array registered by its type information alone, as a service whose
// response is a bare sequence of repeated items declares it; it counts with the enumerations and
// named scalar types, not with the arrays.
enum class TypeCategory { Class, Array, Enum, Scalar, ArrayTypeInfo };

// One registration of a remotable type. The XML name is the external name when one was given,
// otherwise the type's own name.
struct TypeEntry {
    TypeCategory category = TypeCategory::Class;
    TypeRef type;
    std::string module;
    std::string ns;
    std::string name;
    std::string externalName;

    const std::string& xmlName() const { return externalName.empty() ? name : externalName; }
};

struct PropertyNameEntry {
    const ClassInfo* owner = nullptr;
    std::string module;
    std::string property;
    std::string attributeText;
    std::string arrayItemName;
};

// A class's published properties in wire order (the base's first), with the class that
// declares each, and an index by name.
struct ClassLayout {
    struct Field {
        const FieldInfo* info;
        const ClassInfo* declaringClass;
        bool foundByName = false;  // what byName gives for its name (a base's field wins)
    };
    std::vector<Field> fields;
    std::unordered_map<std::string_view, std::size_t> byName;
};

// Where a property's elements go: the namespace of the class that declares it, and for arrays
// the item element's name (as registered for the property, else the item type's XML name) and
// namespace (the array type's).
struct MemberNames {
    std::string_view ns;
    std::string_view itemName;
    std::string_view itemNs;
};

struct TypeCounts {
    std::size_t classes = 0;
    std::size_t classesWithExternalName = 0;
    std::size_t arrays = 0;
    // Enumerations, named scalar types and arrays registered by their type information.
    std::size_t enumerationsAndOther = 0;
    std::size_t arrayItemNames = 0;
};

// The process-wide remotable-type registry. Registrations are kept in call order; the same XML
// name and namespace may be registered any number of times (each module declares its own
// copies), and lookups by type find the type's first registration.
class TypeRegistry {
  public:
    void registerClass(std::string_view module, const ClassInfo& info, std::string_view ns,
                       std::string_view name, std::string_view externalName = {});
    void registerArray(std::string_view module, const ArrayInfo& info, std::string_view ns,
                       std::string_view name, std::string_view externalName = {});
    void registerArrayTypeInfo(std::string_view module, const ArrayInfo& info, std::string_view ns,
                               std::string_view name);
    void registerEnum(std::string_view module, const EnumInfo& info, std::string_view ns,
                      std::string_view name, std::string_view externalName = {});
    void registerScalar(std::string_view module, Kind kind, std::string_view ns,
                        std::string_view name);
    // `attributeText` of the form [ArrayItemName="X"].
    void registerExternalPropName(std::string_view module, const ClassInfo& owner,
                                  std::string_view property, std::string_view attributeText);

    const std::vector<TypeEntry>& entries() const { return entries_; }
    TypeCounts countsFor(std::string_view module) const;
    std::vector<std::string> modules() const;  // in order of first registration

    // Lookups raise core::Error when the type was never registered.
    const TypeEntry& classEntry(const ClassInfo& info) const;
    const TypeEntry& arrayEntry(const ArrayInfo& info) const;
    const TypeEntry& enumEntry(const EnumInfo& info) const;
    const ClassLayout& layout(const ClassInfo& info) const;
    // The item element name registered for an array property of `owner`; empty when none.
    std::string_view arrayItemName(const ClassInfo& owner, std::string_view property) const;
    // The names of each property of `info`, in layout order. Worked out once after the last
    // registration; the views stay valid until the next registration.
    const std::vector<MemberNames>& memberNames(const ClassInfo& info) const;
    // The XML name of an array's item type (a class's or enumeration's XML name, a scalar's
    // schema type name).
    std::string_view itemXmlName(const TypeRef& item) const;

  private:
    void add(TypeEntry entry);
    std::vector<MemberNames> resolveMemberNames(const ClassInfo& info) const;
    void clearMemberNames();

    std::vector<TypeEntry> entries_;
    std::vector<PropertyNameEntry> propertyNames_;
    std::unordered_map<const void*, std::size_t> firstByType_;
    std::unordered_map<const ClassInfo*, ClassLayout> layouts_;
    std::unordered_map<const ClassInfo*, std::unordered_map<std::string, std::string>> itemNames_;
    mutable std::mutex memberNamesMutex_;
    mutable std::unordered_map<const ClassInfo*, std::vector<MemberNames>> memberNames_;
};

TypeRegistry& typeRegistry();

}  // namespace soap

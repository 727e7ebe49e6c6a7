#include "platform/soap/type_registry.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/soap/attribute_text.h"

namespace soap {

namespace {

ClassLayout buildLayout(const ClassInfo& info) {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = &info; c != nullptr; c = c->base)
        chain.push_back(c);
    ClassLayout layout;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& field : (*it)->fields) {
            const bool first = layout.byName.emplace(field.name, layout.fields.size()).second;
            layout.fields.push_back({&field, *it, first});
        }
    }
    return layout;
}

}  // namespace

void TypeRegistry::add(TypeEntry entry) {
    clearMemberNames();
    firstByType_.emplace(entry.type.info, entries_.size());
    entries_.push_back(std::move(entry));
}

void TypeRegistry::registerClass(std::string_view module, const ClassInfo& info,
                                 std::string_view ns, std::string_view name,
                                 std::string_view externalName) {
    add({TypeCategory::Class,
         {Kind::Object, &info},
         std::string(module),
         std::string(ns),
         std::string(name),
         std::string(externalName)});
    if (!layouts_.contains(&info))
        layouts_.emplace(&info, buildLayout(info));
}

void TypeRegistry::registerArray(std::string_view module, const ArrayInfo& info,
                                 std::string_view ns, std::string_view name,
                                 std::string_view externalName) {
    add({TypeCategory::Array,
         {Kind::Array, &info},
         std::string(module),
         std::string(ns),
         std::string(name),
         std::string(externalName)});
}

void TypeRegistry::registerArrayTypeInfo(std::string_view module, const ArrayInfo& info,
                                         std::string_view ns, std::string_view name) {
    add({TypeCategory::ArrayTypeInfo,
         {Kind::Array, &info},
         std::string(module),
         std::string(ns),
         std::string(name),
         {}});
}

void TypeRegistry::registerEnum(std::string_view module, const EnumInfo& info, std::string_view ns,
                                std::string_view name, std::string_view externalName) {
    add({TypeCategory::Enum,
         {Kind::Enum, &info},
         std::string(module),
         std::string(ns),
         std::string(name),
         std::string(externalName)});
}

void TypeRegistry::registerScalar(std::string_view module, Kind kind, std::string_view ns,
                                  std::string_view name) {
    clearMemberNames();
    entries_.push_back({TypeCategory::Scalar,
                        {kind, nullptr},
                        std::string(module),
                        std::string(ns),
                        std::string(name),
                        {}});
}

void TypeRegistry::registerExternalPropName(std::string_view module, const ClassInfo& owner,
                                            std::string_view property,
                                            std::string_view attributeText) {
    const std::string itemName = attributeValue(parseAttributeText(attributeText), "ArrayItemName");
    propertyNames_.push_back(
        {&owner, std::string(module), std::string(property), std::string(attributeText), itemName});
    itemNames_[&owner].emplace(std::string(property), itemName);
}

TypeCounts TypeRegistry::countsFor(std::string_view module) const {
    TypeCounts counts;
    for (const TypeEntry& e : entries_) {
        if (e.module != module)
            continue;
        switch (e.category) {
            case TypeCategory::Class:
                ++counts.classes;
                if (!e.externalName.empty())
                    ++counts.classesWithExternalName;
                break;
            case TypeCategory::Array:
                ++counts.arrays;
                break;
            case TypeCategory::Enum:
            case TypeCategory::Scalar:
            case TypeCategory::ArrayTypeInfo:
                ++counts.enumerationsAndOther;
                break;
        }
    }
    counts.arrayItemNames = static_cast<std::size_t>(
        std::count_if(propertyNames_.begin(), propertyNames_.end(),
                      [&](const PropertyNameEntry& p) { return p.module == module; }));
    return counts;
}

std::vector<std::string> TypeRegistry::modules() const {
    std::vector<std::string> result;
    for (const TypeEntry& e : entries_) {
        if (std::find(result.begin(), result.end(), e.module) == result.end()) {
            result.push_back(e.module);
        }
    }
    return result;
}

const TypeEntry& TypeRegistry::classEntry(const ClassInfo& info) const {
    const auto it = firstByType_.find(&info);
    if (it == firstByType_.end()) {
        throw core::Error("Class " + std::string(info.name) + " is not registered");
    }
    return entries_[it->second];
}

const TypeEntry& TypeRegistry::arrayEntry(const ArrayInfo& info) const {
    const auto it = firstByType_.find(&info);
    if (it == firstByType_.end()) {
        throw core::Error("Array " + std::string(info.name) + " is not registered");
    }
    return entries_[it->second];
}

const TypeEntry& TypeRegistry::enumEntry(const EnumInfo& info) const {
    const auto it = firstByType_.find(&info);
    if (it == firstByType_.end()) {
        throw core::Error("Enumeration " + std::string(info.name) + " is not registered");
    }
    return entries_[it->second];
}

const ClassLayout& TypeRegistry::layout(const ClassInfo& info) const {
    const auto it = layouts_.find(&info);
    if (it == layouts_.end()) {
        throw core::Error("Class " + std::string(info.name) + " is not registered");
    }
    return it->second;
}

std::string_view TypeRegistry::arrayItemName(const ClassInfo& owner,
                                             std::string_view property) const {
    const auto owned = itemNames_.find(&owner);
    if (owned == itemNames_.end())
        return {};
    const auto it = owned->second.find(std::string(property));
    return it == owned->second.end() ? std::string_view() : std::string_view(it->second);
}

std::string_view TypeRegistry::itemXmlName(const TypeRef& item) const {
    switch (item.kind) {
        case Kind::Object:
            return classEntry(item.classInfo()).xmlName();
        case Kind::Enum:
            return item.enumInfo().name;
        case Kind::Array:
            return item.arrayInfo().name;
        default:
            return schemaTypeName(item.kind);
    }
}

std::vector<MemberNames> TypeRegistry::resolveMemberNames(const ClassInfo& info) const {
    std::vector<MemberNames> names;
    for (const ClassLayout::Field& field : layout(info).fields) {
        MemberNames n{classEntry(*field.declaringClass).ns, {}, {}};
        if (field.info->type.kind == Kind::Array) {
            const ArrayInfo& array = field.info->type.arrayInfo();
            n.itemName = arrayItemName(*field.declaringClass, field.info->name);
            if (n.itemName.empty())
                n.itemName = itemXmlName(array.item);
            n.itemNs = arrayEntry(array).ns;
        }
        names.push_back(n);
    }
    return names;
}

const std::vector<MemberNames>& TypeRegistry::memberNames(const ClassInfo& info) const {
    const std::lock_guard lock(memberNamesMutex_);
    const auto found = memberNames_.find(&info);
    if (found != memberNames_.end())
        return found->second;
    return memberNames_.emplace(&info, resolveMemberNames(info)).first->second;
}

void TypeRegistry::clearMemberNames() {
    const std::lock_guard lock(memberNamesMutex_);
    memberNames_.clear();
}

TypeRegistry& typeRegistry() {
    static TypeRegistry registry;
    return registry;
}

}  // namespace soap

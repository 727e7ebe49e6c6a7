/*
 * Turns registered contract values into XML elements through an XmlWriter. writeElement uses an
 * ElementSpec's flags to decide whether an element is left out, written as xsi:nil or written with
 * content. writeContent then chooses by kind between an object's members, array items, a raw
 * fragment, a variant and a scalar. writeMembers walks the class layout and calls writeElement
 * again for each property, so nested objects recurse. Under Encoding::Soap, writeTypeAttributes
 * adds xsi:type, plus SOAP-ENC:arrayType for arrays, to each present value. A ValueRef carries
 * each value as an untyped pointer whose C++ type follows from the TypeRef's kind, and
 * visitScalarKind turns a scalar kind back into that type.
 */
#include "platform/soap/serializer.h"

#include <charconv>

#include "platform/soap/scalar_kinds.h"

namespace soap {

namespace {

// Null gives an empty string. A date-time goes through XsDateTime with no offset and no finer
// digits, so its text carries no zone.
std::string variantText(const core::Variant& value) {
    switch (value.type()) {
        case core::Variant::Type::Integer:
            return std::to_string(*value.asInteger());
        case core::Variant::Type::Float:
            return formatDouble(*value.asFloat());
        case core::Variant::Type::String:
            return *value.asText();
        case core::Variant::Type::DateTime:
            return XsDateTime{*value.asDateTime(), {}, {}}.text();
        case core::Variant::Type::Null:
            break;
    }
    return {};
}

// The xsd type that matches variantText's form. Integers are long and floats are double; strings
// and null fall through to string.
std::string_view variantSchemaType(const core::Variant& value) {
    switch (value.type()) {
        case core::Variant::Type::Integer:
            return "long";
        case core::Variant::Type::Float:
            return "double";
        case core::Variant::Type::DateTime:
            return "dateTime";
        case core::Variant::Type::String:
        case core::Variant::Type::Null:
            break;
    }
    return "string";
}

// Returns wire text by C++ type. bool is tested before the integral case because bool is itself
// integral and would otherwise come out as 1 or 0. The last branch takes any type with a text()
// member, such as Decimal, XsDateTime or Bytes.
template <class T>
std::string textOf(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return formatBoolean(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return formatDouble(value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_same_v<T, core::Variant>) {
        return variantText(value);
    } else if constexpr (std::is_same_v<T, XmlFragment>) {
        return value.xml;
    } else {
        return value.text();
    }
}

// Writes the wire text of a value straight into the writer: most values are written without a
// text of their own.
template <class T>
void writeText(XmlWriter& writer, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        writer.text(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.text(value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
        // 24 chars hold every 64-bit integer: the longest, -9223372036854775808, is 20 characters.
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        writer.text({digits, written.ptr});
    } else if constexpr (std::is_same_v<T, Decimal>) {
        writer.text(value.text());
    } else {
        writer.text(textOf(value));
    }
}

// Maps an enumeration index to its registered name. An index outside 0 to count-1, such as 3 in a
// three-value enumeration, raises core::Error naming both the index and the enumeration.
std::string_view enumText(const TypeRef& type, int index) {
    const auto& values = type.enumInfo().values;
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
        throw core::Error("Value " + std::to_string(index) + " is outside enumeration " +
                          std::string(type.enumInfo().name));
    }
    return values[static_cast<std::size_t>(index)];
}

// An enumeration is stored as an int index and written as its name. Every other scalar kind is
// cast back to its C++ type by visitScalarKind.
void writeScalar(XmlWriter& writer, const TypeRef& type, const void* data) {
    if (type.kind == Kind::Enum)
        return writer.text(enumText(type, *static_cast<const int*>(data)));
    visitScalarKind(type.kind, [&]<class T>(std::type_identity<T>) {
        writeText(writer, *static_cast<const T*>(data));
    });
}

}  // namespace

// The xsd name of a scalar kind, used for xsi:type and inside arrayType. Xml, Enum, Object and
// Array have no built-in schema type and give an empty view.
std::string_view schemaTypeName(Kind kind) {
    switch (kind) {
        case Kind::String:
            return "string";
        case Kind::Int:
            return "int";
        case Kind::Long:
            return "long";
        case Kind::Short:
            return "short";
        case Kind::UByte:
            return "unsignedByte";
        case Kind::Boolean:
            return "boolean";
        case Kind::Double:
            return "double";
        case Kind::Decimal:
            return "decimal";
        case Kind::DateTime:
            return "dateTime";
        case Kind::AnyType:
            return "anyType";
        case Kind::Bytes:
            return "base64Binary";
        case Kind::Xml:
        case Kind::Enum:
        case Kind::Object:
        case Kind::Array:
            break;
    }
    return {};
}

// Xml and AnyType count as scalar here; only enumerations, objects and arrays do not.
bool isScalar(Kind kind) {
    return kind != Kind::Enum && kind != Kind::Object && kind != Kind::Array;
}

// Downcasts the field according to the kind its FieldInfo registers, so the field must be of the
// matching class. data then points to what ValueRef documents for that kind, and present is the
// field's assigned flag.
ValueRef refOf(const FieldInfo& info, const FieldBase& field) {
    switch (info.type.kind) {
        case Kind::Enum: {
            const auto& e = static_cast<const EnumField&>(field);
            return {&e.index(), e.assigned()};
        }
        case Kind::Object: {
            const auto& o = static_cast<const ObjectField&>(field);
            return {o.object(), o.assigned()};
        }
        case Kind::Array: {
            const auto& a = static_cast<const ArrayField&>(field);
            return {&a, a.assigned()};
        }
        default:
            return visitScalarKind(info.type.kind, [&]<class T>(std::type_identity<T>) {
                const auto& v = static_cast<const Value<T>&>(field);
                return ValueRef{&v.value(), v.assigned()};
            });
    }
}

// Uses the same dispatch as writeScalar but returns the text instead of writing it.
std::string scalarText(const TypeRef& type, const void* data) {
    if (type.kind == Kind::Enum)
        return std::string(enumText(type, *static_cast<const int*>(data)));
    return visitScalarKind(type.kind, [&]<class T>(std::type_identity<T>) {
        return textOf(*static_cast<const T*>(data));
    });
}

// Under Soap encoding, members stay unqualified and array items are the unqualified element item,
// whatever the registration says. Under Literal, a member takes the registered namespace unless it
// is flagged kUnqualified, and items take the registered name and namespace.
ElementSpec memberSpec(const FieldInfo& field, const MemberNames& names, Encoding encoding) {
    ElementSpec spec{field.name, {}, field.flags, field.type, {}, {}};
    if (encoding == Encoding::Soap) {
        if (field.type.kind == Kind::Array)
            spec.itemName = "item";
        return spec;
    }
    if (!hasFlag(field.flags, kUnqualified))
        spec.ns = names.ns;
    spec.itemName = names.itemName;
    spec.itemNs = names.itemNs;
    return spec;
}

void Serializer::writeNil(std::string_view name, std::string_view ns) {
    writer_.startElement(ns, name);
    writer_.attribute(kXsiNamespace, "nil", "true");
    writer_.endElement();
}

void Serializer::writeElement(const ElementSpec& spec, ValueRef value) {
    // Only an array can be unbounded; on any other kind the flag has no effect here.
    const bool unbounded = hasFlag(spec.flags, kUnbounded) && spec.type.kind == Kind::Array;
    // An absent value that is neither optional, unbounded nor nillable falls through and gets
    // default content from writeContent.
    if (!value.present) {
        if (hasFlag(spec.flags, kOptional) || unbounded)
            return;
        if (hasFlag(spec.flags, kNillable))
            return writeNil(spec.name, spec.ns);
    }
    // An unbounded array has no wrapper element. Its items are written in its place, each under
    // the array's own name and namespace.
    if (unbounded) {
        writeArrayItems(spec, *static_cast<const ArrayField*>(value.data));
        return;
    }
    // A variant without a value has nothing to write but the nil marker.
    if (spec.type.kind == Kind::AnyType &&
        (!value.present || static_cast<const core::Variant*>(value.data)->isNull())) {
        // Because of this return, writeContent can dereference a variant's data without checking
        // present.
        return writeNil(spec.name, spec.ns);
    }
    writer_.startElement(spec.ns, spec.name);
    // Absent values written with default content get no xsi:type.
    if (encoding_ == Encoding::Soap && value.present)
        writeTypeAttributes(spec, value);
    writeContent(spec, value);
    writer_.endElement();
}

// An object's type comes from the object itself (its classInfo), not from spec.type.
void Serializer::writeTypeAttributes(const ElementSpec& spec, ValueRef value) {
    std::string type;
    switch (spec.type.kind) {
        case Kind::Object: {
            const auto& object = *static_cast<const Remotable*>(value.data);
            const TypeEntry& entry = types_.classEntry(object.classInfo());
            type = writer_.qualifiedValue(entry.ns, entry.xmlName());
            break;
        }
        case Kind::Enum: {
            const TypeEntry& entry = types_.enumEntry(spec.type.enumInfo());
            type = writer_.qualifiedValue(entry.ns, entry.xmlName());
            break;
        }
        case Kind::Array: {
            const TypeRef& item = spec.type.arrayInfo().item;
            std::string itemType;
            if (item.kind == Kind::Object || item.kind == Kind::Enum) {
                const TypeEntry& entry = item.kind == Kind::Object
                                             ? types_.classEntry(item.classInfo())
                                             : types_.enumEntry(item.enumInfo());
                itemType = writer_.qualifiedValue(entry.ns, entry.xmlName());
            } else {
                itemType = writer_.qualifiedValue(kXsdNamespace, schemaTypeName(item.kind));
            }
            const auto& array = *static_cast<const ArrayField*>(value.data);
            // The count needs the concrete array class, which is chosen by item kind.
            std::size_t count = 0;
            if (item.kind == Kind::Object) {
                count = static_cast<const ObjectArrayField&>(array).size();
            } else if (item.kind == Kind::Enum) {
                count = static_cast<const EnumArrayField&>(array).size();
            } else {
                visitScalarKind(item.kind, [&]<class T>(std::type_identity<T>) {
                    count = static_cast<const ScalarArray<T>&>(array).size();
                });
            }
            // For example, three ints give an arrayType of the xsd int name followed by [3], next
            // to xsi:type SOAP-ENC:Array.
            writer_.attribute(kSoapEncodingNamespace, "arrayType",
                              itemType + "[" + std::to_string(count) + "]");
            type = writer_.qualifiedValue(kSoapEncodingNamespace, "Array");
            break;
        }
        case Kind::AnyType:
        case Kind::Xml:
            return;  // the variant writes its own type; a fragment has none
        default:
            type = writer_.qualifiedValue(kXsdNamespace, schemaTypeName(spec.type.kind));
    }
    writer_.attribute(kXsiNamespace, "type", type);
}

void Serializer::writeContent(const ElementSpec& spec, ValueRef value) {
    switch (spec.type.kind) {
        case Kind::Object:
            // Absent and not nillable: an empty element.
            if (value.present)
                writeMembers(*static_cast<const Remotable*>(value.data));
            return;
        case Kind::Array:
            // An absent array that reaches here is written as an empty element.
            if (!value.present)
                return;
            if (encoding_ == Encoding::Literal)
                writer_.declareNamespace(spec.itemNs);  // once for all items
            writeArrayItems(spec, *static_cast<const ArrayField*>(value.data));
            return;
        case Kind::Xml:
            if (value.present)
                writer_.raw(static_cast<const XmlFragment*>(value.data)->xml);
            return;
        // Reached only with a present, non-null variant. The xsi:type is written here under both
        // encodings, because writeTypeAttributes leaves variants alone.
        case Kind::AnyType: {
            const auto& variant = *static_cast<const core::Variant*>(value.data);
            writer_.attribute(kXsiNamespace, "type",
                              writer_.qualifiedValue(kXsdNamespace, variantSchemaType(variant)));
            writer_.text(variantText(variant));
            return;
        }
        default:
            break;
    }
    if (value.present) {
        writeScalar(writer_, spec.type, value.data);
    } else if (spec.type.kind == Kind::Enum) {
        // An absent enumeration is written as its first value, index 0. An enumeration with no
        // values raises core::Error in enumText.
        const int first = 0;
        writeScalar(writer_, spec.type, &first);
    } else {
        // Absent and always written: the type's default value.
        visitScalarKind(spec.type.kind, [&]<class T>(std::type_identity<T>) {
            // Value-initialised: for example 0, false, an empty string, Decimal's "0" or empty
            // bytes.
            const T defaultValue{};
            writeText(writer_, defaultValue);
        });
    }
}

// Item elements are always nillable, so a null object or a nil scalar becomes xsi:nil and every
// position keeps its place.
void Serializer::writeArrayItems(const ElementSpec& spec, const ArrayField& array) {
    const bool unbounded = hasFlag(spec.flags, kUnbounded);
    const std::string_view itemName = unbounded ? spec.name : spec.itemName;
    const std::string_view itemNs = unbounded ? spec.ns : spec.itemNs;
    const TypeRef& item = spec.type.arrayInfo().item;
    const ElementSpec itemSpec{itemName, itemNs, kNillable, item, {}, {}};
    switch (item.kind) {
        case Kind::Object:
            for (const auto& object : static_cast<const ObjectArrayField&>(array).objects()) {
                writeElement(itemSpec, {object.get(), object != nullptr});
            }
            return;
        case Kind::Enum:
            for (const int& index : static_cast<const EnumArrayField&>(array).indexes()) {
                // Enumeration items are always present.
                writeElement(itemSpec, {&index, true});
            }
            return;
        case Kind::Array:
            throw core::Error("Arrays of arrays are not supported");
        default:
            visitScalarKind(item.kind, [&]<class T>(std::type_identity<T>) {
                const auto& scalars = static_cast<const ScalarArray<T>&>(array);
                std::size_t i = 0;
                // i advances in step with the iteration, so isNil asks about the same position as
                // value.
                for (const T& value : scalars.items())
                    writeElement(itemSpec, {&value, !scalars.isNil(i++)});
            });
    }
}

// layout.fields[i], names[i] and fields[i] must describe the same property, so the three lists
// share one order. The Level keeps the object's field list pushed on this thread's stack until the
// loop ends.
void Serializer::writeMembers(const Remotable& object) {
    const ClassLayout& layout = types_.layout(object.classInfo());
    const std::vector<MemberNames>& names = types_.memberNames(object.classInfo());
    // Reading the properties does not change the object; the list serves the reader too.
    const FieldListStack::Level level(fieldLists_, const_cast<Remotable&>(object));
    const FieldList& fields = level.fields();
    const ClassInfo* lastDeclaring = nullptr;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const ClassLayout::Field& field = layout.fields[i];
        // Under Literal, a namespace is declared whenever the declaring class changes: once per
        // run of members from one class, not once per member. For example, base-class members
        // followed by derived ones give two declarations.
        if (field.declaringClass != lastDeclaring && encoding_ == Encoding::Literal) {
            lastDeclaring = field.declaringClass;
            writer_.declareNamespace(names[i].ns);
        }
        writeElement(memberSpec(*field.info, names[i], encoding_), refOf(*field.info, *fields[i]));
    }
}

}  // namespace soap

#pragma once

#include <string>

#include "platform/soap/remotable.h"
#include "platform/soap/type_registry.h"

// A small hand-written contract set covering every kind of property and flag.
namespace soap_test {

inline constexpr const char* kPartsNs = "urn:parts";
inline constexpr const char* kBoxesNs = "urn:boxes";
inline constexpr const char* kLabelledNs = "urn:labelled";
inline constexpr const char* kArraysNs =
    "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

enum class Color { Red, Green, Blue };

class Part : public soap::Remotable {
  public:
    static const soap::ClassInfo kClassInfo;
    static inline int destroyed = 0;
    ~Part() override { ++destroyed; }
    const soap::ClassInfo& classInfo() const override { return kClassInfo; }

    soap::Value<std::string> Name;        // optional, nillable
    soap::Value<std::int32_t> Count;      // optional
    soap::Value<soap::Decimal> Weight;    // optional, nillable
    soap::Value<std::string> Note;        // nillable, always written
    soap::Value<std::int32_t> Size;       // always written, not nillable
    soap::Enum<Color> Shade;              // optional
    soap::Value<soap::XsDateTime> When;   // optional
    soap::Value<core::Variant> Anything;  // optional, nillable
    soap::ScalarArray<std::string> Tags;  // optional, nillable, items "tag"

  protected:
    void collectFields(soap::FieldList& out) override;
};

class Box : public soap::Remotable {
  public:
    static const soap::ClassInfo kClassInfo;
    const soap::ClassInfo& classInfo() const override { return kClassInfo; }

    soap::Value<std::string> Label;  // optional, unqualified
    soap::Object<Part> Main;         // optional, nillable
    soap::ObjectArray<Part> Parts;   // optional, nillable, items "Item"
    soap::ObjectArray<Part> Extra;   // optional, unbounded, nillable: repeated inline

  protected:
    void collectFields(soap::FieldList& out) override;
};

// Extends Box from another namespace: Box's fields come first, in Box's namespace.
class LabelledBox : public Box {
  public:
    static const soap::ClassInfo kClassInfo;
    const soap::ClassInfo& classInfo() const override { return kClassInfo; }

    soap::Value<std::int32_t> Code;

  protected:
    void collectFields(soap::FieldList& out) override;
};

extern const soap::EnumInfo kColorInfo;
extern const soap::ArrayInfo kArrayOfPart;
extern const soap::ArrayInfo kArrayOfString;

// Registers the set in `registry` the way a binding module does.
void registerTestContracts(soap::TypeRegistry& registry);

}  // namespace soap_test

/*
 * Describes the test contracts to the soap library: Color's value names, one field table per
 * class, the two array types, and class infos that link LabelledBox to Box and hold a factory for
 * each class. collectFields hands out member addresses in the same order as the field tables list
 * them. registerTestContracts places each type in its namespace and names the items of Tags and
 * Parts. The tables are constinit, so they are ready before any test runs.
 */
#include "test_contracts.h"

namespace soap_test {

namespace {

using soap::Kind;

// Names follow Color's declaration order: Red, Green, Blue.
constexpr std::string_view kColorValues[] = {"Red", "Green", "Blue"};

// Each entry gives a wire name, flags and a value kind, in the order Part::collectFields lists the
// members.
constexpr soap::FieldInfo kPartFields[] = {
    {"Name", 5, {Kind::String, nullptr}},        {"Count", 1, {Kind::Int, nullptr}},
    {"Weight", 5, {Kind::Decimal, nullptr}},     {"Note", 4, {Kind::String, nullptr}},
    {"Size", 0, {Kind::Int, nullptr}},           {"Shade", 1, {Kind::Enum, &kColorInfo}},
    {"When", 1, {Kind::DateTime, nullptr}},      {"Anything", 5, {Kind::AnyType, nullptr}},
    {"Tags", 5, {Kind::Array, &kArrayOfString}},
};

constexpr soap::FieldInfo kBoxFields[] = {
    {"Label", 9, {Kind::String, nullptr}},
    {"Main", 5, {Kind::Object, &Part::kClassInfo}},
    {"Parts", 5, {Kind::Array, &kArrayOfPart}},
    {"Extra", 7, {Kind::Array, &kArrayOfPart}},
};

constexpr soap::FieldInfo kLabelledBoxFields[] = {
    {"Code", 1, {Kind::Int, nullptr}},
};

}  // namespace

constinit const soap::EnumInfo kColorInfo{"Color", kColorValues};
constinit const soap::ArrayInfo kArrayOfPart{"ArrayOfPart", {Kind::Object, &Part::kClassInfo}};
constinit const soap::ArrayInfo kArrayOfString{"ArrayOfstring", {Kind::String, nullptr}};

// The lambda builds a default-constructed Part and returns it as a Remotable, so an object can be
// made from its class info alone.
constinit const soap::ClassInfo Part::kClassInfo{
    "Part", nullptr, kPartFields,
    [] { return std::unique_ptr<soap::Remotable>(std::make_unique<Part>()); }};
constinit const soap::ClassInfo Box::kClassInfo{
    "Box", nullptr, kBoxFields,
    [] { return std::unique_ptr<soap::Remotable>(std::make_unique<Box>()); }};
// The base pointer chains LabelledBox to Box, so Box's fields come before LabelledBox's own.
constinit const soap::ClassInfo LabelledBox::kClassInfo{
    "LabelledBox", &Box::kClassInfo, kLabelledBoxFields,
    [] { return std::unique_ptr<soap::Remotable>(std::make_unique<LabelledBox>()); }};

void Part::collectFields(soap::FieldList& out) {
    out.insert(out.end(), {&Name, &Count, &Weight, &Note, &Size, &Shade, &When, &Anything, &Tags});
}

void Box::collectFields(soap::FieldList& out) {
    out.insert(out.end(), {&Label, &Main, &Parts, &Extra});
}

// Box's members are collected first, which puts Code last, after the base fields, as on the wire.
void LabelledBox::collectFields(soap::FieldList& out) {
    Box::collectFields(out);
    out.push_back(&Code);
}

void registerTestContracts(soap::TypeRegistry& registry) {
    registry.registerArray("Test", kArrayOfPart, kPartsNs, "ArrayOfPart");
    // ArrayOfstring is registered in the Arrays namespace, which is why Tags items are written in
    // that namespace.
    registry.registerArray("Test", kArrayOfString, kArraysNs, "ArrayOfstring");
    registry.registerEnum("Test", kColorInfo, kPartsNs, "Color");
    registry.registerClass("Test", Part::kClassInfo, kPartsNs, "Part");
    registry.registerExternalPropName("Test", Part::kClassInfo, "Tags", "[ArrayItemName=\"tag\"]");
    registry.registerClass("Test", Box::kClassInfo, kBoxesNs, "Box");
    registry.registerExternalPropName("Test", Box::kClassInfo, "Parts", "[ArrayItemName=\"Item\"]");
    registry.registerClass("Test", LabelledBox::kClassInfo, kLabelledNs, "LabelledBox");
}

}  // namespace soap_test

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/soap/invocation_registry.h"
#include "platform/soap/registration_tables.h"
#include "test_contracts.h"

namespace {

// One operation, Find, which takes an In int parameter named id and returns a string.
constexpr soap::ParamInfo kParams[] = {{"id", {soap::Kind::Int, nullptr}, soap::PassingMode::In}};
constexpr soap::OperationInfo kOperations[] = {
    {"Find", kParams, true, {soap::Kind::String, nullptr}}};
// kFirst and kSecond differ only in their third field, the module name that find matches on.
const soap::InterfaceType kFirst{"IMonitor", "{00000000-0000-0000-0000-000000000001}", "First",
                                 kOperations};
const soap::InterfaceType kSecond{"IMonitor", "{00000000-0000-0000-0000-000000000001}", "Second",
                                  kOperations};

// The Method step's ReturnName renames Find's result to FindResult, and the later parameter step
// for FindResult gives that element the namespace urn:r.
constexpr soap::ElementInfoStep kInfos[] = {
    {soap::ElementInfo::What::Method, "Find", "", "[ReturnName=\"FindResult\"]", 5},
    {soap::ElementInfo::What::Parameter, "Find", "id", "", 4},
    {soap::ElementInfo::What::Parameter, "Find", "FindResult", "[Namespace=\"urn:r\"]", 4},
};

TEST(InvocationRegistry, SameInterfaceFromTwoModulesIsKeptTwiceInOrder) {
    soap::InvocationRegistry registry;
    // The action template's %operationName% placeholder is replaced by the operation name, as the
    // Find check below shows.
    soap::registerInterface(registry,
                            {&kFirst, "http://tempuri.org/", "utf-8",
                             "http://tempuri.org/IMonitor/%operationName%", true, kInfos});
    soap::registerInterface(registry,
                            {&kSecond, "http://tempuri.org/", "utf-8",
                             "http://tempuri.org/IMonitor/%operationName%", true, kInfos});
    // Both registrations are kept, in order, even though they share an interface name. find
    // distinguishes them by module, and returns null for a module never registered.
    ASSERT_EQ(registry.interfaces().size(), 2u);
    EXPECT_EQ(registry.findAll("IMonitor").size(), 2u);
    EXPECT_EQ(registry.find("First", "IMonitor"), registry.interfaces()[0].get());
    EXPECT_EQ(registry.find("Second", "IMonitor"), registry.interfaces()[1].get());
    EXPECT_EQ(registry.find("Third", "IMonitor"), nullptr);

    const soap::InterfaceEntry& first = *registry.interfaces()[0];
    EXPECT_EQ(first.soapAction("Find"), "http://tempuri.org/IMonitor/Find");
    ASSERT_NE(first.methodInfo("Find"), nullptr);
    // methodInfo's name is the ReturnName from the Method step, not the operation name.
    EXPECT_EQ(first.methodInfo("Find")->name, "FindResult");
    EXPECT_EQ(first.paramInfo("Find", "FindResult")->ns, "urn:r");
    EXPECT_EQ(first.paramInfo("Find", "id")->flags, soap::kNillable);
    EXPECT_EQ(first.paramInfo("Find", "other"), nullptr);
    EXPECT_EQ(first.elementInfos.size(), 3u);
}

// A false flag together with an empty action template and no steps gives an rpc-style entry, no
// invoke options, and an empty action for every operation.
TEST(InvocationRegistry, InterfaceWithoutActionOrOptionsIsRpcStyle) {
    soap::InvocationRegistry registry;
    soap::registerInterface(registry, {&kFirst, "urn:x", "", "", false, {}});
    const soap::InterfaceEntry& entry = *registry.interfaces()[0];
    EXPECT_FALSE(entry.isDocumentStyle());
    EXPECT_FALSE(entry.invokeOptions.has_value());
    EXPECT_EQ(entry.soapAction("Find"), "");
}

// registerTestContracts fills module Test. Part is then registered again under module Other, with
// another namespace and name plus an extra name argument, which Other counts as a class with an
// external name.
TEST(TypeRegistry, DuplicateXmlNamesAreAllRegisteredAndCountedPerModule) {
    soap::TypeRegistry registry;
    soap_test::registerTestContracts(registry);
    registry.registerClass("Other", soap_test::Part::kClassInfo, "urn:elsewhere", "Part2", "Part");
    const soap::TypeCounts test = registry.countsFor("Test");
    EXPECT_EQ(test.classes, 3u);
    EXPECT_EQ(test.arrays, 2u);
    EXPECT_EQ(test.enumerationsAndOther, 1u);
    EXPECT_EQ(test.arrayItemNames, 2u);
    const soap::TypeCounts other = registry.countsFor("Other");
    EXPECT_EQ(other.classes, 1u);
    // A duplicate registration does not replace the first: the class lookup still returns Test's
    // namespace, and modules are listed in the order they were first registered.
    EXPECT_EQ(other.classesWithExternalName, 1u);
    // Lookups by type find the first registration.
    EXPECT_EQ(registry.classEntry(soap_test::Part::kClassInfo).ns, soap_test::kPartsNs);
    EXPECT_EQ(registry.modules(), (std::vector<std::string>{"Test", "Other"}));
}

// An array registered through registerArrayTypeInfo is counted under enumerationsAndOther rather
// than arrays. It is still found by arrayEntry, with its own namespace and XML name.
TEST(TypeRegistry, ArrayRegisteredByTypeInformationCountsAsOtherAndIsFound) {
    soap::TypeRegistry registry;
    registry.registerArrayTypeInfo("Info", soap_test::kArrayOfPart, "urn:info", "responseTO");
    const soap::TypeCounts counts = registry.countsFor("Info");
    EXPECT_EQ(counts.arrays, 0u);
    EXPECT_EQ(counts.enumerationsAndOther, 1u);
    const soap::TypeEntry& entry = registry.arrayEntry(soap_test::kArrayOfPart);
    EXPECT_EQ(entry.category, soap::TypeCategory::ArrayTypeInfo);
    EXPECT_EQ(entry.ns, "urn:info");
    EXPECT_EQ(entry.xmlName(), "responseTO");
}

// LabelledBox's layout lists Box's fields first. Label is therefore at the front with Box as its
// declaring class, and LabelledBox's own Code is last, at index 4 of byName.
TEST(TypeRegistry, LayoutPutsBaseFieldsFirst) {
    soap::TypeRegistry registry;
    soap_test::registerTestContracts(registry);
    const soap::ClassLayout& layout = registry.layout(soap_test::LabelledBox::kClassInfo);
    ASSERT_EQ(layout.fields.size(), 5u);
    EXPECT_EQ(layout.fields.front().info->name, "Label");
    EXPECT_EQ(layout.fields.front().declaringClass, &soap_test::Box::kClassInfo);
    EXPECT_EQ(layout.fields.back().info->name, "Code");
    EXPECT_EQ(layout.byName.at("Code"), 4u);
    // The item name comes from the ArrayItemName attribute registered for Box's Parts field.
    EXPECT_EQ(registry.arrayItemName(soap_test::Box::kClassInfo, "Parts"), "Item");
    // Asking for the layout of a class never registered throws core::Error.
    EXPECT_THROW(registry.layout(soap::ClassInfo{"Nope", nullptr, {}, nullptr}), core::Error);
}

}  // namespace

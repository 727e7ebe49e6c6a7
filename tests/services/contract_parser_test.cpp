#include "services/generator/contract_parser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/core/scratch_folder.h"

namespace {

const std::string kHead = "module M\nnamespace N = \"urn:n\"\n";

// Descriptions written as files of the test's own, the module line and a namespace first.
class ContractParser : public ::testing::Test {
  protected:
    // Writes over any file of the same name and returns its full path, since parseModule reads
    // from disk.
    std::string write(const std::string& name, const std::string& body) const {
        const auto path = folder_ / name;
        std::ofstream(path) << kHead + body;
        return path.string();
    }

  private:
    core::test::ScratchFolder folder_{"contract"};
};

TEST_F(ContractParser, ReadsFlagsArraysElementsAndOperations) {
    const contract::Module m = contract::parseModule(
        write("parser_ok.contract",
              "element-classes all\n"
              "interface I\n    namespace \"urn:i\"\n    style document\n"
              "operation Go(a: [i] [urn:arr; item \"int\"] {flags 0}, out b: s) -> C2\n"
              "enum E [N]: X, Y\n"
              "class C2 = \"C\" [N]: s1:s, n:i, e:E, e2:E?, k:i!, kk:i!!, o:s~, "
              "list:[C2]<C>, raw:xml{ref}, days:[E]<E>\n"));
    ASSERT_EQ(m.classes.size(), 2u);
    const auto& fields = m.classes[0].fields;
    // An array is optional and nillable whatever its items are, enumerations included.
    const std::uint32_t expected[] = {5, 1, 1, 5, 4, 0, 1, 5, 128, 5};
    // One value per field in declaration order, s1 through days; the array fields list (index 7)
    // and days (index 9) both expect 5, though their items are a class and an enumeration.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].flags, expected[i]) << fields[i].name;
    // The <C> after [C2] sets the item element name of the list.
    EXPECT_EQ(fields[7].itemName, "C");
    // The second class is named C with base C2, and it is an element class because of the
    // element-classes all line.
    EXPECT_TRUE(m.classes[1].isElement);
    EXPECT_EQ(m.classes[1].name, "C");
    EXPECT_EQ(m.classes[1].base, "C2");
    ASSERT_EQ(m.arrays.size(), 3u);  // [i], [C2] and [E]
    const contract::Operation& op = m.interfaces.at(0).operations.at(0);
    // The bracket after the parameter's type sets the array's namespace and item name, and {flags
    // 0} sets its flags to zero.
    EXPECT_EQ(op.params[0].ns, "urn:arr");
    EXPECT_EQ(op.params[0].itemName, "int");
    EXPECT_EQ(op.params[0].flags, 0u);
    EXPECT_EQ(op.params[1].mode, contract::Passing::Out);
}

TEST_F(ContractParser, ByteArraysNamedArraysAndSettings) {
    const contract::Module m = contract::parseModule(
        write("parser_more.contract",
              "setting ERP_X_NS \"urn:default\"\nnamespace S = \"${ERP_X_NS}\"\n"
              "interface I\n    namespace S\n    soap-action \"${ERP_X_NS}/%operationName%\"\n"
              "operation Send(file: [u] [urn:m]) -> Second\n"
              "operation Other() -> [C]\n"
              "array First [S] of C {type-info}\n"
              "array Second = \"First\" [S] of C\n"
              "class C [S]: list:[C]\n"));
    EXPECT_EQ(m.settings.at("ERP_X_NS"), "urn:default");
    // The interface keeps the setting reference unexpanded; the setting's default is recorded on
    // its own in settings.
    EXPECT_EQ(m.interfaces.at(0).ns, "${ERP_X_NS}");
    const contract::Operation& send = m.interfaces.at(0).operations.at(0);
    EXPECT_FALSE(send.params[0].type.isArray);  // bytes: one base64 value
    EXPECT_EQ(send.params[0].type.base, "bytes");
    EXPECT_TRUE(send.result->isArray);
    EXPECT_EQ(send.result->arrayName, "Second");                                // named explicitly
    // A result written only as [C] takes the first array declared over C, as does the field
    // list:[C].
    EXPECT_EQ(m.interfaces.at(0).operations.at(1).result->arrayName, "First");  // first for [C]
    EXPECT_EQ(m.classes.at(0).fields.at(0).type.arrayName, "First");
    ASSERT_EQ(m.arrays.size(), 2u);
    // typeInfoOnly comes from the {type-info} mark, which only First carries.
    EXPECT_TRUE(m.arrays[0].typeInfoOnly);
    EXPECT_FALSE(m.arrays[1].typeInfoOnly);
}

struct BadDescription {
    const char* text;
    const char* message;
};

TEST_F(ContractParser, BadDescriptionsNameFileAndLine) {
    // Names clash across kinds too, an interface and a class both named A; for the stray % only
    // the file and line are pinned.
    const BadDescription cases[] = {
        {"class A [N]: x:Missing\n", "bad.contract:3: A.x: unknown type Missing"},
        {"class A [Q]: x:s\n", "bad.contract:3: unknown namespace alias Q"},
        {"class A [N]: x:s\nclass A [N]: y:s\n", "name declared twice: A"},
        {"interface A\n    namespace \"urn:i\"\nclass A [N]: x:s\n", "name declared twice: A"},
        {"class A [N]: x:s%\n", "bad.contract:3:"},
        {"operation Go() -> s\n", "bad.contract:3: operation outside an interface"},
        {"widget W\n", "bad.contract:3: unknown declaration widget"},
        {"class A [N]: x:s{sometimes}\n", "unknown field flag sometimes"},
        {"interface I\n    namespace \"${ERP_UNSET}\"\n", "undeclared setting in ${ERP_UNSET}"},
        {"class A [N]: x:s\narray B [N] of A {inline}\n", "unknown array mark {inline}"},
    };
    for (const BadDescription& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case reuses the name bad.contract, each write replacing the last, so all messages
        // carry that name.
        const std::string path = write("bad.contract", c.text);
        try {
            contract::parseModule(path);
            ADD_FAILURE() << "accepted";
        } catch (const contract::ParseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace

/*
 * Checks that Box, Part and LabelledBox contracts cross soap::Serializer and soap::Deserializer in
 * their wire forms, and that bad input is refused with a located message. The fixture owns a
 * TypeRegistry filled by registerTestContracts. write serializes a contract as the Root element
 * and returns the text. read parses text with libxml2 and deserializes it back into a new object.
 * The ownership tests use Part::destroyed to count how many Parts the contract holders free.
 */
#include "platform/soap/serializer.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>

#include "platform/soap/deserializer.h"
#include "platform/soap/errors.h"
#include "test_contracts.h"

namespace {

using namespace soap_test;

// Writes and reads Box contracts as the element <r:Root xmlns:r="urn:root">.
class ContractXml : public ::testing::Test {
  protected:
    // Each test gets its own registry, so no registrations carry over from one test to the next.
    ContractXml() { registerTestContracts(types); }

    std::string write(const Box& box) {
        soap::XmlWriter writer;
        // The spec takes the box's own class info, so a LabelledBox is written with its derived
        // members as well.
        soap::Serializer(writer, types).writeElement(rootSpec(box.classInfo()), {&box, true});
        return writer.output();
    }

    std::unique_ptr<Box> read(const std::string& xml,
                              const soap::ClassInfo& info = Box::kClassInfo) {
        // The document is freed by xmlFreeDoc on every path, including when readElement throws.
        // XML_PARSE_NONET stops libxml2 from fetching anything over the network.
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
            xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                          XML_PARSE_NONET),
            xmlFreeDoc);
        // Malformed test text raises std::runtime_error rather than soap::ResponseError, so a typo
        // in a case cannot pass as an expected refusal.
        if (!doc)
            throw std::runtime_error("test XML is not well-formed: " + xml);
        soap::Object<Box> result;
        // The class info passed in decides which class is created, so reading with
        // LabelledBox::kClassInfo yields a LabelledBox held through a Box pointer.
        soap::Deserializer(types).readElement(rootSpec(info), xmlDocGetRootElement(doc.get()),
                                              result);
        return result.release();
    }

    static soap::ElementSpec rootSpec(const soap::ClassInfo& info) {
        return {"Root", "urn:root", soap::kNillable, {soap::Kind::Object, &info}, {}, {}};
    }

    soap::TypeRegistry types;
};

// Main exists but none of its members is assigned. Only Note (written as xsi:nil) and Size
// (written as 0) appear. Prefixes are numbered ns1, ns2 and so on in order of first use, and each
// namespace is declared on the first element that needs it.
TEST_F(ContractXml, UnassignedOptionalElementsAreLeftOutAndAlwaysWrittenOnesAreNot) {
    Box box;
    box.Main.create();
    EXPECT_EQ(write(box),
              "<ns1:Root xmlns:ns1=\"urn:root\" xmlns:ns2=\"urn:boxes\"><ns2:Main "
              "xmlns:ns3=\"urn:parts\">"
              "<ns3:Note xmlns:ns4=\"http://www.w3.org/2001/XMLSchema-instance\" ns4:nil=\"true\"/>"
              "<ns3:Size>0</ns3:Size></ns2:Main></ns1:Root>");
}

// Assigned members are written even when their value is empty or zero. Decimal keeps its own text
// ("-0.50" and not "-0.5"). The dateTime keeps its -03:00 offset. In text, < and & are escaped but
// quotes are not.
TEST_F(ContractXml, AssignedOptionalElementsAreWrittenEvenWhenEmptyOrZero) {
    Box box;
    Part& part = box.Main.create();
    part.Name = "";
    part.Count = 0;
    part.Weight = soap::Decimal::parse("-0.50").value();
    part.Note = "a<b & \"c\"";
    part.Size = 3;
    part.Shade = Color::Blue;
    part.When = soap::XsDateTime::parse("2026-12-15T10:30:00-03:00").value();
    part.Tags.add("x");
    const std::string xml = write(box);
    EXPECT_NE(xml.find("<ns3:Name></ns3:Name>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ns3:Count>0</ns3:Count>"), std::string::npos);
    EXPECT_NE(xml.find("<ns3:Weight>-0.50</ns3:Weight>"), std::string::npos);
    EXPECT_NE(xml.find("<ns3:Note>a&lt;b &amp; \"c\"</ns3:Note>"), std::string::npos);
    EXPECT_NE(xml.find("<ns3:Shade>Blue</ns3:Shade>"), std::string::npos);
    EXPECT_NE(xml.find("<ns3:When>2026-12-15T10:30:00-03:00</ns3:When>"), std::string::npos);
    EXPECT_NE(
        xml.find(
            "<ns3:Tags xmlns:ns4=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">"
            "<ns4:tag>x</ns4:tag></ns3:Tags>"),
        std::string::npos)
        << xml;
}

// Label is written without a namespace. Parts gets a wrapper whose items are named Item, and its
// null item is written as a nil Item. Extra has no wrapper: each of its two items is its own Extra
// element, and reading the text back counts 2.
TEST_F(ContractXml, UnqualifiedUnboundedAndNilItemsTakeTheirWireForms) {
    Box box;
    box.Label = "L";
    box.Parts.add().Size = 1;
    box.Parts.add(nullptr);
    box.Extra.add().Size = 2;
    box.Extra.add().Size = 3;
    const std::string xml = write(box);
    EXPECT_NE(xml.find("<Label>L</Label>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ns2:Parts xmlns:ns3=\"urn:parts\"><ns3:Item>"), std::string::npos) << xml;
    EXPECT_NE(
        xml.find(
            "<ns3:Item xmlns:ns4=\"http://www.w3.org/2001/XMLSchema-instance\" ns4:nil=\"true\"/>"),
        std::string::npos)
        << xml;
    // Unbounded: repeated <Extra> elements without a wrapper.
    EXPECT_NE(xml.find("<ns2:Extra xmlns:ns3=\"urn:parts\">"), std::string::npos) << xml;
    EXPECT_EQ(read(xml)->Extra.size(), 2u);
}

// A full round trip, including a non-ASCII string, a negative int, fractional seconds and an
// AnyType value. Note was never assigned, so it goes out as nil and comes back unassigned.
TEST_F(ContractXml, WhatIsWrittenReadsBackTheSame) {
    Box box;
    box.Label = "caixa";
    Part& part = box.Main.create();
    part.Name = "Peça";
    part.Count = -7;
    part.Weight = soap::Decimal::parse("12.345").value();
    part.Size = 9;
    part.Shade = Color::Green;
    part.When = soap::XsDateTime::parse("2026-01-02T03:04:05.250Z").value();
    part.Anything = core::Variant(std::int64_t{42});
    part.Tags = std::vector<std::string>{"a", "b"};
    box.Parts.add().Name = "p1";
    box.Extra.add().Count = 5;

    const std::unique_ptr<Box> back = read(write(box));
    ASSERT_NE(back->Main.get(), nullptr);
    const Part& p = *back->Main;
    EXPECT_EQ(back->Label.value(), "caixa");
    EXPECT_EQ(p.Name.value(), "Peça");
    EXPECT_EQ(p.Count.value(), -7);
    EXPECT_EQ(p.Weight.value().text(), "12.345");
    EXPECT_FALSE(p.Note.assigned());  // written as nil, read back as unassigned
    EXPECT_EQ(p.Size.value(), 9);
    EXPECT_EQ(p.Shade.value(), Color::Green);
    EXPECT_EQ(p.When.value(), part.When.value());
    EXPECT_EQ(p.Anything.value(), core::Variant(std::int64_t{42}));
    EXPECT_EQ(p.Tags.items(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(back->Parts.size(), 1u);
    EXPECT_EQ(back->Parts[0]->Name.value(), "p1");
    ASSERT_EQ(back->Extra.size(), 1u);
    EXPECT_EQ(back->Extra[0]->Count.value(), 5);
}

// urn:boxes is declared before urn:labelled, and Parts comes before Code. The static_cast is valid
// only because reading with LabelledBox::kClassInfo creates a LabelledBox.
TEST_F(ContractXml, BaseFieldsComeFirstInTheBaseNamespace) {
    LabelledBox box;
    box.Code = 4;
    box.Parts.add();
    const std::string xml = write(box);
    EXPECT_LT(xml.find("urn:boxes"), xml.find("urn:labelled"));
    EXPECT_LT(xml.find(":Parts"), xml.find(":Code"));
    const std::unique_ptr<Box> back = read(xml, LabelledBox::kClassInfo);
    EXPECT_EQ(static_cast<LabelledBox&>(*back).Code.value(), 4);
    EXPECT_EQ(back->Parts.size(), 1u);
}

// Color declares only three values, so 7 has no name and write throws core::Error.
TEST_F(ContractXml, EnumerationValueOutsideTheDeclarationCannotBeWritten) {
    Box box;
    box.Main.create().Shade = static_cast<Color>(7);
    EXPECT_THROW(write(box), core::Error);
}

struct BadElement {
    const char* name;
    const char* content;  // inside <Root xmlns="urn:root" xmlns:b="urn:boxes" xmlns:p="urn:parts">
    const char* messagePart;
};

// Each message part is matched as a substring and starts with the element path, such as
// Root/Main/Size.
TEST_F(ContractXml, ElementsThatDoNotFitTheContractAreRejected) {
    const BadElement cases[] = {
        {"unknown in another namespace", "<o:Lid xmlns:o=\"urn:other\"/>",
         "Root/Lid: unknown element in Box"},
        {"wrong namespace", "<p:Main/>", "Root/Main: unknown element in Box"},
        {"qualified where unqualified", "<b:Label>x</b:Label>", "Root/Label: unknown element"},
        {"repeated", "<b:Main/><b:Main/>", "Root/Main: element appears more than once"},
        {"text among elements", "stray<b:Main/>", "Root: unexpected text"},
        {"element in a value", "<b:Main><p:Count><p:x/></p:Count></b:Main>",
         "Root/Main/Count/x: unexpected element where a value was expected"},
        {"bad decimal", "<b:Main><p:Weight>1,5</p:Weight></b:Main>",
         "\"1,5\" is not a valid xs:decimal"},
        {"bad date", "<b:Main><p:When>2026-02-30T00:00:00</p:When></b:Main>",
         "is not a valid xs:dateTime"},
        {"nil not allowed",
         "<b:Main><p:Size xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "i:nil=\"1\"/></b:Main>",
         "Root/Main/Size: nil is not allowed"},
        {"wrong item name", "<b:Parts><p:Part/></b:Parts>",
         "Root/Parts/Part: unknown element; the array's items are named Item"},
        {"enum value", "<b:Main><p:Shade>red</p:Shade></b:Main>",
         "\"red\" is not a value of enumeration Color"},
    };
    // Every case is wrapped in a Root that uses urn:root as the default namespace, with prefixes b
    // and p for the contract namespaces. An unprefixed element inside Root is therefore in
    // urn:root, not unqualified.
    for (const BadElement& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml =
            std::string("<Root xmlns=\"urn:root\" xmlns:b=\"urn:boxes\" xmlns:p=\"urn:parts\">") +
            c.content + "</Root>";
        try {
            read(xml);
            // Only soap::ResponseError is caught. Any other exception, or none at all, fails the
            // case.
            ADD_FAILURE() << "no exception";
        } catch (const soap::ResponseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

// Lid holds a Main of its own. That inner Main must be skipped together with Lid and must not be
// taken as Box's Main.
TEST_F(ContractXml, MembersALaterVersionAddedAreSkippedAndTheRestIsRead) {
    // New members in each namespace the contract's members use: the derived class's, the base
    // class's, the nested class's and none (Box writes Label unqualified).
    const std::unique_ptr<Box> back = read(
        "<Root xmlns=\"urn:root\" xmlns:b=\"urn:boxes\" xmlns:p=\"urn:parts\" "
        "xmlns:l=\"urn:labelled\"><b:Lid><b:Depth>3</b:Depth><b:Main/></b:Lid>"
        "<b:Main><p:Colour>azul</p:Colour><p:Size>4</p:Size></b:Main><Hinge xmlns=\"\">1</Hinge>"
        "<Label xmlns=\"\">L</Label><l:Since>2027</l:Since><l:Code>8</l:Code></Root>",
        LabelledBox::kClassInfo);
    const auto& box = static_cast<const LabelledBox&>(*back);
    EXPECT_EQ(box.Label.value(), "L");
    ASSERT_NE(box.Main.get(), nullptr);
    EXPECT_EQ(box.Main->Size.value(), 4);
    EXPECT_EQ(box.Code.value(), 8);
}

// Tags holds three items: an empty string, a nil and "x". The nil must come out as one xsi:nil
// item, and the empty item must stay a value.
TEST_F(ContractXml, NilTextItemStaysApartFromAnEmptyOne) {
    Box box;
    Part& part = box.Main.create();
    part.Tags.add("");
    part.Tags.addNil();
    part.Tags.add("x");
    const std::string xml = write(box);
    // The search starts at the Tags start tag, so a nil written earlier in the output (Note is
    // always written) is not counted.
    const std::string tagsXml = xml.substr(xml.find(":Tags "));
    // find equal to rfind means the attribute occurs at most once. If it were absent, both would
    // be npos, and the next check catches that case.
    EXPECT_EQ(tagsXml.find("nil=\"true\""), tagsXml.rfind("nil=\"true\"")) << xml;  // once
    EXPECT_NE(tagsXml.find("nil=\"true\"/><ns5:tag>x</ns5:tag>"), std::string::npos) << xml;
    const std::unique_ptr<Box> back = read(xml);
    const soap::ScalarArray<std::string>& tags = back->Main->Tags;
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_FALSE(tags.isNil(0));
    EXPECT_EQ(tags[0], "");
    EXPECT_TRUE(tags.isNil(1));
    EXPECT_FALSE(tags.isNil(2));
    EXPECT_EQ(tags[2], "x");
}

// An empty registry knows no classes, so writing Box's members throws core::Error.
TEST_F(ContractXml, UnregisteredClassCannotBeWritten) {
    soap::TypeRegistry empty;
    Box box;
    soap::XmlWriter writer;
    EXPECT_THROW(soap::Serializer(writer, empty).writeMembers(box), core::Error);
}

// The Part made outside the box is created before the counter is reset, and the box never holds
// it. The box frees 5 Parts: the replaced Main (1), two non-null Parts items (2), one Extra item
// (1) and the new Main (1). The null item frees nothing.
TEST(ContractOwnership, FreeingAContractFreesWhatItHoldsAndNothingElse) {
    auto outside = std::make_unique<Part>();
    Part::destroyed = 0;
    {
        LabelledBox box;
        box.Main.create();
        box.Parts.add();
        box.Parts.add(nullptr);
        box.Parts.add();
        box.Extra.add();
        box.Main = std::make_unique<Part>();  // replacing frees the first one
        EXPECT_EQ(Part::destroyed, 1);
    }
    EXPECT_EQ(Part::destroyed, 5);
    outside->Name = "still here";
    EXPECT_EQ(outside->Name.value(), "still here");
}

// release hands the Part to the caller and leaves Main unassigned. The box's destruction then
// frees nothing, so the counter stays 0.
TEST(ContractOwnership, ReleasedObjectOutlivesItsFormerHolder) {
    Part::destroyed = 0;
    std::unique_ptr<Part> kept;
    {
        Box box;
        box.Main.create().Count = 3;
        kept = box.Main.release();
        EXPECT_FALSE(box.Main.assigned());
    }
    EXPECT_EQ(Part::destroyed, 0);
    EXPECT_EQ(kept->Count.value(), 3);
}

}  // namespace

/*
 * Tests how the SOAP-encoded reader follows href accessors to independent elements carrying ids,
 * using the Box contracts registered in each fixture's registry. The fixture's read wraps a root
 * element and its independents in an envelope Body, parses it with libxml2, and reads the root as
 * a nillable Box named Root. The tests cover finding ids under deep nesting, shared and chained
 * references, and the refusals of references that cannot be followed. A literal read shows that
 * href is then just an attribute.
 */
#include "platform/soap/multi_references.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>

#include "platform/soap/deserializer.h"
#include "platform/soap/errors.h"
#include "test_contracts.h"

namespace {

using namespace soap_test;

// SOAP-encoded Box values whose accessors refer to independent elements beside the root, as
// toolkits that write multi-reference values put them.
class EncodedReferences : public ::testing::Test {
  protected:
    // Each test gets its own fixture, so registrations start fresh every time.
    EncodedReferences() { registerTestContracts(types); }

    // Returns ownership of the Box that was read. The parsed document stays in doc, so its nodes
    // outlive the read; the next call to read replaces it.
    std::unique_ptr<Box> read(const std::string& root, const std::string& independents) {
        const std::string xml =
            "<E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><E:Body>" +
            root + independents + "</E:Body></E:Envelope>";
        // XML_PARSE_NONET keeps libxml2 off the network, and XML_PARSE_HUGE relaxes its built-in
        // size limits.
        doc.reset(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_HUGE));
        // Malformed test XML throws here, rather than letting a null document be dereferenced
        // below.
        if (!doc)
            throw std::runtime_error("test XML is not well-formed: " + xml);
        // The strings hold no whitespace between elements, so the Envelope's first child is Body,
        // and Body's first child is the root, with the independents as its following siblings.
        const xmlNode* body = xmlDocGetRootElement(doc.get())->children;
        const soap::ElementSpec spec{
            "Root", {}, soap::kNillable, {soap::Kind::Object, &Box::kClassInfo}, {}, {}};
        soap::Object<Box> result;
        // The Soap encoding is what makes the reader resolve href and id.
        soap::Deserializer(types, soap::Encoding::Soap).readElement(spec, body->children, result);
        return result.release();
    }

    soap::TypeRegistry types;
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc{nullptr, xmlFreeDoc};
};

// Main refers to p1 and Parts to a1, so the independents must supply both ids or the read fails.
const std::string kRoot = "<Root><Main href=\"#p1\"/><Parts href=\"#a1\"/></Root>";

// The index of ids is built without recursion: an element nested 50,000 deep beside the values
// costs the reader no stack.
TEST_F(EncodedReferences, IdsAreFoundUnderElementsNestedAnyDepth) {
    // The p1 element sits under 50,000 nested d elements, which the id index must still reach.
    constexpr int kDepth = 50000;
    std::string deep;
    for (int i = 0; i < kDepth; ++i)
        deep += "<d>";
    deep += "<p id=\"p1\"><Size>7</Size></p>";
    for (int i = 0; i < kDepth; ++i)
        deep += "</d>";
    const std::unique_ptr<Box> box =
        read("<Root><Main href=\"#p1\"/></Root>", "<x enc:root=\"0\">" + deep + "</x>");
    ASSERT_NE(box->Main.get(), nullptr);
    EXPECT_EQ(box->Main->Size.value(), 7);
}

// Here p1 is an object whose Name refers to the string s1, and a1 is an array of p1, p2 and a nil
// item. p2 in turn refers to t1, an array mixing an inline string with another reference to s1.
TEST_F(EncodedReferences, AccessorsReadTheElementsTheyReferTo) {
    const std::unique_ptr<Box> box =
        read(kRoot,
             "<multiRef id=\"p1\" enc:root=\"0\"><Name href=\"#s1\"/><Size>3</Size></multiRef>"
             "<multiRef id=\"a1\" enc:root=\"0\" xsi:type=\"enc:Array\" "
             "enc:arrayType=\"x:Part[3]\" xmlns:x=\"urn:parts\"><item href=\"#p1\"/>"
             "<item href=\"#p2\"/><item xsi:nil=\"true\"/></multiRef>"
             "<multiRef id=\"p2\" enc:root=\"0\"><Size>5</Size><Tags href=\"#t1\"/></multiRef>"
             "<multiRef id=\"t1\" enc:root=\"0\" xsi:type=\"enc:Array\"><item>a</item>"
             "<item href=\"#s1\"/></multiRef>"
             "<multiRef id=\"s1\" enc:root=\"0\" xsi:type=\"xsd:string\">Pe\xC3\xA7"
             "a</multiRef>");
    ASSERT_NE(box->Main.get(), nullptr);
    EXPECT_EQ(box->Main->Name.value(), "Peça");
    EXPECT_EQ(box->Main->Size.value(), 3);
    ASSERT_EQ(box->Parts.size(), 3u);
    // A value referred to twice is read into each place that refers to it.
    EXPECT_EQ(box->Parts[0]->Name.value(), "Peça");
    // Main and Parts[0] both refer to p1, yet they are distinct objects.
    EXPECT_NE(box->Parts[0], box->Main.get());
    EXPECT_EQ(box->Parts[1]->Size.value(), 5);
    EXPECT_EQ(box->Parts[1]->Tags.items(), (std::vector<std::string>{"a", "Peça"}));
    // The item with xsi:nil comes back as a null pointer in the array.
    EXPECT_EQ(box->Parts[2], nullptr);
}

// Builds count item elements that all carry the same href.
std::string manyReferences(int count, const std::string& href) {
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "<item href=\"" + href + "\"/>";
    return items;
}

// One refused case: a label for the trace, the independents written beside kRoot, and text the
// error message must contain.
struct BadReference {
    const char* name;
    std::string independents;  // beside kRoot
    const char* messagePart;
};

TEST_F(EncodedReferences, ReferencesThatCannotBeFollowedAreRefused) {
    // The 100 empty children make p1 large, so 40 references to it in a1 would multiply its size,
    // which the reader refuses.
    std::string wideValue = "<multiRef id=\"p1\">";
    for (int i = 0; i < 100; ++i)
        wideValue += "<Added/>";  // members a later version added: skipped, but they count
    wideValue += "</multiRef>";
    const BadReference cases[] = {
        {"unknown id", "<multiRef id=\"a1\"/>", "Root/Main: reference \"#p1\" names no element"},
        {"outside the message",
         "<multiRef id=\"p1\"/><multiRef id=\"a1\"><item href=\"other.xml#p1\"/></multiRef>",
         "multiRef/item: reference \"other.xml#p1\" points outside the message"},
        {"an object back to itself",
         "<multiRef id=\"p1\"><Name href=\"#p1\"/></multiRef><multiRef id=\"a1\"/>",
         "multiRef/Name: reference \"#p1\" leads back to itself"},
        {"an array back to itself",
         "<multiRef id=\"p1\"/><multiRef id=\"a1\"><item href=\"#a1\"/></multiRef>",
         "multiRef/item: reference \"#a1\" leads back to itself"},
        {"an id given twice", "<multiRef id=\"p1\"/><multiRef id=\"a1\"/><multiRef id=\"p1\"/>",
         "id \"p1\" is given to more than one element"},
        {"shared values multiplied",
         wideValue + "<multiRef id=\"a1\">" + manyReferences(40, "#p1") + "</multiRef>",
         "references expand to more than 16 times its size"},
    };
    // Each case must throw ResponseError containing messagePart. Finishing without throwing counts
    // as a failure, and any other exception type escapes the loop and fails the test.
    for (const BadReference& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read(kRoot, c.independents);
            ADD_FAILURE() << "no exception";
        } catch (const soap::ResponseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

// Built without an encoding argument, the deserializer here reads Main's own children, so Size is
// 2 and the href is not followed.
TEST_F(EncodedReferences, LiteralElementsHaveNoReferences) {
    // In a literal message href is an attribute like any other: the element holds the value.
    const std::string xml =
        "<Root xmlns=\"urn:root\" xmlns:b=\"urn:boxes\" xmlns:p=\"urn:parts\">"
        "<b:Main href=\"#p1\"><p:Size>2</p:Size></b:Main></Root>";
    doc.reset(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0));
    const soap::ElementSpec spec{
        "Root", "urn:root", soap::kNillable, {soap::Kind::Object, &Box::kClassInfo}, {}, {}};
    soap::Object<Box> box;
    soap::Deserializer(types).readElement(spec, xmlDocGetRootElement(doc.get()), box);
    EXPECT_EQ(box->Main->Size.value(), 2);
}

}  // namespace

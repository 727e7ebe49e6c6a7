#include "platform/soap/xml_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soap/errors.h"

namespace {

std::string rootName(const soap::XmlDocPtr& doc) {
    return reinterpret_cast<const char*>(xmlDocGetRootElement(doc.get())->name);
}

// One element with `count` children of names never used before.
std::string manyNames(int count, const std::string& stem) {
    std::string xml = "<many>";
    for (int i = 0; i < count; ++i)
        xml += "<" + stem + std::to_string(i) + "/>";
    return xml + "</many>";
}

struct Refused {
    const char* name;
    std::string text;
    std::string message;
};

TEST(XmlParser, RefusesWhatIsNoMessageAndReadsTheNextMessageAsUsual) {
    const std::vector<Refused> cases = {
        {"document type", "<!DOCTYPE r [<!ENTITY e \"boom\">]><r>&e;</r>",
         "The response carries a document type declaration (DTD), which SOAP does not allow in a "
         "message"},
        {"unclosed element", "<r><a></r>", "The response is not well-formed XML: "},
        {"no element", "just text", "The response is not well-formed XML: "},
    };
    soap::XmlParser parser;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parser.parse(c.text, {});
            ADD_FAILURE() << "accepted";
        } catch (const soap::ResponseError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
        const soap::XmlDocPtr doc = parser.parse("<ok a=\"1\">text</ok>", {});
        EXPECT_EQ(rootName(doc), "ok");
    }
}

std::string content(const soap::XmlDocPtr& doc) {
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc.get()));
    std::string result = reinterpret_cast<const char*>(text);
    xmlFree(text);
    return result;
}

// The charset of one message does not stay for the next.
TEST(XmlParser, ReadsEachMessageInTheCharsetItsCarrierDeclares) {
    soap::XmlParser parser;
    EXPECT_EQ(content(parser.parse("<r>\xe9</r>", "ISO-8859-1")), "\xc3\xa9");
    EXPECT_EQ(content(parser.parse("<r>\xc3\xa9</r>", {})), "\xc3\xa9");
    EXPECT_EQ(
        content(parser.parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe9</r>", {})),
        "\xc3\xa9");
    EXPECT_EQ(content(parser.parse("<r>\xc3\xa9</r>", "utf-8")), "\xc3\xa9");
}

// The parser starts a new dictionary once the old one is full; documents read with the old one
// keep their names.
TEST(XmlParser, DocumentsOutliveTheDictionaryTheyWereReadWith) {
    soap::XmlParser parser;
    const soap::XmlDocPtr first = parser.parse("<first><child/></first>", {});
    const soap::XmlDocPtr full =
        parser.parse(manyNames(static_cast<int>(soap::XmlParser::kMaxKeptNames) + 1, "a"), {});
    const soap::XmlDocPtr afterwards = parser.parse(manyNames(100, "b"), {});
    EXPECT_EQ(rootName(first), "first");
    EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(first.get())->children->name),
                 "child");
    EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(full.get())->last->name),
                 ("a" + std::to_string(soap::XmlParser::kMaxKeptNames)).c_str());
    EXPECT_EQ(rootName(afterwards), "many");
}

}  // namespace

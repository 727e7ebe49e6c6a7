/*
 * Checks soap::XmlParser: it refuses a DTD and malformed text, picks the encoding from the byte
 * order mark, the carrier's charset or the XML declaration, bounds how deep elements nest, and
 * replaces its name dictionary when it fills up. Each test reuses one parser across several
 * messages, so a refusal, a charset or a full dictionary must not change how the next message is
 * read.
 */
#include "platform/soap/xml_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soap/errors.h"

namespace {

// libxml2 stores names as xmlChar, so the name is cast to char before it is copied into a
// std::string.
std::string rootName(const soap::XmlDocPtr& doc) {
    return reinterpret_cast<const char*>(xmlDocGetRootElement(doc.get())->name);
}

// One element with `count` children of names never used before.
std::string manyNames(int count, const std::string& stem) {
    // For example, count 2 with stem "a" gives <many><a0/><a1/></many>.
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
            // Only the start of the message is compared, because libxml2's own details follow the
            // colon.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
        // A refusal must leave the parser able to read the next message as usual.
        const soap::XmlDocPtr doc = parser.parse("<ok a=\"1\">text</ok>", {});
        EXPECT_EQ(rootName(doc), "ok");
    }
}

std::string content(const soap::XmlDocPtr& doc) {
    // xmlNodeGetContent returns a copy encoded in UTF-8, which must be released with xmlFree after
    // it is copied.
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc.get()));
    std::string result = reinterpret_cast<const char*>(text);
    xmlFree(text);
    return result;
}

// The charset of one message does not stay for the next.
TEST(XmlParser, ReadsEachMessageInTheCharsetItsCarrierDeclares) {
    soap::XmlParser parser;
    // The Latin-1 byte E9 comes out as the two UTF-8 bytes C3 A9. The next message has no charset
    // and is read as UTF-8, so the earlier Latin-1 did not stay.
    EXPECT_EQ(content(parser.parse("<r>\xe9</r>", "ISO-8859-1")), "\xc3\xa9");
    EXPECT_EQ(content(parser.parse("<r>\xc3\xa9</r>", {})), "\xc3\xa9");
    EXPECT_EQ(
        content(parser.parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe9</r>", {})),
        "\xc3\xa9");
    EXPECT_EQ(content(parser.parse("<r>\xc3\xa9</r>", "utf-8")), "\xc3\xa9");
}

// A byte order mark is the text's own word on its encoding and decides over the carrier's.
TEST(XmlParser, AByteOrderMarkDecidesOverTheDeclaredCharset) {
    struct Case {
        const char* name;
        std::string text;
        const char* charset;
    };
    // The length is given explicitly because the text holds zero bytes: 2 bytes of mark plus 8
    // characters at 2 bytes each makes 18.
    const std::string utf16le("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18);
    const std::string utf16be("\xFE\xFF\0<\0r\0>\0\xE9\0<\0/\0r\0>", 18);
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
    std::string utf16leDeclared("\xFF\xFE", 2);
    // Appending a zero byte after each ASCII or Latin-1 byte turns it into UTF-16LE. The
    // declaration inside names UTF-16.
    for (const char c : declared + "<r>\xE9</r>") {
        utf16leDeclared += c;
        utf16leDeclared += '\0';
    }
    const std::vector<Case> cases = {
        {"UTF-16LE, header Latin-1", utf16le, "ISO-8859-1"},
        {"UTF-16LE, header UTF-8", utf16le, "utf-8"},
        {"UTF-16LE, no header", utf16le, ""},
        {"UTF-16LE with its declaration, header UTF-8", utf16leDeclared, "utf-8"},
        {"UTF-16BE, header UTF-8", utf16be, "UTF-8"},
        {"UTF-16BE, no header", utf16be, ""},
        {"UTF-8 mark, header Latin-1", "\xEF\xBB\xBF<r>\xC3\xA9</r>", "ISO-8859-1"},
    };
    soap::XmlParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(content(parser.parse(c.text, c.charset)), "\xc3\xa9");
    }
}

// For example, nested(3) gives <n><n><n>x</n></n></n>.
std::string nested(std::size_t depth) {
    std::string xml;
    for (std::size_t i = 0; i < depth; ++i)
        xml += "<n>";
    xml += "x";
    for (std::size_t i = 0; i < depth; ++i)
        xml += "</n>";
    return xml;
}

// Depth is bounded as the text is read: past the limit nothing more is read, however deep the
// text goes, and the next message is read as usual.
TEST(XmlParser, RefusesElementsNestedPastTheLimit) {
    struct Case {
        std::size_t depth;
        std::size_t limit;
        bool accepted;
    };
    // A depth equal to the limit is accepted and one more level is refused. The million-level case
    // checks that the refusal comes while the text is being read.
    const Case cases[] = {
        {soap::ReadLimits::kDefaultXmlDepth, soap::ReadLimits::kDefaultXmlDepth, true},
        {soap::ReadLimits::kDefaultXmlDepth + 1, soap::ReadLimits::kDefaultXmlDepth, false},
        {1'000'000, soap::ReadLimits::kDefaultXmlDepth, false},
        {3, 3, true},
        {4, 3, false},
    };
    soap::XmlParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " levels, limit " + std::to_string(c.limit));
        try {
            // The third argument sets the depth limit for this message only. The next parse,
            // without one, uses the default.
            EXPECT_EQ(content(parser.parse(nested(c.depth), {}, c.limit)), "x");
            EXPECT_TRUE(c.accepted);
        } catch (const soap::ResponseError& e) {
            EXPECT_FALSE(c.accepted);
            EXPECT_EQ(std::string(e.what()), "The response nests its elements more than " +
                                                 std::to_string(c.limit) + " levels deep");
        }
        EXPECT_EQ(rootName(parser.parse("<ok><a/></ok>", {})), "ok");
    }
}

// The parser starts a new dictionary once the old one is full; documents read with the old one
// keep their names.
TEST(XmlParser, DocumentsOutliveTheDictionaryTheyWereReadWith) {
    soap::XmlParser parser;
    const soap::XmlDocPtr first = parser.parse("<first><child/></first>", {});
    // One more name than kMaxKeptNames fills the dictionary, so the following parse starts a new
    // one.
    const soap::XmlDocPtr full =
        parser.parse(manyNames(static_cast<int>(soap::XmlParser::kMaxKeptNames) + 1, "a"), {});
    const soap::XmlDocPtr afterwards = parser.parse(manyNames(100, "b"), {});
    EXPECT_EQ(rootName(first), "first");
    EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(first.get())->children->name),
                 "child");
    // The children are numbered from 0, so the last one is named a followed by kMaxKeptNames.
    EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(full.get())->last->name),
                 ("a" + std::to_string(soap::XmlParser::kMaxKeptNames)).c_str());
    EXPECT_EQ(rootName(afterwards), "many");
}

}  // namespace

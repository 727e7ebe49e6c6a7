#include "platform/soap/xml_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soap/deserializer.h"
#include "platform/soap/errors.h"
#include "platform/soap/stream_element.h"
#include "platform/soap/xml_parser.h"
#include "test_contracts.h"

namespace {

using Token = soap::XmlStream::Token;

// The message's tokens, one a line: "<name ns>" with its attributes ("@name=value"), "</>", and
// text in quotes, marked "(blank)" when it is white space outside CDATA sections.
std::string tokensOf(soap::XmlStream& stream, std::string_view text,
                     std::string_view charset = {}) {
    stream.open(text, charset);
    std::string out;
    for (Token token = stream.next(); token != Token::Finished; token = stream.next()) {
        if (token == Token::StartTag) {
            out += "<" + std::string(stream.localName()) + " " + std::string(stream.ns()) + ">";
            for (const char* name : {"a", "b"}) {
                if (const auto value = stream.attribute({}, name))
                    out += " @" + std::string(name) + "=" + std::string(*value);
            }
        } else if (token == Token::EndTag) {
            out += "</>";
        } else {
            out += "\"" + std::string(stream.text()) + "\"";
            if (stream.textIsBlank())
                out += " (blank)";
        }
        out += "\n";
    }
    return out;
}

std::string refusalOf(std::string_view text, std::size_t maxDepth,
                      void (*read)(std::string_view, std::size_t)) {
    try {
        read(text, maxDepth);
    } catch (const soap::ResponseError& e) {
        return e.what();
    }
    return "accepted";
}

void readIntoDocument(std::string_view text, std::size_t maxDepth) {
    static soap::XmlParser parser;
    parser.parse(text, {}, maxDepth);
}

void readAsStream(std::string_view text, std::size_t maxDepth) {
    static soap::XmlStream stream;
    stream.open(text, {}, maxDepth);
    stream.finish();
}

std::string nested(std::size_t depth) {
    std::string xml;
    for (std::size_t i = 0; i < depth; ++i)
        xml += "<n>";
    for (std::size_t i = 0; i < depth; ++i)
        xml += "</n>";
    return xml;
}

// Whatever the document reader refuses the stream refuses with the same words, also where the
// fault lies slices past the start; and what it reads the stream reads.
TEST(XmlStream, RefusesWhatTheDocumentReaderRefusesWithTheSameWords) {
    const std::string longText(3 * soap::XmlStream::kSliceBytes, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxDepth;
        const char* message;  // its start; "accepted" when the text reads
    };
    const std::vector<Case> cases = {
        {"document type", "<!DOCTYPE r [<!ENTITY e \"boom\">]><r>&e;</r>", 16,
         "The response carries a document type declaration (DTD)"},
        {"unclosed element", "<r><a></r>", 16, "The response is not well-formed XML: "},
        {"no element", "just text", 16, "The response is not well-formed XML: "},
        {"empty", "", 16, "The response is not well-formed XML: "},
        {"fault far on", "<r>" + longText + "<a></r>", 16, "The response is not well-formed XML: "},
        {"trailing NUL", std::string("<r/>\0\0", 6), 16, "The response is not well-formed XML: "},
        {"undeclared entity", "<r>&nope;</r>", 16, "The response is not well-formed XML: "},
        {"at the depth bound", nested(16), 16, "accepted"},
        {"past the depth bound", nested(17), 16,
         "The response nests its elements more than 16 levels deep"},
        {"a million deep", nested(1'000'000), soap::ReadLimits::kDefaultXmlDepth,
         "The response nests its elements more than 1024 levels deep"},
        {"undeclared prefix", "<p:r>x</p:r>", 16, "accepted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fromDocument = refusalOf(c.text, c.maxDepth, readIntoDocument);
        const std::string fromStream = refusalOf(c.text, c.maxDepth, readAsStream);
        EXPECT_TRUE(fromDocument.starts_with(c.message)) << fromDocument;
        EXPECT_EQ(fromStream, fromDocument);
    }
}

// Text comes in one token however many slices and pieces it was read in; attribute values and
// text come with their references resolved.
TEST(XmlStream, HandsOutWholeTextsAndResolvedValues) {
    soap::XmlStream stream;
    const std::string longText(2 * soap::XmlStream::kSliceBytes + 7, 'y');
    struct Case {
        const char* name;
        std::string text;
        std::string tokens;
    };
    const std::vector<Case> cases = {
        {"text past slices", "<r>" + longText + "</r>", "<r >\n\"" + longText + "\"\n</>\n"},
        {"references", "<r a=\"x &amp; &#38; &lt;y&gt; &quot;\">&amp;&#233;&lt;</r>",
         "<r > @a=x & & <y> \"\n\"&\xc3\xa9<\"\n</>\n"},
        {"pieces around a comment and CDATA", "<r>a<!-- c --><![CDATA[<b>]]>c</r>",
         "<r >\n\"a<b>c\"\n</>\n"},
        {"white space and CDATA", "<r> <![CDATA[ x ]]>\n</r>", "<r >\n\"  x \n\" (blank)\n</>\n"},
        {"white space", "<r>\t<a b=\"1\"/> </r>",
         "<r >\n\"\t\" (blank)\n<a > @b=1\n</>\n\" \" (blank)\n</>\n"},
        {"namespaces", "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:a/><b/></r>",
         "<r urn:d>\n<a urn:p>\n</>\n<b urn:d>\n</>\n</>\n"},
        {"undeclared prefix", "<p:r/>", "<p:r >\n</>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokensOf(stream, c.text), c.tokens);
    }
}

// A byte order mark decides over the carrier's charset; without one the charset does, and one
// message's encoding does not stay for the next.
TEST(XmlStream, ReadsEachMessageInItsOwnEncoding) {
    soap::XmlStream stream;
    struct Case {
        const char* name;
        std::string text;
        const char* charset;
    };
    const std::vector<Case> cases = {
        {"ISO-8859-1 as declared by the carrier", "<r>\xe9</r>", "ISO-8859-1"},
        {"UTF-8 without a charset", "<r>\xc3\xa9</r>", ""},
        {"UTF-8 with its mark, carrier says ISO-8859-1", "\xEF\xBB\xBF<r>\xc3\xa9</r>",
         "ISO-8859-1"},
        {"UTF-16LE with its mark, carrier says UTF-8",
         std::string("\xFF\xFE<\0r\0>\0\xe9\0<\0/\0r\0>\0", 18), "utf-8"},
        {"UTF-16BE with its mark, no charset",
         std::string("\xFE\xFF\0<\0r\0>\0\xe9\0<\0/\0r\0>", 18), ""},
        {"declared in the text", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe9</r>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokensOf(stream, c.text, c.charset), "<r >\n\"\xc3\xa9\"\n</>\n");
    }
}

// A stream refused in the middle of a message reads the next one from its start; one left in
// the middle of a message too.
TEST(XmlStream, StartsEachMessageAfresh) {
    soap::XmlStream stream;
    EXPECT_THROW(tokensOf(stream, "<r><a></r>"), soap::ResponseError);
    EXPECT_EQ(tokensOf(stream, "<ok/>"), "<ok >\n</>\n");
    stream.open("<left><behind/></left>", {});
    ASSERT_EQ(stream.next(), Token::StartTag);
    EXPECT_EQ(tokensOf(stream, "<ok/>"), "<ok >\n</>\n");
}

// What an element holds comes out as XML that reads back as it was written.
TEST(XmlStream, GivesWhatAnElementHoldsAsXml) {
    soap::XmlStream stream;
    struct Case {
        std::string text;
        std::string inner;
    };
    const std::vector<Case> cases = {
        {"<x/>", ""},
        {"<x>text &amp; more</x>", "text &amp; more"},
        {"<x><a/><b c=\"1&quot;\">t</b></x>", "<a/><b c=\"1&quot;\">t</b>"},
        {"<x xmlns:p=\"urn:p\"><p:a xmlns:q=\"urn:q\" q:c=\"v\"><q:b/></p:a></x>",
         "<p:a xmlns:q=\"urn:q\" q:c=\"v\"><q:b/></p:a>"},
        {"<x><![CDATA[<raw>]]></x>", "&lt;raw&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text + "<!-- after -->";
        stream.open(text, {});
        const auto element = soap::nextStartTag(stream);
        ASSERT_TRUE(element.has_value());
        EXPECT_EQ(soap::innerXml(*element), c.inner);
        EXPECT_EQ(stream.next(), Token::Finished);
    }
}

// SOAP-encoded answers are streamed when their bytes show no reference, in an encoding that
// would show one; a reference that got past the look is refused, not followed.
TEST(XmlStream, StreamsEncodedAnswersOnlyWhenTheyShowNoReference) {
    struct Case {
        const char* name;
        std::string text;
        const char* charset;
        bool streamed;
    };
    const std::vector<Case> cases = {
        {"values in place", "<r><a>1</a></r>", "", true},
        {"after white space and a UTF-8 mark", "\xEF\xBB\xBF\n<r/>", "", true},
        {"ISO-8859-1", "<r>\xe9</r>", "ISO-8859-1", true},
        {"a reference", "<r><a href=\"#i\"/></r>", "", false},
        {"the word in a text", "<r>href</r>", "", false},
        {"UTF-16 by its mark", std::string("\xFF\xFE<\0r\0/\0>\0", 10), "", false},
        {"UTF-16 by the carrier", std::string("<\0r\0/\0>\0", 8), "utf-16", false},
        {"UTF-16 without a word", std::string("<\0r\0/\0>\0", 8), "", false},
        {"EBCDIC", "\x4C\x99\x61\x6E", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(soap::holdsNoReference(c.text, c.charset), c.streamed);
    }

    soap::TypeRegistry types;
    soap_test::registerTestContracts(types);
    soap::XmlStream stream;
    stream.open("<Root><Main href=\"#p1\"/></Root>", {});
    const auto root = soap::nextStartTag(stream);
    ASSERT_TRUE(root.has_value());
    const soap::ElementSpec spec{
        "Root", {}, soap::kNillable, {soap::Kind::Object, &soap_test::Box::kClassInfo}, {}, {}};
    soap::Object<soap_test::Box> result;
    try {
        soap::Deserializer(types, soap::Encoding::Soap).readElement(spec, *root, result);
        ADD_FAILURE() << "the reference was read";
    } catch (const soap::ResponseError& e) {
        EXPECT_STREQ(e.what(), "Element Root/Main: a reference in an answer read as a stream");
    }
}

}  // namespace

// Feeds the SOAP reader arbitrary messages, read both as literal XML and as SOAP encoding into
// a contract that contains itself (a tree whose nodes hold a next node and an array of branch
// nodes), with small limits so that inputs reach them. Besides the sanitizers' checks it holds
// the reader to its promise: whatever the message, the objects it gives back nest no deeper
// than the nesting limit, and anything it cannot read ends in an error, never a crash. Messages
// are read twice, from the document and as a stream (SOAP-encoded ones when they hold no
// reference), and must come out the same: the same objects, or the same error.
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/errors.h"
#include "platform/soap/deserializer.h"
#include "platform/soap/errors.h"
#include "platform/soap/read_limits.h"
#include "platform/soap/serializer.h"
#include "platform/soap/stream_element.h"
#include "platform/soap/type_registry.h"
#include "platform/soap/xml_parser.h"
#include "platform/soap/xml_stream.h"
#include "platform/soap/xml_writer.h"

namespace {

using soap::Kind;

constexpr const char* kTreeNs = "urn:tree";
constexpr soap::ReadLimits kLimits{6, 24};

class Tree : public soap::Remotable {
  public:
    static const soap::ClassInfo kClassInfo;
    const soap::ClassInfo& classInfo() const override { return kClassInfo; }

    soap::Value<std::string> Label;
    soap::Value<std::int32_t> Count;
    soap::Value<core::Variant> Anything;
    soap::Object<Tree> Next;
    soap::ObjectArray<Tree> Branches;
    soap::ObjectArray<Tree> Extra;  // repeated inline

  protected:
    void collectFields(soap::FieldList& out) override {
        out.insert(out.end(), {&Label, &Count, &Anything, &Next, &Branches, &Extra});
    }
};

const soap::ArrayInfo kArrayOfTree{"ArrayOfTree", {Kind::Object, &Tree::kClassInfo}};

constexpr soap::FieldInfo kTreeFields[] = {
    {"Label", 5, {Kind::String, nullptr}},         {"Count", 1, {Kind::Int, nullptr}},
    {"Anything", 5, {Kind::AnyType, nullptr}},     {"Next", 5, {Kind::Object, &Tree::kClassInfo}},
    {"Branches", 5, {Kind::Array, &kArrayOfTree}}, {"Extra", 7, {Kind::Array, &kArrayOfTree}},
};

const soap::ClassInfo Tree::kClassInfo{
    "Tree", nullptr, kTreeFields,
    [] { return std::unique_ptr<soap::Remotable>(std::make_unique<Tree>()); }};

const soap::TypeRegistry& types() {
    static const std::unique_ptr<soap::TypeRegistry> registry = [] {
        auto r = std::make_unique<soap::TypeRegistry>();
        r->registerArray("Fuzz", kArrayOfTree, kTreeNs, "ArrayOfTree");
        r->registerClass("Fuzz", Tree::kClassInfo, kTreeNs, "Tree");
        r->registerExternalPropName("Fuzz", Tree::kClassInfo, "Branches",
                                    "[ArrayItemName=\"Branch\"]");
        return r;
    }();
    return *registry;
}

// The body's first element when the message is an envelope, else its root.
const xmlNode* entryOf(const xmlDoc* doc) {
    const xmlNode* root = xmlDocGetRootElement(const_cast<xmlDoc*>(doc));
    if (root == nullptr || soap::localName(root) != "Envelope")
        return root;
    const xmlNode* body = soap::firstElement(root->children);
    const xmlNode* entry = body != nullptr ? soap::firstElement(body->children) : nullptr;
    return entry != nullptr ? entry : root;
}

// How deep the tree's objects nest, walked without recursion.
std::size_t depthOf(const Tree& tree) {
    std::size_t deepest = 0;
    std::vector<std::pair<const Tree*, std::size_t>> open{{&tree, 1}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        if (node->Next.get() != nullptr)
            open.emplace_back(node->Next.get(), depth + 1);
        for (const soap::ObjectArray<Tree>* array : {&node->Branches, &node->Extra}) {
            for (std::size_t i = 0; i < array->size(); ++i) {
                if ((*array)[i] != nullptr)
                    open.emplace_back((*array)[i], depth + 1);
            }
        }
    }
    return deepest;
}

const soap::ElementSpec kTreeSpec{
    "Tree", kTreeNs, soap::kNillable, {Kind::Object, &Tree::kClassInfo}, {}, {}};

// The tree as the writer writes it, or the error that ended its reading.
std::string outcome(const soap::Object<Tree>& tree) {
    soap::XmlWriter writer;
    soap::Serializer(writer, types()).writeElement(kTreeSpec, {tree.get(), tree.get() != nullptr});
    return writer.release();
}

void checkNesting(const soap::Object<Tree>& tree) {
    if (tree.get() != nullptr && depthOf(*tree) > kLimits.nesting) {
        std::fprintf(stderr, "objects nest %zu levels deep, past the limit of %zu\n",
                     depthOf(*tree), kLimits.nesting);
        std::abort();
    }
}

std::string read(const xmlNode* entry, soap::Encoding encoding) {
    soap::Object<Tree> tree;
    try {
        soap::Deserializer(types(), encoding, kLimits).readElement(kTreeSpec, entry, tree);
    } catch (const core::Error& e) {
        return e.what();
    }
    checkNesting(tree);
    return outcome(tree);
}

// The stream at the start tag of the element entryOf finds in the document.
soap::StreamElement streamedEntry(soap::XmlStream& stream, bool inEnvelope) {
    for (int level = 0; level < (inEnvelope ? 3 : 1); ++level) {
        if (!soap::nextStartTag(stream)) {
            std::fprintf(stderr, "the stream ended where the document has an element\n");
            std::abort();
        }
    }
    return soap::StreamElement::atStartTag(stream);
}

// Read as the reader of literal answers reads them: on an error the rest of the message is read,
// and a fault of the message itself speaks first.
std::string readStreamed(std::string_view text, bool inEnvelope, soap::Encoding encoding) {
    static soap::XmlStream stream;
    soap::Object<Tree> tree;
    try {
        try {
            stream.open(text, {}, kLimits.xmlDepth);
            const soap::StreamElement entry = streamedEntry(stream, inEnvelope);
            soap::Deserializer(types(), encoding, kLimits).readElement(kTreeSpec, entry, tree);
            stream.finish();
        } catch (const core::Error&) {
            stream.finish();
            throw;
        }
    } catch (const core::Error& e) {
        return e.what();
    }
    checkNesting(tree);
    return outcome(tree);
}

void compare(const std::string& fromDocument, const std::string& fromStream) {
    if (fromDocument != fromStream) {
        std::fprintf(stderr, "read from the document:\n%s\nread as a stream:\n%s\n",
                     fromDocument.c_str(), fromStream.c_str());
        std::abort();
    }
}

// The two parsers word the faults of text that is not well-formed each in its own way: what
// must agree is that the message is refused, and why when it is for its depth or a DTD.
void compareRefusals(const std::string& fromDocument, const std::string& fromStream) {
    constexpr std::string_view kNotWellFormed = "The response is not well-formed XML";
    if (fromDocument.starts_with(kNotWellFormed) && fromStream.starts_with(kNotWellFormed))
        return;
    compare(fromDocument, fromStream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static soap::XmlParser parser;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    soap::XmlDocPtr doc;
    try {
        doc = parser.parse(text, {}, kLimits.xmlDepth);
    } catch (const soap::ResponseError& e) {
        compareRefusals(e.what(), readStreamed(text, false, soap::Encoding::Literal));
        return 0;
    }
    const xmlNode* entry = entryOf(doc.get());
    if (entry == nullptr)
        return 0;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    const bool inEnvelope = entry != root;
    compare(read(entry, soap::Encoding::Literal),
            readStreamed(text, inEnvelope, soap::Encoding::Literal));
    const std::string encoded = read(entry, soap::Encoding::Soap);
    if (soap::holdsNoReference(text, {}))
        compare(encoded, readStreamed(text, inEnvelope, soap::Encoding::Soap));
    return 0;
}

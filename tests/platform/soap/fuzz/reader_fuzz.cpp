// Feeds the SOAP reader arbitrary messages, read both as literal XML and as SOAP encoding into
// a contract that contains itself (a tree whose nodes hold a next node and an array of branch
// nodes), with small limits so that inputs reach them. Besides the sanitizers' checks it holds
// the reader to its promise: whatever the message, the objects it gives back nest no deeper
// than the nesting limit, and anything it cannot read ends in an error, never a crash.
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/errors.h"
#include "platform/soap/deserializer.h"
#include "platform/soap/errors.h"
#include "platform/soap/read_limits.h"
#include "platform/soap/type_registry.h"
#include "platform/soap/xml_parser.h"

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

void read(const xmlNode* entry, soap::Encoding encoding) {
    const soap::ElementSpec spec{
        "Tree", kTreeNs, soap::kNillable, {Kind::Object, &Tree::kClassInfo}, {}, {}};
    soap::Object<Tree> tree;
    try {
        soap::Deserializer(types(), encoding, kLimits).readElement(spec, entry, tree);
    } catch (const core::Error&) {
        return;
    }
    if (tree.get() != nullptr && depthOf(*tree) > kLimits.nesting) {
        std::fprintf(stderr, "objects nest %zu levels deep, past the limit of %zu\n",
                     depthOf(*tree), kLimits.nesting);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static soap::XmlParser parser;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    soap::XmlDocPtr doc;
    try {
        doc = parser.parse(text, {}, kLimits.xmlDepth);
    } catch (const soap::ResponseError&) {
        return 0;
    }
    const xmlNode* entry = entryOf(doc.get());
    if (entry == nullptr)
        return 0;
    read(entry, soap::Encoding::Literal);
    read(entry, soap::Encoding::Soap);
    return 0;
}

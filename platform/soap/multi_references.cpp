/*
 * Resolves SOAP section 5 href references while an answer is read. follow() hands back either the
 * accessor itself or the element whose id the href names. The id table is built from the whole
 * document on the first reference. Each followed target stays on reading_ until its Scope is
 * destroyed, and expandedElements_ adds up the subtree sizes of the targets for the life of the
 * object.
 */
#include "platform/soap/multi_references.h"

#include <algorithm>
#include <optional>

#include "platform/soap/deserializer.h"
#include "platform/soap/errors.h"

namespace soap {

namespace {

const xmlChar* name(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// The value of an unqualified attribute; nullopt when the element has none.
std::optional<std::string> attributeOf(const xmlNode* node, const char* attribute) {
    xmlChar* value = xmlGetNoNsProp(node, name(attribute));
    if (value == nullptr)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

[[noreturn]] void fail(const xmlNode* node, const std::string& what) {
    throw ResponseError("Element " + elementPath(node) + ": " + what);
}

}  // namespace

MultiReferences::Scope::~Scope() {
    if (owner_ != nullptr)
        owner_->reading_.pop_back();
}

MultiReferences::Scope MultiReferences::follow(const xmlNode* accessor) {
    // Only an href without a namespace counts as a reference; the holding Scope has no owner, so
    // nothing is pushed or popped.
    if (!xmlHasNsProp(accessor, name("href"), nullptr))
        return Scope::holding(accessor);
    const std::string href = *attributeOf(accessor, "href");
    if (!href.starts_with('#'))
        fail(accessor, "reference \"" + href + "\" points outside the message");
    if (!indexed_)
        index(accessor->doc);
    const auto found = targets_.find(href.substr(1));
    if (found == targets_.end())
        fail(accessor, "reference \"" + href + "\" names no element of the message");
    const Target& target = found->second;
    // reading_ holds the target of every live Scope, so an id reached again while its element is
    // still being read is a cycle.
    if (std::find(reading_.begin(), reading_.end(), target.node) != reading_.end())
        fail(accessor, "reference \"" + href + "\" leads back to itself (a reference cycle)");
    expandedElements_ += target.elements;
    // The budget is cumulative: in a 100-element document the followed subtrees may add up to 1600
    // elements, the same target counting again each time it is followed.
    if (expandedElements_ > kMaxReferenceExpansion * documentElements_) {
        fail(accessor, "the answer's references expand to more than " +
                           std::to_string(kMaxReferenceExpansion) + " times its size");
    }
    reading_.push_back(target.node);
    return Scope(this, target.node);
}

void MultiReferences::index(const xmlDoc* doc) {
    indexed_ = true;
    // Walked without recursion, each element's subtree counted on the way back up: the
    // references may sit under elements nested as deep as the parser allows.
    struct Open {
        const xmlNode* node;
        std::size_t elementsBefore;
    };
    std::vector<Open> open;
    const xmlNode* node = firstElement(doc->children);
    while (node != nullptr) {
        // elementsBefore is the count before this element, and the difference on popping is its
        // subtree size: a root with two childless children gets 0, 1 and 2, then sizes 1, 1 and 3.
        open.push_back({node, documentElements_++});
        const xmlNode* next = firstElement(node->children);
        while (next == nullptr && !open.empty()) {
            const Open done = open.back();
            open.pop_back();
            addTarget(done.node, documentElements_ - done.elementsBefore);
            next = firstElement(done.node->next);
        }
        node = next;
    }
}

void MultiReferences::addTarget(const xmlNode* node, std::size_t elements) {
    const auto id = attributeOf(node, "id");
    if (!id)
        return;
    const bool added = targets_.try_emplace(*id, Target{node, elements}).second;
    if (!added)
        fail(node, "id \"" + *id + "\" is given to more than one element");
}

}  // namespace soap

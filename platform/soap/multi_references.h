#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace soap {

// Multi-reference values of SOAP section 5 encoding: an accessor written as <x href="#id1"/>
// stands for the element that carries id="id1" elsewhere in the message, usually an independent
// element beside the response in the SOAP body. The index of ids is built on the first
// reference. Reading through references is guarded: a reference that leads back to an element
// still being read, and an answer whose shared values would multiply past
// kMaxReferenceExpansion times its own size, are refused.
class MultiReferences {
  public:
    static constexpr std::size_t kMaxReferenceExpansion = 16;

    // The element an accessor stands for, marked as being read while the Scope lives.
    class Scope {
      public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();
        // An accessor that holds its value itself.
        static Scope holding(const xmlNode* node) { return Scope(nullptr, node); }
        const xmlNode* node() const { return node_; }

      private:
        friend class MultiReferences;
        Scope(MultiReferences* owner, const xmlNode* node) : owner_(owner), node_(node) {}
        MultiReferences* owner_;  // null: nothing marked as being read
        const xmlNode* node_;
    };

    // Raises ResponseError naming the accessor for a reference to no element of the message or
    // outside it, a reference cycle, or too much expansion.
    Scope follow(const xmlNode* accessor);

  private:
    struct Target {
        const xmlNode* node;
        std::size_t elements;  // in its subtree, itself included
    };

    void index(const xmlDoc* doc);
    void addTarget(const xmlNode* node, std::size_t elements);

    bool indexed_ = false;
    std::unordered_map<std::string, Target> targets_;
    std::size_t documentElements_ = 0;
    std::size_t expandedElements_ = 0;
    std::vector<const xmlNode*> reading_;
};

}  // namespace soap

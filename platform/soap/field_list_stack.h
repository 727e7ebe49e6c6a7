#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/soap/remotable.h"

namespace soap {

// The property lists of the objects a writer or reader is inside, one per nesting level, kept
// from one object to the next and from one message to the next: a contract holds many objects,
// and lists of their own would cost allocations for each. Levels are taken and given back in
// order, so writers and readers on one thread may share a stack, even while one runs inside
// another.
class FieldListStack {
    struct Lists {
        FieldList fields;
        std::vector<bool> marks;
    };

  public:
    // The properties of `object`, with a mark per property, all clear, while the level lives.
    class Level {
      public:
        Level(FieldListStack& stack, Remotable& object);
        ~Level() { --stack_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

        const FieldList& fields() const { return lists_.fields; }
        std::vector<bool>& marks() { return lists_.marks; }

      private:
        FieldListStack& stack_;
        Lists& lists_;
    };

    // The calling thread's stack.
    static FieldListStack& ofThisThread();

  private:
    Lists& nextLevel();

    std::deque<Lists> levels_;  // a deque: adding a deeper level moves none above it
    std::size_t depth_ = 0;
};

}  // namespace soap

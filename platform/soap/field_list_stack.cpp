#include "platform/soap/field_list_stack.h"

namespace soap {

FieldListStack::Lists& FieldListStack::nextLevel() {
    return depth_ < levels_.size() ? levels_[depth_] : levels_.emplace_back();
}

FieldListStack& FieldListStack::ofThisThread() {
    thread_local FieldListStack stack;
    return stack;
}

FieldListStack::Level::Level(FieldListStack& stack, Remotable& object)
    : stack_(stack), lists_(stack.nextLevel()) {
    object.publishedFields(lists_.fields);
    lists_.marks.assign(lists_.fields.size(), false);
    ++stack_.depth_;  // last: a failure above leaves the stack as it was
}

}  // namespace soap

/*
 * Gathers a contract's published properties through the virtual collectFields, which adds nothing
 * in the base class.
 */
#include "platform/soap/remotable.h"

namespace soap {

Remotable::~Remotable() = default;

FieldList Remotable::publishedFields() {
    FieldList out;
    collectFields(out);
    return out;
}

void Remotable::publishedFields(FieldList& out) {
    out.clear();
    collectFields(out);
}

void Remotable::collectFields(FieldList&) {}

}  // namespace soap

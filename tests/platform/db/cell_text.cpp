/*
 * Renders a field's value as test text, trying null, integer, float and date in turn before the
 * value's own text.
 */
#include "tests/platform/db/cell_text.h"

#include <charconv>

namespace db::testing {

std::string cellText(const Field& field) {
    const core::Variant v = field.value();
    if (v.isNull())
        return "<null>";
    if (const auto* i = v.asInteger())
        return std::to_string(*i);
    if (const auto* d = v.asFloat()) {
        char buffer[64];
        // Without a format, to_chars writes the shortest text that reads back to the same double,
        // always with '.'.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, result.ptr);
    }
    if (const auto* t = v.asDateTime())
        return t->toSortable();
    return v.toString();
}

}  // namespace db::testing

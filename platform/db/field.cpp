#include "platform/db/field.h"

#include <algorithm>

#include "platform/core/format_settings.h"
#include "platform/core/number_format.h"
#include "platform/db/query.h"

namespace db {

core::Variant Field::value() const {
    return query_->currentValue(index_);
}

core::Variant Field::valueAt(size_t row) const {
    return query_->valueAt(row, index_);
}

std::optional<core::Decimal> Field::exactNumber() const {
    return query_->currentExactNumber(index_);
}

std::optional<core::Decimal> Field::exactNumberAt(size_t row) const {
    return query_->exactNumberAt(row, index_);
}

double Field::asFloat() const {
    const core::Variant v = value();
    return v.isNull() ? 0 : v.toDouble();
}

std::int64_t Field::asInteger() const {
    const core::Variant v = value();
    return v.isNull() ? 0 : v.toInt64();
}

std::string Field::asString() const {
    return value().toString();
}

core::DateTime Field::asDateTime() const {
    const core::Variant v = value();
    return v.isNull() ? core::DateTime() : v.toDateTime();
}

void Field::setValue(core::Variant value) {
    query_->setPendingValue(index_, std::move(value));
}

std::string Field::displayTextOf(const core::Variant& v,
                                 const std::optional<core::Decimal>& exact) const {
    if (v.isNull()) {
        return {};
    }
    // A number beyond a double shows all its digits, with the process decimal separator.
    if (exact && displayFormat_.empty()) {
        std::string text = exact->toString();
        std::replace(text.begin(), text.end(), '.', core::formatSettings().decimalSeparator);
        return text;
    }
    if (const auto* d = v.asDateTime(); d && !displayFormat_.empty()) {
        return d->format(displayFormat_);
    }
    if ((v.asFloat() || v.asInteger()) && !displayFormat_.empty()) {
        return core::formatFloat(displayFormat_, v.toDouble());
    }
    return v.toString();
}

}  // namespace db

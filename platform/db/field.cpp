#include "platform/db/field.h"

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

std::string Field::displayTextOf(const core::Variant& v) const {
    if (v.isNull()) {
        return {};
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

#include "platform/core/variant.h"

#include <cmath>
#include <limits>

#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/core/number_format.h"

namespace core {
namespace {

[[noreturn]] void cannotConvert(Variant::Type from, const char* to) {
    throw ConversionError(std::string("Could not convert variant of type (") + typeName(from) +
                          ") into type (" + to + ")");
}

}  // namespace

const char* typeName(Variant::Type type) {
    switch (type) {
        case Variant::Type::Null:
            return "Null";
        case Variant::Type::Integer:
            return "Integer";
        case Variant::Type::Float:
            return "Double";
        case Variant::Type::String:
            return "String";
        case Variant::Type::DateTime:
            return "Date";
    }
    return "Unknown";
}

double Variant::toDouble() const {
    switch (type()) {
        case Type::Integer:
            return static_cast<double>(*asInteger());
        case Type::Float:
            return *asFloat();
        case Type::DateTime:
            return asDateTime()->days();
        case Type::String:
            if (auto v = parseFloat(*asText())) {
                return *v;
            }
            throw ConversionError("'" + *asText() + "' is not a valid floating point value");
        case Type::Null:
            break;
    }
    cannotConvert(type(), "Double");
}

std::int64_t Variant::toInt64() const {
    if (const auto* i = asInteger()) {
        return *i;
    }
    if (const auto* t = asText()) {
        std::int64_t v = 0;
        size_t used = 0;
        try {
            v = std::stoll(*t, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != t->size()) {
            throw ConversionError("'" + *t + "' is not a valid integer value");
        }
        return v;
    }
    const double d = toDouble();
    const double r = std::nearbyint(d);
    if (!std::isfinite(r) || r > static_cast<double>(std::numeric_limits<std::int64_t>::max()) ||
        r < static_cast<double>(std::numeric_limits<std::int64_t>::min())) {
        cannotConvert(type(), "Int64");
    }
    return static_cast<std::int64_t>(r);
}

DateTime Variant::toDateTime() const {
    switch (type()) {
        case Type::DateTime:
            return *asDateTime();
        case Type::Integer:
        case Type::Float:
            return DateTime(toDouble());
        case Type::String:
            if (auto d = DateTime::parseSortable(*asText())) {
                return *d;
            }
            throw ConversionError("'" + *asText() + "' is not a valid date and time");
        case Type::Null:
            break;
    }
    cannotConvert(type(), "Date");
}

std::string Variant::toString() const {
    switch (type()) {
        case Type::Null:
            return {};
        case Type::Integer:
            return std::to_string(*asInteger());
        case Type::Float:
            return formatGeneral(*asFloat());
        case Type::String:
            return *asText();
        case Type::DateTime: {
            const DateTime d = *asDateTime();
            return d.format(defaultDateTimePattern(d));
        }
    }
    return {};
}

}  // namespace core

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/core/decimal.h"
#include "platform/core/variant.h"
#include "platform/db/result_set.h"

namespace db {

class Query;

// One column of an open query, read at the query's current row.
class Field {
  public:
    Field(Query& query, size_t index, std::string name, FieldType type)
        : query_(&query), index_(index), name_(std::move(name)), type_(type) {}

    const std::string& fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    size_t index() const { return index_; }

    core::Variant value() const;
    core::Variant valueAt(size_t row) const;
    bool isNull() const { return value().isNull(); }
    // The number exactly when the engine gave more digits than a double keeps (value() is then
    // the nearest double); nullopt for any other value, which value() holds exactly.
    std::optional<core::Decimal> exactNumber() const;
    std::optional<core::Decimal> exactNumberAt(size_t row) const;

    // Null reads as 0, empty text or day 0; a value that cannot be converted raises
    // core::ConversionError.
    double asFloat() const;
    std::int64_t asInteger() const;
    std::string asString() const;
    core::DateTime asDateTime() const;

    // Changes the value in the query's local edit cache; the query must be in edit mode.
    void setValue(core::Variant value);

    // Numbers: a display format such as ",0.00"; date-times: a date pattern such as
    // "dd/mm/yyyy". Empty: the general form.
    const std::string& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(std::string format) { displayFormat_ = std::move(format); }
    std::string displayText() const { return displayTextOf(value(), exactNumber()); }
    std::string displayTextAt(size_t row) const {
        return displayTextOf(valueAt(row), exactNumberAt(row));
    }

  private:
    std::string displayTextOf(const core::Variant& v,
                              const std::optional<core::Decimal>& exact) const;

    Query* query_;
    size_t index_;
    std::string name_;
    FieldType type_;
    std::string displayFormat_;
};

}  // namespace db

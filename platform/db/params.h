#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"

namespace db {

// The type a parameter value is bound with.
enum class ParamType { Unknown, Float, Integer, String, DateTime };

// One named parameter of a statement. It has a value only once one was assigned (null counts
// as a value).
class Param {
  public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    ParamType type() const { return type_; }
    bool bound() const { return bound_; }
    const core::Variant& value() const { return value_; }

    void setAsFloat(double v) { assign(ParamType::Float, v); }
    void setAsInteger(std::int64_t v) { assign(ParamType::Integer, v); }
    void setAsString(std::string v) { assign(ParamType::String, std::move(v)); }
    void setAsDateTime(core::DateTime v) { assign(ParamType::DateTime, v); }
    // A null of the parameter's current type.
    void setNull() { assign(type_, core::Variant()); }
    void clear();

  private:
    friend class Params;
    void assign(ParamType type, core::Variant value);

    std::string name_;
    ParamType type_ = ParamType::Unknown;
    core::Variant value_;
    bool bound_ = false;
};

// The parameters of a statement, one per name; names are matched without regard to case.
class Params {
  public:
    size_t size() const { return items_.size(); }
    Param& operator[](size_t i) { return *items_[i]; }
    const Param& operator[](size_t i) const { return *items_[i]; }

    Param* find(std::string_view name);
    const Param* find(std::string_view name) const;
    // Raises DatabaseError "Parameter 'NAME' not found" when there is none.
    Param& byName(std::string_view name);

    // Makes the list hold exactly these names, keeping the values of names that stay.
    void reset(const std::vector<std::string>& names);

  private:
    std::vector<std::unique_ptr<Param>> items_;
};

}  // namespace db

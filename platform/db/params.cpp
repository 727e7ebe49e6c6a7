/*
 * Keeps a statement's named parameters and finds them by name, ignoring ASCII case; reset rebuilds
 * the list for a new set of names, copying type, value and bound flag from an old entry of the
 * same name.
 */
#include "platform/db/params.h"

#include "platform/core/ascii_case.h"
#include "platform/db/database_error.h"

namespace db {

void Param::clear() {
    type_ = ParamType::Unknown;
    // Unlike setNull, which stays bound, clear leaves the parameter unbound and of Unknown type.
    value_ = core::Variant();
    bound_ = false;
}

void Param::assign(ParamType type, core::Variant value) {
    type_ = type;
    value_ = std::move(value);
    bound_ = true;
}

Param* Params::find(std::string_view name) {
    for (auto& p : items_) {
        if (core::equalsIgnoringAsciiCase(p->name(), name)) {
            return p.get();
        }
    }
    return nullptr;
}

// The non-const find only reads items_, so calling it through a const_cast changes nothing.
const Param* Params::find(std::string_view name) const {
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(std::string_view name) {
    if (Param* p = find(name)) {
        return *p;
    }
    throw DatabaseError("Parameter '" + std::string(name) + "' not found");
}

void Params::reset(const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<Param>> next;
    next.reserve(names.size());
    for (const std::string& name : names) {
        auto param = std::make_unique<Param>(name);
        // find still searches the old items_, because next replaces it only at the end; if old
        // names repeat, the first match supplies the values.
        if (const Param* old = find(name)) {
            param->type_ = old->type_;
            param->value_ = old->value_;
            param->bound_ = old->bound_;
        }
        next.push_back(std::move(param));
    }
    items_ = std::move(next);
}

}  // namespace db

#pragma once

#include "platform/db/query.h"
#include "platform/ui/lookup_combo.h"

namespace ui {

// A query's rows as a lookup combo's list.
class QueryLookupSource : public LookupSource {
  public:
    explicit QueryLookupSource(db::Query& query) : query_(query) {}

    int rowCount() const override {
        return query_.active() ? static_cast<int>(query_.recordCount()) : 0;
    }
    core::Variant value(int row, const std::string& field) const override {
        return query_.fieldByName(field).valueAt(static_cast<size_t>(row));
    }

  private:
    db::Query& query_;
};

}  // namespace ui

#pragma once

#include <QComboBox>
#include <string>

#include "platform/core/variant.h"
#include "platform/ui/types.h"

namespace ui {

// The rows a lookup combo lists: the data layer adapts its data sets to this.
class LookupSource {
  public:
    virtual ~LookupSource() = default;
    virtual int rowCount() const = 0;
    // The value of field `field` (matched as the data layer matches names) in row `row`.
    virtual core::Variant value(int row, const std::string& field) const = 0;
};

// A drop-down list bound to a list of rows: it shows the list field of each row and its key
// value is the key field of the chosen row. It is bound to no data field of its own.
// onCloseUp runs (inside the guard) each time the drop-down closes, changed or not, once the
// row chosen in it is the current one.
class LookupComboBox : public QComboBox {
  public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void setListSource(const LookupSource* source) { source_ = source; }
    void setKeyField(std::string field) { keyField_ = std::move(field); }
    void setListField(std::string field) { listField_ = std::move(field); }
    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }

    // Reads the rows again from the list source (after it was reopened), keeping the key value
    // when a row still has it.
    void refresh();

    // Null when no row is chosen.
    core::Variant keyValue() const;
    // Chooses the row whose key equals `key` (numbers compare by value); none when no row has it.
    void setKeyValue(const core::Variant& key);

    void setOnCloseUp(Notify handler) { onCloseUp_ = std::move(handler); }
    void showPopup() override;
    void hidePopup() override;

  private:
    const LookupSource* source_ = nullptr;
    std::string keyField_;
    std::string listField_;
    std::vector<core::Variant> keys_;
    Notify onCloseUp_;
    bool droppedDown_ = false;
};

}  // namespace ui

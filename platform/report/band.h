#pragma once

#include <memory>
#include <vector>

#include "platform/report/items.h"

namespace report {

// A horizontal strip of the page: the header at the top of every page, the footer at the
// bottom of every page, or the detail printed once for each row of the data pipeline. Its
// height is the designed one, or more when a memo item stretches it.
class Band {
  public:
    explicit Band(double height = 0) : height_(height) {}

    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }

    // Adds an item; the band owns it and the caller keeps the pointer to change it later.
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto item = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = item.get();
        items_.push_back(std::move(item));
        return raw;
    }
    const std::vector<std::unique_ptr<Item>>& items() const { return items_; }

    // The band as printed for the current row and page.
    struct Layout {
        std::vector<Piece> pieces;
        double height = 0;  // the designed height, or down to the lowest piece
    };
    Layout layout(const LayoutContext& context) const;

  private:
    double height_;
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace report

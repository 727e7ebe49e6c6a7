/*
 * Keeps SQL text as a list of lines and calls the change callback once after each change; text()
 * joins the lines back into one text.
 */
#include "platform/db/sql_lines.h"

#include <stdexcept>

#include "platform/db/text_lines.h"

namespace db {

// The callback is optional; without one, changes simply go unreported.
void SqlLines::changed() const {
    if (changed_) {
        changed_();
    }
}

void SqlLines::add(std::string item) {
    items_.push_back(std::move(item));
    changed();
}

void SqlLines::insert(size_t index, std::string item) {
    // An index equal to the size is allowed and appends the item.
    if (index > items_.size()) {
        throw std::out_of_range("SQL item index out of range");
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    changed();
}

void SqlLines::set(size_t index, std::string item) {
    // at() throws before anything changes, so a bad index runs no callback.
    items_.at(index) = std::move(item);
    changed();
}

void SqlLines::remove(size_t index) {
    if (index >= items_.size()) {
        throw std::out_of_range("SQL item index out of range");
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

void SqlLines::clear() {
    items_.clear();
    changed();
}

void SqlLines::setText(std::string_view text) {
    // The whole text replaces the lines in one step, so the callback runs only once.
    assign(splitLines(text));
}

void SqlLines::assign(std::vector<std::string> items) {
    items_ = std::move(items);
    changed();
}

std::string SqlLines::text() const {
    return joinLines(items_);
}

}  // namespace db

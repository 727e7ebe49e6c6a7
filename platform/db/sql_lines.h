#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// A statement's text kept as a list of items. An item may itself hold line breaks: code that
// rewrites statements addresses items, not lines. Every change is reported to the owner.
class SqlLines {
  public:
    explicit SqlLines(std::function<void()> changed = {}) : changed_(std::move(changed)) {}

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::string& operator[](size_t i) const { return items_.at(i); }
    const std::vector<std::string>& items() const { return items_; }

    void add(std::string item);
    void insert(size_t index, std::string item);
    void set(size_t index, std::string item);
    void remove(size_t index);
    void clear();
    // Replaces the items with the lines of the text.
    void setText(std::string_view text);
    void assign(std::vector<std::string> items);

    // The items, each followed by CR LF.
    std::string text() const;

  private:
    void changed() const;

    std::vector<std::string> items_;
    std::function<void()> changed_;
};

}  // namespace db

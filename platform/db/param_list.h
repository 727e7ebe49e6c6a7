#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Connection parameters: lines of the form NAME=VALUE, kept in the order given.
class ParamList {
  public:
    ParamList() = default;
    explicit ParamList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // One line per line of the text.
    static ParamList fromText(std::string_view text);

    // The lines, each ended by CR LF; empty when there are no lines.
    std::string text() const;

    const std::vector<std::string>& lines() const { return lines_; }
    bool empty() const { return lines_.empty(); }
    void add(std::string line) { lines_.push_back(std::move(line)); }

    // The value of the first line whose name matches without regard to case.
    std::optional<std::string> value(std::string_view name) const;

  private:
    std::vector<std::string> lines_;
};

}  // namespace db

#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xls/biff_writer.h"

namespace xls {

// The workbook's shared string table (SST): every text cell refers to its text by index, so a
// text repeated down a column is stored once.
class SharedStringTable {
  public:
    // Longest text a cell holds.
    static constexpr std::size_t kMaxCharacters = 32767;

    // The index of `text` (UTF-8), adding it when new. Raises xls::Error when the text is not
    // valid UTF-8 or longer than a cell holds.
    std::uint32_t intern(std::string_view text);
    // The UTF-8 text at `index`.
    const std::string& text(std::uint32_t index) const { return utf8Texts_.at(index); }

    // Writes SST, continued in CONTINUE records as the record size demands, and the EXTSST
    // index over it. `references` is the number of text cells that point into the table.
    void write(BiffWriter& out, std::uint32_t references) const;

  private:
    struct Bucket {
        std::uint32_t streamPosition;
        std::uint16_t offsetInRecord;
    };

    void writeText(BiffWriter& out, const std::u16string& text) const;
    static void writeExtSst(BiffWriter& out, std::uint16_t textsPerBucket,
                            const std::vector<Bucket>& buckets);

    // Keys view the UTF-8 texts kept in `utf8Texts_`, whose nodes never move.
    std::deque<std::string> utf8Texts_;
    absl::flat_hash_map<std::string_view, std::uint32_t> indexByText_;
    std::vector<std::u16string> texts_;
};

}  // namespace xls

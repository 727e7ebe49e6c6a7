#include "platform/xls/shared_strings.h"

#include <algorithm>

#include "platform/xls/error.h"
#include "platform/xls/utf16.h"

namespace xls {
namespace {

constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kExtSst = 0x00FF;
// EXTSST must fit one record: 2 bytes and 8 per bucket.
constexpr std::size_t kMaxBuckets = 1024;
constexpr std::size_t kMinTextsPerBucket = 8;

void continueRecord(BiffWriter& out) {
    out.endRecord();
    out.beginRecord(record::kContinue);
}

}  // namespace

std::uint32_t SharedStringTable::intern(std::string_view text) {
    const auto found = indexByText_.find(text);
    if (found != indexByText_.end()) {
        return found->second;
    }
    std::u16string converted = toUtf16(text);
    if (converted.size() > kMaxCharacters) {
        throw Error("um texto de " + std::to_string(converted.size()) +
                    " caracteres é mais longo do que uma célula comporta (32767)");
    }
    const auto index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(std::move(converted));
    indexByText_.emplace(utf8Texts_.emplace_back(text), index);
    return index;
}

void SharedStringTable::write(BiffWriter& out, std::uint32_t references) const {
    const std::size_t textsPerBucket =
        std::max(kMinTextsPerBucket, (texts_.size() + kMaxBuckets - 1) / kMaxBuckets);
    std::vector<Bucket> buckets;
    out.beginRecord(kSst);
    out.u32(references);
    out.u32(static_cast<std::uint32_t>(texts_.size()));
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        const std::u16string& text = texts_[i];
        const std::size_t characterSize = fitsLatin1(text) ? 1 : 2;
        // The count and flags never part; nor do they leave their first character behind.
        if (out.spaceLeftInRecord() < 3 + (text.empty() ? 0 : characterSize)) {
            continueRecord(out);
        }
        if (i % textsPerBucket == 0) {
            buckets.push_back({static_cast<std::uint32_t>(out.position()),
                               static_cast<std::uint16_t>(out.offsetInRecord())});
        }
        writeText(out, text);
    }
    out.endRecord();
    writeExtSst(out, static_cast<std::uint16_t>(textsPerBucket), buckets);
}

// A text split across records goes on after a fresh flags byte; a UTF-16 character is never
// split in halves.
void SharedStringTable::writeText(BiffWriter& out, const std::u16string& text) const {
    const bool compressed = fitsLatin1(text);
    const std::size_t characterSize = compressed ? 1 : 2;
    const std::uint8_t flags = compressed ? 0x00 : 0x01;
    out.u16(static_cast<std::uint16_t>(text.size()));
    out.u8(flags);
    std::u16string_view rest = text;
    while (true) {
        const std::size_t fitting = std::min(rest.size(), out.spaceLeftInRecord() / characterSize);
        out.characters(rest.substr(0, fitting), compressed);
        rest.remove_prefix(fitting);
        if (rest.empty()) {
            return;
        }
        continueRecord(out);
        out.u8(flags);
    }
}

void SharedStringTable::writeExtSst(BiffWriter& out, std::uint16_t textsPerBucket,
                                    const std::vector<Bucket>& buckets) {
    out.beginRecord(kExtSst);
    out.u16(textsPerBucket);
    for (const Bucket& bucket : buckets) {
        out.u32(bucket.streamPosition);
        out.u16(bucket.offsetInRecord);
        out.u16(0);
    }
    out.endRecord();
}

}  // namespace xls

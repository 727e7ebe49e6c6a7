/*
 * Serialises BIFF8 records into a byte buffer. beginRecord writes the type and a zero length, the
 * field writers append little-endian values, and endRecord patches the real body length into the
 * header. Outside Keep mode, endRecord also hands the buffer over once it reaches 64 KiB. Stream
 * mode writes the handed-over bytes to the sink, while Count mode only adds them to handedOver_;
 * in both, position() keeps counting across the cleared buffer.
 */
#include "platform/xls/biff_writer.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/xls/error.h"

namespace xls {
namespace {

// Finished records are handed over in batches of about this size.
constexpr std::size_t kBatchSize = 64 * 1024;

// One insertion per value: a byte at a time costs a capacity check per byte.
template <std::size_t N>
void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value) {
    std::array<std::uint8_t, N> packed;
    for (std::size_t i = 0; i < N; ++i) {
        packed[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
    bytes.insert(bytes.end(), packed.begin(), packed.end());
}

}  // namespace

void BiffWriter::beginRecord(std::uint16_t type) {
    // An index into bytes_. It stays valid because flush runs only after a record is closed, so an
    // open record is never split off.
    recordStart_ = bytes_.size();
    u16(type);
    u16(0);
}

void BiffWriter::endRecord() {
    const std::size_t size = openRecordBodySize();
    // Bodies past 8224 bytes are not split here; they raise an error instead.
    if (size > kMaxRecordBody) {
        throw Error(
            "erro interno: um registro da pasta de trabalho passa do tamanho de registro do BIFF8");
    }
    // Patches the placeholder from beginRecord: a 300-byte body (0x012C) stores 0x2C, then 0x01.
    bytes_[recordStart_ + 2] = static_cast<std::uint8_t>(size & 0xFF);
    bytes_[recordStart_ + 3] = static_cast<std::uint8_t>(size >> 8);
    if (mode_ != Mode::Keep && bytes_.size() >= kBatchSize) {
        flush();
    }
}

void BiffWriter::wordRecord(std::uint16_t type, std::uint16_t value) {
    beginRecord(type);
    u16(value);
    endRecord();
}

void BiffWriter::flush() {
    if (mode_ == Mode::Keep) {
        return;
    }
    if (mode_ == Mode::Stream) {
        sink_->write(reinterpret_cast<const char*>(bytes_.data()),
                     static_cast<std::streamsize>(bytes_.size()));
    }
    // Count mode reaches here without writing anything, yet the bytes still count toward
    // position().
    handedOver_ += bytes_.size();
    bytes_.clear();
}

void BiffWriter::u16(std::uint16_t value) {
    appendLittleEndian<2>(bytes_, value);
}

void BiffWriter::u32(std::uint32_t value) {
    appendLittleEndian<4>(bytes_, value);
}

void BiffWriter::f64(double value) {
    appendLittleEndian<8>(bytes_, std::bit_cast<std::uint64_t>(value));
}

void BiffWriter::characters(std::u16string_view text, bool compressed) {
    if (compressed) {
        for (char16_t c : text) {
            // Keeps only the low byte, so this form is right only for text that passes fitsLatin1.
            bytes_.push_back(static_cast<std::uint8_t>(c));
        }
        return;
    }
    for (char16_t c : text) {
        u16(static_cast<std::uint16_t>(c));
    }
}

void BiffWriter::flaggedCharacters(std::u16string_view text) {
    const bool compressed = fitsLatin1(text);
    u8(compressed ? 0x00 : 0x01);
    characters(text, compressed);
}

void BiffWriter::shortUnicodeString(std::u16string_view text) {
    u8(static_cast<std::uint8_t>(text.size()));
    flaggedCharacters(text);
}

void BiffWriter::unicodeString(std::u16string_view text) {
    u16(static_cast<std::uint16_t>(text.size()));
    flaggedCharacters(text);
}

// Indexes bytes_ directly, so `position` matches a stream position only while nothing has been
// handed over.
void BiffWriter::overwriteU32(std::size_t position, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes_[position + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

bool fitsLatin1(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

}  // namespace xls

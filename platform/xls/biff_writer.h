#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

// Record types of the workbook stream that more than one writer emits.
namespace record {
inline constexpr std::uint16_t kBof = 0x0809;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kContinue = 0x003C;
}  // namespace record

// Writes BIFF8 records: a 2-byte type, a 2-byte length and a body, all integers little-endian.
// A record is opened, filled and closed; closing patches its length. Finished records are kept
// in memory, or handed to a stream as they pile up, or only counted, to learn a substream's
// size before writing it without holding it all in memory.
class BiffWriter {
  public:
    // Keeps every record in memory.
    BiffWriter() = default;
    // Writes finished records to `sink`; flush() hands over the last ones.
    explicit BiffWriter(std::ostream& sink) : mode_(Mode::Stream), sink_(&sink) {}
    // Only counts the bytes written.
    static BiffWriter counter() { return BiffWriter(Mode::Count); }

    // The largest body a record may have; longer data goes on in CONTINUE records.
    static constexpr std::size_t kMaxRecordBody = 8224;

    void beginRecord(std::uint16_t type);
    void endRecord();
    // A whole record whose body is one 16-bit value, as many settings records are.
    void wordRecord(std::uint16_t type, std::uint16_t value);
    std::size_t openRecordBodySize() const { return bytes_.size() - recordStart_ - 4; }
    std::size_t spaceLeftInRecord() const { return kMaxRecordBody - openRecordBodySize(); }
    // Distance from the open record's header to the write position, header included.
    std::size_t offsetInRecord() const { return bytes_.size() - recordStart_; }

    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void f64(double value);

    // Characters of a BIFF8 string: one byte each when `compressed`, else UTF-16LE.
    void characters(std::u16string_view text, bool compressed);
    // A string with a 1-byte (short) or 2-byte character count and its option flags.
    void shortUnicodeString(std::u16string_view text);
    void unicodeString(std::u16string_view text);

    // Patches bytes already written; only while every record is kept in memory.
    void overwriteU32(std::size_t position, std::uint32_t value);

    // Bytes written so far: the stream position of the next byte.
    std::size_t position() const { return handedOver_ + bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    void flush();

  private:
    enum class Mode { Keep, Stream, Count };
    explicit BiffWriter(Mode mode) : mode_(mode) {}

    void flaggedCharacters(std::u16string_view text);

    Mode mode_ = Mode::Keep;
    std::ostream* sink_ = nullptr;
    std::vector<std::uint8_t> bytes_;
    std::size_t handedOver_ = 0;
    std::size_t recordStart_ = 0;
};

// True when every character fits in one byte, so the string can be stored compressed.
bool fitsLatin1(std::u16string_view text);

}  // namespace xls

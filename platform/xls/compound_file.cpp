/*
 * Lays out and writes a compound file holding a single stream. Layout sizes the FAT, the DIFAT,
 * one directory sector and the stream, in that sector order. writeHeader, writeFat, writeDifat and
 * writeDirectory build the 512-byte header and those sectors in memory. The caller's writeStream
 * then appends the stream, its length is checked against the announced size, and zeros pad it to a
 * whole sector. The header comes before sector 0, so sector n starts at byte 512 × (n + 1).
 */
#include "platform/xls/compound_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/xls/error.h"

namespace xls {
namespace {

constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kIdsPerSector = kSectorSize / 4;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kIdsPerDifatSector = kIdsPerSector - 1;  // the last links the next
constexpr std::size_t kMiniStreamCutoff = 4096;

constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

std::size_t ceilDiv(std::size_t a, std::size_t b) {
    return (a + b - 1) / b;
}

// Where each part of the file goes, in sectors: FAT, then DIFAT, then the directory, then the
// stream.
struct Layout {
    std::size_t streamSize;
    std::size_t streamSectors;
    std::size_t fatSectors = 0;
    std::size_t difatSectors = 0;

    // Streams under the mini-stream cutoff are sized as 4,096 bytes so that they occupy regular
    // sectors.
    explicit Layout(std::size_t size)
        : streamSize(std::max(size, kMiniStreamCutoff)),
          streamSectors(ceilDiv(streamSize, kSectorSize)) {
        // The FAT maps its own sectors too, so grow it until it covers everything.
        while (true) {
            // Recomputed each round, because more FAT sectors can call for more DIFAT sectors,
            // which the FAT must map too. For a 10,000-byte stream there are 20 stream sectors:
            // round one needs ceil(21 / 128) = 1 FAT sector, and round two, with 22 sectors, still
            // needs 1.
            difatSectors = fatSectors > kHeaderDifatEntries
                               ? ceilDiv(fatSectors - kHeaderDifatEntries, kIdsPerDifatSector)
                               : 0;
            const std::size_t needed = ceilDiv(totalSectors(), kIdsPerSector);
            if (needed <= fatSectors) {
                return;
            }
            fatSectors = needed;
        }
    }

    std::size_t firstDifat() const { return fatSectors; }
    std::size_t directory() const { return fatSectors + difatSectors; }
    std::size_t firstStream() const { return directory() + 1; }
    std::size_t totalSectors() const { return firstStream() + streamSectors; }
};

class SectorBuffer {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void padTo(std::size_t size) { bytes_.resize(size, 0); }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

std::uint32_t sectorId(std::size_t n) {
    return static_cast<std::uint32_t>(n);
}

void writeHeader(SectorBuffer& out, const Layout& layout) {
    static constexpr std::array<std::uint8_t, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0,
                                                            0xA1, 0xB1, 0x1A, 0xE1};
    for (std::uint8_t b : kSignature) {
        out.u8(b);
    }
    out.zeros(16);    // class id
    out.u16(0x003E);  // minor version
    out.u16(0x0003);  // major version 3: 512-byte sectors
    out.u16(0xFFFE);  // little-endian
    out.u16(9);       // sector size 2^9
    out.u16(6);       // mini sector size 2^6
    out.zeros(6);     // reserved
    out.u32(0);       // directory sector count: not used by version 3
    out.u32(sectorId(layout.fatSectors));
    out.u32(sectorId(layout.directory()));
    out.u32(0);  // transactions not supported
    out.u32(static_cast<std::uint32_t>(kMiniStreamCutoff));
    out.u32(kEndOfChain);  // no mini FAT
    out.u32(0);
    // The header records the start of the DIFAT chain, or end of chain and a count of zero when
    // every FAT sector fits in the header's list.
    out.u32(layout.difatSectors ? sectorId(layout.firstDifat()) : kEndOfChain);
    out.u32(sectorId(layout.difatSectors));
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) {
        // The FAT occupies sectors from 0 upward, so the header's list holds their own numbers;
        // the remaining slots are marked free.
        out.u32(i < layout.fatSectors ? sectorId(i) : kFreeSector);
    }
}

void writeFat(SectorBuffer& out, const Layout& layout) {
    // Entries follow sector order: one per FAT sector and DIFAT sector, then the directory, then
    // the stream chain.
    for (std::size_t i = 0; i < layout.fatSectors; ++i) {
        out.u32(kFatSector);
    }
    for (std::size_t i = 0; i < layout.difatSectors; ++i) {
        out.u32(kDifatSector);
    }
    out.u32(kEndOfChain);  // the directory is one sector
    // Each stream sector points to the next one. The loop starts at 1 so that the last sector gets
    // the end-of-chain marker below, giving 19 links and one end for 20 sectors.
    for (std::size_t i = 1; i < layout.streamSectors; ++i) {
        out.u32(sectorId(layout.firstStream() + i));
    }
    out.u32(kEndOfChain);
    // Fills the rest of the last FAT sector with free entries, so exactly fatSectors sectors are
    // written.
    const std::size_t end = layout.fatSectors * kIdsPerSector;
    for (std::size_t i = layout.totalSectors(); i < end; ++i) {
        out.u32(kFreeSector);
    }
}

// Lists the FAT sectors beyond the 109 in the header, 127 per sector, each sector pointing to
// the next.
void writeDifat(SectorBuffer& out, const Layout& layout) {
    std::size_t fat = kHeaderDifatEntries;
    for (std::size_t d = 0; d < layout.difatSectors; ++d) {
        for (std::size_t i = 0; i < kIdsPerDifatSector; ++i, ++fat) {
            out.u32(fat < layout.fatSectors ? sectorId(fat) : kFreeSector);
        }
        out.u32(d + 1 < layout.difatSectors ? sectorId(layout.firstDifat() + d + 1) : kEndOfChain);
    }
}

void writeDirectoryEntry(SectorBuffer& out, std::u16string_view name, std::uint8_t type,
                         std::uint32_t child, std::uint32_t start, std::size_t size) {
    const std::size_t begin = out.size();
    for (char16_t c : name) {
        out.u16(static_cast<std::uint16_t>(c));
    }
    // The zero fill supplies the terminating null. At most 31 characters plus the null fit the
    // 64-byte field, which is why writeCompoundFile refuses longer names.
    out.padTo(begin + 64);
    // The name length is in bytes, null included: "Root Entry" gives 22.
    out.u16(static_cast<std::uint16_t>(name.empty() ? 0 : (name.size() + 1) * 2));
    out.u8(type);
    out.u8(1);  // black: a tree of one node per level is a valid red-black tree
    out.u32(kNoStream);
    out.u32(kNoStream);
    out.u32(child);
    out.zeros(16 + 4 + 8 + 8);  // class id, state bits, creation and modification times
    out.u32(start);
    out.u32(static_cast<std::uint32_t>(size));
    out.u32(0);
}

void writeDirectory(SectorBuffer& out, const Layout& layout, std::u16string_view streamName) {
    constexpr std::uint8_t kRootStorage = 5;
    constexpr std::uint8_t kStream = 2;
    constexpr std::uint8_t kUnused = 0;
    // The root's child is entry 1, the stream. With no mini stream, the root's start is end of
    // chain and its size is zero.
    writeDirectoryEntry(out, u"Root Entry", kRootStorage, 1, kEndOfChain, 0);
    writeDirectoryEntry(out, streamName, kStream, kNoStream, sectorId(layout.firstStream()),
                        layout.streamSize);
    // Each entry is 128 bytes, so a sector holds four; after the two used ones, empty entries fill
    // the rest of the directory sector.
    while (out.size() % kSectorSize != 0) {
        writeDirectoryEntry(out, u"", kUnused, kNoStream, 0, 0);
    }
}

}  // namespace

void writeCompoundFile(std::ostream& out, std::u16string_view streamName, std::size_t streamSize,
                       const std::function<void(std::ostream&)>& writeStream) {
    if (streamName.size() > 31) {
        throw Error(
            "erro interno: o nome de um fluxo do arquivo composto tem no máximo 31 caracteres");
    }
    // Keeps the stream size, even when rounded up to a whole sector, within 32 bits, the width of
    // the directory's size field.
    if (streamSize > 0xFFFFFFFFu - kSectorSize) {
        throw Error("a pasta de trabalho passa de 4 GB, mais do que o formato endereça");
    }
    const Layout layout(streamSize);
    SectorBuffer head;
    writeHeader(head, layout);
    writeFat(head, layout);
    writeDifat(head, layout);
    writeDirectory(head, layout, streamName);

    out.write(reinterpret_cast<const char*>(head.bytes().data()),
              static_cast<std::streamsize>(head.size()));
    // Records where the stream starts, so its written length can be compared with streamSize
    // afterwards.
    const std::streamoff streamStart = out.tellp();
    writeStream(out);
    // Skipped once the output has failed; the write-failure check below reports that case instead.
    if (out && out.tellp() - streamStart != static_cast<std::streamoff>(streamSize)) {
        throw Error("erro interno: o fluxo gravado difere do tamanho anunciado");
    }
    // Measured from the caller's streamSize. A 100-byte stream gets 3,996 zeros, reaching the
    // 4,096 bytes the directory announces; a 10,000-byte stream gets 240 zeros, filling 20
    // sectors.
    const std::size_t padding = layout.streamSectors * kSectorSize - streamSize;
    const std::vector<char> zeros(padding, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    if (!out) {
        throw Error("não foi possível gravar a pasta de trabalho");
    }
}

}  // namespace xls

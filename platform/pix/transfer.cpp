#include "platform/pix/transfer.h"

#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"

namespace pix {

namespace {

bool startsWithGzip(std::string_view body) {
    return body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f &&
           static_cast<unsigned char>(body[1]) == 0x8b;
}

bool startsWithZlib(std::string_view body) {
    if (body.size() < 2) {
        return false;
    }
    const unsigned cmf = static_cast<unsigned char>(body[0]);
    const unsigned flg = static_cast<unsigned char>(body[1]);
    return (cmf & 0x0f) == 8 && (cmf * 256 + flg) % 31 == 0;
}

bool startsWithZip(std::string_view body) {
    return body.starts_with("PK\x03\x04");
}

enum class Inflation { Done, Failed, TooLarge };

// Inflates with the window bits given (15+32: gzip or zlib header; -15: raw deflate), stopping
// as soon as the output would pass `limit` bytes.
Inflation inflateStream(std::string_view input, int windowBits, size_t limit, std::string& output) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return Inflation::Failed;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof buffer - stream.avail_out;
        if (produced > limit - output.size()) {
            inflateEnd(&stream);
            return Inflation::TooLarge;
        }
        output.append(buffer, produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? Inflation::Done : Inflation::Failed;
}

unsigned littleEndian16(std::string_view bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

// The first entry of a zip archive: stored or deflated.
Inflation unzipFirstEntry(std::string_view archive, size_t limit, std::string& output) {
    constexpr size_t headerSize = 30;
    if (archive.size() < headerSize) {
        return Inflation::Failed;
    }
    const unsigned method = littleEndian16(archive, 8);
    const size_t dataStart = headerSize + littleEndian16(archive, 26) + littleEndian16(archive, 28);
    if (dataStart > archive.size()) {
        return Inflation::Failed;
    }
    const std::string_view data = archive.substr(dataStart);
    if (method == 8) {
        return inflateStream(data, -15, limit, output);
    }
    if (method == 0) {
        const size_t size =
            littleEndian16(archive, 18) | static_cast<size_t>(littleEndian16(archive, 20)) << 16;
        output.assign(data.substr(0, std::min(size, data.size())));
        return output.size() > limit ? Inflation::TooLarge : Inflation::Done;
    }
    return Inflation::Failed;
}

}  // namespace

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string decodeBody(const std::string& body, std::string_view contentEncoding,
                       size_t maxInflatedBytes) {
    const std::string encoding = core::asciiLower(contentEncoding);
    const bool named = encoding.find("gzip") != std::string::npos ||
                       encoding.find("compress") != std::string::npos ||
                       encoding.find("deflate") != std::string::npos;
    if (!named) {
        return body;
    }
    std::string output;
    Inflation inflation = Inflation::Failed;
    if (startsWithGzip(body) || startsWithZlib(body)) {
        inflation = inflateStream(body, 15 + 32, maxInflatedBytes, output);
    } else if (startsWithZip(body)) {
        inflation = unzipFirstEntry(body, maxInflatedBytes, output);
    }
    if (inflation == Inflation::TooLarge) {
        throw core::Error("Resposta descomprimida excede o limite de " +
                          std::to_string(maxInflatedBytes) + " bytes");
    }
    return inflation == Inflation::Done ? output : body;
}

std::string newGuid() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw core::Error("Falha ao gerar GUID");
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    char text[40];
    std::snprintf(
        text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
        bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
        bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string newTxId() {
    std::string guid = newGuid();
    std::erase_if(guid, [](char c) { return c == '{' || c == '}' || c == '-'; });
    return guid;
}

}  // namespace pix

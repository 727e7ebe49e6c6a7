#include "platform/pix/transfer.h"

#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "platform/core/errors.h"

namespace pix {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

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

// Inflates with the window bits given (15+32: gzip or zlib header; -15: raw deflate).
bool inflateStream(std::string_view input, int windowBits, std::string& output) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        output.append(buffer, sizeof buffer - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

unsigned littleEndian16(std::string_view bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

// The first entry of a zip archive: stored or deflated.
bool unzipFirstEntry(std::string_view archive, std::string& output) {
    constexpr size_t headerSize = 30;
    if (archive.size() < headerSize) {
        return false;
    }
    const unsigned method = littleEndian16(archive, 8);
    const size_t dataStart = headerSize + littleEndian16(archive, 26) + littleEndian16(archive, 28);
    if (dataStart > archive.size()) {
        return false;
    }
    const std::string_view data = archive.substr(dataStart);
    if (method == 8) {
        return inflateStream(data, -15, output);
    }
    if (method == 0) {
        const size_t size =
            littleEndian16(archive, 18) | static_cast<size_t>(littleEndian16(archive, 20)) << 16;
        output.assign(data.substr(0, std::min(size, data.size())));
        return true;
    }
    return false;
}

std::string origin(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    const auto path = url.find('/', scheme + 3);
    return std::string(url.substr(0, path));
}

}  // namespace

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string decodeBody(const std::string& body, std::string_view contentEncoding) {
    const std::string encoding = lower(contentEncoding);
    const bool named = encoding.find("gzip") != std::string::npos ||
                       encoding.find("compress") != std::string::npos ||
                       encoding.find("deflate") != std::string::npos;
    if (!named) {
        return body;
    }
    std::string output;
    bool inflated = false;
    if (startsWithGzip(body) || startsWithZlib(body)) {
        inflated = inflateStream(body, 15 + 32, output);
    } else if (startsWithZip(body)) {
        inflated = unzipFirstEntry(body, output);
    }
    return inflated ? output : body;
}

std::string redirectTarget(std::string_view previousUrl, std::string_view location) {
    const std::string target = trim(location.substr(0, location.find(';')));
    const std::string head = lower(target.substr(0, 8));
    if (head.starts_with("http://") || head.starts_with("https://") || head.starts_with("ftp://") ||
        head.starts_with("www.")) {
        return target;
    }
    if (target.starts_with("//")) {
        const auto scheme = previousUrl.find("://");
        return scheme == std::string_view::npos
                   ? target
                   : std::string(previousUrl.substr(0, scheme + 1)) + target;
    }
    if (target.starts_with("/")) {
        return origin(previousUrl) + target;
    }
    const auto lastSlash = previousUrl.rfind('/');
    return std::string(previousUrl.substr(0, lastSlash + 1)) + target;
}

std::string urlEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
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

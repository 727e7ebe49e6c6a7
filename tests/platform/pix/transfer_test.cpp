#include "platform/pix/transfer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <regex>

#include "platform/core/errors.h"

namespace {

// Deflates with the window bits given: 15 zlib, 15+16 gzip, -15 raw.
std::string deflated(const std::string& text, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string littleEndian(unsigned value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return out;
}

// A one-entry zip archive's local header and data (method 8 or 0).
std::string zipped(const std::string& text, bool deflate) {
    const std::string data = deflate ? deflated(text, -15) : text;
    const std::string name = "body.json";
    return std::string("PK\x03\x04", 4) + littleEndian(20, 2) + littleEndian(0, 2) +
           littleEndian(deflate ? 8 : 0, 2) + littleEndian(0, 4) +
           littleEndian(static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                                    static_cast<uInt>(text.size()))),
                        4) +
           littleEndian(static_cast<unsigned>(data.size()), 4) +
           littleEndian(static_cast<unsigned>(text.size()), 4) +
           littleEndian(static_cast<unsigned>(name.size()), 2) + littleEndian(0, 2) + name + data;
}

TEST(DecodeBody, InflatesOnlyWhenTheHeaderNamesItAndTheSignatureMatches) {
    const std::string json = R"({"txid":"abc","valor":{"original":"10.00"}})";
    struct Case {
        const char* name;
        std::string body;
        const char* encoding;
        std::string expected;
    };
    const Case cases[] = {
        {"gzip", deflated(json, 15 + 16), "gzip", json},
        {"zlib under deflate", deflated(json, 15), "deflate", json},
        {"zip under compress", zipped(json, true), "compress", json},
        {"stored zip", zipped(json, false), "gzip", json},
        {"header in capitals", deflated(json, 15 + 16), "GZIP", json},
        {"gzip header, plain body", json, "gzip", json},
        {"gzip body, no header", deflated(json, 15 + 16), "", deflated(json, 15 + 16)},
        {"other encoding", deflated(json, 15 + 16), "br", deflated(json, 15 + 16)},
        {"truncated gzip", deflated(json, 15 + 16).substr(0, 12), "gzip",
         deflated(json, 15 + 16).substr(0, 12)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pix::decodeBody(c.body, c.encoding, pix::kDefaultMaxInflatedBytes), c.expected)
            << c.name;
    }
}

TEST(DecodeBody, StopsInflatingAtTheLimit) {
    const std::string big(100'000, 'a');
    struct Case {
        const char* name;
        std::string body;
        const char* encoding;
    };
    const Case cases[] = {
        {"gzip", deflated(big, 15 + 16), "gzip"},
        {"zlib", deflated(big, 15), "deflate"},
        {"deflated zip", zipped(big, true), "compress"},
        {"stored zip", zipped(big, false), "gzip"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pix::decodeBody(c.body, c.encoding, big.size()), big) << c.name;
        try {
            pix::decodeBody(c.body, c.encoding, big.size() - 1);
            ADD_FAILURE() << c.name << ": inflated past the limit";
        } catch (const core::Error& e) {
            EXPECT_STREQ(e.what(), "Resposta descomprimida excede o limite de 99999 bytes")
                << c.name;
        }
    }
}

TEST(Transfer, MakesIdentifiers) {
    const std::regex guid(
        R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})");
    EXPECT_TRUE(std::regex_match(pix::newGuid(), guid));
    const std::string txId = pix::newTxId();
    EXPECT_TRUE(std::regex_match(txId, std::regex("[0-9A-F]{32}"))) << txId;
    EXPECT_NE(pix::newTxId(), txId);
}

}  // namespace

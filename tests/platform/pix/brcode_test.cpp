#include "platform/pix/brcode.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/core/errors.h"

namespace {

// CRC-16/CCITT-FALSE computed from a lookup table, independent of the generator's bit loop.
std::uint16_t tableCrc(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            std::uint16_t value = static_cast<std::uint16_t>(i << 8);
            for (int b = 0; b < 8; ++b) {
                value = static_cast<std::uint16_t>((value & 0x8000) ? (value << 1) ^ 0x1021
                                                                    : value << 1);
            }
            t[i] = value;
        }
        return t;
    }();
    std::uint16_t crc = 0xFFFF;
    for (unsigned char c : bytes) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ c) & 0xFF]);
    }
    return crc;
}

// Walks ID-length-value fields by hand.
std::map<std::string, std::string> fieldsOf(std::string_view payload) {
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at + 4 <= payload.size()) {
        const std::string id(payload.substr(at, 2));
        const size_t length = std::stoul(std::string(payload.substr(at + 2, 2)));
        fields[id] = std::string(payload.substr(at + 4, length));
        at += 4 + length;
    }
    EXPECT_EQ(at, payload.size()) << "fields do not end where the payload ends";
    return fields;
}

void expectValidCrc(const std::string& payload) {
    ASSERT_GE(payload.size(), 8u);
    char expected[5];
    std::snprintf(expected, sizeof expected, "%04X",
                  tableCrc(payload.substr(0, payload.size() - 4)));
    EXPECT_EQ(payload.substr(payload.size() - 8, 4), "6304");
    EXPECT_EQ(payload.substr(payload.size() - 4), expected);
}

TEST(BRCode, CrcMatchesTheStandardCheckValue) {
    EXPECT_EQ(pix::crc16Ccitt("123456789"), 0x29B1);
    EXPECT_EQ(pix::crc16Ccitt("123456789"), tableCrc("123456789"));
}

TEST(BRCode, StaticCodeCarriesKeyAmountAndTxId) {
    pix::BRCodeData data;
    data.pixKey = "fulano@empresa.com.br";
    data.additionalInfo = "Pedido 42";
    data.merchantName = "EMPRESA EXEMPLO";
    data.merchantCity = "SAO PAULO";
    data.postalCode = "01310100";
    data.txId = "PEDIDO42";
    data.amount = 1234500;  // 123.45
    data.merchantCategoryCode = 5411;
    const std::string payload = pix::buildStaticBRCode(data);

    expectValidCrc(payload);
    auto fields = fieldsOf(payload);
    EXPECT_EQ(fields["00"], "01");
    EXPECT_EQ(fields.count("01"), 0u);
    EXPECT_EQ(fields["52"], "5411");
    EXPECT_EQ(fields["53"], "986");
    EXPECT_EQ(fields["54"], "123.45");
    EXPECT_EQ(fields["58"], "BR");
    EXPECT_EQ(fields["59"], "EMPRESA EXEMPLO");
    EXPECT_EQ(fields["60"], "SAO PAULO");
    EXPECT_EQ(fields["61"], "01310100");
    auto account = fieldsOf(fields["26"]);
    EXPECT_EQ(account["00"], "br.gov.bcb.pix");
    EXPECT_EQ(account["01"], "fulano@empresa.com.br");
    EXPECT_EQ(account["02"], "Pedido 42");
    EXPECT_EQ(fieldsOf(fields["62"])["05"], "PEDIDO42");
    EXPECT_TRUE(pix::crcMatches(payload));
}

TEST(BRCode, DynamicCodeCarriesTheLocationWithoutScheme) {
    pix::BRCodeData data;
    data.locationUrl = "https://pix.banco.test/qr/v2/abc";
    data.merchantName = "EMPRESA";
    data.merchantCity = "RECIFE";
    const std::string payload = pix::buildDynamicBRCode(data);

    expectValidCrc(payload);
    auto fields = fieldsOf(payload);
    EXPECT_EQ(fields["01"], "12");
    EXPECT_EQ(fields["52"], "0000");
    EXPECT_EQ(fields.count("54"), 0u);  // no amount
    EXPECT_EQ(fields.count("61"), 0u);  // no postal code
    auto account = fieldsOf(fields["26"]);
    EXPECT_EQ(account["00"], "br.gov.bcb.pix");
    EXPECT_EQ(account["25"], "pix.banco.test/qr/v2/abc");
    EXPECT_EQ(fieldsOf(fields["62"])["05"], "***");
}

TEST(BRCode, ParsesNestedTemplatesAndDetectsABrokenCrc) {
    pix::BRCodeData data;
    data.pixKey = "+5511987654321";
    data.merchantName = "LOJA";
    data.merchantCity = "NATAL";
    const std::string payload = pix::buildStaticBRCode(data);
    const auto fields = pix::parseEmv(payload);
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(fields[1].id, "26");
    ASSERT_EQ(fields[1].children.size(), 2u);
    EXPECT_EQ(fields[1].children[1].value, "+5511987654321");
    EXPECT_EQ(fields.back().id, "63");
    EXPECT_TRUE(fields.back().children.empty());

    std::string tampered = payload;
    tampered[tampered.find("LOJA")] = 'X';
    EXPECT_FALSE(pix::crcMatches(tampered));
    EXPECT_FALSE(pix::crcMatches("000201"));
}

TEST(BRCode, RefusesMalformedPayloadsAndOverlongFields) {
    EXPECT_THROW(pix::parseEmv("0002"), core::ConversionError);        // no value after length
    EXPECT_THROW(pix::parseEmv("00020"), core::ConversionError);       // length overruns
    EXPECT_THROW(pix::parseEmv("0A0201"), core::ConversionError);      // non-numeric id
    EXPECT_THROW(pix::parseEmv("2608000401"), core::ConversionError);  // template overrun
    EXPECT_THROW(pix::emvField("26", std::string(100, 'x')), core::Error);
    EXPECT_EQ(pix::emvField("05", std::string(99, 'x')).substr(0, 4), "0599");
}

}  // namespace

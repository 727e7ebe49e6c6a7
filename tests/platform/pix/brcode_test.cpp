#include "platform/pix/brcode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/errors.h"
#include "tests/platform/core/scratch_folder.h"

namespace {

using Fields = std::map<std::string, std::string>;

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

// The test's own reading of a payload: every field by its path ("26.01", "62.05"), the merchant
// account (26) and additional data (62) opened, each field's length checked against the text;
// the CRC field is checked here and left out of the result.
Fields decode(std::string_view payload, const std::string& prefix = "") {
    Fields fields;
    bool crcSeen = false;
    size_t at = 0;
    while (at < payload.size()) {
        if (payload.size() - at < 4) {
            ADD_FAILURE() << "a field is cut short at " << at << " in " << payload;
            return fields;
        }
        const std::string id(payload.substr(at, 2));
        const size_t length = std::stoul(std::string(payload.substr(at + 2, 2)));
        if (at + 4 + length > payload.size()) {
            ADD_FAILURE() << "field " << prefix << id << " runs past the end of " << payload;
            return fields;
        }
        const std::string value(payload.substr(at + 4, length));
        if (prefix.empty() && (id == "26" || id == "62")) {
            fields.merge(decode(value, id + "."));
        } else if (prefix.empty() && id == "63") {
            char expected[5];
            std::snprintf(expected, sizeof expected, "%04X", tableCrc(payload.substr(0, at + 4)));
            EXPECT_EQ(at + 8, payload.size()) << "the CRC is not the last field";
            EXPECT_EQ(value, expected) << "CRC of " << payload;
            crcSeen = true;
        } else {
            fields[prefix + id] = value;
        }
        at += 4 + length;
    }
    EXPECT_TRUE(crcSeen || !prefix.empty()) << "no CRC field in " << payload;
    return fields;
}

struct Accepted {
    const char* name;
    bool isStatic;
    pix::BRCodeData data;
    Fields expected;  // every field but the CRC
};

// A static code names a PIX key, a dynamic one a location URL.
pix::BRCodeData codeData(std::string key, std::string url, std::string name, std::string city) {
    return {.pixKey = std::move(key),
            .locationUrl = std::move(url),
            .merchantName = std::move(name),
            .merchantCity = std::move(city)};
}

pix::BRCodeData staticData(std::string key, std::string name, std::string city) {
    return codeData(std::move(key), "", std::move(name), std::move(city));
}

pix::BRCodeData dynamicData(std::string url, std::string name, std::string city) {
    return codeData("", std::move(url), std::move(name), std::move(city));
}

template <class Change>
pix::BRCodeData with(pix::BRCodeData data, Change change) {
    change(data);
    return data;
}

// The fields every code holds, with `more` added or put in their place.
Fields codeFields(Fields fields, const std::string& name, const std::string& city,
                  const Fields& more) {
    fields.insert({{"00", "01"},
                   {"26.00", "br.gov.bcb.pix"},
                   {"52", "0000"},
                   {"53", "986"},
                   {"58", "BR"},
                   {"59", name},
                   {"60", city},
                   {"62.05", "***"}});
    for (const auto& [id, value] : more) {
        fields[id] = value;
    }
    return fields;
}

Fields staticFields(const std::string& key, const std::string& name, const std::string& city,
                    const Fields& more) {
    return codeFields({{"26.01", key}}, name, city, more);
}

Fields dynamicFields(const std::string& url, const std::string& name, const std::string& city,
                     const Fields& more) {
    return codeFields({{"01", "12"}, {"26.25", url}}, name, city, more);
}

const std::vector<Accepted>& acceptedCases() {
    static const std::vector<Accepted> cases = [] {
        const std::string key = "fulano@empresa.com.br";
        const auto loja = staticData(key, "LOJA", "NATAL");
        const auto lojaFields = [&](const Fields& more) {
            return staticFields(key, "LOJA", "NATAL", more);
        };
        const std::string url = "pix.banco.test/qr/v2/9d36b84f";
        const auto dinamico = dynamicData("https://" + url, "LOJA", "NATAL");
        return std::vector<Accepted>{
            {"everything a static code carries", true,
             with(staticData(key, "EMPRESA EXEMPLO", "SAO PAULO"),
                  [](auto& d) {
                      d.additionalInfo = "Pedido 42";
                      d.postalCode = "01310100";
                      d.txId = "PEDIDO42";
                      d.amount = 1234500;
                      d.merchantCategoryCode = 5411;
                  }),
             staticFields(key, "EMPRESA EXEMPLO", "SAO PAULO",
                          {{"26.02", "Pedido 42"},
                           {"52", "5411"},
                           {"54", "123.45"},
                           {"61", "01310100"},
                           {"62.05", "PEDIDO42"}})},
            {"no amount, no TxId", true, loja, lojaFields({})},
            {"TxId of 25 letters and digits", true,
             with(loja, [](auto& d) { d.txId = "ABCDEFGHIJKLMNOPQRSTUVWX9"; }),
             lojaFields({{"62.05", "ABCDEFGHIJKLMNOPQRSTUVWX9"}})},
            {"a cent", true, with(loja, [](auto& d) { d.amount = 100; }),
             lojaFields({{"54", "0.01"}})},
            {"half a cent rounds up", true, with(loja, [](auto& d) { d.amount = 50; }),
             lojaFields({{"54", "0.01"}})},
            {"the widest amount", true, with(loja, [](auto& d) { d.amount = 99999999999900; }),
             lojaFields({{"54", "9999999999.99"}})},
            {"accents in the additional information", true,
             with(loja, [](auto& d) { d.additionalInfo = "Açaí e Pão de Ló"; }),
             lojaFields({{"26.02", "Acai e Pao de Lo"}})},
            {"a sign outside the code's set", true,
             with(loja, [](auto& d) { d.additionalInfo = "Obrigado ✓"; }),
             lojaFields({{"26.02", "Obrigado  "}})},
            {"accents in name and city", true, staticData(key, "José Açaí", "São Luís"),
             staticFields(key, "Jose Acai", "Sao Luis", {})},
            {"name and city at their limits", true,
             staticData(key, std::string(25, 'N'), std::string(15, 'C')),
             staticFields(key, std::string(25, 'N'), std::string(15, 'C'), {})},
            {"a phone key", true, staticData("+5511987654321", "LOJA", "NATAL"),
             staticFields("+5511987654321", "LOJA", "NATAL", {})},
            {"dynamic code", false, dinamico, dynamicFields(url, "LOJA", "NATAL", {})},
            {"dynamic code with amount and the API's TxId", false,
             with(dinamico,
                  [](auto& d) {
                      d.amount = 375000;
                      d.txId = "7d9f0335f2ee4c1d9e5bb7a2d6f1c3e8";
                  }),
             dynamicFields(url, "LOJA", "NATAL",
                           {{"54", "37.50"}, {"62.05", "7d9f0335f2ee4c1d9e5bb7a2d6f1c3e8"}})},
            {"dynamic URL given without scheme", false, dynamicData(url, "LOJA", "NATAL"),
             dynamicFields(url, "LOJA", "NATAL", {})},
            {"dynamic URL with the scheme in capitals", false,
             dynamicData("HTTPS://" + url, "LOJA", "NATAL"),
             dynamicFields(url, "LOJA", "NATAL", {})},
        };
    }();
    return cases;
}

std::string build(const Accepted& c) {
    return c.isStatic ? pix::buildStaticBRCode(c.data) : pix::buildDynamicBRCode(c.data);
}

TEST(BRCode, CrcMatchesTheStandardCheckValue) {
    EXPECT_EQ(pix::crc16Ccitt("123456789"), 0x29B1);
    EXPECT_EQ(pix::crc16Ccitt("123456789"), tableCrc("123456789"));
}

TEST(BRCode, EachCaseHoldsExactlyItsFields) {
    for (const Accepted& c : acceptedCases()) {
        SCOPED_TRACE(c.name);
        const std::string payload = build(c);
        EXPECT_EQ(decode(payload), c.expected) << payload;
        EXPECT_TRUE(pix::crcMatches(payload));
    }
}

// The two examples of the central bank's manual of PIX initiation standards, rebuilt from
// their fields, to the last character of the CRC.
TEST(BRCode, ReproducesTheCentralBankManualExamples) {
    const std::string manualStatic =
        "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802"
        "BR5913Fulano de Tal6008BRASILIA62070503***63041D3D";
    const std::string manualDynamic =
        "00020101021226700014br.gov.bcb.pix2548pix.example.com/8b3da2f39a4140d1a91abd93113bd441"
        "5204000053039865802BR5913Fulano de Tal6008BRASILIA62070503***630464E4";

    EXPECT_EQ(pix::buildStaticBRCode(
                  staticData("123e4567-e12b-12d1-a456-426655440000", "Fulano de Tal", "BRASILIA")),
              manualStatic);
    EXPECT_EQ(pix::buildDynamicBRCode(
                  dynamicData("https://pix.example.com/8b3da2f39a4140d1a91abd93113bd441",
                              "Fulano de Tal", "BRASILIA")),
              manualDynamic);

    // And the test's own decoder and CRC read them as the manual lays them out.
    EXPECT_EQ(decode(manualStatic), staticFields("123e4567-e12b-12d1-a456-426655440000",
                                                 "Fulano de Tal", "BRASILIA", {}));
    EXPECT_EQ(decode(manualDynamic),
              dynamicFields("pix.example.com/8b3da2f39a4140d1a91abd93113bd441", "Fulano de Tal",
                            "BRASILIA", {}));
}

TEST(BRCode, RefusesWhatTheRulesForbid) {
    struct Refused {
        const char* name;
        bool isStatic;
        pix::BRCodeData data;
        const char* message;
    };
    const auto loja = staticData("fulano@empresa.com.br", "LOJA", "NATAL");
    const auto dinamico = dynamicData("https://pix.banco.test/qr/1", "LOJA", "NATAL");
    const Refused cases[] = {
        {"TxId of 26 characters", true, with(loja, [](auto& d) { d.txId = std::string(26, 'A'); }),
         "TxId inválido: \"AAAAAAAAAAAAAAAAAAAAAAAAAA\" (use *** ou de 1 a 25 letras e dígitos, "
         "sem acentos)"},
        {"TxId with a hyphen", true, with(loja, [](auto& d) { d.txId = "PEDIDO-42"; }),
         "TxId inválido: \"PEDIDO-42\" (use *** ou de 1 a 25 letras e dígitos, sem acentos)"},
        {"TxId with a space", true, with(loja, [](auto& d) { d.txId = "PEDIDO 42"; }),
         "TxId inválido: \"PEDIDO 42\" (use *** ou de 1 a 25 letras e dígitos, sem acentos)"},
        {"TxId with an accent", true, with(loja, [](auto& d) { d.txId = "AÇAI"; }),
         "TxId inválido: \"AÇAI\" (use *** ou de 1 a 25 letras e dígitos, sem acentos)"},
        {"dynamic TxId longer than the API's", false,
         with(dinamico, [](auto& d) { d.txId = std::string(36, 'A'); }),
         "TxId inválido: \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\" (use *** ou de 1 a 35 letras e "
         "dígitos, sem acentos)"},
        {"negative amount", true, with(loja, [](auto& d) { d.amount = -50000; }),
         "Valor negativo no BR Code: -5.00"},
        {"negative amount, dynamic", false, with(dinamico, [](auto& d) { d.amount = -10000; }),
         "Valor negativo no BR Code: -1.00"},
        {"amount below a cent", true, with(loja, [](auto& d) { d.amount = 40; }),
         "Valor do BR Code menor que um centavo"},
        {"amount of 14 characters", true, with(loja, [](auto& d) { d.amount = 999999999999900; }),
         "Valor do BR Code acima do máximo de 9999999999.99: 99999999999.99"},
        {"plain http location", false, dynamicData("http://pix.banco.test/qr/1", "LOJA", "NATAL"),
         "URL do payload deve usar https: http://pix.banco.test/qr/1"},
        {"other scheme", false, dynamicData("ftp://pix.banco.test/qr/1", "LOJA", "NATAL"),
         "URL do payload deve usar https: ftp://pix.banco.test/qr/1"},
        {"location of 78 characters", false,
         dynamicData("https://pix.banco.test/" + std::string(63, 'q'), "LOJA", "NATAL"),
         "URL do payload excede 77 caracteres: https://pix.banco.test/"
         "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"},
        {"location with a space", false,
         dynamicData("https://pix.banco.test/qr 1", "LOJA", "NATAL"),
         "URL do payload com caracteres inválidos: https://pix.banco.test/qr 1"},
        {"name of 26 characters", true,
         staticData("fulano@empresa.com.br", std::string(26, 'N'), "NATAL"),
         "Nome do Recebedor excede 25 caracteres: NNNNNNNNNNNNNNNNNNNNNNNNNN"},
        {"city of 16 characters", false,
         dynamicData("pix.banco.test/qr/1", "LOJA", std::string(16, 'C')),
         "Cidade do Recebedor excede 15 caracteres: CCCCCCCCCCCCCCCC"},
        {"additional information past the template", true,
         with(loja, [](auto& d) { d.additionalInfo = std::string(53, 'i'); }),
         "Informação adicional excede 52 caracteres (o que resta no campo 26 do BR Code com "
         "esta chave)"},
        {"merchant category of five digits", true,
         with(loja, [](auto& d) { d.merchantCategoryCode = 10000; }),
         "MCC fora da Faixa, 0100-9999"},
    };
    for (const Refused& c : cases) {
        try {
            c.isStatic ? pix::buildStaticBRCode(c.data) : pix::buildDynamicBRCode(c.data);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const core::Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(BRCode, ParsesNestedTemplatesAndDetectsABrokenCrc) {
    const std::string payload =
        pix::buildStaticBRCode(staticData("+5511987654321", "LOJA", "NATAL"));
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

// What an independent BR Code reader (an npm package, run by Node.js from the folder beside
// this file) makes of each accepted case: it must read it without error and find the same
// receiver, key or URL, amount, additional information and TxId.
TEST(BRCode, AnIndependentReaderReadsEachCaseAlike) {
    const std::filesystem::path reader = ERP_BRCODE_READER_DIR;
    if (!std::filesystem::exists(reader / "node_modules" / "pix-utils")) {
        // The test command installs the reader: under CI its absence is a fault, not a skip.
        const char* ci = std::getenv("CI");
        if (ci && std::string_view(ci) == "true") {
            FAIL()
                << "the BR Code reader is not installed, though scripts/install-deps installs it";
        }
        GTEST_SKIP() << "the BR Code reader is not installed (scripts/install-deps installs it)";
    }
    const core::test::ScratchFolder folder("brcode-reader");
    {
        std::ofstream payloads(folder / "in.txt");
        for (const Accepted& c : acceptedCases()) {
            payloads << build(c) << "\n";
        }
    }
    const std::string command = "node '" + (reader / "read_brcodes.mjs").string() + "' < '" +
                                (folder / "in.txt").string() + "' > '" +
                                (folder / "out.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream answers(folder / "out.txt");
    for (const Accepted& c : acceptedCases()) {
        SCOPED_TRACE(c.name);
        std::string line;
        ASSERT_TRUE(std::getline(answers, line));
        const auto read = nlohmann::json::parse(line);
        ASSERT_FALSE(read.contains("error")) << line;
        const Fields& f = c.expected;
        EXPECT_EQ(read["type"], c.isStatic ? "STATIC" : "DYNAMIC");
        EXPECT_EQ(read["merchantName"], f.at("59"));
        EXPECT_EQ(read["merchantCity"], f.at("60"));
        EXPECT_EQ(read["merchantCategoryCode"], f.at("52"));
        if (c.isStatic) {
            EXPECT_EQ(read["pixKey"], f.at("26.01"));
            EXPECT_EQ(read.value("infoAdicional", ""), f.count("26.02") ? f.at("26.02") : "");
            EXPECT_EQ(read["txid"], f.at("62.05"));
            EXPECT_DOUBLE_EQ(read["transactionAmount"].get<double>(),
                             f.count("54") ? std::stod(f.at("54")) : 0.0);
        } else {
            EXPECT_EQ(read["url"], f.at("26.25"));
        }
    }
}

}  // namespace

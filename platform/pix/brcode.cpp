#include "platform/pix/brcode.h"

#include <cstdio>

#include "platform/core/errors.h"

namespace pix {

namespace {

constexpr std::string_view kPixGui = "br.gov.bcb.pix";

std::string crcText(std::uint16_t crc) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", crc);
    return text;
}

std::string merchantCategory(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", code);
    return text;
}

std::string withoutScheme(std::string_view url) {
    constexpr std::string_view https = "https://";
    if (url.size() >= https.size()) {
        std::string head(url.substr(0, https.size()));
        for (char& c : head) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (head == https) {
            return std::string(url.substr(https.size()));
        }
    }
    return std::string(url);
}

// The fields after the merchant account information, common to both kinds of code.
std::string commonTail(const BRCodeData& data) {
    std::string payload = emvField("52", merchantCategory(data.merchantCategoryCode));
    payload += emvField("53", "986");
    if (data.amount > 0) {
        payload += emvField("54", amountText(data.amount));
    }
    payload += emvField("58", "BR");
    payload += emvField("59", data.merchantName);
    payload += emvField("60", data.merchantCity);
    if (!data.postalCode.empty()) {
        payload += emvField("61", data.postalCode);
    }
    payload += emvField("62", emvField("05", data.txId.empty() ? "***" : data.txId));
    return payload;
}

std::string withCrc(std::string payload) {
    payload += "6304";
    return payload + crcText(crc16Ccitt(payload));
}

bool isTemplate(std::string_view id) {
    const int number = (id[0] - '0') * 10 + (id[1] - '0');
    return (number >= 26 && number <= 51) || number == 62 || (number >= 80 && number <= 99);
}

}  // namespace

std::string emvField(std::string_view id, std::string_view value) {
    if (value.size() > 99) {
        throw core::Error("Campo " + std::string(id) + " do BR Code excede 99 caracteres");
    }
    char length[3];
    std::snprintf(length, sizeof length, "%02zu", value.size());
    return std::string(id) + length + std::string(value);
}

std::uint16_t crc16Ccitt(std::string_view bytes) {
    std::uint16_t crc = 0xFFFF;
    for (unsigned char byte : bytes) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

std::string buildStaticBRCode(const BRCodeData& data) {
    std::string account = emvField("00", kPixGui) + emvField("01", data.pixKey);
    if (!data.additionalInfo.empty()) {
        account += emvField("02", data.additionalInfo);
    }
    return withCrc(emvField("00", "01") + emvField("26", account) + commonTail(data));
}

std::string buildDynamicBRCode(const BRCodeData& data) {
    const std::string account =
        emvField("00", kPixGui) + emvField("25", withoutScheme(data.locationUrl));
    return withCrc(emvField("00", "01") + emvField("01", "12") + emvField("26", account) +
                   commonTail(data));
}

std::vector<EmvField> parseEmv(std::string_view payload) {
    std::vector<EmvField> fields;
    size_t at = 0;
    while (at < payload.size()) {
        if (payload.size() - at < 4) {
            throw core::ConversionError("Campo incompleto na posição " + std::to_string(at));
        }
        const std::string_view id = payload.substr(at, 2);
        const std::string_view lengthText = payload.substr(at + 2, 2);
        if (!std::isdigit(static_cast<unsigned char>(id[0])) ||
            !std::isdigit(static_cast<unsigned char>(id[1])) ||
            !std::isdigit(static_cast<unsigned char>(lengthText[0])) ||
            !std::isdigit(static_cast<unsigned char>(lengthText[1]))) {
            throw core::ConversionError("ID ou tamanho inválido na posição " + std::to_string(at));
        }
        const size_t length = static_cast<size_t>((lengthText[0] - '0') * 10 + lengthText[1] - '0');
        if (payload.size() - at - 4 < length) {
            throw core::ConversionError("Campo " + std::string(id) + " excede o payload");
        }
        EmvField field{std::string(id), std::string(payload.substr(at + 4, length)), {}};
        if (isTemplate(id)) {
            field.children = parseEmv(field.value);
        }
        fields.push_back(std::move(field));
        at += 4 + length;
    }
    return fields;
}

bool crcMatches(std::string_view payload) {
    if (payload.size() < 8 || payload.substr(payload.size() - 8, 4) != "6304") {
        return false;
    }
    const std::string_view given = payload.substr(payload.size() - 4);
    return crcText(crc16Ccitt(payload.substr(0, payload.size() - 4))) == given;
}

}  // namespace pix

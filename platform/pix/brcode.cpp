#include "platform/pix/brcode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"

namespace pix {

namespace {

constexpr std::string_view kPixGui = "br.gov.bcb.pix";
constexpr size_t kMaxMerchantName = 25;
constexpr size_t kMaxMerchantCity = 15;
constexpr size_t kMaxStaticTxId = 25;
constexpr size_t kMaxDynamicTxId = 35;
constexpr size_t kMaxAmountField = 13;
constexpr size_t kMaxUrl = 77;
constexpr size_t kMaxTemplate = 99;

// Latin-1 letters with accents (U+00C0..U+00FF) and the plain letter each stands for.
constexpr std::string_view kLatin1Plain =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";

[[noreturn]] void refuse(const std::string& message) {
    throw core::Error(message);
}

std::string crcText(std::uint16_t crc) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", crc);
    return text;
}

std::string merchantCategory(int code) {
    if (code < 0 || code > 9999) {
        refuse("MCC fora da Faixa, 0100-9999");
    }
    char text[8];
    std::snprintf(text, sizeof text, "%04d", code);
    return text;
}

std::string txIdField(const std::string& txId, size_t maxLength) {
    if (txId.empty() || txId == "***") {
        return "***";
    }
    if (txId.size() > maxLength ||
        !std::all_of(txId.begin(), txId.end(), core::isAsciiLetterOrDigit)) {
        refuse("TxId inválido: \"" + txId + "\" (use *** ou de 1 a " + std::to_string(maxLength) +
               " letras e dígitos, sem acentos)");
    }
    return txId;
}

std::string amountField(Amount amount) {
    if (amount < 0) {
        refuse("Valor negativo no BR Code: " + amountText(amount));
    }
    const std::string text = amountText(amount);
    if (text == "0.00") {
        refuse("Valor do BR Code menor que um centavo");
    }
    if (text.size() > kMaxAmountField) {
        refuse("Valor do BR Code acima do máximo de 9999999999.99: " + text);
    }
    return text;
}

std::string limitedText(std::string_view text, size_t maxLength, const char* what) {
    std::string plain = plainAscii(text);
    if (plain.size() > maxLength) {
        refuse(std::string(what) + " excede " + std::to_string(maxLength) +
               " caracteres: " + plain);
    }
    return plain;
}

// The location as field 26-25 holds it: without its "https://", which the payer's app puts back.
std::string locationField(std::string_view url) {
    std::string_view location = url;
    if (core::startsWithIgnoringAsciiCase(location, "https://")) {
        location.remove_prefix(std::string_view("https://").size());
    } else if (location.find("://") != std::string_view::npos) {
        refuse("URL do payload deve usar https: " + std::string(url));
    }
    if (location.size() > kMaxUrl) {
        refuse("URL do payload excede " + std::to_string(kMaxUrl) +
               " caracteres: " + std::string(url));
    }
    if (!std::all_of(location.begin(), location.end(),
                     [](char c) { return c > ' ' && c < 0x7f; })) {
        refuse("URL do payload com caracteres inválidos: " + std::string(url));
    }
    return std::string(location);
}

// The fields after the merchant account information, common to both kinds of code.
std::string commonTail(const BRCodeData& data, const std::string& txId) {
    std::string payload = emvField("52", merchantCategory(data.merchantCategoryCode));
    payload += emvField("53", "986");
    if (data.amount != 0) {
        payload += emvField("54", amountField(data.amount));
    }
    payload += emvField("58", "BR");
    payload +=
        emvField("59", limitedText(data.merchantName, kMaxMerchantName, "Nome do Recebedor"));
    payload +=
        emvField("60", limitedText(data.merchantCity, kMaxMerchantCity, "Cidade do Recebedor"));
    if (!data.postalCode.empty()) {
        payload += emvField("61", plainAscii(data.postalCode));
    }
    payload += emvField("62", emvField("05", txId));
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

std::string plainAscii(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            const bool kept = (c >= 0x20 && c < 0x7f) || c == '\b' || c == '\n' || c == '\r';
            out += kept ? static_cast<char>(c) : ' ';
            continue;
        }
        // A multi-byte UTF-8 character: one output character in its place.
        size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
        unsigned code = 0;
        if (length == 2 && i + 1 < text.size()) {
            code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
        }
        out += code >= 0xc0 && code <= 0xff ? kLatin1Plain[code - 0xc0] : ' ';
        i += std::min(length, text.size() - i) - 1;
    }
    return out;
}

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
    const std::string txId = txIdField(data.txId, kMaxStaticTxId);
    std::string account = emvField("00", kPixGui) + emvField("01", data.pixKey);
    const std::string info = plainAscii(data.additionalInfo);
    if (!info.empty()) {
        const size_t used = account.size() + 4;  // and the field's own id and length
        const size_t room = used < kMaxTemplate ? kMaxTemplate - used : 0;
        if (info.size() > room) {
            refuse("Informação adicional excede " + std::to_string(room) +
                   " caracteres (o que resta no campo 26 do BR Code com esta chave)");
        }
        account += emvField("02", info);
    }
    return withCrc(emvField("00", "01") + emvField("26", account) + commonTail(data, txId));
}

std::string buildDynamicBRCode(const BRCodeData& data) {
    const std::string txId = txIdField(data.txId, kMaxDynamicTxId);
    const std::string account =
        emvField("00", kPixGui) + emvField("25", locationField(data.locationUrl));
    return withCrc(emvField("00", "01") + emvField("01", "12") + emvField("26", account) +
                   commonTail(data, txId));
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

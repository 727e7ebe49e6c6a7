#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pix/amount.h"

namespace pix {

// What a BR Code (the EMV merchant-presented QR of the PIX scheme) carries. A static code
// names the PIX key; a dynamic one the payload location's URL.
struct BRCodeData {
    std::string pixKey;          // static
    std::string additionalInfo;  // static
    std::string locationUrl;     // dynamic; "https://" is implied and not part of the field
    std::string merchantName;    // at most 25 characters
    std::string merchantCity;    // at most 15 characters
    std::string postalCode;
    std::string txId;   // "***" goes out when empty
    Amount amount = 0;  // left out when zero
    int merchantCategoryCode = 0;
};

// The payloads, by the central bank's rules for each field. Texts are cleaned with plainAscii,
// so that every length counts characters of the code's own set; what the rules forbid is
// refused with core::Error: a TxId other than "***" or 1 to 25 letters and digits (a dynamic
// code may carry the API's longer identifier, up to 35), an amount below a cent, negative or
// wider than the 13 characters of its field, a name or city past its length, a location URL
// of another scheme than https, past 77 characters or with characters a URL does not hold.
std::string buildStaticBRCode(const BRCodeData& data);
std::string buildDynamicBRCode(const BRCodeData& data);

// Removes accents and puts a space in place of anything outside printable ASCII (backspace,
// line feed and carriage return excepted); UTF-8 in, ASCII out.
std::string plainAscii(std::string_view text);

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF), as the payload's last field holds it.
std::uint16_t crc16Ccitt(std::string_view bytes);

// One ID-length-value field; templates (merchant account information 26-51, additional data
// 62, unreserved templates 80-99) carry their own fields.
struct EmvField {
    std::string id;
    std::string value;
    std::vector<EmvField> children;
};

// Splits a payload into its fields; throws core::ConversionError when a length overruns.
std::vector<EmvField> parseEmv(std::string_view payload);

// True when the payload ends in "6304" and four hex digits that match its CRC.
bool crcMatches(std::string_view payload);

// "ID", two-digit length and the value; throws core::Error when the value exceeds 99 bytes.
std::string emvField(std::string_view id, std::string_view value);

}  // namespace pix

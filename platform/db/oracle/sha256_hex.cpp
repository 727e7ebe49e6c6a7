#include "platform/db/oracle/sha256_hex.h"

#include <openssl/evp.h>

#include "platform/core/errors.h"
#include "platform/core/hex_text.h"

namespace db::oracle {

std::string sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw core::Error("The cryptography library cannot compute SHA-256");
    }
    return core::lowerHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace db::oracle

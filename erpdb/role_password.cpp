/*
 * Makes the role's secrets and writes them to files only their owner can read. Random bytes come
 * from OpenSSL's RAND_bytes. The password is drawn from those bytes, discarding the ones that
 * would bias it; the salt is their lower-case hex; the hash is SHA-256 of the salt followed by the
 * password. Files are created exclusively with mode 0600, so an existing file is never
 * overwritten.
 */
#include "erpdb/role_password.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/hex_text.h"
#include "platform/db/oracle/sha256_hex.h"

namespace erpdb {
namespace {

std::vector<unsigned char> randomBytes(size_t count) {
    std::vector<unsigned char> bytes(count);
    // RAND_bytes returns 1 on success; any other result raises the error instead of returning
    // bytes that may be predictable.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw core::Error("The system's random source is not available");
    }
    return bytes;
}

}  // namespace

std::string newRolePassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string password;
    // A batch of 32 can give fewer than 29 usable bytes once the rejected ones are dropped, so
    // more batches are drawn until the password is full.
    while (password.size() < 29) {
        for (unsigned char b : randomBytes(32)) {
            // 252 = 7 * 36: bytes above it would favour the first characters.
            if (b < 252 && password.size() < 29)
                password += alphabet[b % 36];
        }
    }
    return password;
}

std::string newSalt() {
    // 16 bytes give 32 hex characters.
    const std::vector<unsigned char> bytes = randomBytes(16);
    return core::lowerHex(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string passwordHash(const std::string& salt, const std::string& password) {
    return db::oracle::sha256Hex(salt + password);
}

void writePrivateFile(const std::filesystem::path& file, const std::string& text) {
    // O_EXCL makes the open fail when the file exists, and the 0600 mode is applied at creation,
    // where the umask can only narrow it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw core::Error("Cannot create the file '" + file.string() +
                          "': " + std::strerror(errno));
    }
    // A single write is made, and a short write counts as a failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close is checked too, because a failed write can first be reported when the file is closed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        throw core::Error("Cannot write the file '" + file.string() + "'");
    }
}

void writePrivateSettings(const std::filesystem::path& file,
                          const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string text = "# Settings of this ERP database. Keep this file private.\n";
    for (const auto& [name, value] : settings)
        text += name + "=" + value + "\n";
    writePrivateFile(file, text);
}

}  // namespace erpdb

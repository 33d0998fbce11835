/*
 * Hashes bytes or text in one OpenSSL call and writes bytes as hex, with the text overloads
 * passing through the byte versions.
 */
#include "Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Core {

Sha256Digest Sha256(std::span<const std::uint8_t> data) {
    Sha256Digest out{};
    unsigned int len = 0;
    // The length must also match, so a digest that is not exactly 32 bytes throws instead of being
    // returned.
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha256(), nullptr) != 1 || len != out.size())
        throw std::runtime_error("SHA-256 failed");
    return out;
}

Sha256Digest Sha256(std::string_view text) {
    return Sha256(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string ToHex(std::span<const std::uint8_t> bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        // High half first, and a zero half is still written: 0x0A gives "0a".
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

std::string Sha256Hex(std::string_view text) { return ToHex(Sha256(text)); }

}  // namespace Core

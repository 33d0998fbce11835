/*
 * Declares one-shot SHA-256 over bytes or text, returning a fixed 32-byte array, plus hex output
 * that is lower-case by default.
 */
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Core {
using Sha256Digest = std::array<std::uint8_t, 32>;
Sha256Digest Sha256(std::span<const std::uint8_t> data);
Sha256Digest Sha256(std::string_view text);
std::string ToHex(std::span<const std::uint8_t> bytes, bool upper = false);
std::string Sha256Hex(std::string_view text);
}  // namespace Core

#pragma once
// The name hash that gave every remote operation its signal id. The ids in use are fixed constants
// of the match server; the hash is how a new operation gets one, and tests hold the constants to it.
#include <cstdint>
#include <string_view>

namespace NetworkScopes {

constexpr std::int32_t SignalNameHash(std::string_view name) {
    std::uint32_t h1 = 5381, h2 = 5381;
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < n; i += 2) {
        h1 = (h1 * 33u) ^ static_cast<std::uint8_t>(name[i]);
        // An odd-length name feeds its last unit into both lanes.
        const std::size_t j = i + 1 < n ? i + 1 : i;
        h2 = (h2 * 33u) ^ static_cast<std::uint8_t>(name[j]);
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

static_assert(SignalNameHash("Authenticate") == 2003524861);
static_assert(SignalNameHash("SetServerTime") == -787514457);
static_assert(SignalNameHash("AuthenticationTokenExpired") == 1210579564);
static_assert(SignalNameHash("StartMatchmaking") == 1276727578);

}  // namespace NetworkScopes

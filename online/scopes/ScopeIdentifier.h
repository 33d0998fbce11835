#pragma once
// The fixed identity of a kind of scope, the same on client and server.
#include <cstdint>
#include <functional>
#include <string>

namespace NetworkScopes {

struct ScopeIdentifier {
    std::uint8_t value = 0;

    constexpr ScopeIdentifier() = default;
    constexpr ScopeIdentifier(std::uint8_t v) : value(v) {}  // NOLINT: converts like the wire value
    constexpr operator std::uint8_t() const { return value; }

    friend constexpr bool operator==(ScopeIdentifier a, ScopeIdentifier b) { return a.value == b.value; }
    std::string ToString() const { return "[Scope " + std::to_string(value) + "]"; }
};

}  // namespace NetworkScopes

template <>
struct std::hash<NetworkScopes::ScopeIdentifier> {
    std::size_t operator()(NetworkScopes::ScopeIdentifier s) const noexcept { return std::hash<std::uint8_t>{}(s.value); }
};

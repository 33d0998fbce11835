/*
 * Wraps the channel number and tells system messages from scope traffic. NetworkClient reads one
 * at the start of a message and uses IsSystemChannel to choose between its own handler and the
 * active scope on that channel.
 */
#pragma once
// The 16-bit channel that multiplexes the scopes of one connection; 90..96 carry system messages.
#include <cstdint>
#include <functional>
#include <string>

namespace NetworkScopes {

struct ScopeChannel {
    std::int16_t channelId = 0;

    constexpr ScopeChannel() = default;
    // Implicit both ways, so a channel can be built from a plain number and its id used in a
    // switch against the constants below.
    constexpr ScopeChannel(std::int16_t id) : channelId(id) {}  // NOLINT: converts like the wire value
    constexpr operator std::int16_t() const { return channelId; }
    constexpr std::int16_t Id() const { return channelId; }

    static constexpr std::int16_t FirstChannel = -32767;
    static constexpr std::int16_t LastChannel = 32767;
    static constexpr std::int16_t EnterScope = 90;
    static constexpr std::int16_t ExitScope = 91;
    static constexpr std::int16_t SwitchScope = 92;
    static constexpr std::int16_t DisconnectMessage = 93;
    static constexpr std::int16_t RedirectMessage = 94;
    static constexpr std::int16_t Ping = 95;
    static constexpr std::int16_t Pong = 96;
    static constexpr std::int16_t FirstSystemChannel = 90;
    static constexpr std::int16_t LastSystemChannel = 96;

    // Both ends count: 90 and 96 are system channels, 89 and 97 are not. A scope placed inside the
    // range would get no signals, as NetworkClient tests this before it looks up scopes.
    static constexpr bool IsSystemScope(std::int16_t channel) {
        return channel >= FirstSystemChannel && channel <= LastSystemChannel;
    }
    constexpr bool IsSystemChannel() const { return IsSystemScope(channelId); }

    friend constexpr bool operator==(ScopeChannel a, ScopeChannel b) { return a.channelId == b.channelId; }
    std::string ToString() const { return "[Channel " + std::to_string(channelId) + "]"; }
};

}  // namespace NetworkScopes

// Lets a channel be the key of an unordered container; equal ids hash alike, in step with
// operator==.
template <>
struct std::hash<NetworkScopes::ScopeChannel> {
    std::size_t operator()(NetworkScopes::ScopeChannel c) const noexcept { return std::hash<std::int16_t>{}(c.channelId); }
};

/*
 * Names the reasons a connection ends, the client's connection states and the transport protocols.
 * A reason cast from a received byte may match no enumerator, so code that switches on it needs a
 * path for other values, as ToString has.
 */
#pragma once
#include <cstdint>
#include <string>

namespace NetworkScopes {

// Shared with the server; travels as one byte. Values beyond 5 may arrive and are kept as bytes.
enum class DisconnectReason : std::uint8_t {
    ConnectionLost = 0,
    UserDisconnected = 1,
    IncompatibleVersion = 2,
    InvalidCredentials = 3,
    AccessTokenExpired = 4,
    LoginFromAnotherDevice = 5,
};

enum class NetworkState : std::int32_t { Offline = 0, Connecting = 1, Connected = 2 };

enum class InternetProtocol : std::int32_t { TCP = 0, UDP = 1 };

inline std::string ToString(DisconnectReason r) {
    switch (r) {
        case DisconnectReason::ConnectionLost: return "ConnectionLost";
        case DisconnectReason::UserDisconnected: return "UserDisconnected";
        case DisconnectReason::IncompatibleVersion: return "IncompatibleVersion";
        case DisconnectReason::InvalidCredentials: return "InvalidCredentials";
        case DisconnectReason::AccessTokenExpired: return "AccessTokenExpired";
        case DisconnectReason::LoginFromAnotherDevice: return "LoginFromAnotherDevice";
    }
    // Reached by a byte without an enumerator, so a log still shows which one came: 9 gives "9".
    return std::to_string(static_cast<int>(r));
}

}  // namespace NetworkScopes

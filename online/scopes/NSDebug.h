#pragma once
// The framework's log: every line reads "[category] text". Thread-safe (it writes through Core::Log).
#include <atomic>
#include <exception>
#include <string>
#include <string_view>

namespace NetworkScopes {

enum class LogType : std::int32_t { Info = 0, Warning = 1, Error = 2 };

class NSDebug {
public:
    static constexpr std::string_view DefaultCategory = "NetworkScopes";
    // Read by the server transports when a lost connection has no peer.
    static inline std::atomic<bool> logFailedPeerRemovals{true};

    static void Log(std::string_view text) { Log(DefaultCategory, text, LogType::Info); }
    static void LogWarning(std::string_view text) { Log(DefaultCategory, text, LogType::Warning); }
    static void LogError(std::string_view text) { Log(DefaultCategory, text, LogType::Error); }
    static void Log(std::string_view category, std::string_view text, LogType type = LogType::Info);
    static void LogWarning(std::string_view category, std::string_view text) { Log(category, text, LogType::Warning); }
    static void LogError(std::string_view category, std::string_view text) { Log(category, text, LogType::Error); }
    static void LogException(const std::exception& e);
    static void LogException(std::exception_ptr e);
    // "Network error (<error>) encountered for <address>" (nothing after "for " without an address).
    static void LogNetworkError(std::string_view endPoint, std::string_view socketError);
};

}  // namespace NetworkScopes

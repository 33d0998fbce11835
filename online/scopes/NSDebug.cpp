/*
 * Builds the "[category] text" line in one place and picks the Core::Log level for it; the shorter
 * overloads and LogNetworkError all end in the three-argument Log.
 */
#include "online/scopes/NSDebug.h"

#include "core/Log.h"

namespace NetworkScopes {

void NSDebug::Log(std::string_view category, std::string_view text, LogType type) {
    std::string line;
    // The 3 extra characters are "[" and "] ", so the line is built in one allocation.
    line.reserve(category.size() + text.size() + 3);
    line.append("[").append(category).append("] ").append(text);
    switch (type) {
        case LogType::Warning: Core::Log::Warning(line); break;
        case LogType::Error: Core::Log::Error(line); break;
        // Info also takes a value outside the enum, so no line is lost.
        default: Core::Log::Info(line); break;
    }
}

void NSDebug::LogException(const std::exception& e) { Core::Log::Exception(e); }

void NSDebug::LogException(std::exception_ptr e) { Core::Log::Exception(e); }

void NSDebug::LogNetworkError(std::string_view endPoint, std::string_view socketError) {
    std::string text = "Network error (";
    text.append(socketError).append(") encountered for ").append(endPoint);
    Log(text);
}

}  // namespace NetworkScopes

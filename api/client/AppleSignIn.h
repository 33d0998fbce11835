#pragma once
// Platform sign-in. The platform's sign-in package does not exist on this desktop build, so a sign-in
// attempt reports itself unavailable (error code 1000, "unknown") at once; nothing else fails.
#include <optional>
#include <string>
#include <utility>

#include "core/Task.h"

namespace API::Client {

struct AppleCredential {
    std::string userId;
    std::string email;
    std::string fullName;
    std::string identityToken;
    std::string authorizationCode;
};

using AppleSignInResult = std::pair<std::optional<AppleCredential>, std::optional<int>>;

class AppleSignInManager {
public:
    static constexpr int UnknownErrorCode = 1000;
    static constexpr const char* UserIdKey = "appleUserIdKey";
    bool IsSupported() const { return false; }
    Core::Task<AppleSignInResult> SignInAsync();
    static AppleSignInManager& GetInstance();
    static void DestroyInstance();
};

class AppleSignInService {
public:
    AppleSignInService() = default;
    Core::Task<AppleSignInResult> SignInAsync() { return manager_.SignInAsync(); }
    void Dispose() {}

private:
    AppleSignInManager manager_;
};

}  // namespace API::Client

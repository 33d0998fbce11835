#pragma once
// The signed-in state: sign-in in every form, registration, sign-out, and the one shared token
// refresh that every request meeting a 401 waits for.
#include <memory>
#include <string>
#include <vector>

#include "api/client/AuthenticationAPI.h"
#include "api/client/ClientAPIConfigProvider.h"
#include "core/Event.h"

namespace API::Client {

class UserValidations {
public:
    // Lengths count UTF-16 code units.
    static bool IsValidEmailAddress(const std::string& email);
    static bool IsValidUsername(const std::string& username);
    static bool IsValidPassword(const std::string& password);
    static std::size_t Utf16Length(const std::string& text);
};

class AuthenticationService {
public:
    using SuccessResult = Result<Contracts::Success, APIErrorPtr>;

    AuthenticationService(ClientAPIConfigProvider& configProvider, AuthenticationAPI& authApi,
                          Contracts::AppLoginMetadata appLoginMetadata);
    ~AuthenticationService();
    AuthenticationService(const AuthenticationService&) = delete;
    AuthenticationService& operator=(const AuthenticationService&) = delete;

    bool IsSignedIn() const { return configProvider_.isAuthenticated(); }
    Core::Event<> OnSignedIn;
    Core::Event<> OnSignedOut;

    Core::Task<SuccessResult> Login(std::string email, std::string username, std::string password);
    Core::Task<SuccessResult> LoginAsGuest(std::string deviceId, std::string deviceName);
    Core::Task<Result<Contracts::Success, Contracts::APIErrorOfPtr<Contracts::SignInAppleResult>>> LoginWithApple(
        std::string authToken, std::string authCode, std::string newUsername);
    Core::Task<SuccessResult> Register(std::string email, std::string username, std::string password);
    Core::Task<SuccessResult> UpgradeGuestAccount(std::string email, std::string username, std::string password);
    Core::Task<SuccessResult> DeleteAccount(std::string username);
    void LogOut();
    Core::Task<bool> RefreshAuthToken();

    const Contracts::AppLoginMetadata& appLoginMetadata() const { return appLoginMetadata_; }
    bool IsRefreshPending() const { return refreshPending_; }

private:
    Core::Task<void> RunRefresh();
    void StoreTokens(const Contracts::JwtTokens& tokens);

    ClientAPIConfigProvider& configProvider_;
    AuthenticationAPI& authApi_;
    Contracts::AppLoginMetadata appLoginMetadata_;
    bool refreshPending_ = false;
    std::vector<std::shared_ptr<Core::TaskCompletionSource<bool>>> refreshWaiters_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace API::Client

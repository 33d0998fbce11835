#include "api/client/AuthenticationService.h"

namespace API::Client {

using namespace API::Contracts;

std::size_t UserValidations::Utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > text.size()) len = 1;  // a truncated sequence counts per byte
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

bool UserValidations::IsValidEmailAddress(const std::string& email) {
    const auto at = email.find('@');
    return at != std::string::npos && at != 0 && at != email.size() - 1;
}

bool UserValidations::IsValidUsername(const std::string& username) {
    const auto n = Utf16Length(username);
    if (username.empty() || n < 4 || n > 40) return false;
    // No control character (C0, DEL, C1): a NUL would cut the name short wherever it is shown.
    for (std::size_t i = 0; i < username.size(); ++i) {
        const auto c = static_cast<unsigned char>(username[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c == 0xC2 && i + 1 < username.size() && static_cast<unsigned char>(username[i + 1]) <= 0x9F) return false;
    }
    return true;
}

bool UserValidations::IsValidPassword(const std::string& password) {
    const auto n = Utf16Length(password);
    return !password.empty() && n >= 4 && n <= 128;
}

AuthenticationService::AuthenticationService(ClientAPIConfigProvider& configProvider, AuthenticationAPI& authApi,
                                             AppLoginMetadata appLoginMetadata)
    : configProvider_(configProvider), authApi_(authApi), appLoginMetadata_(std::move(appLoginMetadata)) {
    configProvider_.SetRefreshTokenEndpoint([this] { return RefreshAuthToken(); });
}

AuthenticationService::~AuthenticationService() {
    *alive_ = false;
    configProvider_.SetRefreshTokenEndpoint(nullptr);
}

void AuthenticationService::StoreTokens(const JwtTokens& tokens) { configProvider_.SetAuthenticationTokens(tokens); }

Core::Task<AuthenticationService::SuccessResult> AuthenticationService::Login(std::string email, std::string username,
                                                                              std::string password) {
    SignInEmailRequest request;
    request.email = std::move(email);
    request.username = std::move(username);
    request.password = std::move(password);
    request.metadata = appLoginMetadata_;
    auto alive = alive_;
    auto answer = co_await authApi_.Login(std::move(request));
    if (answer.IsError() || !*alive) co_return SuccessResult::Failure(answer.error());
    StoreTokens(answer.Value());
    OnSignedIn();
    co_return Success{};
}

Core::Task<AuthenticationService::SuccessResult> AuthenticationService::LoginAsGuest(std::string, std::string) {
    SignInGuestRequest request;
    request.metadata = appLoginMetadata_;
    auto alive = alive_;
    auto answer = co_await authApi_.LoginAsGuest(std::move(request));
    if (answer.IsError() || !*alive) co_return SuccessResult::Failure(answer.error());
    StoreTokens(answer.Value());
    OnSignedIn();
    co_return Success{};
}

Core::Task<Result<Success, APIErrorOfPtr<SignInAppleResult>>> AuthenticationService::LoginWithApple(
    std::string authToken, std::string authCode, std::string newUsername) {
    using R = Result<Success, APIErrorOfPtr<SignInAppleResult>>;
    SignInAppleRequest request;
    request.authCode = std::move(authCode);
    request.newUsername = std::move(newUsername);
    request.metadata = appLoginMetadata_;
    auto alive = alive_;
    auto answer = co_await authApi_.LoginWithApple(std::move(authToken), std::move(request));
    if (answer.IsError() || !*alive) co_return R::Failure(answer.error());
    StoreTokens(answer.Value());
    OnSignedIn();
    co_return R::Success(Success{});
}

Core::Task<AuthenticationService::SuccessResult> AuthenticationService::Register(std::string email, std::string username,
                                                                                 std::string password) {
    RegisterEmailRequest request;
    request.email = email;
    request.username = username;
    request.password = password;
    request.metadata = appLoginMetadata_;
    auto alive = alive_;
    auto answer = co_await authApi_.RegisterEmail(std::move(request));
    if (answer.IsError() || !*alive) co_return answer;
    co_return co_await Login(std::move(email), std::move(username), std::move(password));
}

Core::Task<AuthenticationService::SuccessResult> AuthenticationService::UpgradeGuestAccount(std::string email,
                                                                                            std::string username,
                                                                                            std::string password) {
    RegisterEmailRequest request;
    request.email = std::move(email);
    request.username = std::move(username);
    request.password = std::move(password);
    request.metadata = appLoginMetadata_;
    co_return co_await authApi_.UpgradeGuestAccount(std::move(request));
}

Core::Task<AuthenticationService::SuccessResult> AuthenticationService::DeleteAccount(std::string username) {
    DeleteAccountRequest request;
    request.username = std::move(username);
    request.app = appLoginMetadata_.app;
    co_return co_await authApi_.Delete(std::move(request));
}

void AuthenticationService::LogOut() {
    configProvider_.ClearAuthenticationTokens();
    OnSignedOut();
}

Core::Task<bool> AuthenticationService::RefreshAuthToken() {
    if (!configProvider_.isAuthenticated()) co_return false;
    auto waiter = std::make_shared<Core::TaskCompletionSource<bool>>();
    refreshWaiters_.push_back(waiter);
    if (!refreshPending_) {
        refreshPending_ = true;
        auto running = RunRefresh();  // runs to its end on its own; every waiter hears the outcome
    }
    co_return co_await waiter->TakeTask();
}

Core::Task<void> AuthenticationService::RunRefresh() {
    auto alive = alive_;
    std::exception_ptr error;
    bool refreshed = false;
    std::optional<JwtTokens> tokens;
    try {
        auto answer = co_await authApi_.RefreshToken(appLoginMetadata_);
        if (answer.IsSuccess()) tokens = answer.Value();
    } catch (...) {
        error = std::current_exception();
    }
    if (!*alive) co_return;
    if (tokens) {
        StoreTokens(*tokens);
        refreshed = true;
    }
    auto waiters = std::move(refreshWaiters_);
    refreshWaiters_.clear();
    refreshPending_ = false;
    for (auto& w : waiters) {
        if (error) w->TrySetException(error);
        else w->TrySetResult(refreshed);
    }
}

}  // namespace API::Client

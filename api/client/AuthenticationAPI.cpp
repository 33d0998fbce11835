#include "api/client/AuthenticationAPI.h"

namespace API::Client {

using namespace API::Contracts;

namespace {
RequestOptions NoToken(Core::CancellationToken ct) { return RequestOptions{true, std::nullopt, ct}; }
RequestOptions Access(Core::CancellationToken ct) { return RequestOptions{false, std::nullopt, ct}; }
}  // namespace

Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::RegisterEmail(RegisterEmailRequest r, Core::CancellationToken ct) {
    return PostAsync<Success>("/auth/register-email", Payload(r), NoToken(ct));
}
Core::Task<AuthenticationAPI::TokensResult> AuthenticationAPI::Login(SignInEmailRequest r, Core::CancellationToken ct) {
    return PostAsync<JwtTokens>("/auth/login", Payload(r), NoToken(ct));
}
Core::Task<AuthenticationAPI::TokensResult> AuthenticationAPI::LoginAsGuest(SignInGuestRequest r, Core::CancellationToken ct) {
    return PostAsync<JwtTokens>("/auth/login-guest", Payload(r), NoToken(ct));
}
Core::Task<Result<JwtTokens, APIErrorOfPtr<SignInAppleResult>>> AuthenticationAPI::LoginWithApple(
    std::string authToken, SignInAppleRequest r, Core::CancellationToken ct) {
    return PostAsyncTyped<JwtTokens, SignInAppleResult>("/auth/login-apple", Payload(r),
                                                                    RequestOptions{false, authToken, ct});
}
Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::UpgradeGuestAccount(RegisterEmailRequest r,
                                                                                   Core::CancellationToken ct) {
    return PostAsync<Success>("/auth/upgrade", Payload(r), Access(ct));
}
Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::Delete(DeleteAccountRequest r, Core::CancellationToken ct) {
    return PostAsync<Success>("/auth/delete", Payload(r), Access(ct));
}
Core::Task<AuthenticationAPI::TokensResult> AuthenticationAPI::RefreshToken(AppLoginMetadata metadata,
                                                                           Core::CancellationToken ct) {
    return PostAsync<JwtTokens>("/auth/refresh", Payload(metadata),
                                            RequestOptions{false, _configProvider.refreshToken(), ct});
}
Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::ConfirmEmail(std::int32_t userId, std::string code,
                                                                            std::optional<std::string> changedEmail,
                                                                            Core::CancellationToken ct) {
    QueryParameters q;
    q.Add("userId", userId).Add("code", code).AddIfNotNull("changedEmail", changedEmail);
    return GetAsync<Success>("/auth/confirmEmail", q, NoToken(ct));
}
Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::ResendConfirmationEmail(ResendConfirmationEmailRequest r,
                                                                                       Core::CancellationToken ct) {
    return PostAsync<Success>("/auth/resendConfirmationEmail", Payload(r), NoToken(ct));
}
Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::ChangeEmail(ChangeEmailRequest r, Core::CancellationToken ct) {
    return PostAsync<Success>("/auth/changeEmail", Payload(r), Access(ct));
}
Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::ForgotPassword(ForgotPasswordRequest r,
                                                                              Core::CancellationToken ct) {
    return PostAsync<Success>("/auth/forgot-password", Payload(r), NoToken(ct));
}
Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::ResetPassword(ResetPasswordRequest r,
                                                                             Core::CancellationToken ct) {
    return PostAsync<Success>("/auth/confirm-reset-password", Payload(r), NoToken(ct));
}
Core::Task<AuthenticationAPI::SuccessResult> AuthenticationAPI::ChangePassword(ChangePasswordRequest r,
                                                                              Core::CancellationToken ct) {
    return PostAsync<Success>("/auth/change-password", Payload(r), Access(ct));
}

}  // namespace API::Client

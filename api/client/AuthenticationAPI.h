#pragma once
// The endpoint client of the back end's "/auth" routes.
#include <optional>
#include <string>

#include "api/client/APIClient.h"
#include "api/contracts/AuthContracts.h"

namespace API::Client {

using Contracts::Success;

class AuthenticationAPI : public APIClient {
public:
    using APIClient::APIClient;
    using TokensResult = Result<Contracts::JwtTokens, APIErrorPtr>;
    using SuccessResult = Result<Success, APIErrorPtr>;

    Core::Task<SuccessResult> RegisterEmail(Contracts::RegisterEmailRequest request, Core::CancellationToken ct = {});
    Core::Task<TokensResult> Login(Contracts::SignInEmailRequest request, Core::CancellationToken ct = {});
    Core::Task<TokensResult> LoginAsGuest(Contracts::SignInGuestRequest request, Core::CancellationToken ct = {});
    Core::Task<Result<Contracts::JwtTokens, Contracts::APIErrorOfPtr<Contracts::SignInAppleResult>>> LoginWithApple(
        std::string authToken, Contracts::SignInAppleRequest request, Core::CancellationToken ct = {});
    // The guest's access token goes along, so the server can upgrade only the token's own account.
    Core::Task<SuccessResult> UpgradeGuestAccount(Contracts::RegisterEmailRequest request, Core::CancellationToken ct = {});
    Core::Task<SuccessResult> Delete(Contracts::DeleteAccountRequest request, Core::CancellationToken ct = {});
    Core::Task<TokensResult> RefreshToken(Contracts::AppLoginMetadata metadata, Core::CancellationToken ct = {});
    Core::Task<SuccessResult> ConfirmEmail(std::int32_t userId, std::string code, std::optional<std::string> changedEmail,
                                           Core::CancellationToken ct = {});
    Core::Task<SuccessResult> ResendConfirmationEmail(Contracts::ResendConfirmationEmailRequest request,
                                                      Core::CancellationToken ct = {});
    Core::Task<SuccessResult> ChangeEmail(Contracts::ChangeEmailRequest request, Core::CancellationToken ct = {});
    Core::Task<SuccessResult> ForgotPassword(Contracts::ForgotPasswordRequest request, Core::CancellationToken ct = {});
    Core::Task<SuccessResult> ResetPassword(Contracts::ResetPasswordRequest request, Core::CancellationToken ct = {});
    // The access token goes along when signed in, so the server can tie the named account to it.
    Core::Task<SuccessResult> ChangePassword(Contracts::ChangePasswordRequest request, Core::CancellationToken ct = {});
};

}  // namespace API::Client

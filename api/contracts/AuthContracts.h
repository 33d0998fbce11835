#pragma once
// Records of the "/auth" routes: login metadata, the request bodies and the issued tokens.
#include <cstdint>
#include <optional>
#include <string>

#include "core/NSJson.h"

namespace API::Contracts {

// The maker's card-game apps that share the back end; this client is Zorva.
enum class App : std::int32_t { Wemba = 0, Dova = 1, Yorlum = 2, Zorva = 3, Plessa = 4 };
NSJSON_ENUM(App, Wemba, Dova, Yorlum, Zorva, Plessa)

enum class APIEnvironment : std::int32_t { Local = 0, Staging = 1, Production = 2, LocalHosted = 3 };
NSJSON_ENUM(APIEnvironment, Local, Staging, Production, LocalHosted)

enum class Platform : std::int32_t { iOS = 0, GoogleAndroid = 1, MacOS = 2, Web = 3, Editor = 100 };
NSJSON_ENUM(Platform, iOS, GoogleAndroid, MacOS, Web, Editor)

struct Device {
    std::int32_t id = 0;
    std::optional<std::string> uniqueId;
    std::optional<std::string> name;
    std::optional<std::string> deviceManufacturer;
    std::optional<std::string> model;
    std::optional<std::string> type;
    std::optional<std::string> os;
    std::optional<std::string> resolution;
    Core::DateTime createdAt;
};
NSJSON_RECORD(Device, id, uniqueId, name, deviceManufacturer, model, type, os, resolution, createdAt)

struct AppLoginMetadata {
    std::string app = "Zorva";
    std::optional<std::string> appVersionNumber;
    Platform platform = Platform::GoogleAndroid;
    Device device;
};
NSJSON_RECORD(AppLoginMetadata, app, appVersionNumber, platform, device)

struct JwtToken {
    std::string token;
    Core::DateTime expiresAt;
};
NSJSON_RECORD(JwtToken, token, expiresAt)

struct JwtTokens {
    std::int32_t userId = 0;
    JwtToken accessToken;
    JwtToken refreshToken;
};
NSJSON_RECORD(JwtTokens, userId, accessToken, refreshToken)

// Login requests carry the metadata, declared on their common base.
struct BaseAuthRequest {
    AppLoginMetadata metadata;
};

struct RegisterEmailRequest : BaseAuthRequest {
    std::optional<std::string> username;
    std::optional<std::string> email;
    std::optional<std::string> password;
};
NSJSON_RECORD(RegisterEmailRequest, username, email, password, metadata)

struct SignInEmailRequest : BaseAuthRequest {
    std::optional<std::string> username;
    std::optional<std::string> email;
    std::optional<std::string> password;
};
NSJSON_RECORD(SignInEmailRequest, username, email, password, metadata)

struct SignInGuestRequest : BaseAuthRequest {};
NSJSON_RECORD(SignInGuestRequest, metadata)

struct SignInAppleRequest : BaseAuthRequest {
    std::optional<std::string> authCode;
    std::optional<std::string> newUsername;
};
NSJSON_RECORD(SignInAppleRequest, authCode, newUsername, metadata)

struct DeleteAccountRequest {
    std::optional<std::string> username;
    std::optional<std::string> app;
};
NSJSON_RECORD(DeleteAccountRequest, username, app)

struct ChangePasswordRequest {
    std::optional<std::string> username;
    std::optional<std::string> currentPassword;
    std::optional<std::string> newPassword;
};
NSJSON_RECORD(ChangePasswordRequest, username, currentPassword, newPassword)

struct ForgotPasswordRequest {
    std::optional<std::string> email;
    std::optional<std::string> username;
};
NSJSON_RECORD(ForgotPasswordRequest, email, username)

struct ResetPasswordRequest {
    std::optional<std::string> email;
    std::optional<std::string> resetToken;
    std::optional<std::string> newPassword;
};
NSJSON_RECORD(ResetPasswordRequest, email, resetToken, newPassword)

struct ChangeEmailRequest {
    std::optional<std::string> newEmail;
};
NSJSON_RECORD(ChangeEmailRequest, newEmail)

struct ResendConfirmationEmailRequest {
    std::optional<std::string> email;
};
NSJSON_RECORD(ResendConfirmationEmailRequest, email)

// The typed error of the platform sign-in login.
enum class SignInAppleResult : std::int32_t { Unauthorized = 0, ChooseUsername = 1, InvalidUsername = 2, DuplicateUsername = 3 };
NSJSON_ENUM(SignInAppleResult, Unauthorized, ChooseUsername, InvalidUsername, DuplicateUsername)

}  // namespace API::Contracts

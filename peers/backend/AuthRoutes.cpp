/*
 * Registers the account and sign-in routes on a BackendServer. A handler reads its body into a
 * contract type, checks the texts, calls the BackendStore and turns the outcome into an Answer.
 * Routes that act on an existing account take it from the access token and not from the body.
 * Exceptions are left to BackendServer::Handle, which turns them into error answers, so handlers
 * return only the outcomes they expect.
 */
#include "api/client/AuthenticationService.h"
#include "api/contracts/AuthContracts.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"

namespace Peers::Backend {

using namespace API::Contracts;

namespace {

Answer Ok(const std::string& body = "{}") { return {200, body}; }
// Adds the message a second time under the field it concerns. Invalid("email", "Bad") yields an
// errorType of "ValidationError", the message "Bad" and validationErrors {"email": ["Bad"]}.
Answer Invalid(const std::string& field, const std::string& message) {
    Core::Json j = Core::NSJson::Parse(BackendServer::ErrorBody("ValidationError", message));
    j["validationErrors"] = Core::Json::object({{field, Core::Json::array({message})}});
    return {400, Core::NSJson::Dump(j)};
}
Answer Unauthorized() { return {401, BackendServer::ErrorBody("Unauthorized", "Unauthorized")}; }
// The status is 403 although the error type in the body reads "Unauthorized", as for a 401; a
// client has to tell them apart by status.
Answer Forbidden(const std::string& message) { return {403, BackendServer::ErrorBody("Unauthorized", message)}; }

// Throws when the body holds no value. Handle catches it and answers 400 with "Unreadable request:
// empty body", so callers need no check of their own.
template <class T>
T Body(const RouteRequest& r) {
    auto value = Core::NSJson::Deserialize<T>(r.entry.body);
    if (!value) throw std::invalid_argument("empty body");
    return *value;
}

// Turns an absent field into an empty text, so that it goes through the same checks as one sent
// empty.
std::string Text(const std::optional<std::string>& s) { return s.value_or(""); }

// Reports the first bad field only, in the order user name, e-mail, password; nothing means that
// all three passed.
std::optional<Answer> CheckNewAccount(const std::string& username, const std::string& email, const std::string& password) {
    using API::Client::UserValidations;
    if (!UserValidations::IsValidUsername(username)) return Invalid("username", "Invalid user name");
    if (!UserValidations::IsValidEmailAddress(email)) return Invalid("email", "Invalid e-mail address");
    if (!UserValidations::IsValidPassword(password)) return Invalid("password", "Invalid password");
    return std::nullopt;
}

}  // namespace

void AddAuthRoutes(BackendServer& server) {
    // The store is captured by reference and must outlive the routes. The two helper lambdas below
    // are locals, so handlers capture them by value.
    BackendStore& store = server.Store();
    auto tokensOf = [&store](std::int32_t user) { return Ok(Core::NSJson::Serialize(store.IssueTokens(user))); };
    // The account of the access token, or nothing.
    auto caller = [&store](const RouteRequest& r) -> std::optional<std::int32_t> {
        if (!r.bearer) return std::nullopt;
        return store.UserOfAccessToken(*r.bearer);
    };

    server.AddRoute("POST", "/auth/register-email", [&store](const RouteRequest& r) {
        auto body = Body<RegisterEmailRequest>(r);
        if (auto bad = CheckNewAccount(Text(body.username), Text(body.email), Text(body.password))) return *bad;
        if (!store.CreateAccount(Text(body.username), Text(body.email), Text(body.password)))
            return Answer{409, BackendServer::ErrorBody("ObjectAlreadyExists", "The user name or e-mail is taken")};
        return Ok();
    });

    server.AddRoute("POST", "/auth/login", [&store, tokensOf](const RouteRequest& r) {
        auto body = Body<SignInEmailRequest>(r);
        // A wrong password is a 400: a 401 would make a signed-in client refresh and resend the login.
        auto user = store.CheckPassword(Text(body.email), Text(body.username), Text(body.password));
        if (!user) return Answer{400, BackendServer::ErrorBody("UnknownError", "Wrong user name or password")};
        return tokensOf(*user);
    });

    server.AddRoute("POST", "/auth/login-guest", [&store, tokensOf](const RouteRequest& r) {
        auto body = Body<SignInGuestRequest>(r);
        const std::string device = Text(body.metadata.device.uniqueId);
        // The device id is all that GuestFor gets to tell guests apart, so a request without one
        // is refused before the store is touched.
        if (device.empty()) return Invalid("metadata.device.uniqueId", "A device id is required");
        return tokensOf(store.GuestFor(device));
    });

    // Refuses without reading the body. The third argument puts "Unauthorized" into errorEnum,
    // beside the errorType "EnumError".
    server.AddRoute("POST", "/auth/login-apple", [](const RouteRequest&) {
        return Answer{400, BackendServer::ErrorBody("EnumError", "Platform sign-in is not offered", "Unauthorized")};
    });

    server.AddRoute("POST", "/auth/refresh", [&store, tokensOf](const RouteRequest& r) {
        // The bearer here is the refresh token, so the access token lookup in caller does not
        // apply. The account is looked up as well, so a token whose account is gone gets 401 and
        // no new tokens.
        if (!r.bearer) return Unauthorized();
        auto user = store.ConsumeRefreshToken(*r.bearer);
        if (!user || !store.Find(*user)) return Unauthorized();
        return tokensOf(*user);
    });

    // Upgrading names an account: only the guest of the access token can be upgraded.
    server.AddRoute("POST", "/auth/upgrade", [&store, caller](const RouteRequest& r) {
        // The order decides the answer: a missing or unknown token gives 401, bad texts 400, an
        // account that is not a guest 403 and a taken name 409. A full account sending a bad
        // e-mail therefore sees 400, not 403.
        auto user = caller(r);
        if (!user) return Unauthorized();
        auto body = Body<RegisterEmailRequest>(r);
        if (auto bad = CheckNewAccount(Text(body.username), Text(body.email), Text(body.password))) return *bad;
        auto account = store.Find(*user);
        if (!account || !account->isGuest) return Forbidden("Only a guest account can be upgraded");
        // Asked separately so that a taken name gives 409, while a failure of the upgrade itself
        // gives 500.
        if (store.NameOrEmailTaken(Text(body.username), Text(body.email)))
            return Answer{409, BackendServer::ErrorBody("ObjectAlreadyExists", "The user name or e-mail is taken")};
        if (!store.UpgradeGuest(*user, Text(body.username), Text(body.email), Text(body.password)))
            return Answer{500, BackendServer::ErrorBody("UnknownError", "Upgrade failed")};
        return Ok();
    });

    // The named user must be the token's user.
    server.AddRoute("POST", "/auth/delete", [&store, caller](const RouteRequest& r) {
        auto user = caller(r);
        if (!user) return Unauthorized();
        auto body = Body<DeleteAccountRequest>(r);
        auto account = store.Find(*user);
        // An account without a user name compares as an empty text, so it is matched by a request
        // that leaves the name out.
        if (!account || account->username.value_or("") != Text(body.username))
            return Forbidden("The named account is not the signed-in account");
        store.DeleteAccount(*user);
        return Ok();
    });

    server.AddRoute("POST", "/auth/change-password", [&store, caller](const RouteRequest& r) {
        auto user = caller(r);
        if (!user) return Unauthorized();
        auto body = Body<ChangePasswordRequest>(r);
        auto account = store.Find(*user);
        if (!account || account->username.value_or("") != Text(body.username))
            return Forbidden("The named account is not the signed-in account");
        // The e-mail is passed empty so that the account is named by user name alone. A wrong
        // current password is a 400, as at login, and is reported before the new password is
        // looked at.
        if (!store.CheckPassword("", Text(body.username), Text(body.currentPassword)))
            return Invalid("currentPassword", "Wrong password");
        if (!API::Client::UserValidations::IsValidPassword(Text(body.newPassword)))
            return Invalid("newPassword", "Invalid password");
        store.SetPassword(*user, Text(body.newPassword));
        return Ok();
    });

    server.AddRoute("POST", "/auth/changeEmail", [&store, caller](const RouteRequest& r) {
        auto user = caller(r);
        if (!user) return Unauthorized();
        auto body = Body<ChangeEmailRequest>(r);
        // The format is checked before the store is asked, so a 409 means that SetEmail refused a
        // well-formed address.
        if (!API::Client::UserValidations::IsValidEmailAddress(Text(body.newEmail)))
            return Invalid("newEmail", "Invalid e-mail address");
        if (!store.SetEmail(*user, Text(body.newEmail)))
            return Answer{409, BackendServer::ErrorBody("ObjectAlreadyExists", "The e-mail is taken")};
        return Ok();
    });

    // Mail is not sent by the double; these accept well-formed requests.
    server.AddRoute("GET", "/auth/confirmEmail", [](const RouteRequest& r) {
        // Both keys must be present in the query, but their values are not looked at.
        if (!r.query.count("userId") || !r.query.count("code")) return Invalid("code", "userId and code are required");
        return Ok();
    });
    // The body is parsed only for its exception: an unreadable one becomes a 400 in Handle, and a
    // readable one gets an empty object.
    server.AddRoute("POST", "/auth/resendConfirmationEmail", [](const RouteRequest& r) {
        (void)Body<ResendConfirmationEmailRequest>(r);
        return Ok();
    });
    server.AddRoute("POST", "/auth/forgot-password", [](const RouteRequest& r) {
        (void)Body<ForgotPasswordRequest>(r);
        return Ok();
    });
    // Refuses every reset, but parses first, so an unreadable body gets the general 400 and a
    // readable one the error on resetToken.
    server.AddRoute("POST", "/auth/confirm-reset-password", [](const RouteRequest& r) {
        (void)Body<ResetPasswordRequest>(r);
        return Invalid("resetToken", "Invalid or expired reset token");
    });
}

}  // namespace Peers::Backend

#include "api/client/ClientAPIConfigProvider.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "api/cache/CachedObject.h"
#include "core/Format.h"

namespace API::Client {

using namespace API::Contracts;

namespace {

std::string LowerName(App app) {
    std::string name = Core::EnumNameOrNumber(app);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::uint32_t NewInstanceId() {
    static std::atomic<std::uint32_t> counter{0};
    std::random_device rd;
    return rd() ^ (++counter * 2654435761u);
}

}  // namespace

LocalAppEndpointProfile LocalAppEndpointProfile::For(App app) {
    switch (app) {
        case App::Dova: return {4, 6504, 6204, 6213, 7998, 7999};
        case App::Zorva: return {2, 6502, 6202, 6212, 7988, 7989};
        case App::Plessa: return {1, 6501, 6201, 6211, 7978, 7979};
        default: break;
    }
    throw std::out_of_range(Core::Format("'{0}' has no local QzCore endpoint profile.", Core::EnumNameOrNumber(app)) +
                            " (Parameter 'app')");
}

std::string LocalAppEndpointProfile::gatewayUrl() const { return "http://127.0.0.1:" + std::to_string(gatewayPort) + "/"; }

// The hosted development host is not on loopback, so it is reached over TLS like the other hosts.
std::string LocalAppEndpointProfile::hostedGatewayUrl(App app) {
    return "https://" + EnvironmentHosts::LocalHosted(app) + ":" + std::to_string(sharedGatewayPort) + "/";
}

std::string EnvironmentHosts::Staging(App app) { return "api.staging." + LowerName(app) + ".example.com"; }
std::string EnvironmentHosts::Production(App app) { return "api." + LowerName(app) + ".example.com"; }
std::string EnvironmentHosts::LocalHosted(App app) { return "dev." + LowerName(app) + ".example.com"; }

std::string ClientAPIConfigProvider::BaseUrlFor(App app, APIEnvironment environment) {
    switch (environment) {
        case APIEnvironment::Local: return LocalAppEndpointProfile::For(app).gatewayUrl();
        case APIEnvironment::Staging: return "https://" + EnvironmentHosts::Staging(app) + "/";
        case APIEnvironment::Production: return "https://" + EnvironmentHosts::Production(app) + "/";
        case APIEnvironment::LocalHosted:
            LocalAppEndpointProfile::For(app);
            return LocalAppEndpointProfile::hostedGatewayUrl(app);
    }
    throw std::runtime_error(Core::Format("Could not provide a {0} URL.", Core::EnumNameOrNumber(environment)));
}

std::string ClientAPIConfigProvider::TokenKey(APIEnvironment environment) {
    std::string name = Core::EnumNameOrNumber(environment);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "auth_token_" + name;
}

ClientAPIConfigProvider::ClientAPIConfigProvider(App app, APIEnvironment environment,
                                                 std::shared_ptr<IPersistenceHandler> tokenHandler)
    : app_(app),
      environment_(environment),
      baseUrl_(BaseUrlFor(app, environment)),
      authTokenResponsePersistor_(TokenKey(environment), tokenHandler ? tokenHandler : PersistenceHandlers::Secrets()),
      instanceId_(NewInstanceId()) {
    CachedObjectConfig::SetEnvironment(environment);
    LoadSavedAuthenticationToken();
}

std::optional<std::string> ClientAPIConfigProvider::authToken() const {
    if (!authTokenResponse_) return std::nullopt;
    return authTokenResponse_->accessToken.token;
}

std::optional<std::string> ClientAPIConfigProvider::refreshToken() const {
    if (!authTokenResponse_) return std::nullopt;
    return authTokenResponse_->refreshToken.token;
}

std::optional<std::int32_t> ClientAPIConfigProvider::userId() const {
    if (!authTokenResponse_) return std::nullopt;
    return authTokenResponse_->userId;
}

std::string ClientAPIConfigProvider::diagnosticApp() const { return Core::EnumNameOrNumber(app_); }
std::string ClientAPIConfigProvider::diagnosticEnvironment() const { return Core::EnumNameOrNumber(environment_); }
std::string ClientAPIConfigProvider::diagnosticClientInstanceId() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", instanceId_);
    return buf;
}

Core::Task<bool> ClientAPIConfigProvider::RefreshAuthToken() {
    if (!refreshAuthTokenFunc_) throw std::runtime_error("RefreshAuthToken function is not set.");
    return refreshAuthTokenFunc_();
}

void ClientAPIConfigProvider::SetAuthenticationTokens(const JwtTokens& tokens) {
    authTokenResponse_ = tokens;
    authTokenResponsePersistor_.Save(tokens);
}

void ClientAPIConfigProvider::ClearAuthenticationTokens() {
    authTokenResponse_.reset();
    authTokenResponsePersistor_.Delete();
}

void ClientAPIConfigProvider::SetAuthenticationTokenPersistenceHandler(std::shared_ptr<IPersistenceHandler> handler) {
    authTokenResponsePersistor_ = authTokenResponsePersistor_.WithHandler(std::move(handler));
    LoadSavedAuthenticationToken();
}

void ClientAPIConfigProvider::LoadSavedAuthenticationToken() {
    authTokenResponse_ = authTokenResponsePersistor_.TryLoad();
    // A stored entry without tokens counts as signed out.
    if (authTokenResponse_ && (authTokenResponse_->accessToken.token.empty() || authTokenResponse_->refreshToken.token.empty()))
        authTokenResponse_.reset();
}

}  // namespace API::Client

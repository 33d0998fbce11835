#pragma once
// The client's configuration: app, environment, base URL and the signed-in user's tokens, kept in the
// token store under "auth_token_" + the environment's name in lower case (the 0600 secrets file).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/client/APIClient.h"
#include "api/client/Persistence.h"
#include "api/contracts/AuthContracts.h"

namespace API::Client {

struct LocalAppEndpointProfile {
    static constexpr std::int32_t sharedGatewayPort = 6500;

    std::int32_t slot = 0;
    std::int32_t gatewayPort = 0;
    std::int32_t apiPort = 0;
    std::int32_t gameServerHttpPort = 0;
    std::int32_t gameServerTcpPort = 0;
    std::int32_t gameServerUdpPort = 0;

    // Throws std::out_of_range("'{app}' has no local QzCore endpoint profile.") for an app without one.
    static LocalAppEndpointProfile For(Contracts::App app);
    std::string gatewayUrl() const;
    static std::string hostedGatewayUrl(Contracts::App app);
};

// Host names of the hosted environments (configuration values formed from the lower-case app name).
struct EnvironmentHosts {
    static std::string Staging(Contracts::App app);
    static std::string Production(Contracts::App app);
    static std::string LocalHosted(Contracts::App app);
};

class ClientAPIConfigProvider final : public IAPIConfigProvider {
public:
    using RefreshFunction = std::function<Core::Task<bool>()>;

    // Throws for an unknown environment ("Could not provide a {0} URL.") and for a local environment
    // of an app without a profile. A null handler means the secrets store.
    ClientAPIConfigProvider(Contracts::App app, Contracts::APIEnvironment environment,
                            std::shared_ptr<IPersistenceHandler> tokenHandler = nullptr);

    static std::string TokenKey(Contracts::APIEnvironment environment);
    static std::string BaseUrlFor(Contracts::App app, Contracts::APIEnvironment environment);

    Contracts::App app() const { return app_; }
    Contracts::APIEnvironment environment() const { return environment_; }

    std::string baseUrl() const override { return baseUrl_; }
    void SetBaseUrl(std::string url) { baseUrl_ = std::move(url); }
    bool isAuthenticated() const override { return authTokenResponse_.has_value(); }
    std::optional<std::string> authToken() const override;
    std::optional<std::string> refreshToken() const override;
    std::optional<std::int32_t> userId() const;
    std::string diagnosticApp() const override;
    std::string diagnosticEnvironment() const override;
    std::string diagnosticClientInstanceId() const override;
    // Throws std::runtime_error("RefreshAuthToken function is not set.") when none is installed.
    Core::Task<bool> RefreshAuthToken() override;

    void SetRefreshTokenEndpoint(RefreshFunction function) { refreshAuthTokenFunc_ = std::move(function); }
    void SetAuthenticationTokens(const Contracts::JwtTokens& tokens);
    void ClearAuthenticationTokens();
    void SetAuthenticationTokenPersistenceHandler(std::shared_ptr<IPersistenceHandler> handler);

    const std::optional<Contracts::JwtTokens>& authTokenResponse() const { return authTokenResponse_; }

private:
    void LoadSavedAuthenticationToken();

    Contracts::App app_;
    Contracts::APIEnvironment environment_;
    std::string baseUrl_;
    std::optional<Contracts::JwtTokens> authTokenResponse_;
    PersistentObject<Contracts::JwtTokens> authTokenResponsePersistor_;
    RefreshFunction refreshAuthTokenFunc_;
    std::uint32_t instanceId_;
};

}  // namespace API::Client

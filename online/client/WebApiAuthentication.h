/*
 * Answers the game client's credential questions from the configuration provider and hands token
 * refreshes to the authentication service, keeping no copy, so each call reads the provider's
 * current values.
 */
#pragma once
// The signed-in account of the web-API client as the game client sees it.
#include "api/client/AuthenticationService.h"
#include "api/client/ClientAPIConfigProvider.h"
#include "online/client/IGameClientServices.h"

namespace Multiplayer::Client {

class WebApiAuthentication final : public IAuthenticationService {
public:
    WebApiAuthentication(API::Client::AuthenticationService& service, API::Client::ClientAPIConfigProvider& config)
        : service_(service), config_(config) {}
    bool isAuthenticated() const override { return config_.isAuthenticated(); }
    std::optional<std::int32_t> userId() const override { return config_.userId(); }
    std::optional<std::string> authToken() const override { return config_.authToken(); }
    Core::Task<bool> RefreshAuthToken() override { return service_.RefreshAuthToken(); }

private:
    // Neither object is owned; both must outlive this adapter, since its methods go straight
    // through these references.
    API::Client::AuthenticationService& service_;
    API::Client::ClientAPIConfigProvider& config_;
};

}  // namespace Multiplayer::Client

/*
 * Answers the game client's requests from plain public fields: a test scripts a reply by assigning
 * a field and learns what was asked from counters and lists. Address and venue fetches complete
 * without suspending, while a token refresh stays suspended until the test calls Finish. The
 * scripted client builds its transport over a log that belongs to the test and is held by
 * reference, so the log must outlive the client.
 */
#pragma once
// In-process stand-ins for the web-API side of the game client: held credentials with a refresh the
// test completes, an address object, a venue list and the server clock.
#include <memory>
#include <optional>
#include <vector>

#include "FakeAdapter.h"
#include "online/client/GameClient.h"

namespace OnlineTest {

class FakeAuthentication : public Multiplayer::Client::IAuthenticationService {
public:
    bool signedIn = true;
    std::int32_t user = 42;
    std::string token = "token-1";
    int refreshCalls = 0;
    std::vector<std::shared_ptr<Core::TaskCompletionSource<bool>>> waiters;  // of the refresh in flight

    bool isAuthenticated() const override { return signedIn; }
    std::optional<std::int32_t> userId() const override { return signedIn ? std::optional(user) : std::nullopt; }
    std::optional<std::string> authToken() const override { return signedIn ? std::optional(token) : std::nullopt; }
    // One refresh at a time, shared by every caller, finished by Finish.
    Core::Task<bool> RefreshAuthToken() override {
        // No waiters means no refresh is in flight, so overlapping calls count once: two calls
        // before Finish leave refreshCalls at 1 and two waiters.
        if (waiters.empty()) ++refreshCalls;
        auto mine = std::make_shared<Core::TaskCompletionSource<bool>>();
        waiters.push_back(mine);
        co_return co_await mine->GetTask();
    }
    void Finish(bool ok, std::string newToken = "token-2") {
        // The token changes before any waiter is completed, so a resumed caller reads the new one.
        // A failed refresh keeps the old token.
        if (ok) token = std::move(newToken);
        // The list is emptied before the first waiter completes, so a caller that asks again while
        // being resumed starts a new refresh instead of growing the list under iteration.
        for (auto& w : std::exchange(waiters, {})) w->TrySetResult(ok);
    }
};

class FakeGameClientAPI : public Multiplayer::Client::IGameClientAPI {
public:
    API::Contracts::APIEnvironment env = API::Contracts::APIEnvironment::Local;
    std::string url = "http://127.0.0.1:6502/";
    std::optional<API::Contracts::GameServerAddress> address;  // what the web API answers
    std::optional<API::Contracts::GameServerAddress> cachedAddress;
    int addressFetches = 0;
    std::optional<std::vector<API::Contracts::Venue>> venues;  // what the web API answers
    bool venuesCached = false;
    int venueFetches = 0;
    std::vector<std::string> reloaded;
    std::vector<Core::DateTime> serverTimes;

    API::Contracts::App app() const override { return API::Contracts::App::Zorva; }
    API::Contracts::APIEnvironment environment() const override { return env; }
    std::string baseUrl() const override { return url; }
    Core::Task<std::optional<API::Contracts::GameServerAddress>> FetchGameServerAddress(bool forceRefresh) override {
        if (cachedAddress && !forceRefresh) co_return cachedAddress;
        ++addressFetches;
        // With no scripted address the earlier cached one survives, so even a forced fetch can
        // return it.
        if (address) cachedAddress = address;
        co_return cachedAddress;
    }
    std::optional<API::Contracts::GameServerAddress> CachedGameServerAddress() const override { return cachedAddress; }
    Core::Task<std::optional<std::vector<API::Contracts::Venue>>> FetchVenues() override {
        // An empty answer is not cached, so the next call counts as another fetch.
        if (!venuesCached) ++venueFetches;
        venuesCached = venues.has_value();
        co_return venues;
    }
    std::optional<std::vector<API::Contracts::Venue>> CachedVenues() const override {
        // Assigning venues is not enough to make them visible here; a fetch has to find them
        // first.
        return venuesCached ? venues : std::nullopt;
    }
    void ReloadVersionCachedObjectByName(const std::string& modelName) override { reloaded.push_back(modelName); }
    void SetServerTime(const Core::DateTime& serverTime) override { serverTimes.push_back(serverTime); }
};

// A game client whose transport is scripted.
class ScriptedGameClient : public Multiplayer::Client::GameClient {
public:
    ScriptedGameClient(FakeGameClientAPI& api, FakeAuthentication& auth, FakeAdapter::Log& log,
                       Multiplayer::Client::InternetProtocol protocol = Multiplayer::Client::InternetProtocol::TCP)
        : GameClient(protocol, api, auth, "1.0"), log_(log) {
        // Runs here and not in a base constructor, where a virtual call would not yet reach the
        // CreateAdapter override below.
        Initialize();
    }
    std::shared_ptr<NetworkScopes::IClientScope> GetMatchScope() override { return nullptr; }
    // The unchecked cast holds because CreateAdapter builds nothing but FakeAdapter.
    FakeAdapter* fake() const { return static_cast<FakeAdapter*>(adapter()); }

protected:
    std::unique_ptr<NetworkScopes::INetworkClientAdapter> CreateAdapter(Multiplayer::Client::InternetProtocol) override {
        // The protocol is ignored: TCP and UDP clients get the same fake and differ only in what
        // they ask of it.
        return std::make_unique<FakeAdapter>(log_);
    }

private:
    FakeAdapter::Log& log_;
};

}  // namespace OnlineTest

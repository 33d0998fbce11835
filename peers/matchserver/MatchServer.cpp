/*
 * Builds the server's parts, wires them together and takes them down again in a fixed order.
 * Logins arrive at the authenticator, scope 0, and move on to the matchmaker, scope 1; both give
 * blocking back end work to one runner, which posts its completions to the server thread. Public
 * calls pass their work through Run, so the scopes are not touched directly by the caller. The
 * maintenance and announcement calls need the matchmaker, which exists only between Start and
 * Stop.
 */
#include "peers/matchserver/MatchServer.h"

#include "core/Log.h"

namespace Peers::MatchServer {

std::vector<API::Contracts::Venue> DefaultVenues() {
    API::Contracts::Venue ranked;
    ranked.id = 1;
    ranked.name = {"Ranked", "Ranked"};
    ranked.active = true;
    ranked.minimumLevel = 0;
    ranked.maxPlayers = 4;
    ranked.rankStyle = API::Contracts::VenueRankStyle::Ranked;
    ranked.venueSettingsJson = "{}";
    // Copied from the ranked venue, so a change to the shared settings above reaches both; only
    // id, name and rank style differ.
    API::Contracts::Venue friendly = ranked;
    friendly.id = 2;
    friendly.name = {"Friendly", "Friendly"};
    friendly.rankStyle = API::Contracts::VenueRankStyle::Friendly;
    return {ranked, friendly};
}

MatchServer::MatchServer(MatchServerOptions options) : options_(std::move(options)) {}

MatchServer::~MatchServer() { Stop(); }

int MatchServer::Start(int port) {
    // A repeated call ignores its argument and returns the port of the first one.
    if (started_) return port_;
    started_ = true;
    thread_.Initialize(stop_.Token());
    port_ = Run([&] {
        runner_ = std::make_unique<OffThreadRunner>([this](std::function<void()> work) { thread_.Post(std::move(work)); });
        transport_ = std::make_unique<NetworkScopes::TcpServerTransport<MatchPeer>>();
        transport_->settings.receiveTimeoutMs = options_.receiveTimeoutMs;
        transport_->settings.maxConnections = options_.maxConnections;
        transport_->BindAddress = options_.bindAddress;
        authenticator_ = std::make_shared<AuthenticatorScope>(options_.acceptedAppVersion, options_.backend, *runner_);
        matchmaker_ = std::make_shared<MatchmakerScope>(options_.matchmaker, options_.matchFactory, options_.backend, *runner_);
        transport_->RegisterScope(authenticator_, 0);
        transport_->RegisterScope(matchmaker_, 1);
        // Linked before listening starts, since a login accepted without a matchmaker would be
        // disconnected.
        authenticator_->SetMatchmaker(matchmaker_);
        // A failure to listen yields 0 as the port; the parts built so far stay until Stop
        // releases them.
        if (!transport_->StartListening(port, 0)) return 0;
        thread_.RegisterNetworkDispatcher(transport_.get());
        thread_.RegisterMatchmakerTicker([this] {
            // Stop resets the matchmaker but does not unregister this ticker, so a late tick has
            // to find the null pointer and do nothing.
            if (matchmaker_) matchmaker_->ProcessQueues(MatchmakerScope::Clock::now());
        });
        return transport_->ListeningPort();
    });
    return port_;
}

void MatchServer::Stop() {
    // Makes a second call harmless, as when the destructor follows an explicit Stop.
    if (!started_) return;
    started_ = false;
    Run([&] {
        // The runner is shut down first, while the scopes its completions use still exist.
        if (runner_) runner_->Shutdown();
        if (transport_) thread_.UnregisterNetworkDispatcher(transport_.get());
        if (matchmaker_) matchmaker_->EndMatches();
        transport_.reset();  // the scopes give their channels back to it first
        authenticator_.reset();
        matchmaker_.reset();
        return 0;
    });
    // Cancelled only after the teardown above, which still needs the running thread; the runner
    // object is freed once that thread has been joined.
    stop_.Cancel();
    thread_.Join();
    runner_.reset();
}

void MatchServer::EnterMaintenanceMode() {
    Run([&] {
        matchmaker_->EnterMaintenance();
        return 0;
    });
}

void MatchServer::AnnounceTermination() {
    Run([&] {
        matchmaker_->AnnounceTermination();
        return 0;
    });
}

void MatchServer::NotifyVersionCachedModelChanged(const std::string& modelName) {
    Run([&] {
        matchmaker_->AnnounceVersionCachedModelChanged(modelName);
        return 0;
    });
}

}  // namespace Peers::MatchServer

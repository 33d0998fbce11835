#pragma once
// The social screens against the real doubles: the back end (accounts, friends, reports) behind the
// menu's web API, and the match server with one TCP game client per player. The menu's web calls
// go to the back end as the player whose screens are shown; the screens talk to that player's
// matchmaker scope. Real threads need real waiting: each wait pumps the loop and the frames.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "support/Patience.h"
#include "GameClientFakes.h"
#include "MenuTestSupport.h"
#include "menu/friends/FriendsUtilities.h"
#include "menu/friends/SocialTemplates.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/matchserver/HttpBackendDirectory.h"
#include "peers/matchserver/MatchServer.h"

namespace SocialTest {

class TcpGameClient final : public Multiplayer::Client::GameClient {
public:
    TcpGameClient(Multiplayer::Client::IGameClientAPI& api, Multiplayer::Client::IAuthenticationService& auth)
        : GameClient(Multiplayer::Client::InternetProtocol::TCP, api, auth, "1.0") {
        Initialize();
    }
    std::shared_ptr<NetworkScopes::IClientScope> GetMatchScope() override { return nullptr; }
};

struct Player {
    std::string name;
    std::int32_t id = 0;
    std::string token;
    OnlineTest::FakeAuthentication auth;
    OnlineTest::FakeGameClientAPI facade;
    std::unique_ptr<TcpGameClient> client;
    Multiplayer::Client::ClientMatchmakerScope& mm() { return *client->Matchmaker; }
};

struct SocialFixture : MenuTest::MenuFixture {
    Peers::Backend::BackendServer backend;
    std::unique_ptr<Peers::MatchServer::MatchServer> server;
    std::vector<std::unique_ptr<Player>> players;
    Player* webUser = nullptr;  // whose token the menu's web calls carry
    std::unique_ptr<httplib::Client> http;

    SocialFixture() {
        backend.Start(0);
        std::string base = backend.BaseUrl();
        while (!base.empty() && base.back() == '/') base.pop_back();
        http = std::make_unique<httplib::Client>(base);
        http->set_read_timeout(20, 0);
        // Scripted answers first (by path suffix), anything else to the back end.
        transport->SetResponder([this](const API::Client::ScriptedCall& call) -> Core::Task<API::Client::ScriptedAnswer> {
            for (const auto& [suffix, answer] : answers)
                if (call.url.size() >= suffix.size() && call.url.compare(call.url.size() - suffix.size(), suffix.size(), suffix) == 0)
                    co_return answer;
            co_return Forward(call);
        });
        Peers::MatchServer::MatchServerOptions options;
        options.matchmaker.venues = Peers::MatchServer::DefaultVenues();
        options.matchmaker.fillAfterSeconds = 3600;
        options.backend = std::make_shared<Peers::MatchServer::HttpBackendDirectory>(backend.BaseUrl());
        server = std::make_unique<Peers::MatchServer::MatchServer>(options);
        server->Start(0);
    }
    ~SocialFixture() override {
        Velmo::Frontend::FriendsUtilities::MatchmakerSource() = nullptr;
        players.clear();
        if (server) server->Stop();
        http.reset();
        backend.Stop();
    }

    API::Client::ScriptedAnswer Forward(const API::Client::ScriptedCall& call) {
        // The path after the host.
        const auto scheme = call.url.find("//");
        const auto slash = call.url.find('/', scheme == std::string::npos ? 0 : scheme + 2);
        std::string path = slash == std::string::npos ? "/" : call.url.substr(slash);
        httplib::Headers headers;
        if (webUser) headers.emplace("Authorization", "Bearer " + webUser->token);
        httplib::Result r = call.method == "GET" ? http->Get(path, headers)
                                                 : http->Post(path, headers, call.body.value_or(""), "application/json");
        if (!r) return API::Client::ScriptedAnswer{502, "{}"};
        return API::Client::ScriptedAnswer{r->status, r->body};
    }

    Player& NewPlayer(const std::string& name) {
        auto& p = *players.emplace_back(std::make_unique<Player>());
        p.name = name;
        p.id = backend.Store().CreateAccount(name, name + "@example.com", "pw-" + name + "-123").value();  // throws on a taken name
        p.token = backend.Store().IssueTokens(p.id).accessToken.token;
        p.auth.user = p.id;
        p.auth.token = p.token;
        p.facade.venues = Peers::MatchServer::DefaultVenues();
        p.client = std::make_unique<TcpGameClient>(p.facade, p.auth);
        p.client->LocalGameServerAddress.tcpPort = server->Port();
        return p;
    }
    bool Connect(Player& p) {
        auto connected = p.client->ConnectAsync(true);
        return WaitFor([&] { return connected.IsCompleted(); }) && connected.Get();
    }
    // The screens act as this player: its web token and its matchmaker scope.
    void ActAs(Player& p) {
        webUser = &p;
        Player* who = &p;
        Velmo::Frontend::FriendsUtilities::MatchmakerSource() = [who] { return who->client->Matchmaker.get(); };
    }
    // Pumps frames (1/60 s of the manual clock each) until done or `seconds` of real time passed.
    bool WaitFor(const std::function<bool()>& done, double seconds = TestSupport::kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            shell.loop.Tick(0.0);
            Frames(1);
        }
        return true;
    }
    // Frames for `seconds` of the manual clock, with real time for the servers' threads.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += MenuTest::kFrame) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            shell.loop.Tick(0.0);
            Frames(1);
        }
    }
};

}  // namespace SocialTest

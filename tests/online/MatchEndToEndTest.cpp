// Whole online matches end to end on loopback: the web-API facade signs a guest in at the back-end
// double and learns the match server's address from it, the Zorva game client logs in to the match
// server (in process, on its own thread, real TCP), matchmakes into a venue that computers fill and
// plays the match with a scripted local player. The venue's game options carry short play timers.
// Real threads need real waiting: each wait pumps the loop and the HTTP service in short frames with
// a bounded total.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "api/QzCoreAPI.h"
#include "api/client/AuthenticationService.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "api/client/NetworkTime.h"
#include "io/Http.h"
#include "HttpPumpWait.h"
#include "support/Patience.h"
#include "match/ZorvaScriptedPlayer.h"
#include "online/client/QzCoreGameClientAPI.h"
#include "online/client/WebApiAuthentication.h"
#include "online/client/ZorvaGameClient.h"
#include "online/shared/CardSerializer.h"
#include "online/shared/SignalIds.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/GameStore.h"
#include "peers/matchserver/HttpBackendDirectory.h"
#include "peers/matchserver/MatchServer.h"
#include "peers/matchserver/match/ZorvaMatchFactory.h"
#include "peers/matchserver/match/ZorvaTreeFile.h"

using namespace Peers::MatchServer;
using namespace Game::Zorva;
using API::Contracts::APIEnvironment;
using Multiplayer::Client::ZorvaGameClient;
using OnlineTest::ViewOf;
namespace Ids = Multiplayer::Shared::SignalIds;

namespace {

constexpr std::int32_t VenueId = 1;

// The match runner, keeping each match it makes for the test's questions (server thread only).
class RecordingFactory final : public IMatchFactory {
public:
    explicit RecordingFactory(ZorvaMatchSettings settings) : inner_(std::move(settings)) {}
    std::shared_ptr<IServerMatch> CreateMatch(const MatchRequest& request, IMatchHost& host) override {
        auto match = inner_.CreateMatch(request, host);
        if (auto zorva = std::dynamic_pointer_cast<ZorvaServerMatch>(match)) matches.push_back(zorva);
        return match;
    }
    std::vector<std::shared_ptr<ZorvaServerMatch>> matches;

private:
    ZorvaMatchFactory inner_;
};

class MatchEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zorva-e2e-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        API::Client::PersistenceHandlers::SetPersistentDataFolder(folder);
        backend.Start(0);
        http.emplace();
        // Frames move the manual clock far faster than real time: a long time-out keeps a slow,
        // sanitized back end from timing out.
        adapter = std::make_shared<API::Client::EngineHttpClientAdapter>(*http, 300.0);
        API::Client::APIClient::SetHttpClientAdapter(adapter);
        const int port = InProcess() ? StartMatchServer() : StartMatchServerProcess();
        ASSERT_GT(port, 0);
        // The hosted environments name the match server through the web API.
        backend.Game().PutSetting("gameServer", Core::Json{{"host", "127.0.0.1"}, {"tcpPort", port}, {"udpPort", 0}});
        SignInAsGuest();
    }
    void TearDown() override {
        player.reset();
        if (client) client->Dispose();
        client.reset();
        if (server) {
            server->Run([&] {
                factory->matches.clear();  // a match ends on the thread whose loop runs its timers
                return 0;
            });
            server->Stop();
        }
        StopProcess();
        auth.reset();
        gameApi.reset();
        service.reset();
        api.reset();
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        adapter.reset();
        http.reset();
        backend.Stop();
        API::Client::NetworkTime::SetServerOffset(Core::TimeSpan{});
        API::Client::PersistenceHandlers::SetPersistentDataFolder({});
        std::filesystem::remove_all(folder);
    }

    virtual bool InProcess() const { return true; }

    // The back end's venues, the first one with short play timers and a short match.
    std::vector<API::Contracts::Venue> Venues() {
        std::vector<API::Contracts::Venue> venues;
        for (const auto& json : backend.Game().List("venue")) venues.push_back(Core::NSJson::FromJson<API::Contracts::Venue>(json));
        ZorvaOptions options;
        options.winningScore = 60;
        options.playTimers = ZorvaPlayTimersResolver::ToVenueOverrides(OnlineTest::FastTimers());
        for (auto& v : venues)
            if (v.id == VenueId) v.gameOptionsJson = WriteZorvaOptionsJson(options);
        return venues;
    }

    int StartMatchServer() {
        ZorvaMatchSettings settings;
        settings.behaviorTree = LoadZorvaTree(std::string(ZORVA_BINARY_DIR) + "/assets/ai/zorva.bt");
        settings.startDelay = 0.f;
        settings.gameSeed = 2024;
        factory = std::make_shared<RecordingFactory>(settings);
        MatchServerOptions serverOptions;
        serverOptions.matchmaker.venues = Venues();
        serverOptions.matchmaker.fillAfterSeconds = 0;
        serverOptions.backend = std::make_shared<HttpBackendDirectory>(backend.BaseUrl());
        serverOptions.matchFactory = factory;
        server = std::make_unique<MatchServer>(serverOptions);
        return server->Start(0);
    }

    // The executable with its default tree file; the port it chose is its first line.
    int StartMatchServerProcess() {
        const std::string venueFile = (folder / "venues.json").string();
        std::filesystem::create_directories(folder);
        std::ofstream(venueFile) << Core::NSJson::Serialize(Venues());
        int out[2];
        if (::pipe(out) != 0) return 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string exe = ZORVA_MATCHSERVER_EXE, url = backend.BaseUrl();
        std::vector<std::string> args = {exe, "--port", "0", "--backend", url, "--venues", venueFile, "--fill-seconds", "0"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&processId, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            processId = 0;
            ::close(out[0]);
            return 0;
        }
        std::string line;
        pollfd fd{out[0], POLLIN, 0};
        char c = 0;
        while (line.find('\n') == std::string::npos && ::poll(&fd, 1, 20000) > 0 && ::read(out[0], &c, 1) == 1) line += c;
        ::close(out[0]);
        const std::string prefix = "listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) return 0;
        return std::atoi(line.c_str() + prefix.size());
    }
    void StopProcess() {
        if (processId <= 0) return;
        ::kill(processId, SIGTERM);
        int status = 0;
        ::waitpid(processId, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        processId = 0;
    }

    void SignInAsGuest() {
        api = std::make_unique<API::Client::QzCoreAPI>(API::Contracts::App::Zorva, APIEnvironment::Staging,
                                                       API::Contracts::Platform::GoogleAndroid,
                                                       std::make_shared<API::Client::MemoryPersistenceHandler>());
        api->apiConfigProvider().SetBaseUrl(backend.BaseUrl());
        API::Contracts::AppLoginMetadata metadata;
        metadata.appVersionNumber = "1.0";
        metadata.device.uniqueId = "device-e2e";
        service = std::make_unique<API::Client::AuthenticationService>(api->apiConfigProvider(), api->Authentication(), metadata);
        ASSERT_TRUE(Await(service->LoginAsGuest("device-e2e", "e2e")).IsSuccess());
        ASSERT_TRUE(Await(api->LoadDataAsync()).IsSuccess());
        gameApi = std::make_unique<Multiplayer::Client::QzCoreGameClientAPI>(*api);
        auth = std::make_unique<Multiplayer::Client::WebApiAuthentication>(*service, api->apiConfigProvider());
        client = std::make_unique<ZorvaGameClient>(Multiplayer::Client::InternetProtocol::TCP, *gameApi, *auth, "1.0");
        player = std::make_unique<OnlineTest::ScriptedPlayer>(*client->Match);
    }

    bool Wait(const std::function<bool()>& done, double seconds = TestSupport::kPatience) { return OnlineTest::WaitPumping(loop, *http, done, seconds); }
    template <class T>
    T Await(Core::Task<T>&& task) {
        if (!Wait([&] { return task.IsCompleted(); })) throw std::runtime_error("task did not complete");
        return task.Get();
    }

    // Logs in, matchmakes into the venue and waits for the seated table.
    void EnterMatch() {
        ASSERT_TRUE(Await(client->ConnectAsync(true)));
        client->Matchmaker->StartMatchmaking(VenueId);
        ASSERT_TRUE(Wait([&] {
            return match().IsActive() && match().localPlayerIndex() >= 0 && !match().Players()[(match().localPlayerIndex() + 3) % 4].name.empty();
        }));
    }
    Multiplayer::Client::ZorvaClientMatchScope& match() { return *client->Match; }
    template <class F>
    auto OnServerMatch(F&& f) {
        return server->Run([&] {
            EXPECT_EQ(factory->matches.size(), 1u);
            return f(*factory->matches.at(0));
        });
    }
    // The game ends on both ends with the same totals.
    void ExpectSameEnd() {
        ASSERT_TRUE(Wait([&] { return player->gameEnded; })) << "hands played: " << player->hands;
        EXPECT_EQ(match().state(), ZorvaGameState::GameOver);
        ASSERT_TRUE(Wait([&] { return OnServerMatch([](ZorvaServerMatch& m) { return m.IsOver(); }); }));
        const auto serverTotals = OnServerMatch([](ZorvaServerMatch& m) { return m.game().teamTotalScores(); });
        EXPECT_EQ(match().teamTotalScores(), serverTotals);
        EXPECT_GE(std::max(serverTotals[0], serverTotals[1]), 60);
        EXPECT_EQ(match().roundSummaries().size(), static_cast<std::size_t>(player->hands));
    }
    // A signal of the match scope written by hand, as a modified client would send it.
    void SendRaw(std::int32_t id, const std::function<void(NetworkScopes::SignalWriter&)>& args) {
        auto w = NetworkScopes::SignalWriter::CreateWithChannelAndSignalID(match().channel(), id);
        args(w);
        static_cast<NetworkScopes::IClientSignalProvider&>(*client).SendSignal(w);
    }

    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::filesystem::path folder;
    Peers::Backend::BackendServer backend;
    std::optional<Io::CurlHttpService> http;
    std::shared_ptr<API::Client::EngineHttpClientAdapter> adapter;
    std::shared_ptr<RecordingFactory> factory;
    std::unique_ptr<MatchServer> server;
    std::unique_ptr<API::Client::QzCoreAPI> api;
    std::unique_ptr<API::Client::AuthenticationService> service;
    std::unique_ptr<Multiplayer::Client::QzCoreGameClientAPI> gameApi;
    std::unique_ptr<Multiplayer::Client::WebApiAuthentication> auth;
    std::unique_ptr<ZorvaGameClient> client;
    std::unique_ptr<OnlineTest::ScriptedPlayer> player;
    pid_t processId = 0;
};

class MatchServerProcessTest : public MatchEndToEndTest {
protected:
    bool InProcess() const override { return false; }
};

}  // namespace

TEST_F(MatchEndToEndTest, AGuestMatchmakesAndPlaysAWholeMatchAgainstThreeComputers) {
    EnterMatch();
    // The address came from the web API (the local default port is another one), the clock from the login.
    ASSERT_TRUE(gameApi->CachedGameServerAddress());
    EXPECT_EQ(gameApi->CachedGameServerAddress()->tcpPort, server->Port());
    EXPECT_LT(std::abs(API::Client::NetworkTime::ServerOffset().TotalSeconds()), 5.0);
    // A changed model the server announces is marked for reloading in the facade.
    ASSERT_TRUE(api->versionedCachedObjs());
    std::string venuesKey;
    for (const auto& [key, object] : *api->versionedCachedObjs())
        if (object == api->Venues().VenuesPtr()) venuesKey = key;
    ASSERT_FALSE(venuesKey.empty());
    EXPECT_FALSE(api->Venues().Venues().isDirty());
    server->NotifyVersionCachedModelChanged(venuesKey);
    EXPECT_TRUE(Wait([&] { return api->Venues().Venues().isDirty(); }));
    const int local = match().localPlayerIndex();
    EXPECT_TRUE(match().Players()[local].isLocal());
    EXPECT_EQ(OnServerMatch([](ZorvaServerMatch& m) { return m.venueId(); }), VenueId);
    for (int s = 0; s < 4; ++s)
        if (s != local) {
            EXPECT_FALSE(match().Players()[s].name.empty()) << "seat " << s;
        }
    ExpectSameEnd();
    ASSERT_TRUE(Wait([&] { return server->Run([&] { return !server->matchmaker().HasUnfinishedMatch(*api->apiConfigProvider().userId()); }); }));
}

TEST_F(MatchEndToEndTest, ACutConnectionReconnectsRejoinsFromTheSnapshotAndPlaysOn) {
    player->holdAtTrick3 = true;
    std::optional<OnlineTest::TableView> atRevert;
    player->onRevert = [&] { atRevert = ViewOf(match()); };
    EnterMatch();
    ASSERT_TRUE(Wait([&] { return player->holding; }));
    const int local = match().localPlayerIndex();
    const auto handBefore = match().Players()[local].CardsActuallyInHand();
    backend.ClearJournal();

    // The server's side of the connection goes away in the middle of the hand.
    server->Run([&] {
        for (auto& peer : server->transport().Peers()) peer->Disconnect();
        return 0;
    });
    ASSERT_TRUE(Wait([&] { return player->reverts == 1 && atRevert.has_value(); }));
    EXPECT_EQ(backend.Count("POST", "/match-server/session"), 1u) << "one new login";

    // The seat waits for the held card, so the server's view now is its view at the snapshot.
    const auto serverView = OnServerMatch([](ZorvaServerMatch& m) { return ViewOf(m.game()); });
    EXPECT_EQ(atRevert->state, serverView.state);
    EXPECT_EQ(atRevert->trick, serverView.trick);
    EXPECT_EQ(atRevert->tricksPlayed, 3u);
    EXPECT_EQ(atRevert->tricksPlayed, serverView.tricksPlayed);
    EXPECT_EQ(atRevert->winningBid, serverView.winningBid);
    EXPECT_EQ(atRevert->winningBidder, serverView.winningBidder);
    EXPECT_EQ(atRevert->trump, serverView.trump);
    EXPECT_EQ(atRevert->totals, serverView.totals);
    EXPECT_EQ(match().localPlayerIndex(), local);
    EXPECT_EQ(match().Players()[local].CardsActuallyInHand(), handBefore);
    ASSERT_TRUE(Wait([&] { return player->holding; })) << "the open prompt is sent again";

    player->Release();
    ExpectSameEnd();
}

TEST_F(MatchEndToEndTest, OperationsForAnotherSeatOrOutOfTurnAreIgnoredAndTheGameGoesOn) {
    EnterMatch();
    const int local = match().localPlayerIndex();
    const auto ignoredBefore = OnServerMatch([](ZorvaServerMatch& m) { return m.IgnoredOperations(); });
    // A double named for the next seat, and a card the seat was never dealt, played out of turn.
    SendRaw(Ids::Double, [&](NetworkScopes::SignalWriter& w) {
        w.Write(std::int32_t{(local + 1) % 4});
        w.Write(std::int32_t{2});
    });
    SendRaw(Ids::PlayCard, [](NetworkScopes::SignalWriter& w) {
        Multiplayer::Shared::CardSerializer::Serialize(w, Game::Common::Card(Game::Common::CardRank::BlackJoker, Game::Common::CardSuit::Jokers));
    });
    ASSERT_TRUE(Wait([&] { return OnServerMatch([](ZorvaServerMatch& m) { return m.IgnoredOperations(); }) >= ignoredBefore + 2; }));
    EXPECT_TRUE(client->IsConnected()) << "a stray operation does not end the session";
    ExpectSameEnd();
}

TEST_F(MatchServerProcessTest, TheExecutablePlaysAFilledTableWithItsShippedTree) {
    EnterMatch();
    // The session is read at the login and again for the venue's entry before queueing.
    std::size_t logins = 0, entries = 0;
    for (const auto& e : backend.Journal())
        if (e.method == "POST" && e.path == "/match-server/session") ++(e.body.find("venueId") == std::string::npos ? logins : entries);
    EXPECT_EQ(logins, 1u);
    EXPECT_EQ(entries, 1u);
    ASSERT_TRUE(Wait([&] { return player->gameEnded; })) << "hands played: " << player->hands;
    EXPECT_EQ(match().state(), ZorvaGameState::GameOver);
    const auto totals = match().teamTotalScores();
    EXPECT_GE(std::max(totals[0], totals[1]), 60);
    // A hand that everyone passes is dealt again and scores nothing.
    EXPECT_FALSE(match().roundSummaries().empty());
    EXPECT_LE(match().roundSummaries().size(), static_cast<std::size_t>(player->hands));
}

/*
 * The network is replaced at a single point: the factory handed to GameServices::Initialize builds
 * a client around an adapter that stays in memory. Calls run both ways: the client calls Connect,
 * which is logged, and the test calls Open, Fail or Drop, which report back through the events
 * pointer received in SetupClient. The factory points at the newest adapter, so tests read that
 * pointer afresh instead of keeping a copy. Static state, such as the asset loaders, the catalogue
 * and the table's counters, outlives a fixture and is therefore reset by its constructor or
 * destructor.
 */
#pragma once
// The sign-in fixture with a match-server client on a scripted transport (the test opens and drops
// the connection and sees every attempt with its time on the manual clock), the connection handling
// installed, stand-in main-menu and card-table scenes, and a small shipped item set.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SignInTestSupport.h"
#include "app/shell/CardTableScene.h"
#include "app/shell/ConnectionHandling.h"
#include "app/shell/ReconnectingPopup.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameItemContent.h"
#include "online/scopes/INetworkClientAdapter.h"
#include "ui/text/LocalizationResource.h"

namespace ConnectionTest {

// Held by the factory and shared by reference with its adapters, so the list goes on when a client
// is replaced.
struct NetLog {
    std::vector<double> attempts;  // the clock's time of each connection attempt
};

class ScriptedAdapter final : public NetworkScopes::INetworkClientAdapter {
public:
    explicit ScriptedAdapter(NetLog& log) : log_(log) {}
    // Attempts go nowhere (nothing listens): each is recorded and none stays pending.
    bool refuse = false;
    // The events pointer doubles as the setup flag: set by SetupClient, null again after
    // TeardownClient.
    bool IsSetup() const override { return events_ != nullptr; }
    bool IsConnected() const override { return connected_; }
    bool IsConnecting() const override { return connecting_; }
    std::int32_t LatencyInMs() const override { return 0; }
    void SetupClient(NetworkScopes::INetworkClientEvents* events, bool) override { events_ = events; }
    void TeardownClient() override { events_ = nullptr; }
    void Connect(const std::string&, std::int32_t) override {
        // With refusal on, IsConnecting() answers false straight after the call, yet the attempt
        // is logged all the same.
        connecting_ = !refuse;
        log_.attempts.push_back(Core::Loop::Current().Clock().Time());
    }
    void HandlePong(NetworkScopes::SignalReader&) override {}
    void SendSignal(NetworkScopes::SignalWriter&) override {}
    void Disconnect() override {}
    void SetStateDisconnected() override { connected_ = connecting_ = false; }
    std::string TypeName() const override { return "ScriptedAdapter"; }

    // The state changes before the event, so a handler that asks IsConnected() gets the new
    // answer. It needs SetupClient to have run since the last Drop or Fail, because the events
    // pointer is used unchecked; a preceding Connect may have been a refused one.
    void Open() {
        connecting_ = false;
        connected_ = true;
        events_->DidConnect();
    }
    void Fail() {
        connecting_ = false;
        // Copied because the teardown clears the member. Tearing down before the event leaves
        // whatever a handler sets up again in place.
        auto* e = events_;
        TeardownClient();
        e->DidFailToConnect();
    }
    // Both events go out while the adapter still counts as set up. The connected flag is not
    // touched here; it falls when SetStateDisconnected() is called.
    void Drop() {
        auto* e = events_;
        e->WillDisconnect();
        e->DidDisconnect();
        TeardownClient();
    }

private:
    NetLog& log_;
    NetworkScopes::INetworkClientEvents* events_ = nullptr;
    bool connected_ = false, connecting_ = false;
};

// A match-server client that counts its disposals.
class ScriptedClient final : public Multiplayer::Client::ZorvaGameClient {
public:
    ScriptedClient(Multiplayer::Client::InternetProtocol protocol, Multiplayer::Client::IGameClientAPI& api,
                   Multiplayer::Client::IAuthenticationService& auth, int& disposals)
        : ZorvaGameClient(protocol, api, auth, "1.0"), disposals_(disposals) {}
    void Dispose() override {
        // Asked before the base class disposes, so the first call counts and repeated ones add
        // nothing.
        if (!IsDisposed()) ++disposals_;
        ZorvaGameClient::Dispose();
    }

private:
    int& disposals_;
};

class ScriptedFactory final : public Velmo::Frontend::IGameClientFactory {
public:
    NetLog log;
    int disposals = 0;
    // Not owned: the client holds the adapter, and the pointer is valid only as long as that
    // client lives. The next CreateGameClient overwrites it.
    ScriptedAdapter* adapter = nullptr;
    std::unique_ptr<Multiplayer::Client::GameClient> CreateGameClient(Multiplayer::Client::InternetProtocol protocol,
                                                                      Multiplayer::Client::IGameClientAPI& api,
                                                                      Multiplayer::Client::IAuthenticationService& auth) override {
        auto client = std::make_unique<ScriptedClient>(protocol, api, auth, disposals);
        auto scripted = std::make_unique<ScriptedAdapter>(log);
        // Taken before the move, after which the local pointer is null.
        adapter = scripted.get();
        client->SetAdapter(std::move(scripted));
        return client;
    }
};

// Adds no behaviour; its distinct type is what lets tests recognise the menu with a dynamic_cast.
class MenuStandIn : public Velmo::Frontend::Scene {};

// A card table that records what the shell asks of it.
class TableStandIn : public Velmo::Frontend::Scene, public Velmo::Frontend::ICardTableScene {
public:
    // Static because the scene is built from a template: a test can choose the kind of game before
    // the scene exists and read the counts without holding it.
    static inline bool singlePlayer = true;
    static inline int leaves = 0;
    static inline int multiplayerInits = 0;
    bool IsSinglePlayerGame() const override { return singlePlayer; }
    void InitializeMultiplayerGame(std::shared_ptr<NetworkScopes::IClientScope>) override { ++multiplayerInits; }
    // Counts and records but closes nothing, so the table stays the current scene.
    void LeaveGameImmediately() override {
        ++leaves;
        Velmo::Frontend::GameServices::Diagnostics()->AddEvent("Table", "left", std::nullopt);
    }
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    // An output stream does not create missing folders. Binary mode keeps the bytes as given on
    // every platform.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

struct ConnectionFixture : SignInTest::SignInFixture {
    ScriptedFactory factory;
    std::filesystem::path package = shell.dir / "package";

    ConnectionFixture() {
        using namespace Velmo::Frontend;
        Velmo::Frontend::AppInfo info;
        info.appVersion = "1.4";
        info.androidVersion = "57";
        GameServices::Initialize(API::Contracts::App::Zorva, API::Contracts::APIEnvironment::Local, false, {},
                                 Services::AnalyticsServiceConfig{"phc_test"}, factory, info);
        ConnectionHandling::Install();
        // A template needs two entries: a builder registered in the world under a name, and the
        // reference through which the shell finds it. Both must use the same name.
        ReconnectingPopup::RegisterTemplate(*world);
        GameAssets::Templates.Shared.ReconnectingPopup = TemplateRef(ReconnectingPopup::kTemplate);
        RegisterScene<MenuStandIn>("MenuStandIn");
        RegisterScene<TableStandIn>("TableStandIn");
        GameAssets::Templates.MainMenu.Scene = TemplateRef("MenuStandIn");
        GameAssets::Templates.Game.Scene = TemplateRef("TableStandIn");
        GameAssets::Templates.Authentication.Scene = TemplateRef(ViewSystemAssets::kStartingScene);
        AuthenticationScene::isSignedIn = [] { return false; };
        TableStandIn::singlePlayer = true;
        TableStandIn::leaves = 0;
        TableStandIn::multiplayerInits = 0;
        // The texts are read from the real asset folder before the package folder takes its place.
        (void)Velmo::Frontend::LocalizationResource::BuiltInLocalizationFile();
        auto paths = Io::AppPaths::Current();
        // The folder is only named here; ShipItems() fills it, so a test without that call has no
        // shipped items.
        paths.assets = package;
        Io::AppPaths::Override(paths);
        // The sprite loader ignores the file's content and returns at once a sprite named after
        // the file. That is why ShipItems() can write the word png in place of image data.
        GameItemAssetContainer::SetLoadersForTests(
            [](std::string path, Core::CancellationToken) -> Core::Task<ItemSprite> {
                auto sprite = std::make_shared<Engine::Sprite>();
                sprite->name = std::filesystem::path(path).filename().string();
                co_return sprite;
            },
            nullptr);
    }
    ~ConnectionFixture() override {
        Velmo::Frontend::GameItemAssetContainer::SetLoadersForTests(nullptr, nullptr);
        Velmo::Frontend::GameItemCatalog::InitializeGameItemCatalog();
    }

    // The builder captures the name by value, as it runs long after this call has returned.
    template <class S>
    void RegisterScene(const std::string& name) {
        world->RegisterTemplate(name, [name](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode(name, parent);
            n.rect().StretchToParent();
            n.AddComponent<S>();
            return n;
        });
    }
    // The extra second lets the scene settle and also moves the clock, so times are to be measured
    // from after the call.
    template <class S>
    S& Show(const std::string& name) {
        S& scene = host->ShowScene(Velmo::Frontend::Template<S>(name));
        Seconds(1);
        return scene;
    }

    // Two card backs, an avatar and a theme, shipped with the package.
    void ShipItems() {
        // Id 5 stands before id 2 on purpose of order: the first record differs from the lowest
        // id. Each config is JSON inside a JSON string, hence the escaped quotes, and its fileGuid
        // must match a folder in the list below.
        const std::string records = R"([
          {"id":5,"name":{"en":"Night"},"type":"CardBack","config":"{\"fileGuid\":\"cb-05\",\"cardBackFile\":\"back.png\"}"},
          {"id":2,"name":{"en":"Day"},"type":"CardBack","config":"{\"fileGuid\":\"cb-02\",\"cardBackFile\":\"back.png\"}"},
          {"id":7,"name":{"en":"Layla"},"type":"Avatar","config":"{\"fileGuid\":\"av-07\",\"avatarImageFiles\":{\"face\":\"face.png\",\"mouthRest\":\"rest.png\",\"mouthSmall\":\"small.png\",\"mouthMedium\":\"medium.png\",\"mouthLarge\":\"large.png\"}}"},
          {"id":9,"name":{"en":"Green"},"type":"Theme","config":"{\"fileGuid\":\"th-09\",\"backgroundFile\":\"bg.png\",\"tableFile\":\"table.png\"}"}])";
        std::vector<std::string> files = {"_game-items.json", "cb-05/back.png", "cb-02/back.png", "av-07/face.png",
                                          "av-07/rest.png", "av-07/small.png", "av-07/medium.png", "av-07/large.png",
                                          "th-09/bg.png", "th-09/table.png"};
        WriteText(package / "GameAssets/_game-items.json", records);
        std::string list;
        for (const auto& f : files) {
            // The record file is already written and would be overwritten by the placeholder; it
            // still belongs in the index.
            if (f != "_game-items.json") WriteText(package / "GameAssets" / f, "png");
            // The first name gets no comma, so two files give "a","b".
            list += (list.empty() ? "\"" : ",\"") + f + "\"";
        }
        WriteText(package / "GameAssets/_game-items-index.json", "{\"indexGuid\":\"ship-1\",\"files\":[" + list + "]}");
    }

    Multiplayer::Client::GameClient& Client() { return *Velmo::Frontend::GameServices::GameClient(); }
    // A connection that worked once, so a reconnect has somewhere to go.
    void ConnectOnce() {
        // Connect makes the client set the adapter up, which Open relies on. The log is emptied
        // last, so tests count only later attempts.
        Client().Connect();
        Frames(2);
        factory.adapter->Open();
        factory.log.attempts.clear();
    }
    // Runs frames until the shipped copy on the file worker has landed and the loading has ended.
    bool SettleLoading(double maxSeconds = TestSupport::kPatience) {
        // Each check runs a frame before it reads the flag. False means the loading was still
        // running when the time ran out; true says that it ended, not that it succeeded.
        return shell.PumpUntil(
            [&] {
                Frames(1);
                return !host->isLoading;
            },
            maxSeconds);
    }
    int ReconnectingPopups() {
        auto* scene = host->currentScene();
        int n = 0;
        if (scene)
            for (auto* popup : scene->ActivePopups())
                if (dynamic_cast<Velmo::Frontend::ReconnectingPopup*>(popup)) ++n;
        return n;
    }
    // Each entry is put at the front, which reverses the order of the recent events; events that
    // are not key-value pairs are skipped.
    std::vector<std::pair<std::string, std::string>> Events() {
        std::vector<std::pair<std::string, std::string>> out;
        // Oldest first.
        for (const auto& e : Velmo::Frontend::GameServices::Diagnostics()->GetRecentEvents(1000).ReadAll())
            if (auto* kv = dynamic_cast<const Services::KeyValueDiagnosticEvent*>(e.get())) out.emplace(out.begin(), kv->key, kv->value);
        return out;
    }
    // Searches the recorded history, so an event from an earlier step of the same test also
    // matches.
    bool HasEvent(const std::string& key, const std::string& value) {
        for (const auto& e : Events())
            if (e.first == key && e.second == value) return true;
        return false;
    }
};

}  // namespace ConnectionTest

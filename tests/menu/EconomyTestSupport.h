/*
 * Builds a complete client around an in-process back end for each test, so that menu screens run
 * on real requests and answers. SetUp starts the back end, fills the process-wide settings,
 * services and templates, shows an empty scene and signs in last; TearDown takes this down again,
 * views first and back end last. Between the two, a test moves everything forward through Await
 * and FramesUntil, which let the sockets and the screen advance by turns. Much of the state is
 * static, so whatever SetUp installs must be cleared in TearDown or it reaches the next test.
 */
#pragma once
// A signed-in guest on a headless screen, against the back-end double on a free loopback port: the
// services built as the launcher builds them (web API in the Local environment pointed at the
// double, diagnostics in a temp folder, simulated ads, a manual analytics timer), the scene host
// with the dialog template and an empty scene, the item catalogue from the shipped copy and the
// content address, and the economy screens' templates.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/QzCoreAPI.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "api/client/NetworkTime.h"
#include "api/client/Persistence.h"
#include "app/shell/DialogPopup.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/Storage.h"
#include "app/state/UserState.h"
#include "io/AppPaths.h"
#include "io/Http.h"
#include "kit/ScreenTest.h"
#include "menu/store/EconomyTemplates.h"
#include "online/client/ZorvaGameClient.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/GameStore.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "services/diagnostics/DiagnosticEvent.h"
#include "services/analytics/FlushTimer.h"
#include "services/net/HttpSender.h"
#include "support/TempDir.h"
#include "ui/views/Scene.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewSystemAssets.h"

namespace EconomyTest {

// Answers analytics uploads with status 200 and an empty JSON object, so they succeed without any
// network traffic or entry in the double's request counts.
class NullSender final : public Services::IHttpSender {
public:
    Core::Task<Services::HttpResult> SendAsync(Services::HttpRequestData) override { co_return Services::HttpResult{200, "{}", ""}; }
    Services::HttpResult SendBlocking(Services::HttpRequestData, double) override { return {200, "{}", ""}; }
};

// Adds nothing to Scene. It gives the host something to show and gives tests a parent for
// sub-views and popups, without the main menu's own content.
class PlainScene : public Velmo::Frontend::Scene {};

inline Peers::Backend::BackendOptions DoubleOptions() {
    Peers::Backend::BackendOptions o;
    o.contentFolder = std::string(ZORVA_BINARY_DIR) + "/content";
    o.matchServerKey = "test-match-server-key";
    return o;
}

struct Paths {
    // The folder has to come before the scope, whose paths are built from it. Destruction runs the
    // other way round, so the scope ends while the folder still exists.
    TestSupport::TempDir dir{"zorva-menu-"};
    Io::ScopedAppPaths scope{Io::AppPaths{dir / "data", dir / "cache", dir / "config", std::filesystem::path(ZORVA_BINARY_DIR) / "assets"}};
    // The body runs after both members are set up, so Current() already means the temporary paths
    // and the folders are created there.
    Paths() { Io::AppPaths::Current().EnsureCreated(); }
};

class EconomyFixture : public ::testing::Test {
protected:
    EconomyFixture() = default;
    // A screen of another size (pictures at several window sizes).
    explicit EconomyFixture(Kit::ScreenOptions options) : screen(options) {}

    // Declared first, and so constructed first and destroyed last: the members below live entirely
    // within the temporary paths.
    Paths paths;
    Kit::ScreenHarness screen;
    // A reference into the harness, which must therefore stay declared above it.
    Engine::World& world = screen.world;
    Peers::Backend::BackendServer server{DoubleOptions()};
    Io::CurlHttpService http;
    // Built on http, so that member must come first. The pointer is shared because the static
    // APIClient is handed it too, until TearDown replaces it.
    std::shared_ptr<API::Client::EngineHttpClientAdapter> adapter =
        std::make_shared<API::Client::EngineHttpClientAdapter>(http, 300.0);
    // The platform gets plain pointers to this sender and to the ads object below. Both belong to
    // the fixture, so the services must be shut down before it is destroyed.
    NullSender sender;
    Services::SimulatedAdsSdk ads{Services::SimulatedAdsSdk::Options{0.0, true, false, {}}};
    // Tokens and settings are kept in memory and made anew for each fixture, so no sign-in or
    // preference carries over from one test to another.
    std::shared_ptr<API::Client::MemoryPersistenceHandler> tokens = std::make_shared<API::Client::MemoryPersistenceHandler>();
    std::shared_ptr<Io::MemorySettingsStore> settings = std::make_shared<Io::MemorySettingsStore>();
    // Null until SetUp has initialised AppState. TearDown tests it because GoogleTest runs
    // TearDown even when SetUp failed earlier.
    Velmo::Frontend::SceneState* host = nullptr;

    // No match-server client unless a test asks for the real one before SetUp.
    struct ClientFactory final : Velmo::Frontend::IGameClientFactory {
        bool real = false;
        std::unique_ptr<Multiplayer::Client::GameClient> CreateGameClient(Multiplayer::Client::InternetProtocol protocol,
                                                                          Multiplayer::Client::IGameClientAPI& api,
                                                                          Multiplayer::Client::IAuthenticationService& auth) override {
            if (!real) return nullptr;
            // The same version string as AppInfo gets in SetUp; change the two together.
            return std::make_unique<Multiplayer::Client::ZorvaGameClient>(protocol, api, auth, "1.0");
        }
    };
    ClientFactory factory;
    // Local: the match-server address is the fixed development one; others read it from the double.
    API::Contracts::APIEnvironment environment = API::Contracts::APIEnvironment::Local;

    // The back end the client talks to: the in-process double unless a fixture runs its own.
    virtual void StartBackend() { server.Start(0); }
    // Read after StartBackend, since port 0 lets the system pick a free port and the address is
    // known only once the server listens. A fixture with its own back end overrides both methods.
    virtual std::string BackendUrl() { return server.BaseUrl(); }

    void SetUp() override {
        using namespace Velmo::Frontend;
        // The server clock is process-wide; a test that sets it must not move the next one's.
        API::Client::NetworkTime::SetServerOffset({});
        StartBackend();
        API::Client::APIClient::SetHttpClientAdapter(adapter);
        API::Client::PersistenceHandlers::SetPersistentDataFolder(paths.dir / "api");
        // The in-memory store goes in before the reset, so the defaults are not written to
        // whichever store was in use before.
        Preferences::UseStore(settings);
        Preferences::ResetToDefaults();
        ServicePlatform platform;
        platform.mainLoop = &screen.root.loop();
        platform.analyticsSender = &sender;
        platform.adsSdk = &ads;
        platform.tokenHandler = tokens;
        // The same identifier that SignInAsGuest passes to LoginAsGuest.
        platform.loginDevice.uniqueId = "device-menu-tests";
        platform.flushTimer = [] { return std::make_unique<Services::ManualFlushTimer>(); };
        // The platform must be in place before Initialize, which builds the services, and the
        // local variable is moved from here, so set its fields above this line.
        GameServices::SetPlatform(std::move(platform));
        AppInfo info;
        info.appVersion = "1.0";
        info.androidVersion = "1";
        Services::AdsServiceConfig adsConfig;
        adsConfig.AppKeyAndroid = "test-key";
        GameServices::Initialize(API::Contracts::App::Zorva, environment, false, adsConfig,
                                 Services::AnalyticsServiceConfig{"phc_test"}, factory, info);
        // The configuration provider is reached through the API object, so this has to follow
        // Initialize. It also has to precede SignInAsGuest, whose requests must go to the test's
        // back end.
        GameServices::API()->apiConfigProvider().SetBaseUrl(BackendUrl());

        // Templates and view system come before AppState and ShowScene, which instantiate from
        // them.
        ViewSystemAssets::RegisterTemplates(world);
        ViewSystem::Initialize(ViewSystemAssets::DefaultConfig());
        DialogPopup::RegisterTemplate(world);
        EconomyTemplates::Register(world);
        EconomyTemplates::RegisterCurrencySprites(screen.root.sprites(), std::filesystem::path(ZORVA_BINARY_DIR) / "assets" / "Static");
        world.RegisterTemplate("PlainScene", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("PlainScene", parent);
            // Filling the parent makes the scene's rectangle the whole canvas area, so anchors
            // such as {1, 1} in a test refer to the corners of the screen.
            n.rect().StretchToParent();
            n.AddComponent<PlainScene>();
            return n;
        });
        GameAssets::Templates.Shared.DialogPopup = TemplateRef(DialogPopup::kTemplate);
        GameAssets::Templates.Shared.LoadingView = ViewSystemAssets::DefaultConfig().loadingView;
        GameAssets::Templates.MainMenu = EconomyTemplates::WithEconomyTemplates(GameAssets::Templates.MainMenu);
        // Needs the canvas of the harness and the templates assigned above; the host exists only
        // from here on.
        AppState::Initialize(*screen.canvas.GetComponent<Engine::Canvas>());
        host = AppState::scene();
        host->ShowScene(Template<PlainScene>("PlainScene"));
        screen.Seconds(0.5);
        // Comes last, so a derived SetUp that calls this one first continues with a signed-in
        // user, a loaded wallet and an item catalogue.
        SignInAsGuest();
    }

    void TearDown() override {
        using namespace Velmo::Frontend;
        // Views go first, while the services they may still use exist, and the two frames let the
        // removal settle before Shutdown.
        if (host && host->currentScene()) host->currentScene()->node().DestroyImmediate();
        screen.Frames(2);
        GameServices::Shutdown();
        // Drops the plain pointers to the sender, the ads object and the main loop, which are
        // about to be destroyed with the fixture.
        GameServices::SetPlatform({});
        GameDb::Reset();
        AppState::Reset();
        GameAssets::Reset();
        GameItemCatalog::InitializeGameItemCatalog();
        // The static client lets go of the adapter, and with it of this fixture's http. The typed
        // empty pointer clears it.
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        API::Client::PersistenceHandlers::SetPersistentDataFolder({});
        // The fixture's store is detached first, so this reset concerns the default store.
        Preferences::UseStore(nullptr);
        Preferences::ResetToDefaults();
        API::Client::NetworkTime::SetServerOffset({});
        server.Stop();
    }

    // Runs its requests strictly one after the other, since the user data can be loaded only once
    // the sign-in has succeeded. Failures are thrown because an ASSERT would leave just this
    // function and let SetUp go on, whereas an exception ends SetUp and GoogleTest skips the test
    // body.
    void SignInAsGuest() {
        using namespace Velmo::Frontend;
        auto login = GameServices::AuthenticationService()->LoginAsGuest("device-menu-tests", "Menu tests");
        auto signedIn = Await(std::move(login));
        if (!signedIn.IsSuccess()) throw std::runtime_error("guest sign-in failed: " + signedIn.Error()->ToString());
        auto load = GameServices::API()->LoadDataAsync();
        auto loaded = Await(std::move(load));
        if (!loaded.IsSuccess()) throw std::runtime_error("loading the user data failed: " + loaded.Error()->ToString());
        // The catalogue is filled first and updated second; both are awaited so that no item
        // request is still running when the test body begins.
        auto items = GameItemCatalog::Shared().InitializeGameItems(nullptr);
        Await(std::move(items));
        auto update = GameItemCatalog::Shared().UpdateGameItems(nullptr);
        Await(std::move(update));
    }

    // Frames until the task ends, waiting briefly for socket activity before each.
    template <class T>
    T Await(Core::Task<T>&& task) {
        // Frames are what carry the task forward, so waiting means stepping them and not blocking.
        // The cap turns a request that is never answered into an exception, where the test would
        // otherwise hang.
        for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) Frame();
        if (!task.IsCompleted()) throw std::runtime_error("the request did not complete");
        return task.Get();
    }
    void Await(Core::Task<void>&& task) {
        for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) Frame();
        if (!task.IsCompleted()) throw std::runtime_error("the request did not complete");
        task.Get();
    }
    void Frame() {
        // The wait comes before the frame, so an answer that has just arrived is handled in that
        // same frame. It also slows the loops above and below, whose limits count frames and not
        // time; without it they could use up their frames before the server had answered.
        http.WaitForActivity(2);
        screen.Frames(1);
    }
    // Frames until `done` (requests answered meanwhile).
    template <class Done>
    bool FramesUntil(Done done, int maxFrames = 6000) {
        // The condition is checked before each frame, so one that already holds costs none, and
        // once more after the last. With maxFrames 0 it is simply evaluated. A timeout gives false
        // and doesn't throw, so wrap the call in ASSERT_TRUE.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // The requests of one route the double answered so far.
    std::size_t Requests(const std::string& method, const std::string& path) const { return server.Count(method, path); }

    // Valid from ShowScene in SetUp until TearDown destroys the scene; there is no null check.
    Velmo::Frontend::Scene& scene() { return *host->currentScene(); }
    std::vector<Velmo::Frontend::DialogPopup*> Dialogs() const {
        // Keeps the order of the scene's sub-view list, which LastDialog relies on. An entry whose
        // view is gone yields null, the cast passes the null on, and the entry is skipped.
        std::vector<Velmo::Frontend::DialogPopup*> out;
        if (auto* s = host->currentScene())
            if (const auto& list = s->SubViews())
                for (const auto& v : *list)
                    if (auto* d = dynamic_cast<Velmo::Frontend::DialogPopup*>(v.Get())) out.push_back(d);
        return out;
    }
    Velmo::Frontend::DialogPopup* LastDialog() const {
        auto all = Dialogs();
        return all.empty() ? nullptr : all.back();
    }
    // Dereferences an optional, so a user must be signed in.
    std::int32_t UserId() const { return *Velmo::Frontend::GameServices::API()->apiConfigProvider().userId(); }
    // A copy of what the client holds. It does not follow a later SetBalance until the wallet is
    // fetched again.
    API::Contracts::Wallet HeldWallet() const { return *Velmo::Frontend::UserState::Wallet().value(); }
    // Sets the guest's balance in the double.
    void SetBalance(int coins, int gems) {
        // Writes to the database directly and leaves the client's wallet as it was; call
        // UserState::Wallet().Fetch(true) afterwards to see the new amounts on screen. Only the
        // signed-in guest's row changes.
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "UPDATE wallets SET coins = ?1, gems = ?2 WHERE user_id = ?3", -1, &s, nullptr);
            sqlite3_bind_int(s, 1, coins);
            sqlite3_bind_int(s, 2, gems);
            sqlite3_bind_int(s, 3, UserId());
            sqlite3_step(s);
            sqlite3_finalize(s);
        });
    }
    // Diagnostics rows with the key, oldest first, as "value|message"; "API Error" rows as their text.
    std::vector<std::string> Diagnostics(const std::string& key) {
        std::vector<std::string> out;
        // Looks at no more than the 5000 most recent events. They are collected newest first,
        // hence the reversal at the end.
        auto cursor = Velmo::Frontend::GameServices::Diagnostics()->GetRecentEvents(5000);
        for (const auto& e : cursor.ReadAll()) {
            if (auto* kv = dynamic_cast<Services::KeyValueDiagnosticEvent*>(e.get()); kv && kv->key == key)
                out.push_back(kv->value + "|" + kv->message.value_or(""));
            if (auto* err = dynamic_cast<Services::ErrorEvent*>(e.get()); err && err->category == key) out.push_back(err->message);
        }
        std::reverse(out.begin(), out.end());
        return out;
    }
};

}  // namespace EconomyTest

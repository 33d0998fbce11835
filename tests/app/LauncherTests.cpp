/*
 * Checks the shell's start-up, from choosing an API environment to a launched game drawn on an
 * offscreen renderer. The early tests call the static functions of the launcher, the settings and
 * the service registry directly or through a ShellTest::Shell; the later ones put a launcher into
 * a world and let its first frame start everything. Services, preferences, application state and
 * language are reached through static accessors, so the tests share them and several put back what
 * they changed. Subscriptions and settings have to be in place before Initialize or the first
 * frame, because that call does the whole build.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "api/client/ClientLogger.h"
#include "app/shell/AuthenticationScene.h"
#include "app/shell/GameLauncher.h"
#include "app/shell/LauncherSettings.h"
#include "app/shell/StandInVideoOverlay.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "core/Log.h"
#include "engine/World.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#include "ui/views/AndroidInputUtility.h"
#include "ui/views/DevelopmentAids.h"
#include "ui/text/Language.h"
#include "ui/views/SceneState.h"
#include "support/Patience.h"

#include <nlohmann/json.hpp>

using namespace Velmo::Frontend;
using API::Contracts::APIEnvironment;

namespace {

// ---- the environment of the run -------------------------------------------------------------

TEST(EnvironmentChoiceTest, OnlyTheDeveloperFlagOneReadsAnExactPreferredName) {
    // The raw keys are written straight into this store, as an earlier run of the game would have
    // left them, and ChooseEnvironment reads them back through Preferences.
    auto store = std::make_shared<Io::MemorySettingsStore>();
    Preferences::UseStore(store);
    Preferences::ResetToDefaults();
    // An absent key is a case of its own beside 0, and 2 shows that the flag must equal one, not
    // merely be non-zero. "staging" differs from the accepted name by case alone. With two
    // configured environments this makes 2 x 4 x 4 = 32 combinations.
    const std::optional<int> flags[] = {std::nullopt, 0, 1, 2};
    const std::optional<std::string> preferred[] = {std::nullopt, "Staging", "staging", "Test"};
    for (APIEnvironment configured : {APIEnvironment::Local, APIEnvironment::Production}) {
        for (const auto& flag : flags) {
            for (const auto& text : preferred) {
                // Without this an "absent" round would still see the value written by the round
                // before it.
                store->DeleteAll();
                if (flag) store->SetInt("allowDeveloperView", *flag);
                if (text) store->SetString("preferredApiEnvironment", *text);
                const auto choice = GameLauncher::ChooseEnvironment(API::Contracts::App::Zorva, configured, Preferences::Instance());
                // Comparing an empty optional with a value gives false, so an absent flag or name
                // needs no branch here. Flag 1 with "Staging" over Production expects Staging;
                // flag 2 with the same name expects Production.
                const bool developer = flag == 1;
                const APIEnvironment expected = developer && text == "Staging" ? APIEnvironment::Staging : configured;
                // Names the combination, since a failure inside three nested loops would otherwise
                // not tell which round it came from.
                const std::string label = Core::EnumNameOrNumber(configured) + " flag " +
                                          (flag ? std::to_string(*flag) : "absent") + " preferred " + text.value_or("absent");
                EXPECT_EQ(choice.environment, expected) << label;
                EXPECT_EQ(choice.enableDeveloperActivator, developer) << label;
            }
        }
    }
    // Preferences::Instance() outlives this test, so the store made here is taken out before
    // another test runs.
    Preferences::UseStore(nullptr);
}

TEST(EnvironmentChoiceTest, CredentialsNeverGoOverPlainHttpToAHostThatIsNotLoopback) {
    for (APIEnvironment env : {APIEnvironment::Local, APIEnvironment::Staging, APIEnvironment::Production, APIEnvironment::LocalHosted})
        EXPECT_TRUE(GameLauncher::IsSafeEnvironment(API::Contracts::App::Zorva, env)) << Core::EnumNameOrNumber(env);
    // A number that is none of the four environments above has to be refused, not treated as one
    // of them.
    EXPECT_FALSE(GameLauncher::IsSafeEnvironment(API::Contracts::App::Zorva, static_cast<APIEnvironment>(9)));
    EXPECT_FALSE(GameLauncher::IsSafeEnvironment(API::Contracts::App::Wemba, APIEnvironment::Local)) << "no local profile";
    struct Case {
        const char* url;
        bool safe;
    };
    for (const Case c : {Case{"https://dev.zorva.example.com:6500/", true}, Case{"http://127.0.0.1:6502/", true},
                         Case{"http://localhost:6502/", true}, Case{"http://[::1]:6502/", true},
                         Case{"http://dev.zorva.example.com:6500/", false}, Case{"http://127.0.0.1.evil.example/", false},
                         Case{"http://localhost.evil.example/", false}, Case{"ftp://127.0.0.1/", false}, Case{"", false}})
        EXPECT_EQ(GameLauncher::IsSafeBaseUrl(c.url), c.safe) << c.url;
}

// ---- the service registry ---------------------------------------------------------------------

TEST(GameServicesTest, BuildsEveryServiceInItsFixedOrder) {
    ShellTest::Shell shell;
    auto& factory = shell.factory;
    std::vector<std::string> steps;
    // Subscribed before Initialize, which raises the steps while it runs. Each step arrives as a
    // view and is copied into a string, so the list does not depend on the lifetime of the
    // caller's text.
    auto sub = GameServices::OnInitializeStep().Subscribe([&](std::string_view step) { steps.emplace_back(step); });
    shell.Initialize();
    EXPECT_EQ(steps, (std::vector<std::string>{"AppInfo", "API", "Logger", "AuthenticationService", "GameClient",
                                               "AdsService", "Analytics", "Diagnostics"}));
    // An assertion that stops the test, because indexing an empty trace below would be undefined.
    // The entry shows what the factory found when asked for the client: API and authentication
    // ready, ads not yet, which agrees with the order of the steps.
    ASSERT_EQ(factory.trace.size(), 1u);
    EXPECT_EQ(factory.trace[0], "client made; API set, auth set, ads none");
    ASSERT_NE(GameServices::API(), nullptr);
    EXPECT_EQ(GameServices::API()->environment(), APIEnvironment::Local);
    EXPECT_EQ(GameServices::API()->apiConfigProvider().baseUrl(), "http://127.0.0.1:6502/");
    EXPECT_NE(GameServices::GameClient(), nullptr);
    EXPECT_NE(GameServices::AdsService(), nullptr);
    EXPECT_NE(GameServices::Analytics(), nullptr);
    ASSERT_NE(GameServices::Diagnostics(), nullptr);
    // The diagnostics log is events.db in the data folder.
    GameServices::Diagnostics()->AddEvent("k", "v", std::nullopt);
    EXPECT_EQ(GameDb::GetDiagEventsDbPath(), Io::AppPaths::Current().persistentData / "events.db");
    EXPECT_TRUE(std::filesystem::exists(GameDb::GetDiagEventsDbPath()));
    // Addresses are compared, not contents: the service and the static accessor must hand out the
    // same database object, or events could be written to one and counted in another.
    EXPECT_EQ(&GameServices::Diagnostics()->Database(), &GameDb::diagEvents()) << "one database for the process";
    EXPECT_EQ(GameServices::Diagnostics()->GetEventCount(), 1);

    // The build number 57 appears alone in the login metadata and in brackets after the version in
    // "1.4 (57)". The app name sent at login, "Zorva", is not the one AppName() returns, "iZorva",
    // so the two must not be swapped.
    const auto metadata = GameServices::GetLoginMetadata(GameServices::GetAppInfo());
    EXPECT_EQ(metadata.app, "Zorva");
    EXPECT_EQ(metadata.appVersionNumber, "57");
    EXPECT_EQ(metadata.platform, API::Contracts::Platform::GoogleAndroid);
    EXPECT_EQ(GameServices::GetAppInfo().AppName(), "iZorva");
    EXPECT_EQ(GameServices::GetAppInfo().AppAndPlatformVersion(), "1.4 (57)");
}

TEST(GameServicesTest, LoggingOffKeepsAnEarlierLoggerAndOnInstallsTheRequestLogger) {
    ShellTest::Shell shell;
    // The logger belongs to APIClient as static state, not to the services, so it can be set
    // before they exist. Holding the pointer here keeps the object alive, which makes the address
    // comparison below meaningful.
    auto earlier = std::make_shared<API::Client::ClientLogger>();
    API::Client::APIClient::SetLogger(earlier);
    shell.Initialize(APIEnvironment::Local, false);
    EXPECT_EQ(API::Client::APIClient::Logger(), earlier.get());
    // A second Initialize on the same shell is a rebuild; with logging on it replaces the earlier
    // logger, and the cast checks the type of the new one.
    shell.Initialize(APIEnvironment::Local, true);
    EXPECT_NE(dynamic_cast<API::Client::EngineClientLogger*>(API::Client::APIClient::Logger()), nullptr);
}

TEST(GameServicesTest, ARebuildDisposesTheServicesItReplaces) {
    ShellTest::Shell shell;
    auto& factory = shell.factory;
    shell.Initialize(APIEnvironment::Local);
    shell.Initialize(APIEnvironment::Staging);
    // Three entries are expected for two builds: made, disposed, made. The last one again says
    // "ads none", so the first build's ads service is no longer registered when the second client
    // is created.
    ASSERT_EQ(factory.trace.size(), 3u);
    EXPECT_EQ(factory.trace[1], "client disposed") << "the old client goes before the new one is made";
    EXPECT_EQ(factory.trace[2], "client made; API set, auth set, ads none");
    // The trace, not the address, shows a new client: the allocator may reuse the old one's memory.
    EXPECT_NE(GameServices::GameClient(), nullptr);
    EXPECT_EQ(GameServices::API()->environment(), APIEnvironment::Staging);
    // After an explicit shutdown the accessors return null, and the second client has left its own
    // "client disposed" entry.
    GameServices::Shutdown();
    EXPECT_EQ(GameServices::API(), nullptr);
    EXPECT_EQ(GameServices::Analytics(), nullptr);
    EXPECT_EQ(factory.trace.back(), "client disposed");
}

TEST(GameServicesTest, SignOutResetsTheUserDataOnceAndClearsTheDeveloperFlag) {
    ShellTest::Shell shell;
    // Both the stored flag and the activator are switched on before Initialize, so sign-out has
    // something to clear in each place.
    shell.settings->SetInt("allowDeveloperView", 1);
    DeveloperPopupActivator::EnableDeveloperPopupActivator();
    shell.Initialize();
    auto& profile = GameServices::API()->Profile().UserProfile();
    API::Contracts::UserProfile tester;
    tester.userId = 7;
    tester.userType = API::Contracts::UserType::Tester;
    // Overriding the value also makes the cached object fresh. The check on the next line fixes
    // that starting point, without which finding it dirty after LogOut would prove nothing.
    profile.OverrideValue(tester);
    EXPECT_FALSE(profile.IsDirtyOrExpired());
    EXPECT_TRUE(DeveloperPopupActivator::CanOpenPopup()) << "a tester keeps the developer tools";

    GameServices::AuthenticationService()->LogOut();
    EXPECT_TRUE(profile.IsDirtyOrExpired()) << "the user's cached objects are marked dirty";
    // The default of -1 tells a stored 0 from a missing key: sign-out must write the zero, not
    // delete the entry.
    EXPECT_EQ(shell.settings->GetInt("allowDeveloperView", -1), 0);
    EXPECT_FALSE(DeveloperPopupActivator::IsEnabled());
    EXPECT_FALSE(DeveloperPopupActivator::CanOpenPopup());
}

TEST(GameServicesTest, TheDeveloperFlagIsRecheckedAgainstTheProfileThatArrives) {
    ShellTest::Shell shell;
    shell.settings->SetInt("allowDeveloperView", 1);
    DeveloperPopupActivator::EnableDeveloperPopupActivator();
    shell.Initialize();
    EXPECT_TRUE(DeveloperAccess::IsGranted()) << "before any profile the stored flag stands";
    API::Contracts::UserProfile player;
    player.userType = API::Contracts::UserType::User;
    // Setting the profile is what triggers the recheck; no other call stands between it and the
    // expectations. A User loses the flag here, while the Tester of the sign-out test keeps it.
    GameServices::API()->Profile().UserProfile().OverrideValue(player);
    EXPECT_FALSE(Preferences::Instance().allowDeveloperView()) << "another user of the device loses the flag";
    EXPECT_FALSE(DeveloperPopupActivator::CanOpenPopup());
}

// ---- quitting ---------------------------------------------------------------------------------

TEST(AppStateQuitTest, TheClientIsDisposedBeforeTheQuitSubscribersRun) {
    ShellTest::Shell shell;
    auto& factory = shell.factory;
    shell.Initialize();
    // The callback reads the client through the registry, so a disposed client must still be
    // registered while the quit subscribers run. Had the order been reversed, the trace would say
    // "live" and come before the disposal.
    auto sub = AppState::OnApplicationQuit().Subscribe([&] {
        factory.trace.push_back(std::string("quit raised; client ") +
                                (GameServices::GameClient()->IsDisposed() ? "disposed" : "live"));
    });
    AppState::Quit();
    EXPECT_TRUE(AppState::isQuitting());
    ASSERT_EQ(factory.trace.size(), 3u);
    EXPECT_EQ(factory.trace[1], "client disposed");
    EXPECT_EQ(factory.trace[2], "quit raised; client disposed");
}

TEST(AppStateQuitTest, WithoutAClientQuitOnlySetsTheStateAndRaisesTheEvent) {
    ShellTest::Shell shell;
    auto& factory = shell.factory;
    // Set before Initialize, since that is when the factory is asked for a client.
    factory.makesClient = false;
    shell.Initialize();
    ASSERT_EQ(GameServices::GameClient(), nullptr);
    int raised = 0;
    auto sub = AppState::OnApplicationQuit().Subscribe([&] { ++raised; });
    AppState::Quit();
    EXPECT_TRUE(AppState::isQuitting());
    EXPECT_EQ(raised, 1);
    // The single entry dates from Initialize; a quit without a client adds no disposal to it.
    EXPECT_EQ(factory.trace.size(), 1u);
}

// ---- the launcher settings ----------------------------------------------------------------------

TEST(LauncherSettingsTest, TheShippedSettingsReadAndBadValuesAreNamed) {
    // Reads the settings from the source tree, so a change to the shipped values checked here has
    // to be made in this test as well.
    const auto shipped = LauncherSettings::Load(std::filesystem::path(ZORVA_SOURCE_DIR) / "assets" / LauncherSettings::FileName);
    EXPECT_EQ(shipped.apiEnvironment, APIEnvironment::Local);
    EXPECT_EQ(shipped.appInfo.appVersion, "1.4");
    EXPECT_EQ(shipped.displayName, "Zorva");
    // Searching backwards from position 0 can match nowhere but at the start, so this is a "begins
    // with" test. The port is left open.
    EXPECT_EQ(shipped.analyticsClient.apiUrl.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(shipped.helpDesk.ApiUrl.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(shipped.privacyPolicyUrl.rfind("https://", 0), 0u);
    EXPECT_EQ(shipped.helpDeskAgentIds, (std::vector<std::int64_t>{900001}));  // the help-desk double's agent

    // The base text for the cases below, proved to parse first, so that a later rejection can be
    // put down to the one replacement made in it.
    const std::string good = R"({"applicationName":"Zorva","version":"2.0","build":"9","environment":"Production",
        "privacyPolicyUrl":"https://a","termsOfServiceUrl":"https://b"})";
    EXPECT_EQ(LauncherSettings::Parse(good, "t").apiEnvironment, APIEnvironment::Production);
    struct Case {
        std::string from, to, named;
    };
    // Each case swaps one fragment and names the word the error must contain. "2.0" becomes
    // "1.4.2", which has a part too many; the environment is tried in the wrong case and with a
    // name that is not accepted; the build entry is removed. The last two insert a helpDesk object
    // in front of the environment key, once with a string among the ids and once with a number in
    // place of the list.
    for (const Case& c : {Case{R"("2.0")", R"("1.4.2")", "major.minor"}, Case{R"("Production")", R"("production")", "environment"},
                          Case{R"("Production")", R"("Test")", "environment"}, Case{R"("build":"9",)", "", "build"},
                          Case{R"("environment")", R"("helpDesk":{"agentIds":[1,"two"]},"environment")", "agentIds"},
                          Case{R"("environment")", R"("helpDesk":{"agentIds":7},"environment")", "agentIds"}}) {
        std::string text = good;
        // The fragment must occur in the base text: a search that finds nothing would make replace
        // throw std::out_of_range outside the try. Keep the two in step when editing either.
        text.replace(text.find(c.from), c.from.size(), c.to);
        try {
            LauncherSettings::Parse(text, "t");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    // Valid JSON whose top level is an array is refused just like a missing file, with the same
    // exception type.
    EXPECT_THROW(LauncherSettings::Parse("[1]", "t"), std::runtime_error);
    EXPECT_THROW(LauncherSettings::Load("/nonexistent/launcher.json"), std::runtime_error);
}

TEST(ZorvaGameLauncherTest, AVenuesWinningScoreComesFromItsGameOptions) {
    API::Contracts::Venue venue;
    // 152 is the fallback for a venue whose options were never set. The table below expects it
    // again for a missing key, text that is not JSON, a score of the wrong type and a negative
    // score; 101 is taken as given.
    EXPECT_EQ(ZorvaGameLauncher::GetVenueMaxScore(venue), 152);
    for (const auto& [json, score] : std::vector<std::pair<std::string, int>>{
             {R"({"winningScore":101})", 101}, {"{}", 152}, {"not json", 152}, {R"({"winningScore":"x"})", 152},
             {R"({"winningScore":-4})", 152}}) {
        venue.gameOptionsJson = json;
        EXPECT_EQ(ZorvaGameLauncher::GetVenueMaxScore(venue), score) << json;
    }
}

// ---- the whole start-up in a world --------------------------------------------------------------

struct LaunchFixture : ::testing::Test {
    // The order of these members matters, as they are built downwards and destroyed upwards. The
    // world takes the shell's loop, its scope takes the world and the renderer takes the label
    // renderer, so each must come after what it refers to.
    ShellTest::Shell shell;
    Engine::World world{shell.loop};
    Engine::WorldScope worldScope{world};
    Media::LabelRenderer labels;
    Media::OffscreenRenderer renderer{labels};
    // Both pointers refer to components added to the world's nodes; the fixture neither owns nor
    // deletes them.
    Engine::Canvas* canvas = nullptr;
    ZorvaGameLauncher* launcher = nullptr;

    LaunchFixture() {
        world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
        world.SetRenderer(&renderer);
        // The fixed pixel positions in the tests below, such as (640, 208), count on this size.
        world.screen().SetSize(1280, 720);
        Engine::Node& root = world.CreateNode("Canvas");
        canvas = &root.AddComponent<Engine::Canvas>();
        root.AddComponent<Engine::CanvasScaler>();
        // Adding the component does not launch yet: that waits for the first frame. A test can
        // therefore still change the launcher, the stored settings or the platform after this
        // constructor has run.
        launcher = &world.CreateNode("Launcher").AddComponent<ZorvaGameLauncher>();
        launcher->rootCanvas = Engine::Ref<Engine::Canvas>(canvas);
        launcher->UseShellTemplates(world);
    }
    // Runs before any member is destroyed, so the services shut down while the world, the shell
    // and the video SDK still exist.
    ~LaunchFixture() override { GameServices::Shutdown(); }
    std::unique_ptr<Services::SimulatedAdsSdk> videoSdk;  // outlives the services the destructor ends

    // Launches over a stand-in SDK whose videos last `seconds` (with an application key, so it
    // initialises); the overlay the launcher made.
    StandInVideoOverlay* LaunchWithVideos(double seconds, bool autoCache) {
        videoSdk = std::make_unique<Services::SimulatedAdsSdk>(Services::SimulatedAdsSdk::Options{seconds, autoCache, false, {}});
        // The platform is given a plain pointer and ownership stays with the fixture. This and the
        // key below must be set before the frame is advanced, because that frame launches the game
        // and builds the ads service.
        GameServices::Platform().adsSdk = videoSdk.get();
        launcher->adServiceConfig.AppKeyAndroid = "test-key";
        world.AdvanceFrames(1);
        // May be null, so callers assert the result before using it.
        return world.FindFirst<StandInVideoOverlay>();
    }
    // Frames (the SDK keeps real time) until `done`, at most thirty seconds.
    template <class Done>
    bool FramesUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
        // The condition is tested before the deadline, so one that already holds returns true
        // without a frame being run. The deadline uses the steady clock, which a change of the
        // system time does not move.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            shell.loop.Tick(0.0);
            world.AdvanceFrames(1);
            // Gives the SDK real time to go on; without the pause the loop would spin through
            // frames far faster than its videos progress.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // To be called after the launch, since it dereferences the ads service that the first frame
    // builds.
    bool VideoReady() {
        return FramesUntil([] { return GameServices::AdsService()->IsVideoAdAvailable(); });
    }
};

TEST_F(LaunchFixture, TheFirstFrameLaunchesAndShowsTheStartingScene) {
    std::vector<std::string> order;
    // "AppInfo" is the first step of the registry, so whether the sound assets are set at that
    // moment shows if the asset registry was filled before any service was built. The single entry
    // expected below also shows that the services were built once.
    auto sub = GameServices::OnInitializeStep().Subscribe([&](std::string_view step) {
        if (step == "AppInfo") order.push_back(std::string("services; assets ") + (GameAssets::SFX ? "set" : "none"));
    });
    EXPECT_FALSE(launcher->HasLaunched());
    world.AdvanceFrames(1);
    ASSERT_TRUE(launcher->HasLaunched());
    EXPECT_EQ(order, (std::vector<std::string>{"services; assets set"})) << "the asset registry comes first";
    EXPECT_TRUE(GameAssets::GetVenueMaxScore) << "the game installs its venue resolver";
    ASSERT_NE(AppState::scene(), nullptr);
    EXPECT_EQ(world.targetFrameRate, 60);
    EXPECT_NE(launcher->node().GetComponent<AndroidInputUtility>(), nullptr) << "the back key";
    // The cast gives null for a different scene as well as for none, so the assertion covers both.
    auto* scene = dynamic_cast<AuthenticationScene*>(AppState::scene()->currentScene());
    ASSERT_NE(scene, nullptr) << "the starting scene of the view system";
    EXPECT_EQ(GameServices::API()->environment(), APIEnvironment::Local);
    EXPECT_FALSE(DeveloperPopupActivator::IsEnabled());
    world.AdvanceFrames(2);
    ASSERT_NE(StagingIndicator::Current(), nullptr) << "the environment badge outside production";
    EXPECT_EQ(StagingIndicator::Current()->envLabel->text(), "Local");

    // A look at it as a player sees it.
    world.AdvanceTime(0.5);
    const auto pictures = std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures";
    std::filesystem::create_directories(pictures);
    renderer.SavePng(pictures / "app-starting-scene.png");
    // A point at the middle of the bottom edge, away from the centre of the picture. The channels
    // are held to limits, not exact values, so small changes of shade pass while a white or black
    // background fails.
    const Engine::Color corner = renderer.PixelAt(640, 700);
    EXPECT_LT(corner.r, 0.2f);
    EXPECT_LT(corner.g, 0.25f);
    EXPECT_GT(corner.b, 0.12f) << "the night-blue background";

    // Pausing marks the match-server address dirty; resuming changes nothing.
    auto& address = GameServices::API()->GameServer().GameServerAddress();
    // Makes the cached address fresh, so that the resume can be seen to leave it alone and the
    // pause to mark it dirty.
    address.OverrideValue(API::Contracts::GameServerAddress{});
    world.NotifyPause(false);
    EXPECT_FALSE(address.IsDirtyOrExpired());
    world.NotifyPause(true);
    EXPECT_TRUE(address.IsDirtyOrExpired());

    // Quitting: the client goes, the last analytics batch is sent and the settings are saved.
    GameServices::Analytics()->SendEvent("Launched");
    // Counted just before quitting, since the launch may already have saved. The quit must then
    // add exactly one.
    const int saves = shell.settings->saves;
    world.NotifyQuit();
    EXPECT_TRUE(AppState::isQuitting());
    EXPECT_TRUE(GameServices::GameClient()->IsDisposed());
    ASSERT_FALSE(shell.sender.urls.empty());
    EXPECT_NE(shell.sender.urls.back().find("/batch"), std::string::npos) << shell.sender.urls.back();
    EXPECT_EQ(shell.settings->saves, saves + 1);
}

TEST_F(LaunchFixture, TheDeveloperFlagPicksTheStoredEnvironmentBeforeTheFirstScene) {
    shell.settings->SetInt("allowDeveloperView", 1);
    shell.settings->SetString("preferredApiEnvironment", "Staging");
    // Configured as Production so that the Staging expected below can come from nowhere but the
    // stored preference.
    launcher->apiEnvironment = APIEnvironment::Production;
    bool activatorAtScene = false;
    auto sub = GameServices::OnInitializeStep().Subscribe([&](std::string_view step) {
        // Diagnostics is the last step of the service build, so the activator must be on by the
        // time the services are complete, not at some later frame.
        if (step == "Diagnostics") activatorAtScene = DeveloperPopupActivator::IsEnabled();
    });
    world.AdvanceFrames(1);
    EXPECT_EQ(launcher->LaunchedEnvironment(), APIEnvironment::Staging);
    EXPECT_EQ(GameServices::API()->environment(), APIEnvironment::Staging);
    EXPECT_EQ(API::Client::ClientAPIConfigProvider::TokenKey(GameServices::API()->environment()), "auth_token_staging");
    EXPECT_TRUE(activatorAtScene);
}

}  // namespace

// An exception report names the screen it happened on: the launcher gives the services the scene
// host's view path, and a report before any scene names none.
TEST_F(LaunchFixture, AnExceptionReportCarriesTheShownViewPath) {
    world.AdvanceFrames(1);
    ASSERT_TRUE(launcher->HasLaunched());
    ASSERT_TRUE(GameServices::Platform().viewPath);
    // Lets the scene reach its first view; the path expected below names a view as well as the
    // scene.
    world.AdvanceTime(1.0);
    const std::string path = AppState::scene()->GetCurrentViewPath();
    EXPECT_EQ(path, "AuthenticationScene/WelcomeView");
    Core::Log::Exception(std::runtime_error("a fault on the welcome view"), "test");
    world.AdvanceFrames(2);
    world.NotifyQuit();  // sends the last batch
    std::string batch;
    // Other batches may have been sent too, so the one holding the message is searched for, not
    // assumed to be the last.
    for (const auto& body : shell.sender.bodies)
        if (body.find("a fault on the welcome view") != std::string::npos) batch = body;
    ASSERT_FALSE(batch.empty()) << "no report was sent";
    const auto json = nlohmann::json::parse(batch);
    bool found = false;
    // A batch can mix this report with ordinary events, so the path is compared on the exception
    // event alone, and the found flag keeps the test from passing when there is none.
    for (const auto& event : json.at("batch"))
        if (event.value("event", "") == "$exception") {
            found = true;
            EXPECT_EQ(event.at("properties").value("$current_url", "?"), path);
        }
    EXPECT_TRUE(found) << batch;
    EXPECT_EQ(GameLauncher::ShownViewPath(), path);
    // With the scene host gone the path must fall back to an empty string, which is what a report
    // made before the first scene gets.
    AppState::Reset();
    EXPECT_EQ(GameLauncher::ShownViewPath(), "") << "no scene host";
}

// ---- the stand-in's rewarded video -----------------------------------------------------------------

namespace {

// All three channels must exceed 0.9, so a strong single colour does not count; the tests use it
// to tell the advert's card fan from the dark scene.
bool Whitish(Engine::Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }

}  // namespace

// The game as composed: a video asked for through the ads service is on screen in the next frame,
// over the scene, and goes when the video has played to its end (which grants the reward).
TEST_F(LaunchFixture, AVideoOfTheStandInIsDrawnOverEverythingFromTheFrameItIsAskedFor) {
    StandInVideoOverlay* overlay = LaunchWithVideos(2.5, true);
    ASSERT_NE(overlay, nullptr) << "the launcher draws the stand-in's videos";
    ASSERT_TRUE(VideoReady());
    world.AdvanceTime(1.0);
    // The baseline: a video that is ready but not asked for must leave the overlay hidden and the
    // pixel dark, or the same checks after ShowVideoAd would mean nothing.
    EXPECT_FALSE(overlay->IsShown());
    EXPECT_FALSE(Whitish(renderer.PixelAt(640, 208)));
    int watched = 0;
    // Despite its name the event stands for a video watched to the end: it is expected once here
    // and not at all when the next test closes the video early.
    auto sub = GameServices::AdsService()->OnAdWasClosed.Subscribe([&] { ++watched; });

    ASSERT_TRUE(GameServices::AdsService()->ShowVideoAd());
    world.AdvanceFrames(1);
    EXPECT_TRUE(overlay->IsShown());
    EXPECT_TRUE(Whitish(renderer.PixelAt(640, 208))) << "the card fan of the advert is drawn";
    EXPECT_FALSE(overlay->AdvertisedGame().empty());
    EXPECT_EQ(overlay->titleLabel->text(), overlay->AdvertisedGame());
    // The countdown rounds up: just under 2.5 seconds remain after one frame, and the label says
    // 3.
    EXPECT_EQ(overlay->countdownLabel->text(), "3");
    EXPECT_FALSE(overlay->closeButton->node().activeSelf()) << "not closable at first";

    ASSERT_TRUE(FramesUntil([&] { return !overlay->IsShown(); }));
    world.AdvanceFrames(2);
    EXPECT_EQ(watched, 1);
    EXPECT_FALSE(Whitish(renderer.PixelAt(640, 208)));
}

// Closing early (the close button once it shows) ends the video without the reward.
TEST_F(LaunchFixture, TheStandInVideoMayBeClosedEarlyAndThenGrantsNothing) {
    // Sixty seconds is longer than one FramesUntil waits, so an overlay that disappears after the
    // press was closed by the button and not by the video running out.
    StandInVideoOverlay* overlay = LaunchWithVideos(60.0, true);
    Services::SimulatedAdsSdk& sdk = *videoSdk;
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(VideoReady());
    int watched = 0;
    auto sub = GameServices::AdsService()->OnAdWasClosed.Subscribe([&] { ++watched; });
    ASSERT_TRUE(GameServices::AdsService()->ShowVideoAd());
    ASSERT_TRUE(FramesUntil([&] { return overlay->closeButton->node().activeInHierarchy(); }));
    // The close button is expected about two seconds in: rounded up, 58 means that more than 57
    // and at most 58 of the 60 seconds are left.
    EXPECT_EQ(overlay->countdownLabel->text(), "58");
    // The backdrop takes the presses meant for the screen below; the button closes the video.
    overlay->closeButton->Press();
    ASSERT_TRUE(FramesUntil([&] { return !overlay->IsShown(); }));
    // Waits for the SDK to finish, and the frames after it let any pending event arrive. Counting
    // earlier could find zero merely because the reward was still on its way.
    ASSERT_TRUE(sdk.WaitIdle(5));
    world.AdvanceFrames(3);
    EXPECT_EQ(watched, 0);
}

// A look at the video in the three window sizes and both languages.
TEST_F(LaunchFixture, TheStandInVideoInThreeSizesAndBothLanguages) {
    // Automatic caching is off, so each round of the loop loads its own video with Cache. The
    // length of 600 seconds leaves time for all three sizes to be pictured before the video ends.
    StandInVideoOverlay* overlay = LaunchWithVideos(600.0, false);
    Services::SimulatedAdsSdk& sdk = *videoSdk;
    ASSERT_NE(overlay, nullptr);
    const auto pictures = std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures";
    std::filesystem::create_directories(pictures);
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        Language::SetLanguage(language);
        sdk.Cache(Services::AdType::RewardedVideo);
        ASSERT_TRUE(VideoReady());
        ASSERT_TRUE(GameServices::AdsService()->ShowVideoAd());
        ASSERT_TRUE(FramesUntil([&] { return overlay->closeButton->node().activeInHierarchy(); }));
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1440}}) {
            world.screen().SetSize(w, h);
            // The new size needs frames to reach the layout and the renderer before the picture is
            // taken.
            world.AdvanceFrames(2);
            renderer.SavePng(pictures / ("app-standin-video-" + std::to_string(w) + "-" +
                                         (language == LanguageName::Arabic ? "ar" : "en") + ".png"));
            // The height is scaled in whole numbers to follow the card fan: 720 gives 208, the row
            // used in the tests above, 1080 gives 313 and 1440 gives 417.
            EXPECT_TRUE(Whitish(renderer.PixelAt(w / 2, h * 29 / 100))) << w;
        }
        // The close button sits at the start of the reading line, the countdown at its end.
        Engine::Vec3 close[4], countdown[4];
        overlay->closeButton->node().rect().GetWorldCorners(close);
        overlay->countdownLabel->node().rect().GetWorldCorners(countdown);
        // The same corner of both rectangles is compared, which is enough to tell which one lies
        // further left.
        const float closeX = close[0].x, countdownX = countdown[0].x;
        // One comparison serves both languages: in English the button must be to the left of the
        // countdown, in Arabic it must not be.
        EXPECT_EQ(closeX < countdownX, language == LanguageName::English);
        // The video has to be gone before the next language starts its own, and the window returns
        // to the fixture's size for that round.
        sdk.CloseVideoEarly();
        ASSERT_TRUE(FramesUntil([&] { return !overlay->IsShown(); }));
        world.screen().SetSize(1280, 720);
    }
    // The language is process-wide, so Arabic from the last round must not carry over into other
    // tests.
    Language::SetLanguage(LanguageName::English);
}

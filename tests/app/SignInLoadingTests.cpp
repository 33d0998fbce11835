/*
 * Drives the loading that follows sign-in, from showing the scene to the main menu, a popup or an
 * error dialog. The fixture puts scripted steps into static hooks of AuthenticationScene; the data
 * and catalogue steps stay pending until a test completes them, so it can look at the screen
 * between stages. Steps that would leave the scene only add a word to a trace, whose order the
 * tests compare. A second fixture swaps in the real item catalogue over a package folder that each
 * case damages. The hooks and flags must be set before Start shows the scene.
 */
#include "SignInTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "api/QzCoreAPI.h"
#include "app/shell/GameLauncher.h"
#include "app/state/GameItemContent.h"
#include "app/state/Preferences.h"
#include "io/AppPaths.h"
#include "io/Files.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/views/LoadingView.h"
#include "support/Patience.h"

using namespace Velmo::Frontend;
using namespace SignInTest;
using API::Contracts::APIResult;

namespace {

// A stand-in sign-in view, so the scene's sub-views can be told apart.
class StandInView : public View {};
// Separate types, because Count tells sub-views apart by dynamic_cast.
class WelcomeStandIn : public StandInView {};
class LoginStandIn : public StandInView {};

template <class V>
Engine::World::TemplateBuilder StandIn(const char* name) {
    // The name is captured as a bare pointer, so it must live as long as the registered template;
    // the callers pass string literals.
    return [name](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
        Engine::Node& n = w.CreateNode(name, parent);
        n.rect().StretchToParent();
        n.AddComponent<V>();
        return n;
    };
}

// The catalogue part, answered by the test.
class ScriptedCatalog final : public IGameItemCatalogInitializer {
public:
    std::function<void(float)> progress;
    // Null until the first call, so a test may complete it only after the data load has succeeded
    // and the catalogue step has begun.
    std::shared_ptr<Core::TaskCompletionSource<GameItemCatalogStatus>> done;
    int calls = 0;
    Core::Task<GameItemCatalogStatus> InitializeGameItems(std::function<void(float)> onProgress) override {
        ++calls;
        progress = std::move(onProgress);
        done = std::make_shared<Core::TaskCompletionSource<GameItemCatalogStatus>>();
        // The coroutine holds its own pointer, because a later run replaces the member while this
        // one may still be waiting.
        auto keep = done;
        co_return co_await keep->GetTask();
    }
};

// Records what the loading run does and decides how each step answers. The lambdas read the
// fixture's fields when they are called, so a test can change latest or signedIn between runs.
struct LoadingFixture : SignInFixture {
    std::vector<std::string> trace;
    SignInLoading::ProgressCallback dataProgress;
    std::shared_ptr<Core::TaskCompletionSource<APIResult>> data;
    // Counts the data loads begun, which shows whether a retry or a cancel started another run.
    int loads = 0;
    std::shared_ptr<ScriptedCatalog> catalog = std::make_shared<ScriptedCatalog>();
    bool latest = true;
    bool signedIn = false;
    std::optional<SignInLoading::Steps> realSteps;  // when set, the real version check is used

    LoadingFixture() {
        world->RegisterTemplate("WelcomeStandIn", StandIn<WelcomeStandIn>("WelcomeStandIn"));
        world->RegisterTemplate("LoginStandIn", StandIn<LoginStandIn>("LoginStandIn"));
        GameAssets::Templates.Authentication.WelcomeView = TemplateRef("WelcomeStandIn");
        AuthenticationScene::isSignedIn = [this] { return signedIn; };
        AuthenticationScene::stepsFactory = [this] {
            SignInLoading::Steps steps;
            // Each run gets a new completion source, and FinishData answers the newest one. After
            // the wait the coroutine uses only its local pointer, so it no longer depends on the
            // lambda's capture.
            steps.loadData = [this](SignInLoading::ProgressCallback p) -> Core::Task<APIResult> {
                ++loads;
                dataProgress = std::move(p);
                data = std::make_shared<Core::TaskCompletionSource<APIResult>>();
                auto keep = data;
                co_return co_await keep->GetTask();
            };
            steps.applyLanguage = [this] { trace.push_back("language"); };
            steps.catalog = catalog;
            steps.isLatestVersion = [this] {
                return realSteps ? realSteps->isLatestVersion() : latest;
            };
            steps.showUpdateRequired = [this] { trace.push_back("update dialog"); };
            steps.showDownloadingContent = [this] { trace.push_back("content popup"); };
            steps.showMainMenu = [this] { trace.push_back("main menu"); };
            steps.checkDeveloperAccess = [this] { trace.push_back("developer check"); };
            return steps;
        };
    }

    // Shows a new scene each time, so a loop over cases can call it again. With signedIn set the
    // scene goes straight to loading; otherwise it stops at the welcome view.
    AuthenticationScene& Start() {
        AuthenticationScene& scene = host->ShowScene(Template<AuthenticationScene>(ViewSystemAssets::kStartingScene));
        Seconds(0.5);  // past the cross-fade from an earlier scene
        return scene;
    }
    void FinishData(APIResult result) {
        // Null when no load has begun. A failed ASSERT here leaves only this helper, so the
        // calling test runs on.
        ASSERT_TRUE(data);
        data->TrySetResult(std::move(result));
        // Gives the waiting run frames in which to resume and act on the result.
        Frames(2);
    }
    // Returns -1 when there is no view or slider, a value no expected fill can match.
    float Bar() {
        Seconds(0.3);  // the bar eases over 0.2 s
        LoadingView* view = host->loadingView();
        return view && view->progressSlider ? view->progressSlider->value() : -1;
    }
    bool LoadingShown() const {
        LoadingView* view = host->loadingView();
        // The view object can outlast its time on screen, so its node must be active and its state
        // must not be Hidden.
        return view && view->node().activeInHierarchy() && view->state != ViewState::Hidden;
    }
    template <class V>
    int Count(const Scene& scene) const {
        int n = 0;
        // The list can be absent, which counts as zero. An entry whose view is gone yields null,
        // and dynamic_cast keeps it null, so it is not counted.
        if (const auto& list = scene.SubViews())
            for (const auto& v : *list)
                if (dynamic_cast<V*>(v.Get())) ++n;
        return n;
    }
};

APIResult Fails(std::shared_ptr<API::Contracts::APIError> error) { return APIResult::Failure(std::move(error)); }

// An error that is not about the connection, so it leads to the dialog with the single confirm
// button.
std::shared_ptr<API::Contracts::APIError> ServerError() {
    auto e = std::make_shared<API::Contracts::APIError>("Internal Server Error");
    e->SetErrorType(API::Contracts::APIErrorType::UnknownError);
    return e;
}

}  // namespace

TEST_F(LoadingFixture, StoredTokensLoadAtOnceAndTheBarReachesThreeQuartersThenFull) {
    signedIn = true;
    AuthenticationScene& scene = Start();
    EXPECT_EQ(Count<WelcomeStandIn>(scene), 0) << "the welcome view never shows";
    EXPECT_EQ(loads, 1);
    ASSERT_TRUE(LoadingShown());
    // The data load fills the first three quarters of the bar: 0.5 of it shows as 0.5 * 0.75 =
    // 0.375.
    dataProgress(0.5f);
    EXPECT_NEAR(Bar(), 0.375f, 1e-4);
    dataProgress(1.0f);
    EXPECT_NEAR(Bar(), 0.75f, 1e-4);
    FinishData(API::Contracts::Success{});
    // The language is applied once the data is there, while the catalogue is still pending and
    // nothing has led onward.
    EXPECT_EQ(trace, std::vector<std::string>{"language"});
    ASSERT_EQ(catalog->calls, 1);
    // The catalogue fills the last quarter: half of it gives 0.75 + 0.5 * 0.25 = 0.875.
    catalog->progress(0.5f);
    EXPECT_NEAR(Bar(), 0.875f, 1e-4);
    catalog->progress(1.0f);
    EXPECT_NEAR(Bar(), 1.0f, 1e-4);
    catalog->done->TrySetResult(GameItemCatalogStatus::UpToDate);
    Frames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"language", "main menu", "developer check"}));
    EXPECT_TRUE(log.Contains("Catalog status UpToDate"));
    // Lets the loading view finish hiding before it is looked at.
    Seconds(0.5);
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Count<WelcomeStandIn>(scene), 0);
}

TEST_F(LoadingFixture, WithoutStoredTokensTheWelcomeViewShowsAndNothingLoads) {
    AuthenticationScene& scene = Start();
    EXPECT_EQ(Count<WelcomeStandIn>(scene), 1);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(LoadingFixture, EachLoadFailureShowsItsDialog) {
    const std::string retry = Term("Authentication/Labels", "Retry").Translate();
    const std::string cancel = Term("General", "Cancel").Translate();
    const std::string offline = Term("Authentication/Labels", "PlayOffline").Translate();
    const std::string confirm = Term("General", "Confirm").Translate();
    // Both connection errors share one message and offer retry, cancel and offline play; the
    // server error can only be confirmed.
    const struct {
        const char* what;  // the answer the web-API client turned into this error
        std::shared_ptr<API::Contracts::APIError> error;
        std::string message;
        std::vector<std::string> buttons;
    } cases[] = {
        {"status 0 (no answer)", std::make_shared<API::Contracts::NotConnectedError>(),
         Term("Authentication/Messages", "SignInFailed_NotConnected").Translate(), {retry, cancel, offline}},
        {"status 502", std::make_shared<API::Contracts::BadGatewayError>(),
         Term("Authentication/Messages", "SignInFailed_NotConnected").Translate(), {retry, cancel, offline}},
        {"status 500", ServerError(), Term("Authentication/Messages", "SignInFailed_FailedToLoadData").Translate(), {confirm}},
    };
    signedIn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AuthenticationScene& scene = Start();
        FinishData(Fails(c.error));
        auto dialogs = Dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->messageLabel->text(), c.message);
        // Compares whole lists, so the order of the buttons is checked along with their captions.
        EXPECT_EQ(ActiveCaptions(*dialogs[0]), c.buttons);
        // The count is not reset between cases, so zero here covers the earlier ones too.
        EXPECT_EQ(catalog->calls, 0) << "nothing after a failed load";
        Seconds(0.5);
        EXPECT_FALSE(LoadingShown());
        // A failed load stays on the sign-in scene and does not move the host to another.
        EXPECT_EQ(&scene, host->currentScene());
    }
}

TEST_F(LoadingFixture, CancelGoesBackToTheWelcomeViewOnlyWhenTheDialogIsAlone) {
    signedIn = true;
    AuthenticationScene& scene = Start();
    FinishData(Fails(std::make_shared<API::Contracts::NotConnectedError>()));
    Dialogs().front()->cancelButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(Count<WelcomeStandIn>(scene), 1) << "stored tokens failed: the welcome view takes over";
    // Cancel goes back without starting another load.
    EXPECT_EQ(loads, 1);
}

TEST_F(LoadingFixture, AFailureAfterTheLoginViewLeavesTheLoginView) {
    AuthenticationScene& scene = Start();
    // Swaps the views by hand, as if the player had moved on to the login form. signedIn is false
    // here, so no load starts until OnSignedIn is called.
    scene.HideSubView<WelcomeStandIn>();
    scene.ShowSubView(Template<LoginStandIn>("LoginStandIn"));
    Seconds(0.5);
    scene.OnSignedIn();
    Frames(1);
    FinishData(Fails(ServerError()));
    ASSERT_EQ(Dialogs().size(), 1u);
    Dialogs().front()->confirmButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(Count<LoginStandIn>(scene), 1);
    EXPECT_EQ(Count<WelcomeStandIn>(scene), 0);

    // And the not-connected dialog: cancel keeps the login view too.
    scene.OnSignedIn();
    // Gives the run a frame to begin its load, so that FinishData answers this run and not the one
    // before.
    Frames(1);
    FinishData(Fails(std::make_shared<API::Contracts::BadGatewayError>()));
    Dialogs().front()->cancelButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_EQ(Count<LoginStandIn>(scene), 1);
    EXPECT_EQ(Count<WelcomeStandIn>(scene), 0);
}

TEST_F(LoadingFixture, RetryStartsANewRunFromTheStart) {
    signedIn = true;
    AuthenticationScene& scene = Start();
    FinishData(Fails(std::make_shared<API::Contracts::NotConnectedError>()));
    // In this dialog the confirm button carries the Retry caption.
    Dialogs().front()->confirmButton->onClick.Raise();
    Frames(2);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(scene.RunsStarted(), 2);
    EXPECT_TRUE(LoadingShown());
    // The data source is now the second run's, as loading again replaced it.
    FinishData(API::Contracts::Success{});
    catalog->done->TrySetResult(GameItemCatalogStatus::UpToDate);
    Frames(2);
    // Each step appears once: the first run failed before it reached the language.
    EXPECT_EQ(trace, (std::vector<std::string>{"language", "main menu", "developer check"}));
}

TEST_F(LoadingFixture, TheVersionCheckWinsOverTheContentCheck) {
    // An outdated app leads to the update dialog whatever the catalogue says; the catalogue status
    // counts only for a current app. The developer check follows in each of the four cases.
    const struct {
        bool latest;
        GameItemCatalogStatus status;
        const char* onward;
    } cases[] = {
        {false, GameItemCatalogStatus::OutOfDate, "update dialog"},
        {false, GameItemCatalogStatus::UpToDate, "update dialog"},
        {true, GameItemCatalogStatus::OutOfDate, "content popup"},
        {true, GameItemCatalogStatus::UpToDate, "main menu"},
    };
    signedIn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onward);
        // The fixture lives through the whole loop, so the trace of the previous case must go
        // first.
        trace.clear();
        latest = c.latest;
        Start();
        FinishData(API::Contracts::Success{});
        catalog->done->TrySetResult(c.status);
        Frames(2);
        EXPECT_EQ(trace, (std::vector<std::string>{"language", c.onward, "developer check"}));
    }
}

TEST_F(LoadingFixture, TheAppVersionIsComparedWithTheListedMinimumPartByPart) {
    API::Contracts::AppListing listing;
    listing.app = API::Contracts::App::Zorva;
    listing.minVersion = "1.5";
    GameServices::API()->AppListings().AppListings().OverrideValue({listing});
    // The fixture takes only the version check from these steps; the others stay scripted.
    realSteps = SignInLoading::DefaultSteps();
    // Parts compare as numbers: against 1.5, version 1.10 is newer because 10 > 5, though as text
    // it would sort lower. 1.4.2 is older because 4 < 5 settles it before the third part counts.
    const struct {
        const char* version;
        bool latest;
    } cases[] = {{"1.4", false}, {"1.10", true}, {"1.5", true}, {"2.0", true}, {"1.4.2", false}};
    signedIn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        AppInfo info = GameServices::GetAppInfo();
        info.appVersion = c.version;
        // The app version is handed over through Initialize, so each case starts the services
        // again with its own.
        GameServices::Initialize(API::Contracts::App::Zorva, API::Contracts::APIEnvironment::Local, false, {},
                                 Services::AnalyticsServiceConfig{"phc_test"}, shell.factory, info);
        // The listing override was made on the API as it stood before Initialize, so it is set
        // again for this case.
        GameServices::API()->AppListings().AppListings().OverrideValue({listing});
        trace.clear();
        Start();
        FinishData(API::Contracts::Success{});
        // With an out-of-date catalogue a current app ends at the content popup, so the two
        // outcomes of the version check stay distinct in the trace.
        catalog->done->TrySetResult(GameItemCatalogStatus::OutOfDate);
        Frames(2);
        EXPECT_EQ(trace, (std::vector<std::string>{"language", c.latest ? "content popup" : "update dialog", "developer check"}));
    }
}

TEST_F(LoadingFixture, ARunEndsQuietlyWhenTheSceneGoesWhileItWaits) {
    signedIn = true;
    Start();
    // Replaces the scene while the data load is still pending.
    ShowPlainScene();
    Seconds(0.6);
    // The late answer is a failure, which would open a dialog if the run still acted for the scene
    // that is gone.
    FinishData(Fails(ServerError()));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(catalog->calls, 0);
}

TEST_F(LoadingFixture, TheLegalLinksOpenOnlyOverHttps) {
    AuthenticationScene& scene = Start();
    // One link of each kind, so the single address in opened shows that the plain http one was
    // refused.
    AuthenticationScene::SetLegalLinks("https://zorva.example/privacy", "http://zorva.example/terms");
    scene.OnNavigateToPrivacyPolicy();
    scene.OnNavigateToToS();
    // The links are static, so they are emptied again for later tests.
    AuthenticationScene::SetLegalLinks({}, {});
    EXPECT_EQ(opened, std::vector<std::string>{"https://zorva.example/privacy"});
}

// After loading, a Tester stores the flag that later starts read; a plain User gets nothing, and once a
// User's profile arrives the flag stored earlier is cleared (only a Tester or Admin keeps the tools).
TEST_F(LoadingFixture, ADeveloperProfileGrantsTheGestureAcrossStartsAndAPlainUserProfileClearsIt) {
    // The stored flag and the activator are separate state, so both are turned off to give a known
    // start.
    Preferences::Instance().SetAllowDeveloperView(false);
    DeveloperPopupActivator::Disable();
    API::Contracts::UserProfile profile;
    profile.userType = API::Contracts::UserType::User;
    GameServices::API()->Profile().UserProfile().OverrideValue(profile);
    DeveloperPopupActivator::CheckUserThenEnablePopupActivator();
    EXPECT_FALSE(Preferences::Instance().allowDeveloperView());
    EXPECT_FALSE(DeveloperPopupActivator::IsEnabled());

    profile.userType = API::Contracts::UserType::Tester;
    GameServices::API()->Profile().UserProfile().OverrideValue(profile);
    DeveloperPopupActivator::CheckUserThenEnablePopupActivator();
    EXPECT_TRUE(Preferences::Instance().allowDeveloperView());
    EXPECT_TRUE(DeveloperPopupActivator::IsEnabled());
    // The activator must both be enabled and agree to open the popup; the two are asked
    // separately.
    EXPECT_TRUE(DeveloperPopupActivator::CanOpenPopup());
    // The next start enables the activator from the stored flag.
    EXPECT_TRUE(GameLauncher::ChooseEnvironment(API::Contracts::App::Zorva, API::Contracts::APIEnvironment::Local,
                                                Preferences::Instance())
                    .enableDeveloperActivator);

    // A User's profile arriving later clears the stored flag and turns the activator off; the check
    // after loading gives it back nothing.
    profile.userType = API::Contracts::UserType::User;
    GameServices::API()->Profile().UserProfile().OverrideValue(profile);
    // The flag is already gone before any check is called: the arrival of the profile alone clears
    // it.
    EXPECT_FALSE(Preferences::Instance().allowDeveloperView());
    EXPECT_FALSE(DeveloperPopupActivator::IsEnabled());
    DeveloperPopupActivator::CheckUserThenEnablePopupActivator();
    EXPECT_FALSE(Preferences::Instance().allowDeveloperView());
    EXPECT_FALSE(DeveloperPopupActivator::IsEnabled());
    EXPECT_FALSE(GameLauncher::ChooseEnvironment(API::Contracts::App::Zorva, API::Contracts::APIEnvironment::Local,
                                                 Preferences::Instance())
                     .enableDeveloperActivator);
}

// The real catalogue over a package folder of the test's own: what the shipped copy meets on disk.
struct DamagedCopyFixture : LoadingFixture {
    // These initializers run after the base fixture is complete, so the shell's folder and scoped
    // paths already exist.
    std::filesystem::path package = shell.dir / "package";
    std::filesystem::path data = Io::AppPaths::Current().persistentData;

    DamagedCopyFixture() {
        auto paths = Io::AppPaths::Current();
        // Only the assets path is changed; data, cache and config stay in the shell's folder.
        paths.assets = package;
        Io::AppPaths::Override(paths);
        // The scripted catalogue is dropped here, and the factory below fills the gap with the
        // real one.
        catalog = nullptr;
        // The base factory is copied before it is replaced; a lambda that read the static instead
        // would call itself without end.
        auto steps = AuthenticationScene::stepsFactory;
        AuthenticationScene::stepsFactory = [steps] {
            SignInLoading::Steps s = steps();
            s.catalog = SignInLoading::GameItemCatalog();
            return s;
        };
        API::Contracts::VirtualGameItem back;
        back.id = 3;
        back.type = API::Contracts::VirtualGameItemType::CardBack;
        back.name.en = "Crimson lattice";
        // The fileGuid names the folder and cardBackFile the file in it, which matches the
        // GameAssets/cb-01/back.png that MakePackage writes.
        back.config = R"({"fileGuid":"cb-01","cardBackFile":"back.png"})";
        GameServices::API()->GameItems().VirtualGameItems().OverrideValue({back});
        MakePackage();
    }
    // The program's own assets (its texts among them) with one shipped item file.
    void MakePackage() {
        // remove_all deletes the links themselves and does not follow them, so the source assets
        // stay when the package is rebuilt.
        std::filesystem::remove_all(package);
        std::filesystem::create_directories(package);
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZORVA_SOURCE_DIR) / "assets"))
            std::filesystem::create_directory_symlink(entry.path(), package / entry.path().filename());
        Write(package / "GameAssets/cb-01/back.png", "png");
    }
    ~DamagedCopyFixture() override {
        // The rename hook and the catalogue are static, so both are put back for the tests that
        // follow.
        Io::Files::SetBeforeRenameHookForTests(nullptr);
        GameItemCatalog::InitializeGameItemCatalog();
    }
    static void Write(const std::filesystem::path& file, const std::string& text) {
        // Makes the parent folders first, because opening a stream does not create them.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // The argument is pasted into the JSON array as it is, so callers pass names already quoted
    // and parted by commas.
    void WriteIndex(const std::string& files) {
        Write(package / "GameAssets/_game-items-index.json", R"({"indexGuid":"baked-0001","files":[)" + files + "]}");
    }
    // The copy runs on the file worker: frames until the run has shown something, in real time.
    bool UntilDialogOrMenu() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
        // Only a dialog or the main menu ends the wait. A run that led to the content popup would
        // go on until the time limit and return false.
        while (Dialogs().empty() && std::find(trace.begin(), trace.end(), "main menu") == trace.end()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Two more frames let the steps after the menu or dialog finish before the test looks.
        Frames(2);
        return true;
    }
};

TEST_F(DamagedCopyFixture, EachFailureOfTheShippedCopyEndsTheLoadingInADialogWithRetryAndOfflinePlay) {
    const struct {
        const char* what;
        std::function<void(DamagedCopyFixture&)> damage;
    } cases[] = {
        {"a listed file missing", [](DamagedCopyFixture& f) { f.WriteIndex(R"("cb-01/back.png","cb-01/gone.png")"); }},
        {"a listed file unreadable",
         [](DamagedCopyFixture& f) {
             // A folder under a listed file name: it exists, so the copy finds it, but it cannot
             // be read as a file.
             std::filesystem::create_directories(f.package / "GameAssets/cb-01/folder.png");
             f.WriteIndex(R"("cb-01/back.png","cb-01/folder.png")");
         }},
        {"an index that is not JSON", [](DamagedCopyFixture& f) { Write(f.package / "GameAssets/_game-items-index.json", "{\"indexGuid\":"); }},
        {"an index that leaves the folder", [](DamagedCopyFixture& f) { f.WriteIndex(R"("../../escape.png")"); }},
        {"an unwritable data folder",
         [](DamagedCopyFixture& f) {
             f.WriteIndex(R"("cb-01/back.png")");
             // A plain file in the folder's place makes the copy fail even for a user whom
             // permissions would not stop.
             Write(f.data / "GameAssets", "a file where the folder should be");
         }},
        {"a full disk",
         [](DamagedCopyFixture& f) {
             f.WriteIndex(R"("cb-01/back.png")");
             // Throws the disk-full error just before a written file is renamed into place, so no
             // disk has to be filled.
             Io::Files::SetBeforeRenameHookForTests([](const std::filesystem::path&) {
                 throw std::system_error(ENOSPC, std::generic_category(), "write");
             });
         }},
    };
    signedIn = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with no copied items, no hook and a whole package, and only then is the
        // damage applied; rebuilding afterwards would repair it. remove_all also clears the plain
        // file that one case puts here.
        std::filesystem::remove_all(data / "GameAssets");
        Io::Files::SetBeforeRenameHookForTests(nullptr);
        MakePackage();
        c.damage(*this);
        trace.clear();
        // The counter runs on across the cases, so each one measures from its own start.
        const int loadsBefore = loads;
        AuthenticationScene& scene = Start();
        FinishData(API::Contracts::Success{});
        ASSERT_TRUE(UntilDialogOrMenu()) << "the run never ended";
        auto dialogs = Dialogs();
        ASSERT_EQ(dialogs.size(), 1u) << "trace: " << ::testing::PrintToString(trace);
        const std::string message = Term("Authentication/Messages", "SignInFailed_FailedToLoadData").Translate();
        // If the text were missing, an empty label would equal an empty translation and the next
        // check would prove nothing.
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(dialogs[0]->messageLabel->text(), message);
        EXPECT_EQ(ActiveCaptions(*dialogs[0]),
                  (std::vector<std::string>{Term("Authentication/Labels", "Retry").Translate(),
                                            Term("General", "Cancel").Translate(),
                                            Term("Authentication/Labels", "PlayOffline").Translate()}));
        EXPECT_TRUE(log.Contains("The item catalogue could not be loaded"));
        EXPECT_EQ(trace, std::vector<std::string>{"language"}) << "no way onward after the failure";
        Seconds(0.5);
        EXPECT_FALSE(LoadingShown());
        // Retry runs the whole loading again (here it ends at the data).
        dialogs[0]->confirmButton->onClick.Raise();
        Frames(2);
        // One load from Start and one from Retry.
        EXPECT_EQ(loads, loadsBefore + 2);
        EXPECT_EQ(&scene, host->currentScene());
        // Ends the retried run, which would otherwise still be waiting for data when the next case
        // begins.
        FinishData(Fails(ServerError()));
        Seconds(0.5);
    }
}

TEST_F(DamagedCopyFixture, TheDialogSpeaksThePlayersLanguageAndPlayOfflineEntersOfflineMode) {
    bool offline = false;
    // The hook stands in for the switch to offline play, so the test only sees that the button
    // asks for it.
    LocalizationExtensions::Hooks().enterOfflineMode = [&] { offline = true; };
    WriteIndex(R"("cb-01/back.png","cb-01/gone.png")");
    signedIn = true;
    Start();
    // Changed while the data is still pending, so the dialog is built after the switch and must
    // use the new language.
    Language::SetLanguage(LanguageName::Arabic);
    ASSERT_FALSE(Term("Authentication/Messages", "SignInFailed_FailedToLoadData").Translate().empty());
    FinishData(API::Contracts::Success{});
    ASSERT_TRUE(UntilDialogOrMenu());
    auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0]->messageLabel->rightToLeft);
    // The label holds Arabic text already shaped for display, so the expected text goes through
    // Shape as well.
    EXPECT_EQ(dialogs[0]->messageLabel->text(), LanguageExtensions::Shape(
                                                    Term("Authentication/Messages", "SignInFailed_FailedToLoadData").Translate()));
    // Looked up by caption while Arabic is still set, because Translate answers in the current
    // language.
    TextButton* play = ButtonCaptioned(*dialogs[0], LanguageExtensions::Shape(Term("Authentication/Labels", "PlayOffline").Translate()));
    // English is put back before the ASSERT below can end the test and leave Arabic for the next
    // one.
    Language::SetLanguage(LanguageName::English);
    ASSERT_NE(play, nullptr);
    play->onClick.Raise();
    EXPECT_TRUE(offline);
}

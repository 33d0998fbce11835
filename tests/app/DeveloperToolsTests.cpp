/*
 * Developer tools are driven as a user would: by buttons, a hotkey, touches and F12, with the
 * results read from the services, preferences, files and log. ToolsFixture builds on the
 * connection fixture, so an environment switch replaces a scripted client and never reaches a
 * network. A scene has to be shown before a popup can open on it, and Detector() has to run before
 * TakeScreenshot(), since it installs the object that notices the key. The last test checks little
 * and mainly saves pictures.
 */
#include "ConnectionTestSupport.h"

#include "api/QzCoreAPI.h"
#include "app/shell/DeveloperPopup.h"
#include "app/shell/GameLauncher.h"
#include "app/shell/ScreenshotDetector.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "io/Files.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#include "ui/text/Language.h"

using namespace Velmo::Frontend;
using namespace ConnectionTest;
using API::Contracts::APIEnvironment;

namespace {

// The support chat as the ticket screens make it: it takes the screenshot for its next ticket.
class ChatStandIn : public Popup, public ITicketScreenshotReceiver {
public:
    // Static, so a test can read what arrived without finding the popup. Only the count and the
    // text are reset for each test, so the path means something only once the count is above zero.
    static inline std::string path;
    static inline std::optional<std::string> ticketText;
    static inline int received = 0;
    void SetTicketScreenshotFromPath(const std::string& p, const std::optional<std::string>& text) override {
        path = p;
        ticketText = text;
        ++received;
    }
};

struct ToolsFixture : ConnectionFixture {
    Engine::Node* launcherNode = nullptr;
    ZorvaGameLauncher* launcher = nullptr;
    Media::Frame frame;
    // When false, the detector's frame source returns null, which makes the next capture fail.
    bool frameAvailable = true;

    ToolsFixture() {
        DeveloperPopup::RegisterTemplate(*world);
        ReportScreenshotPopup::RegisterTemplate(*world);
        GameAssets::Templates.Shared.DeveloperPopup = TemplateRef(DeveloperPopup::kTemplate);
        GameAssets::Templates.Shared.ReportScreenshotPopup = TemplateRef(ReportScreenshotPopup::kTemplate);
        world->RegisterTemplate("ChatStandIn", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("ChatStandIn", parent);
            n.rect().StretchToParent();
            n.AddComponent<ChatStandIn>();
            return n;
        });
        GameAssets::Templates.MainMenu.SupportChatPopup = TemplateRef("ChatStandIn");
        ChatStandIn::received = 0;
        ChatStandIn::ticketText.reset();
        // The launcher the switch reads its settings from; never started here.
        launcherNode = &world->CreateNode("Launcher");
        // The node goes inactive before the launcher is added, so the component never sits on an
        // active node until a test activates it.
        launcherNode->SetActive(false);
        launcher = &launcherNode->AddComponent<ZorvaGameLauncher>();
        launcher->appInfo.appVersion = "1.4";
        launcher->appInfo.androidVersion = "57";
        // A small frame of one colour is enough, because the tests look at the file's name and
        // signature and not at the picture.
        frame.Resize(64, 36);
        frame.Clear({0.2f, 0.4f, 0.6f, 1});
    }
    ~ToolsFixture() override {
        // The detector's frame source holds a pointer to this fixture, so it has to go at once,
        // while the frame still exists. It is null in tests that never made one.
        if (auto* detector = ScreenshotDetector::Instance()) detector->node().DestroyImmediate();
    }

    // Needs a current scene. The extra second lets the popup finish opening before its buttons are
    // used.
    DeveloperPopup& OpenPopup() {
        auto& popup = host->currentScene()->ShowPopup(Template<DeveloperPopup>(DeveloperPopup::kTemplate));
        Seconds(1);
        return popup;
    }
    ScreenshotDetector& Detector() {
        // The flag is read at each capture, so a test can switch between failure and success after
        // the detector is made.
        ScreenshotDetector::Initialize(*world, [this]() -> const Media::Frame* { return frameAvailable ? &frame : nullptr; });
        Frames(1);
        return *ScreenshotDetector::Instance();
    }
    ReportScreenshotPopup* Offer() {
        auto* scene = host->currentScene();
        return scene ? scene->FindSubView<ReportScreenshotPopup>() : nullptr;
    }
    // F12, then frames until the file worker has written the capture and the offer (or the failure) is in.
    void TakeScreenshot() {
        // Counted before the key press, so an error logged earlier does not end the wait below.
        const auto errors = log.Texts(Core::LogLevel::Error).size();
        world->input().KeyPress(Engine::Key::F12);
        shell.PumpUntil([&] {
            Frames(1);
            return Offer() != nullptr || log.Texts(Core::LogLevel::Error).size() > errors;
        }, 10);
        // This second counts towards the time the offer has been open, which matters to tests that
        // wait for it to close.
        Seconds(1);
    }
    std::vector<std::filesystem::path> Screenshots() {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        // With the error code, a Screenshots folder that does not exist gives an empty list
        // instead of an exception. The order of the entries is unspecified.
        for (const auto& e : std::filesystem::directory_iterator(Io::AppPaths::Current().persistentData / "Screenshots", ec))
            out.push_back(e.path());
        return out;
    }
};

}  // namespace

TEST_F(ToolsFixture, ThePopupMarksTheEnvironmentInUseAndNeverOffersLocal) {
    // The base fixture starts on Local, which the popup has no visible button for, so the services
    // are set up again on Staging.
    shell.Initialize(APIEnvironment::Staging);
    Show<MenuStandIn>("MenuStandIn");
    DeveloperPopup& popup = OpenPopup();
    EXPECT_EQ(popup.apiEnvironmentLabel->text(), "Staging");
    EXPECT_FALSE(popup.stagingButton->interactable());
    EXPECT_EQ(popup.stagingButton->Sprite(), popup.disabledButtonSprite);
    // These are the addresses of the popup's button fields, hence the double dereference.
    for (auto* other : {&popup.productionButton, &popup.localHostedButton}) {
        EXPECT_TRUE((*other)->interactable());
        EXPECT_EQ((*other)->Sprite(), popup.enabledButtonSprite);
    }
    EXPECT_FALSE(popup.localButton->node().activeInHierarchy());
    // The label has a space, unlike the LocalHosted that the log prints.
    EXPECT_EQ(popup.localHostedButton->Text(), "Local Hosted");
    EXPECT_EQ(DeveloperPopup::GetEnvironmentDisplayName(APIEnvironment::Production), "Production");
}

TEST_F(ToolsFixture, ChoosingAnotherEnvironmentRebuildsTheServicesAndTheNextStartUsesIt) {
    Show<MenuStandIn>("MenuStandIn");
    ShipItems();
    // Offline mode and a filled catalogue give the switch something to undo; both are checked
    // again afterwards.
    GameServices::SetOfflineMode(true);
    ASSERT_TRUE(SettleLoading());
    Preferences::Instance().SetAllowDeveloperView(true);
    ASSERT_FALSE(GameItemCatalog::Shared().gameItems().empty());
    // Baselines, so that only a disposal or save caused by the switch counts.
    const int disposals = factory.disposals;
    const int saves = shell.settings->saves;

    DeveloperPopup& popup = OpenPopup();
    popup.localHostedButton->onClick.Raise();
    Seconds(1);
    EXPECT_TRUE(log.Contains("Switching to LocalHosted Environment"));
    EXPECT_TRUE(log.Contains("API environment has been changed to: LocalHosted"));
    ASSERT_NE(GameServices::API(), nullptr);
    EXPECT_EQ(GameServices::API()->environment(), APIEnvironment::LocalHosted);
    EXPECT_EQ(factory.disposals, disposals + 1) << "the replaced client is disposed, not left connected";
    EXPECT_NE(GameServices::GameClient(), nullptr);
    EXPECT_TRUE(GameItemCatalog::Shared().gameItems().empty());
    EXPECT_NE(dynamic_cast<AuthenticationScene*>(host->currentScene()), nullptr) << "the starting scene";
    EXPECT_EQ(Preferences::Instance().preferredApiEnvironment(), APIEnvironment::LocalHosted);
    EXPECT_EQ(shell.settings->saves, saves + 1);
    // The switch left offline mode, and the handlers reach the new client: a loss offers the reconnect.
    EXPECT_FALSE(GameServices::IsOfflineMode());
    Show<MenuStandIn>("MenuStandIn");
    // The client is fetched anew, since the one from before the switch has been disposed.
    GameServices::GameClient()->OnDisconnected.Raise(0);
    Frames(2);
    EXPECT_EQ(ReconnectingPopups(), 1);

    // Local is passed in and LocalHosted comes out, so the answer was taken from the saved
    // preference.
    const auto next = GameLauncher::ChooseEnvironment(API::Contracts::App::Zorva, APIEnvironment::Local, Preferences::Instance());
    EXPECT_EQ(next.environment, APIEnvironment::LocalHosted);
    OpenPopup();
    auto* reopened = host->currentScene()->FindSubView<DeveloperPopup>();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->apiEnvironmentLabel->text(), "Local Hosted");
}

TEST_F(ToolsFixture, ClosingWithoutAChoiceChangesNothing) {
    Show<MenuStandIn>("MenuStandIn");
    // Comparing the pointer shows that the services were not rebuilt, which an equal environment
    // alone would not prove.
    auto* api = GameServices::API();
    const int saves = shell.settings->saves;
    DeveloperPopup& popup = OpenPopup();
    popup.closeButton->onClick.Raise();
    Seconds(1);
    EXPECT_EQ(GameServices::API(), api);
    EXPECT_FALSE(Preferences::Instance().preferredApiEnvironment().has_value());
    EXPECT_EQ(shell.settings->saves, saves);
    EXPECT_NE(dynamic_cast<MenuStandIn*>(host->currentScene()), nullptr);
}

TEST_F(ToolsFixture, TheHotkeyOpensOnePopupOnlyWhileAccessIsGranted) {
    Show<MenuStandIn>("MenuStandIn");
    launcherNode->AddComponent<DeveloperPopupHotkey>();
    launcherNode->SetActive(true);
    // Disabled before any frame runs, so the active node serves the hotkey without starting the
    // launcher.
    launcherNode->GetComponent<ZorvaGameLauncher>()->SetEnabled(false);
    // Tells whether a popup is open after the press, not whether this press opened it. That is why
    // the second press below is judged by counting.
    auto press = [&] {
        world->input().KeyPress(DeveloperPopupHotkey::kKey);
        Frames(3);
        return host->currentScene()->FindSubView<DeveloperPopup>() != nullptr;
    };
    // Static state that an earlier test may have left switched on.
    DeveloperPopupActivator::Disable();
    EXPECT_FALSE(press());
    Preferences::Instance().SetAllowDeveloperView(true);
    DeveloperPopupActivator::EnableDeveloperPopupActivator();
    EXPECT_TRUE(press());
    press();
    int popups = 0;
    for (auto* p : host->currentScene()->ActivePopups()) popups += dynamic_cast<DeveloperPopup*>(p) ? 1 : 0;
    EXPECT_EQ(popups, 1);
}

// The touch gesture: three fingers, all lifted in one frame; other patterns leave the popup shut.
TEST_F(ToolsFixture, ThreeFingersLiftedTogetherOpenThePopupAndNothingElseDoes) {
    Show<MenuStandIn>("MenuStandIn");
    launcherNode->AddComponent<DeveloperPopupHotkey>();
    launcherNode->SetActive(true);
    launcherNode->GetComponent<ZorvaGameLauncher>()->SetEnabled(false);
    Preferences::Instance().SetAllowDeveloperView(true);
    DeveloperPopupActivator::EnableDeveloperPopupActivator();
    // Each step is one frame: the fingers that touch down and those that lift in it.
    struct Step {
        std::vector<int> down, up;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool opens;
    };
    // Two near misses show the rule. Lifted in different frames: finger 1 goes in the second
    // frame, 2 and 3 in the third, so no frame sees three lift. Four touches, three lifted: three
    // do lift together, but a fourth finger is on the screen, so the popup stays shut.
    const Case cases[] = {
        {"three down, three up together", {{{1, 2, 3}, {}}, {{}, {1, 2, 3}}}, true},
        {"three touching and lifting in one frame", {{{1, 2, 3}, {1, 2, 3}}}, true},
        {"lifted in different frames", {{{1, 2, 3}, {}}, {{}, {1}}, {{}, {2, 3}}}, false},
        {"four touches lifted together", {{{1, 2, 3, 4}, {}}, {{}, {1, 2, 3, 4}}}, false},
        {"four touches, three lifted", {{{1, 2, 3, 4}, {}}, {{}, {1, 2, 3}}, {{}, {4}}}, false},
        {"two fingers", {{{1, 2}, {}}, {{}, {1, 2}}}, false},
        {"a fourth finger lands as three lift", {{{1, 2, 3}, {}}, {{4}, {1, 2, 3}}, {{}, {4}}}, false},
    };
    auto popupOpen = [&] { return host->currentScene()->FindSubView<DeveloperPopup>() != nullptr; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool opened = false;
        for (const auto& step : c.steps) {
            // Down comes before up within a step, so one step can hold a whole tap. A finger lifts
            // where it landed, finger 3 at x = 300, so no movement is involved.
            for (int f : step.down) world->input().TouchDown(f, {100.0f * static_cast<float>(f), 200});
            for (int f : step.up) world->input().TouchUp(f, {100.0f * static_cast<float>(f), 200});
            Frames(1);
            // Collected over the steps, so a popup that opens too early, in the middle of a
            // pattern, is noticed as well.
            opened = opened || popupOpen();
        }
        EXPECT_EQ(opened, c.opens);
        // Touches that ended in this frame are still in the count and are taken off: three lifted
        // in the last step give 3 - 3 = 0.
        EXPECT_EQ(world->input().touchCount() - world->input().touchesEndedThisFrame(), 0) << "no finger left down";
        // Moves on from the frame in which the fingers lifted, so their touches do not mix with
        // the next ones.
        Frames(1);
        if (auto* popup = host->currentScene()->FindSubView<DeveloperPopup>()) {
            // While it is open the gesture does nothing; once it is gone the gesture works again.
            world->input().TouchDown(7, {}), world->input().TouchDown(8, {}), world->input().TouchDown(9, {});
            Frames(1);
            world->input().TouchUp(7, {}), world->input().TouchUp(8, {}), world->input().TouchUp(9, {});
            Frames(1);
            int popups = 0;
            for (auto* p : host->currentScene()->ActivePopups()) popups += dynamic_cast<DeveloperPopup*>(p) ? 1 : 0;
            EXPECT_EQ(popups, 1);
            // Closed before the next case, as an open popup would make that case ignore its
            // gesture.
            popup->closeButton->onClick.Raise();
            Seconds(1);
            ASSERT_FALSE(popupOpen());
        }
    }
    // Without developer access the gesture is ignored.
    DeveloperPopupActivator::Disable();
    // The same fingers in the same two frames as the first case, which opened the popup, so the
    // missing access is what keeps it shut.
    world->input().TouchDown(1, {}), world->input().TouchDown(2, {}), world->input().TouchDown(3, {});
    Frames(1);
    world->input().TouchUp(1, {}), world->input().TouchUp(2, {}), world->input().TouchUp(3, {});
    Frames(2);
    EXPECT_FALSE(popupOpen());
}

TEST_F(ToolsFixture, AScreenshotIsSavedAndOfferedThenDetectionResumesAfterFiveSeconds) {
    Show<MenuStandIn>("MenuStandIn");
    ScreenshotDetector& detector = Detector();
    EXPECT_TRUE(detector.IsDetecting());
    TakeScreenshot();
    const auto files = Screenshots();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.rfind("Screenshot_", 0), 0u);
    // 11 characters of prefix, 36 in the middle and 4 of extension make 51.
    EXPECT_EQ(name.size(), std::string("Screenshot_.png").size() + 36) << name;
    const auto bytes = Io::Files::ReadAllBytes(files[0]);
    // A PNG file starts with an eight-byte signature whose second and third bytes are P and N, so
    // a file of eight bytes or fewer would hold no picture.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(bytes[2], 'N');
    EXPECT_EQ(detector.fileName, name);
    ReportScreenshotPopup* offer = Offer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->messageLabel->text(), "Create a ticket for the screenshot?");
    EXPECT_FALSE(detector.IsDetecting()) << "off until the player answers";
    // TakeScreenshot has already let one second pass, so the offer has been open for about 4 s
    // here and about 6.5 s after the next wait, on either side of the 5 s limit.
    Seconds(3);
    EXPECT_FALSE(detector.IsDetecting());
    Seconds(2.5);
    EXPECT_EQ(Offer(), nullptr) << "the offer closes itself";
    EXPECT_TRUE(detector.IsDetecting());
    // An offer that closes unanswered hands nothing to the chat.
    EXPECT_EQ(ChatStandIn::received, 0);
}

TEST_F(ToolsFixture, ConfirmingOnAnOnlineTableGivesTheTicketTheMatchId) {
    ConnectOnce();
    auto* client = dynamic_cast<Multiplayer::Client::ZorvaGameClient*>(GameServices::GameClient());
    Game::Zorva::ZorvaOptions options;
    client->Match->InitializeGame(0, options, "Ann", 1, 3, 41, 7);
    // The ticket is expected to name this number, not the 41 or 7 passed to InitializeGame.
    client->Match->MatchStarted(812);
    // The match already has its id, so the missing text on the menu shows that the current scene
    // decides.
    Show<MenuStandIn>("MenuStandIn");
    EXPECT_EQ(ScreenshotDetector::GetScreenshotTicketText(), std::nullopt) << "not on a table";
    Show<TableStandIn>("TableStandIn");
    EXPECT_EQ(ScreenshotDetector::GetScreenshotTicketText(), "Game ID: 812");

    ScreenshotDetector& detector = Detector();
    TakeScreenshot();
    ASSERT_NE(Offer(), nullptr);
    Offer()->confirmButton->onClick.Raise();
    Seconds(1);
    // Has to hold before the path is read, since the static path could stem from an earlier test.
    ASSERT_EQ(ChatStandIn::received, 1);
    EXPECT_EQ(ChatStandIn::ticketText, "Game ID: 812");
    ASSERT_EQ(Screenshots().size(), 1u);
    // Compared as paths, so a different spelling of the separators does not matter.
    EXPECT_EQ(std::filesystem::path(ChatStandIn::path), Screenshots()[0]);
    EXPECT_TRUE(detector.IsDetecting());
}

TEST_F(ToolsFixture, AFailedCaptureOffersNothingAndDetectionResumes) {
    Show<MenuStandIn>("MenuStandIn");
    ScreenshotDetector& detector = Detector();
    // The source now returns null, so the wait in TakeScreenshot ends through the logged error
    // instead of an offer.
    frameAvailable = false;
    TakeScreenshot();
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_TRUE(Screenshots().empty());
    EXPECT_TRUE(log.Contains("ScreenshotManager: Failed to encode screenshot to bytes."));
    EXPECT_TRUE(detector.IsDetecting()) << "the next screenshot is noticed";
    frameAvailable = true;
    // A second press with a frame available shows that detection really works again, beyond what
    // the flag reports.
    TakeScreenshot();
    EXPECT_NE(Offer(), nullptr);
}

TEST_F(ToolsFixture, ASecondDetectorIsDestroyed) {
    ScreenshotDetector& first = Detector();
    Engine::Node& other = world->CreateNode("Other");
    // Added by hand, bypassing Initialize, to get a second instance into the world. The first one
    // must remain the registered instance.
    other.AddComponent<ScreenshotDetector>();
    Frames(2);
    EXPECT_TRUE(log.Contains("AppScreenCaptureDetector: Destroying duplicate instance."));
    EXPECT_EQ(ScreenshotDetector::Instance(), &first);
}

namespace {

// The shell's connection and developer popups drawn offscreen, for a look as a player sees them.
struct ToolsPictureFixture : SignInTest::WithPictures<ToolsFixture> {};

}  // namespace

TEST_F(ToolsPictureFixture, TheReconnectingDeveloperAndScreenshotPopupsInBothLanguages) {
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        const std::string suffix = language == LanguageName::Arabic ? "ar" : "en";
        // Set before the scenes and popups are built, so that their texts are made in this
        // language.
        Language::SetLanguage(language);
        Show<AuthenticationScene>(ViewSystemAssets::kStartingScene);
        Show<MenuStandIn>("MenuStandIn");
        Client().OnDisconnected.Raise(0);
        // Past the 10 s mark, so the picture includes the button for playing offline.
        Seconds(10.5);
        ASSERT_EQ(ReconnectingPopups(), 1);
        Save("app-reconnecting-" + suffix + ".png");
        // Calls the popup's own handler to close it; the adapter reports no connection in this
        // test.
        host->currentScene()->FindSubView<ReconnectingPopup>()->OnConnected();
        Seconds(1);
        OpenPopup();
        Save("app-developer-" + suffix + ".png");
        host->currentScene()->FindSubView<DeveloperPopup>()->Hide(true);
        Seconds(1);
        // No callback is needed, as nobody answers this offer.
        ReportScreenshotPopup::ShowReportScreenshotMessage(*host, ReportScreenshotPopup::kMessage, nullptr);
        Seconds(1);
        Save("app-screenshot-offer-" + suffix + ".png");
        // Together with the second before the picture this exceeds 5 s, so the offer has closed
        // itself before the next language starts.
        Seconds(5);
    }
}

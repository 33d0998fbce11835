#include <functional>
#include <optional>

#include "SupportScreenFixture.h"
#include "app/state/Preferences.h"
#include "io/Settings.h"
#include "menu/settings/MoreGamesView.h"
#include "menu/settings/RatingDialogs.h"
#include "menu/settings/RatingPopup.h"
#include "menu/settings/SettingsPopup.h"
#include "menu/support/SupportChatView.h"
#include "menu/support/SupportTicketsView.h"
#include "services/common/IntSettings.h"
#include "ui/audio/Speakers.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"

using namespace Velmo::Frontend;
using namespace SupportTest;
using API::Contracts::UserType;

namespace {

// An output that remembers the volume every voice started at.
class RecordingOutput final : public Media::IAudioOutput {
public:
    // One entry per started voice, in the order of the calls, so a test can match entries to its
    // Play calls.
    std::vector<float> started;
    int Start(Media::AudioClip&, float volume, bool) override {
        started.push_back(volume);
        // The voice's number is the count so far, so numbers start at 1 and do not repeat.
        return static_cast<int>(started.size());
    }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    bool IsAlive(int) const override { return true; }
};

// The hooks capture this fixture, so they may be used only while it lives; the destructor clears
// them for that reason.
struct SettingsTest : SupportFixture {
    // The file lies in the fixture's own folder. A test can open a second store on the same path
    // to act as a restarted process.
    std::shared_ptr<Io::JsonSettingsStore> store = std::make_shared<Io::JsonSettingsStore>(folders.dir / "config" / "settings.json");
    // The popup gets a pointer to this optional, so a language it stores after a successful update
    // is visible here. Empty means that no profile is known.
    std::optional<API::Contracts::UserProfile> cached;
    bool offline = false;
    // Holds every language code handed to the update, refused ones included, because it is
    // recorded before the outcome is chosen.
    std::vector<std::string> sent;
    bool failUpdate = false;
    int logOuts = 0;

    SettingsTest() {
        Preferences::UseStore(store);
        // A copy, so a test can change the account type or language without touching the fixture's
        // profile.
        cached = profile;
        auto& account = SettingsAccount::Current();
        account.isOfflineMode = [this] { return offline; };
        account.isSignedIn = [] { return true; };
        account.cachedProfile = [this] { return &cached; };
        account.updateLanguage = [this](std::string code) -> Core::Task<SettingsAccount::UpdateError> {
            sent.push_back(code);
            if (failUpdate)
                co_return std::make_shared<API::Contracts::APIErrorOf<API::Contracts::UpdateProfileError>>(
                    API::Contracts::UpdateProfileError::FailedToUpdate);
            // A null error means success.
            co_return nullptr;
        };
        account.logOut = [this] { ++logOuts; };
        account.versionText = [] { return std::string("1.4 (57)"); };
    }
    ~SettingsTest() override {
        // The functions stored there point into this fixture and must not outlive it.
        SettingsAccount::Current() = {};
        Preferences::UseStore(nullptr);
    }
    // Shows a new popup on each call and waits until it has settled, so that taps hit its buttons.
    SettingsPopup& Open() {
        auto& popup = scene->ShowPopup(Template<SettingsPopup>(SettingsTemplates::kSettingsPopup));
        screen.Seconds(0.5);
        return popup;
    }
    // Closing matters for more than tidiness: a changed language is sent to the back end when the
    // popup closes, so tests check the sent codes after this.
    void Close(Popup& popup) {
        popup.Hide(true);
        screen.Seconds(0.6);
    }
    // Drags a slider's handle to `fraction` of its track with real input.
    void SlideTo(Engine::Slider& slider, float fraction) {
        // Corners 0 and 3 are the left and right ends of the lower edge, and 0 and 1 give the
        // height. On a track from x 100 to 300 a fraction of 0.25 presses at x 150, half way up.
        // The tests allow a tolerance of 0.03 on the value that results.
        Engine::Vec3 c[4];
        slider.rectTransform().GetWorldCorners(c);
        const Engine::Vec2 p{c[0].x + (c[3].x - c[0].x) * fraction, (c[0].y + c[1].y) / 2};
        Engine::Testing::PressAt(world, p);
        Engine::Testing::ReleaseAt(world, p);
    }
};

TEST_F(SettingsTest, AVolumeChangeIsHeardAtOnceAndSurvivesARestart) {
    auto output = std::make_shared<RecordingOutput>();
    // The recording output is installed for the whole process, so it has to be taken out again at
    // the end of the test.
    Media::SetDefaultAudioOutput(output);
    Engine::Node& speakersNode = world.CreateNode("Speakers", &screen.canvas);
    auto& speakers = speakersNode.AddComponent<Speakers>();
    speakers.source = std::make_shared<Media::AudioSource>(*output);
    screen.Frames(1);
    // A mono clip of 441 samples at 44100 per second lasts 10 ms; its content is irrelevant
    // because only the start volume is recorded.
    auto clip = Media::AudioClip::FromSamples(std::vector<float>(441, 0.1f), 1, 44100, "blip");

    SettingsPopup& popup = Open();
    EXPECT_FLOAT_EQ(popup.sfxVolumeSlider->value(), 1);
    SlideTo(*popup.sfxVolumeSlider, 0.25f);
    SlideTo(*popup.voicesVolumeSlider, 0.5f);
    // The value actually stored is kept and compared later, since the press hits 0.25 only
    // roughly.
    const float sfx = Preferences::Instance().sfxVolume();
    EXPECT_NEAR(sfx, 0.25f, 0.03f);  // stored before the popup closes
    EXPECT_NEAR(Preferences::Instance().voicesVolume(), 0.5f, 0.03f);
    Speakers::Play(clip, AudioKind::SFX);
    Speakers::Play(clip, AudioKind::VoiceCue);
    ASSERT_EQ(output->started.size(), 2u);
    // Sound effects are played at the stored volume times a fixed multiplier, voice cues at the
    // stored volume itself. The two sliders must not affect each other's kind.
    EXPECT_NEAR(output->started[0], sfx * Preferences::SfxPlaybackVolumeMultiplier, 1e-4);
    EXPECT_NEAR(output->started[1], Preferences::Instance().voicesVolume(), 1e-4);
    Close(popup);

    // A new process reads the file: the sliders start where they were left.
    Preferences::UseStore(nullptr);
    store.reset();
    store = std::make_shared<Io::JsonSettingsStore>(folders.dir / "config" / "settings.json");
    Preferences::UseStore(store);
    EXPECT_NEAR(Preferences::Instance().sfxVolume(), sfx, 1e-6);
    // A different popup with its own slider reads the same preference.
    auto& audio = scene->ShowPopup(Template<AudioSettingsPopup>(SettingsTemplates::kAudioSettingsPopup));
    screen.Seconds(0.5);
    EXPECT_NEAR(audio.sfxVolumeSlider->value(), sfx, 1e-6);
    Media::SetDefaultAudioOutput(nullptr);
    // The source was built on the local output object, so the node is removed, and a frame run to
    // complete that, before the test returns.
    speakersNode.Destroy();
    screen.Frames(1);
}

// The two account groups exclude each other online: a plain user sees one, a guest the other, and
// testers, admins and an unknown profile neither. Signing out stays possible for all of them, but
// not offline.
TEST_F(SettingsTest, TheAccountButtonsFitTheAccountType) {
    const struct {
        std::optional<UserType> type;
        bool offline, users, guests, signOut;
    } cases[] = {{UserType::User, false, true, false, true},   {UserType::Guest, false, false, true, true},
                 {UserType::Tester, false, false, false, true}, {UserType::Admin, false, false, false, true},
                 {std::nullopt, false, false, false, true},
                 // Offline the groups keep their template state; their buttons are hidden.
                 {UserType::Guest, true, true, true, false}};
    for (const auto& c : cases) {
        offline = c.offline;
        // For the case without a type the optional stays empty, so the popup receives a pointer to
        // an empty profile and not a null pointer.
        cached.reset();
        if (c.type) {
            cached = profile;
            cached->userType = *c.type;
        }
        SettingsPopup& popup = Open();
        const std::string what = c.type ? std::string(Core::EnumNameOrNumber(*c.type)) : "no profile";
        EXPECT_EQ(popup.userAccountButtons.Get()->activeSelf(), c.users) << what;
        EXPECT_EQ(popup.guestAccountButtons.Get()->activeSelf(), c.guests) << what;
        EXPECT_EQ(popup.signOutButton->node().activeSelf(), c.signOut) << what;
        if (c.offline) {
            for (auto* b : {popup.changeUsernameButton.Get(), popup.changePasswordButton.Get(),
                            popup.upgradeGuestAccountButton.Get(), popup.deleteAccountButton.Get()})
                EXPECT_FALSE(b->node().activeSelf());
            EXPECT_TRUE(popup.rateAppButton->node().activeSelf());
            // Checked through all parents, so a hidden group around the switch would fail too: the
            // language can be changed offline.
            EXPECT_TRUE(popup.languageSwitch->node().activeInHierarchy());
        }
        EXPECT_EQ(popup.versionLabel->text(), "Version 1.4 (57)");
        Close(popup);
    }
    // Every popup above was opened and closed with the language untouched, so none of the closings
    // may have sent an update.
    EXPECT_TRUE(sent.empty());
}

TEST_F(SettingsTest, SignOutSignsOut) {
    SettingsPopup& popup = Open();
    ASSERT_TRUE(screen.Tap(popup.signOutButton->node()));
    screen.Frames(1);
    EXPECT_EQ(logOuts, 1);
}

// In the main menu the page is the tab's area (820 canvas units between the top bar and the tab
// bar); there as on the whole screen its parts stand apart, top to bottom, inside the page.
TEST_F(SettingsTest, TheMoreGamesPartsStandApartInTheMenusTabAreaAndOnTheWholeScreen) {
    // Returns the lower and upper edge in world space. Two opposite corners are enough, and min
    // and max keep the pair in order whichever corner is higher.
    auto box = [](const Engine::Node& n) {
        Engine::Vec3 c[4];
        n.rect().GetWorldCorners(c);
        return std::pair{std::min(c[0].y, c[2].y), std::max(c[0].y, c[2].y)};
    };
    // Searches depth first for a node by name at any level. It is a std::function because the
    // lambda has to call itself.
    std::function<const Engine::Node*(const Engine::Node&, const std::string&)> named =
        [&](const Engine::Node& n, const std::string& name) -> const Engine::Node* {
        for (const Engine::Node* c : n.children()) {
            if (c->name == name) return c;
            if (const Engine::Node* deeper = named(*c, name)) return deeper;
        }
        return nullptr;
    };
    for (float height : {1080.0f, 820.0f}) {
        SCOPED_TRACE(height);
        Engine::Node& area = world.CreateNode("TabArea", &scene->node());
        // Anchor and pivot are at the middle of the bottom edge, so the area grows upward from the
        // same base for both heights.
        area.rect().SetAnchors({0.5f, 0}, {0.5f, 0});
        area.rect().SetPivot({0.5f, 0});
        area.rect().SetSizeDelta({1920, height});
        auto& view = Template<MoreGamesView>(SettingsTemplates::kMoreGamesView).Instantiate(world, &area);
        view.Show();
        screen.Seconds(0.5);
        const auto page = box(area);
        std::optional<std::pair<float, float>> above;
        for (const char* part : {"Title", "Games", "SocialsTitle", "Socials", "SupportArea"}) {
            const Engine::Node* node = named(view.node(), part);
            ASSERT_NE(node, nullptr) << part;
            const auto b = box(*node);
            EXPECT_GE(b.first, page.first) << part << " leaves the page";
            EXPECT_LE(b.second, page.second) << part << " leaves the page";
            if (above) {
                // World y grows upward, so a part below must have its upper edge under the lower
                // edge of the part before it. Parts that merely touch already fail. The list of
                // names must therefore stay in order from top to bottom.
                EXPECT_LT(b.second, above->first) << part << " reaches the part above it";
            }
            above = b;
        }
        // The area goes at once, so the next height is measured without the first page in the
        // scene.
        area.DestroyImmediate();
        screen.Frames(1);
    }
}

// Switching acts in two steps: the screens change at once, while the back end is told only on
// closing. The cached profile takes the new language only after a success, and that difference is
// what triggers another attempt.
TEST_F(SettingsTest, SwitchingToArabicMirrorsTheOpenScreensAndTheProfileFollowsOnlyASuccess) {
    auto& tab = scene->ShowSubView(Template<MoreGamesView>(SettingsTemplates::kMoreGamesView));
    screen.Seconds(0.5);
    SettingsPopup& popup = Open();
    EXPECT_FALSE(popup.languageSwitch->IsOn());
    EXPECT_EQ(popup.languageEnLabel->color, popup.selectedLanguageTextColor);
    auto* close = popup.closeButton->node().parent()->GetComponent<LocalizedLayout>();
    ASSERT_NE(close, nullptr);
    // The position is taken before the switch, as the only reference for the mirrored layout.
    const float closeX = popup.closeButton->rectTransform().position().x;
    auto* title = tab.node().Find("Title")->GetComponent<Engine::TextLabel>();
    const std::string englishTitle = title->text();

    // The refusal is set up early, but it takes effect only when the popup closes.
    failUpdate = true;
    ASSERT_TRUE(screen.Tap(popup.languageSwitch->button->node()));
    screen.Seconds(0.5);
    EXPECT_EQ(Language::Current(), LanguageName::Arabic);
    EXPECT_EQ(popup.languageArLabel->color, popup.selectedLanguageTextColor);
    EXPECT_NE(title->text(), englishTitle);  // the page behind is translated at once
    // The label holds text prepared for right-to-left display, so the expected translation has to
    // pass through Shape as well.
    EXPECT_EQ(title->text(), LanguageExtensions::Shape(Term("MoreGames", "MoreGames").Translate()));
    EXPECT_TRUE(close->isRTL);
    EXPECT_LT(popup.closeButton->rectTransform().position().x, closeX);  // the close button moved to the other side

    // The back end refuses: an error, and the cached profile keeps the old language, so the next
    // close tries again.
    Close(popup);
    screen.Seconds(0.5);
    EXPECT_EQ(sent, (std::vector<std::string>{"ar"}));
    EXPECT_EQ(cached->language, "en");
    ASSERT_EQ(Dialogs().size(), 1u);
    Dialogs()[0]->Hide(false);
    screen.Seconds(0.5);
    failUpdate = false;
    // The switch is not touched this time. Arabic is current while the profile still says en, and
    // that alone makes the closing send ar again.
    Close(Open());
    EXPECT_EQ(sent, (std::vector<std::string>{"ar", "ar"}));
    EXPECT_EQ(cached->language, "ar");
    Close(Open());
    EXPECT_EQ(sent.size(), 2u);  // nothing changed: nothing sent
}

// The popup compares the languages when it closes and does not count the taps, so two switches
// cancel out.
TEST_F(SettingsTest, ThereAndBackBeforeClosingSendsNothingAndOfflineNeverSends) {
    SettingsPopup& popup = Open();
    ASSERT_TRUE(screen.Tap(popup.languageSwitch->button->node()));
    screen.Seconds(0.4);
    ASSERT_TRUE(screen.Tap(popup.languageSwitch->button->node()));
    screen.Seconds(0.4);
    EXPECT_EQ(Language::Current(), LanguageName::English);
    Close(popup);
    EXPECT_TRUE(sent.empty());

    offline = true;
    SettingsPopup& again = Open();
    ASSERT_TRUE(screen.Tap(again.languageSwitch->button->node()));
    screen.Seconds(0.4);
    Close(again);
    // Offline the choice still applies on the device, although nothing is sent.
    EXPECT_EQ(Language::Current(), LanguageName::Arabic);
    EXPECT_TRUE(sent.empty());
}

// ---- rating popup and the prompt's follow-ups

struct RatingTest : SettingsTest {
    // The rating counters are kept in memory, apart from the preferences file, so each test starts
    // without any.
    Services::MemoryIntSettings counters;
    std::vector<std::string> links;
    RatingTest() {
        MenuRatingDialogs::ConfigureRatingPrompt();
        Services::RatingEnvironment env;
        // The environment holds pointers to this fixture's fields, which is why the destructor
        // configures an empty one.
        env.settings = &counters;
        env.dialogs = &MenuRatingDialogs::Shared();
        env.isSignedIn = [] { return true; };
        env.profileUserType = [] { return std::optional<std::string>("User"); };
        env.storeLink = [] { return std::optional<std::string>("https://play.google.com/store/apps/details?id=zorva"); };
        // Records the link and reports success, so no browser is opened.
        env.openUrl = [this](const std::string& url) {
            links.push_back(url);
            return true;
        };
        Services::VelmoAppRatingService::Configure(std::move(env));
    }
    ~RatingTest() override { Services::VelmoAppRatingService::Configure({}); }
    // Null when no rating popup exists, which tests use to check that it has closed.
    RatingPopup* Shown() const { return world.FindFirst<RatingPopup>(); }
    // Stars are counted from 1 as the player sees them, the list from 0: four stars tap entry 3.
    void Stars(RatingPopup& popup, int n) {
        ASSERT_TRUE(screen.Tap(popup.starRatingSelector->stars[n - 1].button->node()));
        screen.Frames(1);
    }
};

TEST_F(RatingTest, OkWaitsForAStarAndReportsTheCountOnce) {
    auto& popup = scene->ShowPopup(Template<RatingPopup>(SettingsTemplates::kRatingPopup));
    screen.Seconds(0.5);
    std::vector<int> submitted;
    bool later = false;
    popup.OnSubmitRating = [&](int stars) { submitted.push_back(stars); };
    popup.OnLater = [&] { later = true; };
    EXPECT_FALSE(popup.okButton->interactable());
    EXPECT_FALSE(popup.headerLabel->text().empty());
    Stars(popup, 4);
    EXPECT_TRUE(popup.okButton->interactable());
    EXPECT_TRUE(popup.starRatingSelector->stars[3].filledStarImage->node().activeSelf());
    EXPECT_FALSE(popup.starRatingSelector->stars[4].filledStarImage->node().activeSelf());
    // The handler is called directly, twice in a row, as a fast double tap would do; the second
    // call must not report the rating again.
    popup.OnOk();
    popup.OnOk();
    EXPECT_EQ(submitted, (std::vector<int>{4}));
    EXPECT_FALSE(later);
}

TEST_F(RatingTest, LaterNeverSubmits) {
    auto& popup = scene->ShowPopup(Template<RatingPopup>(SettingsTemplates::kRatingPopup));
    screen.Seconds(0.5);
    bool submitted = false, later = false;
    popup.OnSubmitRating = [&](int) { submitted = true; };
    popup.OnLater = [&] { later = true; };
    ASSERT_TRUE(screen.Tap(popup.laterButton->node()));
    screen.Seconds(0.5);
    EXPECT_TRUE(later);
    EXPECT_FALSE(submitted);
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(RatingTest, TheRateButtonShowsThePromptEvenWhenSwitchedOffAndALowRatingLeadsToSupport) {
    // Asking for the prompt by the button outranks the earlier choice: the tap shows it and also
    // clears the switch, as checked below.
    Services::VelmoAppRatingService::SetDisableRating(true);
    SettingsPopup& settings = Open();
    ASSERT_TRUE(screen.Tap(settings.rateAppButton->node()));
    screen.Seconds(0.6);
    EXPECT_FALSE(Services::VelmoAppRatingService::DisableRating());
    RatingPopup* popup = Shown();
    ASSERT_NE(popup, nullptr);
    Stars(*popup, 2);
    ASSERT_TRUE(screen.Tap(popup->okButton->node()));
    screen.Seconds(0.6);
    // The default of -1 would show that the counter was never written, so 30 proves that the
    // rating stored it.
    EXPECT_EQ(counters.GetInt("AppRating.WinsLeft", -1), 30);
    auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->titleLabel->text(), LanguageExtensions::Shape(Term("RateApp", "WhatsWrongWantToComplainTitle").Translate()));
    ASSERT_TRUE(screen.Tap(dialogs[0]->confirmButton->node()));
    screen.Seconds(0.6);
    auto* chat = world.FindFirst<SupportChatPopup>();
    ASSERT_NE(chat, nullptr);
    // The chat opened from here needs a texture loader of its own setup, because attaching a
    // picture depends on it; the lines below go through with an actual file.
    ASSERT_NE(chat->textureLoader(), nullptr);
    chat->supportChatView->OnAttachImagePicked(WritePng(folders.dir / "why.png", 20, 20, 1, 1, 1));
    EXPECT_EQ(chat->supportChatView->AttachedTextures().size(), 1u);
}

TEST_F(RatingTest, AHighRatingOffersTheStorePage) {
    Services::VelmoAppRatingService::ShowRateDialog();
    screen.Seconds(0.6);
    RatingPopup* popup = Shown();
    ASSERT_NE(popup, nullptr);
    Stars(*popup, 5);
    ASSERT_TRUE(screen.Tap(popup->okButton->node()));
    screen.Seconds(0.6);
    auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog's cancel button serves as the later button, so it must be visible and carry that
    // text.
    ASSERT_TRUE(dialogs[0]->cancelButton->node().activeSelf());
    EXPECT_EQ(dialogs[0]->cancelButton->Text(), LanguageExtensions::Shape(Term("RateApp", "LaterButton").Translate()));
    ASSERT_TRUE(screen.Tap(dialogs[0]->confirmButton->node()));
    screen.Seconds(0.6);
    // Going to the store ends the prompting: the rating is switched off from then on.
    EXPECT_TRUE(Services::VelmoAppRatingService::DisableRating());
    EXPECT_EQ(links, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=zorva"}));
}

// ---- more games

struct MoreGamesTest : SupportFixture {
    // The links are shared by the whole process and one test overwrites them, so a copy is put
    // back afterwards.
    MoreGamesLinks saved = MoreGamesLinks::Current();
    ~MoreGamesTest() override { MoreGamesLinks::Current() = saved; }
};

TEST_F(MoreGamesTest, ThisGameIsHiddenAndEveryLinkReachesTheOpenerOnlyAsHttps) {
    auto& view = scene->ShowSubView(Template<MoreGamesView>(SettingsTemplates::kMoreGamesView));
    screen.Seconds(0.5);
    ASSERT_EQ(view.appEntries.size(), 5u);
    // The entry for this game is the only hidden one, which leaves four of the five to tap.
    for (const AppEntry& entry : view.appEntries)
        EXPECT_EQ(entry.root.Get()->activeSelf(), entry.app != API::Contracts::App::Zorva);
    for (const AppEntry& entry : view.appEntries)
        if (entry.root.Get()->activeSelf()) {
            ASSERT_TRUE(screen.Tap(*entry.root.Get()));
            screen.Frames(1);
        }
    for (const char* social : {"X", "Instagram", "YouTube"}) {
        ASSERT_TRUE(screen.Tap(*view.node().Find(std::string("Body/Column/Socials/") + social)));
        screen.Frames(1);
    }
    // Four games and three social pages make seven links, one for each tap.
    ASSERT_EQ(opened.size(), 7u);
    // Finding the prefix at position 0 means that the link starts with it.
    for (const auto& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_EQ(std::count(opened.begin(), opened.end(), MoreGamesLinks::Current().storeLinks[API::Contracts::App::Zorva]), 0);

    // Links that are not plain https never reach the opener.
    MoreGamesLinks::Current().twitter = "http://x.example/velmo";
    // This one has the right scheme but contains a space, so checking the start of the link is not
    // enough to refuse it.
    MoreGamesLinks::Current().instagram = "https://x.example/a b";
    MoreGamesLinks::Current().youtube = "javascript:alert(1)";
    view.OnNavigateToTwitter();
    view.OnNavigateToInstagram();
    view.OnNavigateToYoutube();
    // The count is still seven, so none of the three calls got through.
    EXPECT_EQ(opened.size(), 7u);
}

TEST_F(MoreGamesTest, AnEntryWithoutAGroupIsSkipped) {
    Engine::Node& root = world.Instantiate(SettingsTemplates::kMoreGamesView, nullptr);
    root.DestroyImmediate();
    // Built by hand: two entries, one without a group, before the creation hook runs.
    Engine::Node& n = world.CreateNode("Page", &scene->node());
    Engine::Node& dova = world.CreateNode("Dova", &n);
    // The node is inactive while the component is added, so the entries can be filled in first;
    // activating it then runs the hook with them.
    n.SetActive(false);
    auto& view = n.AddComponent<MoreGamesView>();
    view.appEntries = {{API::Contracts::App::Zorva, {}}, {API::Contracts::App::Dova, dova.Handle()}};
    n.SetActive(true);
    screen.Frames(1);
    // The entry without a group comes first in the list, so the second is reached only if the
    // first is passed over. Dova is another game and stays visible.
    EXPECT_TRUE(dova.activeSelf());
}

}  // namespace

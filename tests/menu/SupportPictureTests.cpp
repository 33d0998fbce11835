// Pictures of the support and settings screens in both languages, for review.
#include "SupportScreenFixture.h"
#include "menu/settings/MoreGamesView.h"
#include "app/state/Preferences.h"
#include "menu/settings/SettingsPopup.h"
#include "menu/support/SupportChatView.h"
#include "menu/support/SupportTicketsView.h"

using namespace Velmo::Frontend;
using namespace SupportTest;

namespace {

// Runs each picture test once per language. The suffix goes into the file names so that the two
// runs don't overwrite each other's pictures.
struct PictureTest : SupportFixture, ::testing::WithParamInterface<LanguageName> {
    std::string Suffix() const { return GetParam() == LanguageName::Arabic ? "ar" : "en"; }
    // The base constructor has already built the scene when the language changes, while the tests
    // create their views afterwards. The base destructor returns to English.
    PictureTest() { Language::SetLanguage(GetParam()); }
    bool Arabic() const { return GetParam() == LanguageName::Arabic; }
};

TEST_P(PictureTest, TicketList) {
    WritePng(ScreenshotFolder() / "table.png", 320, 180, 22, 107, 69);
    peer.AddTicket(kEmail, Arabic() ? "\xD8\xAA\xD9\x88\xD9\x82\xD9\x81\xD8\xAA \xD8\xA7\xD9\x84\xD9\x84\xD8\xB9\xD8\xA8\xD8\xA9 \xD8\xA8\xD8\xB9\xD8\xAF \xD8\xA7\xD9\x84\xD8\xAA\xD9\x88\xD8\xB2\xD9\x8A\xD8\xB9"
                                    : "The game froze after the deal",
                   "open", {"app:zorva"}, "2026-02-02T08:00:00Z");
    peer.AddTicket(kEmail, "Coins missing after a win", "pending", {"app:zorva"}, "2026-01-10T08:00:00Z");
    auto& tab = scene->ShowSubView(Template<MoreGamesView>(SettingsTemplates::kMoreGamesView));
    screen.Seconds(0.5);
    screen.SavePicture(Kit::PicturePath("support-more-games-" + Suffix()));
    ASSERT_TRUE(screen.Tap(tab.supportButton->node()));
    screen.Seconds(0.5);
    // A tap reports only whether it hit, so the list that it opened has to be looked up in the
    // world.
    auto* list = world.FindFirst<SupportTicketsView>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Pump([&] { return list->IsLoaded(); }));
    screen.Seconds(1);
    screen.SavePicture(Kit::PicturePath("support-tickets-" + Suffix()));
}

// The page as the main menu shows it: in the tab's area between the top bar and the tab bar.
TEST_P(PictureTest, MoreGamesInTheMenusTabAreaInThreeSizes) {
    // Stands in for the tab's content area. In a parent 1080 units high, the offsets leave 1080 -
    // 150 - 110 = 820 for the page.
    Engine::Node& area = world.CreateNode("ViewContent", &scene->node());
    area.rect().StretchToParent();
    area.rect().SetOffsetMin({0, 150});
    area.rect().SetOffsetMax({0, -110});
    Template<MoreGamesView>(SettingsTemplates::kMoreGamesView).Instantiate(world, &area).Show();
    // The width alone tells the file names apart, so two sizes with the same width would overwrite
    // each other.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1440}}) {
        world.screen().SetSize(w, h);
        screen.Seconds(0.5);
        screen.SavePicture(Kit::PicturePath("support-more-games-tab-" + std::to_string(w) + "-" + Suffix()));
    }
    world.screen().SetSize(1920, 1080);
}

TEST_P(PictureTest, ConversationWithAnImage) {
    Texture2DLoader& loader = scene->node().AddComponent<Texture2DLoader>();
    auto& page = Template<SupportChatView>(SupportTemplates::kChatView).Instantiate(world, &scene->node());
    page.Show();
    page.SetNewTicket(loader);
    screen.Seconds(0.5);
    page.inputField->SetText(Arabic() ? "\xD9\x84\xD9\x85 \xD8\xAA\xD8\xB5\xD9\x84\xD9\x86\xD9\x8A \xD8\xA7\xD9\x84\xD9\x85\xD9\x83\xD8\xA7\xD9\x81\xD8\xA3\xD8\xA9 \xD8\xA8\xD8\xB9\xD8\xAF \xD8\xA7\xD9\x84\xD9\x81\xD9\x88\xD8\xB2"
                                      : "I did not get my reward after the win");
    page.OnAttachImagePicked(WritePng(folders.dir / "shot.png", 640, 360, 22, 107, 69));
    page.sendButton->Press();
    screen.Frames(1);
    // Both conditions are needed: an idle page alone could also mean that the send failed.
    ASSERT_TRUE(Pump([&] { return page.ticket().has_value() && !page.IsSending(); }));
    // The agent's answer is added on the page only and never reaches the double. The registered
    // agent id makes it appear as an agent's message.
    Services::Comment reply;
    reply.AuthorId = peer.AgentId();
    reply.Body = Arabic() ? "\xD8\xB4\xD9\x83\xD8\xB1\xD8\xA7\xD9\x8B\xD8\x8C \xD8\xB3\xD9\x86\xD8\xB6\xD9\x8A\xD9\x81 \xD8\xA7\xD9\x84\xD9\x85\xD9\x83\xD8\xA7\xD9\x81\xD8\xA3\xD8\xA9 \xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85."
                          : "Thank you, we will add the reward today.";
    page.AddTicketCell(reply);
    // Filling the compose box again after the send puts sent rows and an unsent draft into the
    // same picture.
    page.OnAttachImagePicked(WritePng(folders.dir / "next.png", 200, 300, 76, 141, 246));
    page.inputField->SetText(Arabic() ? "\xD8\xB4\xD9\x83\xD8\xB1\xD8\xA7\xD9\x8B" : "Thanks!");
    screen.Seconds(1.5);
    screen.SavePicture(Kit::PicturePath("support-chat-" + Suffix()));
}

TEST_P(PictureTest, SettingsPopup) {
    SettingsAccount::Current().isOfflineMode = [] { return false; };
    SettingsAccount::Current().isSignedIn = [] { return true; };
    // Static because the hook below hands out its address, which has to stay valid for as long as
    // the popup may ask for it.
    static std::optional<API::Contracts::UserProfile> cached;
    cached = profile;
    SettingsAccount::Current().cachedProfile = [] { return &cached; };
    SettingsAccount::Current().versionText = [] { return std::string("1.4 (57)"); };
    Preferences::Instance().SetSfxVolume(0.7f);
    Preferences::Instance().SetVoicesVolume(0.35f);
    scene->ShowPopup(Template<SettingsPopup>(SettingsTemplates::kSettingsPopup));
    screen.Seconds(0.8);
    screen.SavePicture(Kit::PicturePath("settings-popup-" + Suffix()));
    // The account hooks are global, so they are put back to empty for the tests that follow.
    SettingsAccount::Current() = {};
}

// Four tests in two languages make eight runs. The name function returns plain letters because
// googletest allows no spaces or punctuation in these names.
INSTANTIATE_TEST_SUITE_P(Languages, PictureTest, ::testing::Values(LanguageName::English, LanguageName::Arabic),
                         [](const auto& info) { return info.param == LanguageName::Arabic ? "Arabic" : "English"; });

}  // namespace

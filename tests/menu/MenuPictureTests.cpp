// The main menu, the venue screen, the matchmaking popup and the inbox drawn offscreen in both
// languages, for a look as a player sees them (build/<tree>/test/pictures/menu-*.png).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MenuTestSupport.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameItemContent.h"
#include "io/AppPaths.h"
#include "support/TempDir.h"
#include "menu/inbox/InboxPopup.h"
#include "menu/play/MatchmakingPopup.h"
#include "menu/play/PlayView.h"
#include "menu/play/VenueView.h"

using namespace Velmo::Frontend;
using namespace MenuTest;

namespace {

// The constructor seeds the user, the venues and the messages before any scene exists, so a menu
// shown later finds them ready. The test then loads the item catalogue and calls ShowMenu.
struct Pictures : MenuFixture {
    // The shipped items, so the matchmaking popup turns through the catalogue's avatars.
    TestSupport::TempDir dir{"zorva-menu-pictures-"};
    // Built from dir, so it has to be declared after it; members are destroyed in reverse order,
    // so the folder outlives the paths that point into it.
    Io::ScopedAppPaths paths{Io::AppPaths{dir / "data", dir / "cache", dir / "config", std::filesystem::path(ZORVA_BINARY_DIR) / "assets"}};

    // The catalogue is a shared instance that outlives the fixture, so it is initialised again
    // after LoadShippedItems has filled it. The body runs while paths is still in place.
    ~Pictures() override { GameItemCatalog::InitializeGameItemCatalog(); }

    // Returns void because the ASSERT macros need it.
    void LoadShippedItems() {
        Io::AppPaths::Current().EnsureCreated();
        // Kept as a named local because a coroutine lambda reads its captures from the closure
        // object, which must live until the task ends.
        auto load = [&]() -> Core::Task<void> {
            auto records = co_await BakedGameItemCatalogManager::LoadBakedGameItems();
            auto init = GameItemCatalog::Shared().InitializeFromRecords(std::move(records), nullptr);
            co_await init;
        };
        auto task = load();
        // The load advances through Pump, so blocking on the task here could stall it. The 20000
        // rounds of 200 microseconds allow at least 4 seconds before the assertion gives up.
        for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(task.IsCompleted());
        task.Get();
        ASSERT_FALSE(GameItemCatalog::Shared().GetAvatarGameItems().empty());
    }

    Pictures() {
        UsePictures();
        SetProfile(12);
        SetWallet(5000, 20);
        // win is the coin reward for the Win outcome: Oasis is made with 100 coins and pays 180.
        // The unranked venue still gets a Win entry, of 0.
        auto venue = [](int id, bool ranked, int score, int level, int coins, int win, const char* en, const char* ar) {
            auto v = MakeVenue(id, ranked, score, level, coins);
            v.name = {en, ar};
            API::Contracts::Reward reward;
            reward.currency = API::Contracts::CurrencyAmount{win, 0};
            v.rewards.rewards.Add(API::Contracts::Outcome::FromType(API::Contracts::OutcomeType::Win), reward);
            return v;
        };
        Api().Venues().Venues().OverrideValue({venue(1, true, 152, 0, 100, 180, "Oasis", "الواحة"),
                                               venue(2, true, 152, 5, 500, 900, "Harbour", "الميناء"),
                                               venue(3, true, 152, 20, 2500, 4500, "Palace", "القصر"),
                                               venue(4, true, 252, 10, 1000, 1800, "Desert Night", "ليلة الصحراء"),
                                               venue(5, false, 152, 0, 0, 0, "Friends' table", "طاولة الأصدقاء")});
        auto gift = std::make_shared<API::Contracts::GiftMessage>();
        gift->id = 5;
        gift->senderUserId = 42;
        gift->giftAmount = {250, 0};
        gift->createdAt = Core::DateTime::FromCivil(2026, 5, 12, 9, 0, 0, 0, Core::DateTimeKind::Utc);
        auto dm = std::make_shared<API::Contracts::DirectMessage>();
        dm->id = 3;
        dm->title = {"Welcome to Zorva", "أهلاً بك في زورفا"};
        dm->message = {"Have a good game", "لعبة ممتعة"};
        // Only this message is marked read, which leaves the gift as the single unread one and
        // gives the "1" the test expects on the badge.
        dm->isRead = true;
        dm->createdAt = Core::DateTime::FromCivil(2026, 5, 10, 9, 0, 0, 0, Core::DateTimeKind::Utc);
        Api().Messages().Messages().OverrideValue({dm, gift});
        // The id in this path must match the gift's senderUserId, 42, for the sender's profile to
        // be answered.
        answers["/profile/user-profile/42"] = {200, R"({"id":42,"userId":42,"username":"omar","avatarId":2,"level":4,"xp":10,"userType":1})"};
    }
};

}  // namespace

TEST_F(Pictures, MainMenuVenuesMatchmakingAndInboxInBothLanguages) {
    LoadShippedItems();
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        const std::string suffix = language == LanguageName::Arabic ? "ar" : "en";
        // Set before ShowMenu, so the new scene takes its texts in this language from the start.
        Language::SetLanguage(language);
        MainMenuScene& scene = ShowMenu();
        Pump();
        Seconds(0.5);
        auto* play = dynamic_cast<PlayView*>(scene.CurrentNavigationView());
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->unreadMessagesNotificationBadge->label->text(), "1");
        Save("menu-main-" + suffix);

        play->OnShowInbox();
        Seconds(0.6);
        // Delivers answers requested while the popup was opening; the further 0.3 seconds let the
        // popup show them before the picture is taken.
        Pump();
        Seconds(0.3);
        ASSERT_EQ(Popups<InboxPopup>().size(), 1u);
        Save("menu-inbox-" + suffix);
        Popups<InboxPopup>()[0]->Hide();
        // Gives the popup time to leave, so it does not cover the venue picture.
        Seconds(0.6);

        VenueView* venues = play->ShowVenuesView(true);
        ASSERT_NE(venues, nullptr);
        Seconds(1.2);
        Save("menu-venues-" + suffix);

        // The result is handed straight to the scene, so the popup appears without a match server.
        scene.OnMatchmakingResultReceived(Multiplayer::Client::MatchmakingResult::Success);
        Seconds(1.0);
        ASSERT_EQ(Popups<MatchmakingPopup>().size(), 1u);
        Save("menu-matchmaking-" + suffix);
    }
}

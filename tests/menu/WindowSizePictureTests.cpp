// Pictures of the menu parts whose layout depends on the window and the language, at three window
// sizes in both languages, for review: the main menu's season tab with a reward's info bubble open and
// the wallet pill, the ranked venues with the day's leaders, the coins dialog, the offered missions and
// the upgrade form a guest gets instead of the friends tab.
#include "SeasonTestSupport.h"
#include "app/shell/AccountPopups.h"
#include "menu/missions/MissionsButton.h"
#include "menu/play/PlayFlow.h"
#include "menu/play/VenueView.h"
#include "ui/text/Language.h"

namespace SeasonTest {
namespace {

struct Size {
    int width, height;
};

class WindowSizePictures : public SeasonFixture, public ::testing::WithParamInterface<Size> {
protected:
    WindowSizePictures() : SeasonFixture(Kit::ScreenOptions{GetParam().width, GetParam().height}) {}

    void SetUp() override {
        SeasonFixture::SetUp();
        VenueScoreView::RegisterTemplate(world);
        UpgradeGuestAccountPopup::RegisterTemplate(world);
    }
    void TearDown() override {
        Language::SetLanguage(LanguageName::English);
        SeasonFixture::TearDown();
    }
    void Save(const std::string& what, const char* language) {
        screen.SavePicture(Kit::PicturePath("menu_sized_" + what + "_" + std::to_string(GetParam().width) + "x" +
                                            std::to_string(GetParam().height) + "_" + language));
    }
    // Today's leaders of every venue: two ranked rows and one the server sent without a rank.
    void SeedLeaders() {
        API::Contracts::VenueLeaderboardOverview overview;
        const char* names[] = {"Layla", "Omar", "Noor"};
        const int avatars[] = {4, 1, 5}, ranks[] = {1, 2, 0}, scores[] = {1240, 980, 610};
        for (int i = 0; i < 3; ++i) {
            API::Contracts::UserLeaderboardScore row;
            API::Contracts::PublicUserProfile p;
            p.id = p.userId = 100 + i;
            p.username = names[i];
            p.avatarId = avatars[i];
            p.level = 8;
            p.userType = API::Contracts::UserType::User;
            row.profile = p;
            row.rank = ranks[i];
            row.score = scores[i];
            overview.daily.topScores.push_back(row);
        }
        for (const auto& venue : *GameServices::API()->Venues().Venues().value())
            GameServices::API()->VenueLeaderboards().GetCachedVenueLeaderboardOverview(venue.id, UserId(), 3).OverrideValue(overview);
    }
};

TEST_P(WindowSizePictures, MenuPartsInBothLanguages) {
    // The ended season settled, so the menu opens without its popups.
    auto& seasons = GameServices::API()->Seasons();
    ASSERT_TRUE(Await(seasons.ClaimSeasonRewards()).IsSuccess());
    ASSERT_TRUE(Await(seasons.ResetSeasonScore()).IsSuccess());
    RefetchProfile();
    Await(UserState::Wallet().Fetch(true));
    SeedLeaders();
    for (const auto& [suffix, language] : {std::pair{"en", LanguageName::English}, std::pair{"ar", LanguageName::Arabic}}) {
        SCOPED_TRACE(suffix);
        Language::SetLanguage(language);
        auto& menu = host->ShowScene(Template<MainMenuScene>(MainMenuScene::kTemplate));
        screen.Seconds(1.0);

        // The season tab, its last reward's info bubble open.
        auto* season = dynamic_cast<SeasonView*>(menu.NavigateToTab(IMainMenuScene::NavigationTab::Season));
        ASSERT_NE(season, nullptr);
        screen.Seconds(1.5);
        auto cells = season->rewardsPanel->rewardCellPool.ActiveObjects();
        ASSERT_FALSE(cells.empty());
        cells.front()->OnRewardProductClicked();
        screen.Seconds(0.5);
        Save("season_info", suffix);
        screen.TapAt({5, 5});  // closes the bubble
        screen.Seconds(0.5);

        // The ranked venues with the day's leaders in the expanded cell.
        auto& venues = menu.ShowSubView(Template<VenueScoreView>(VenueScoreView::kTemplate));
        venues.Initialize(true);
        screen.Seconds(1.2);
        Save("venues", suffix);

        // The coins dialog.
        EXPECT_FALSE(PlayFlow::UserHasEnoughBalance({HeldWallet().balance.coins + 1, 0}));
        screen.Seconds(0.6);
        Save("coins_dialog", suffix);
        if (auto* dialog = LastDialog()) dialog->Hide(false);
        venues.Hide(false);
        screen.Seconds(0.3);

        // The offered missions.
        auto& button = Template<MissionsButton>(MissionsButton::kTemplate).Instantiate(world, &menu.node());
        ASSERT_TRUE(FramesUntil([&] { return button.button->interactable(); }));
        screen.Seconds(0.4);
        button.OnToggleMissionsOrSets();
        screen.Seconds(0.8);
        Save("missions", suffix);
        if (auto* offers = menu.FindSubView<MissionSetsPopup>()) offers->Hide(false);
        button.node().DestroyImmediate();
        screen.Seconds(0.3);

        // The guest's upgrade form with its reason.
        MainMenuScene::ExplainGuestUpgrade(menu.ShowPopup(Template<UpgradeGuestAccountPopup>(UpgradeGuestAccountPopup::kTemplate)));
        screen.Seconds(0.6);
        Save("guest_upgrade", suffix);
        if (auto* upgrade = menu.FindSubView<UpgradeGuestAccountPopup>()) upgrade->Hide(false);
        screen.Seconds(0.3);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizePictures, ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{2560, 1440}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
}  // namespace SeasonTest

// Pictures of the season screens in both languages, for review: the Season tab on the main menu, the
// season leaderboard with the player's row below the top ten, the claim popup before the claim and
// with the chest opening, the season-started popup, and a venue leaderboard the player is not on.
#include "SeasonTestSupport.h"
#include "ui/text/Language.h"

namespace SeasonTest {
namespace {

struct Case {
    const char* suffix;
    LanguageName language;
};
const Case kLanguages[] = {{"en", LanguageName::English}, {"ar", LanguageName::Arabic}};

class SeasonPictureTest : public SeasonFixture {
protected:
    void Use(LanguageName language) {
        Language::SetLanguage(language);
        screen.Frames(2);
    }
    void TearDown() override {
        Language::SetLanguage(LanguageName::English);
        SeasonFixture::TearDown();
    }
    void Save(const std::string& name) { screen.SavePicture(Kit::PicturePath(name)); }
    // The ended season settled through the web API, so the menu opens without its popups.
    void SettleTheEndedSeason() {
        auto& seasons = GameServices::API()->Seasons();
        ASSERT_TRUE(Await(seasons.ClaimSeasonRewards()).IsSuccess());
        ASSERT_TRUE(Await(seasons.ResetSeasonScore()).IsSuccess());
        RefetchProfile();
        Await(UserState::Wallet().Fetch(true));
    }
};

TEST_F(SeasonPictureTest, SeasonEndPopups) {
    for (const auto& language : kLanguages) {
        Use(language.language);
        Sql("UPDATE season_scores SET claimed = 0 WHERE user_id = " + std::to_string(UserId()));
        RefetchProfile();
        auto& claim = scene().ShowPopup(Template<ClaimSeasonRewardPopup>(ClaimSeasonRewardPopup::kTemplate));
        claim.Initialize();
        screen.Seconds(1.0);
        Save(std::string("menu_season_claim_") + language.suffix);
        ASSERT_TRUE(screen.Tap(claim.claimRewardButton->node()));
        ASSERT_TRUE(FramesUntil([&] { return claim.IsChestOpen(); }));
        screen.Seconds(0.7);  // the chest has opened, the reward is rising in
        Save(std::string("menu_season_chest_") + language.suffix);
        ASSERT_TRUE(FramesUntil([&] { return claim.claimRewardButton->interactable(); }));
        claim.Hide(false);
        screen.Frames(2);

        auto& started = scene().ShowPopup(Template<SeasonStartedPopup>(SeasonStartedPopup::kTemplate));
        started.Initialize(SeasonScoreInfo{1, 340, 3}, SeasonScoreInfo{2, 150, 2});
        screen.Seconds(1.0);
        Save(std::string("menu_season_started_") + language.suffix);
        started.Hide(false);
        screen.Frames(2);
    }
}

TEST_F(SeasonPictureTest, SeasonTabAndLeaderboard) {
    SettleTheEndedSeason();
    for (const auto& language : kLanguages) {
        Use(language.language);
        auto& menu = host->ShowScene(Template<MainMenuScene>(MainMenuScene::kTemplate));
        screen.Seconds(1.0);
        ASSERT_NE(dynamic_cast<SeasonView*>(menu.NavigateToTab(IMainMenuScene::NavigationTab::Season)), nullptr);
        auto* view = dynamic_cast<SeasonView*>(menu.CurrentNavigationView());
        ASSERT_TRUE(FramesUntil([&] { return view->currentSeasonLeadersPanel->leaderboardCellPool.ActiveObjects().size() == 11; }));
        screen.Seconds(1.5);
        Save(std::string("menu_season_tab_") + language.suffix);
        view->ShowLeaderboard();
        ASSERT_TRUE(FramesUntil([&] {
            auto* board = Open<SeasonLeaderboardPopup>();
            return board && board->leaderboardCellPool.ActiveObjects().size() == 11;
        }));
        screen.Seconds(1.5);  // the own row scrolled into view
        Save(std::string("menu_season_leaderboard_") + language.suffix);
        Open<SeasonLeaderboardPopup>()->Hide(false);
        screen.Frames(2);
    }
}

TEST_F(SeasonPictureTest, VenueLeaderboard) {
    // The guest has no place here: the top ten with their medals, and "Unranked" below them.
    for (const auto& language : kLanguages) {
        Use(language.language);
        auto& popup = scene().ShowPopup(Template<VenueLeaderboardPopup>(VenueLeaderboardPopup::kTemplate));
        API::Contracts::Venue venue;
        venue.id = 1;
        venue.name = API::Contracts::LocalizedString{"Beginners' Café", "مقهى المبتدئين"};
        popup.InitializeVenueLeaderboard(venue);
        ASSERT_TRUE(FramesUntil([&] { return popup.leaderboardCellPool.ActiveObjects().size() == 10; }));
        screen.Seconds(1.5);
        Save(std::string("menu_venue_leaderboard_") + language.suffix);
        popup.Hide(false);
        screen.Frames(2);
    }
}

}  // namespace
}  // namespace SeasonTest

// Pictures of the online table for review, in English and Arabic: the pre-start lobby with a ready
// mark, the idle time-out popup over a running hand, and the rewards of a won ranked match with its
// level-up and rank-up cards.
#include "OnlineTableSupport.h"
#include "SeatTestSupport.h"
#include "TableTestSupport.h"

#include "app/state/GameItemCatalog.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Language.h"
#include "ui/widgets/GeneratedArt.h"

using namespace OnlineTest;
using namespace API::Contracts;

namespace {

struct OnlinePictures : OnlineTableFixture, ::testing::WithParamInterface<const char*> {
    TableTest::ShippedArt art;
    void SetUp() override {
        Language::SetLanguage(GetParam());
        ASSERT_TRUE(art.Load([this] { screen.Frames(1); }));
        SeatTest::LoadStaticSprites();
        GeneratedArt::RegisterRichTextSprites(screen.root.sprites());  // the level-up's gem
        SetVenues({VenueOf(2, 200, VenueRankStyle::Ranked, 450, 40, 0, 10)});
        GameServices::API()->Seasons().Seasons().OverrideValue({RankedSeason()});
    }
    void TearDown() override { Language::SetLanguage("en"); }
    std::string Name(const std::string& what) const { return "online_" + what + "_" + GetParam(); }
    static std::vector<Card> Hand() {
        return {Card(CardRank::Ace, CardSuit::Hearts),  Card(CardRank::King, CardSuit::Hearts), Card(CardRank::Num9, CardSuit::Spades),
                Card(CardRank::Num8, CardSuit::Clubs),  Card(CardRank::Jack, CardSuit::Clubs),  Card(CardRank::Num10, CardSuit::Diamonds),
                Card(CardRank::Queen, CardSuit::Spades), Card(CardRank::Num7, CardSuit::Hearts)};
    }
};

}  // namespace

TEST_P(OnlinePictures, TheLobbyTheTimeOutAndTheRewards) {
    Lobby(2);
    // The computer seats are named after their characters (the back end's item list, which this
    // headless table does not hold; the catalogue has the same names).
    for (int seat = 2; seat < 4; ++seat)
        if (auto item = GameItemCatalog::Shared().GetAvatarGameItem(scope->Players()[seat].avatarID))
            LanguageExtensions::SetPreTranslatedText(*table()->table()->Seat(seat)->namePanel->nameLabel,
                                                     LanguageExtensions::GetTranslationText(item->name()));
    scope->PlayerReadied(1);
    screen.Seconds(3.2);
    ASSERT_NE(online().preStartView(), nullptr);
    screen.SavePicture(Kit::PicturePath(Name("prestart")));

    StartMatch(55);
    Deal(Hand());
    scope->DeclareProjectsPhaseStarted();
    scope->PlayerShouldPlayCard(0, {Card(CardRank::Ace, CardSuit::Hearts), Card(CardRank::Num7, CardSuit::Hearts)});
    screen.Seconds(1);
    scope->PlayerEnteredTimeout(0);
    screen.Seconds(4.4);
    ASSERT_NE(online().timeOutPopup(), nullptr);
    screen.SavePicture(Kit::PicturePath(Name("timeout")));
    online().timeOutPopup()->OnReturn();
    screen.Seconds(0.5);

    // A player 10 points short of rank 2: the count plays the level-up card, then the rank-up card.
    API::Contracts::UserProfile profile = *UserState::Profile().value();
    profile.activeScoreInfo = SeasonScoreInfo{2, 90, 1};
    UserState::Profile().OverrideValue(profile);
    scope->TotalScoresChanged({158, 64});
    scope->GameEnded(0);
    screen.Seconds(4);
    auto overs = Popups<ZorvaGameOverPopup>();
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_TRUE(overs.front()->LastResolvedHadDisplayableRewards);
    GameOverRewardsPanel& panel = *overs.front()->rewardsCounters;
    for (const char* card : {"levelup", "rankup"}) {
        for (int i = 0; i < 120 && !panel.steppingUp(); ++i) screen.Frames(1);
        ASSERT_TRUE(panel.steppingUp()) << card;
        screen.Seconds(0.75);  // the card fully on
        screen.SavePicture(Kit::PicturePath(Name(card)));
        screen.Seconds(0.8);
    }
    screen.Seconds(2.5);
    EXPECT_TRUE(panel.levelUpShown() && panel.rankUpShown());
    screen.SavePicture(Kit::PicturePath(Name("rewards")));
}

INSTANTIATE_TEST_SUITE_P(Languages, OnlinePictures, ::testing::Values("en", "ar"));

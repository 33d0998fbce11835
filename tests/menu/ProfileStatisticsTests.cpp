// The statistics panel of the profile: the shares, arg-max ties and "has statistics" rules as
// tables, then the panel itself as it reads a profile's text.
#include <gtest/gtest.h>

#include <limits>

#include "MenuTestSupport.h"
#include "menu/profile/ProfilePopup.h"
#include "menu/profile/ProfileStatisticsPanel.h"

using namespace Velmo::Frontend;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaPlayerStatistics;
using F = ZorvaStatisticsFigures;

// The share is a percentage, and a total of 0 gives 0 instead of a division by zero. Two of the
// halves tell the rounding rules apart: 12.5 would become 13 if halves went up, and 87.5 would
// become 87 if they went down, but to even they give 12 and 88.
TEST(ProfileStatisticsFigures, ShareOfTotalRoundsHalvesToEven) {
    struct Case {
        int value, total, share;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 8, 12} /* 12.5 */, {7, 8, 88} /* 87.5 */, {27, 200, 14} /* 13.5 */,
                 {6, 8, 75},  {8, 8, 100}, {1, 3, 33}, {2, 3, 67}, {0, 8, 0}};
    for (const auto& c : cases) EXPECT_EQ(F::GetShareOfTotal(c.value, c.total), c.share) << c.value << "/" << c.total;
}

// The four columns are San, Ashkal, Hokum and their sum, and all are shares of the 8 calls made in
// total. The losses are 1, 0, 6 and 7 of 8, so 12.5, 0, 75 and 87.5 round to 12, 0, 75 and 88. The
// sum is rounded from its own count, which is why it is not 12 + 75 = 87.
TEST(ProfileStatisticsFigures, ChartRowsOfTheWorkedExample) {
    ZorvaPlayerStatistics s;
    s.sanBidWins = 1;
    s.sanBidLosses = 1;
    s.hokumBidLosses = 6;
    EXPECT_EQ(F::WinHeights(s), (std::array<int, 4>{12, 0, 0, 12}));
    EXPECT_EQ(F::LossHeights(s), (std::array<int, 4>{12, 0, 75, 88}));
}

// The back end's counts are 32-bit each; their sums are not.
TEST(ProfileStatisticsFigures, SharesOfCountsWhoseSumPassesThirtyTwoBits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    ZorvaPlayerStatistics s;
    s.sanBidWins = kMax;
    s.hokumBidLosses = kMax;
    EXPECT_EQ(F::WinHeights(s), (std::array<int, 4>{50, 0, 0, 50}));
    EXPECT_EQ(F::LossHeights(s), (std::array<int, 4>{0, 0, 50, 50}));
    // The constant is widened before it is doubled, because the product would overflow an int.
    EXPECT_EQ(F::BidWins(s) + F::BidLosses(s), 2 * std::int64_t{kMax});
    // Shown limits a wide sum to the largest int for display, and leaves a small one such as 12
    // unchanged.
    EXPECT_EQ(F::Shown(F::BidWins(s) + F::BidLosses(s)), kMax);
    EXPECT_EQ(F::Shown(12), 12);
}

// The suit is an index in the order hearts 0, spades 1, diamonds 2, clubs 3, and the earlier suit
// wins a tie: 1, 2, 2, 0 gives spades. Bids break ties in the order San, Ashkal, Hokum. When all
// counts are zero there is no answer, not the first entry.
TEST(ProfileStatisticsFigures, MostPlayedSuitAndMostCalledBidBreakTiesInOrder) {
    struct SuitCase {
        int hearts, spades, diamonds, clubs;
        std::optional<int> suit;
    } suits[] = {{10, 10, 3, 0, 0}, {0, 0, 0, 0, std::nullopt}, {1, 2, 2, 0, 1}, {0, 0, 4, 4, 2}, {0, 0, 0, 1, 3}};
    for (const auto& c : suits) {
        ZorvaPlayerStatistics s;
        s.heartsCardsPlayed = c.hearts;
        s.spadesCardsPlayed = c.spades;
        s.diamondsCardsPlayed = c.diamonds;
        s.clubsCardsPlayed = c.clubs;
        EXPECT_EQ(F::MostPlayedSuit(s), c.suit) << c.hearts << " " << c.spades << " " << c.diamonds << " " << c.clubs;
    }
    struct BidCase {
        int san, ashkal, hokum;  // calls, split into wins and losses below
        std::optional<ZorvaBidType> bid;
    } bids[] = {{4, 4, 2, ZorvaBidType::San}, {0, 0, 0, std::nullopt}, {1, 3, 3, ZorvaBidType::Ashkal}, {0, 0, 1, ZorvaBidType::Hokum},
                {2, 1, 2, ZorvaBidType::San}};
    for (const auto& c : bids) {
        ZorvaPlayerStatistics s;
        // An odd count puts the extra call into the losses. The last case needs wins and losses
        // added together: San's 1 + 1 ties with Hokum's 2 wins and comes first, while by wins
        // alone Hokum would lead 2 to 1.
        s.sanBidWins = c.san / 2;
        s.sanBidLosses = c.san - c.san / 2;
        s.ashkalBidLosses = c.ashkal;
        s.hokumBidWins = c.hokum;
        EXPECT_EQ(F::MostCalledBid(s), c.bid) << c.san << " " << c.ashkal << " " << c.hokum;
    }
}

TEST(ProfileStatisticsFigures, TextsWithoutRecordedStatistics) {
    Core::LogCapture log;
    const std::string cases[] = {"", "   \n\t", "{}", R"({"totalWins":0,"currentWinStreak":4})"};
    for (const auto& text : cases) {
        const auto s = F::TryReadStatistics(text);
        // Either outcome is accepted, a text that gives no statistics or one that gives statistics
        // with nothing recorded. A current win streak of 4 by itself does not count as recorded.
        EXPECT_TRUE(!s || !F::HasRecordedStatistics(*s)) << text;
    }
    // Broken JSON gives an empty result and a log entry instead of an exception that reaches the
    // caller.
    EXPECT_FALSE(F::TryReadStatistics("{not json").has_value());
    EXPECT_TRUE(log.Contains("Failed to read Zorva profile statistics. "));
    // Every one of the sixteen members counts on its own.
    for (const char* key : {"totalWins", "totalLosses", "sanBidWins", "sanBidLosses", "ashkalBidWins", "ashkalBidLosses", "hokumBidWins",
                            "hokumBidLosses", "totalProjectsDeclared", "totalKabbootCount", "heartsCardsPlayed", "spadesCardsPlayed",
                            "diamondsCardsPlayed", "clubsCardsPlayed", "highestWinStreak", "highestScoreInMatch"}) {
        // Builds a text with a single member, such as {"totalWins":1}, so a member left out of the
        // rule fails under its own name.
        const auto s = F::TryReadStatistics(std::string("{\"") + key + "\":1}");
        ASSERT_TRUE(s.has_value()) << key;
        EXPECT_TRUE(F::HasRecordedStatistics(*s)) << key;
    }
}

namespace {

// Opens the profile popup and takes its statistics panel from there. The cast leaves panel null if
// the popup holds another kind of panel, which the first test checks.
struct StatisticsPanel : MenuTest::MenuFixture {
    ZorvaProfileStatisticsPanel* panel = nullptr;
    ProfilePopup* popup = nullptr;
    StatisticsPanel() {
        auto& scene = host->ShowScene(Template<Scene>(TemplateRef(MainMenuScene::kTemplate)));
        Seconds(0.5);
        popup = &scene.ShowPopup(Template<ProfilePopup>(TemplateRef(ProfilePopup::kTemplate)));
        panel = dynamic_cast<ZorvaProfileStatisticsPanel*>(popup->statsPanel.Get());
    }
    std::string Text(const Engine::Ref<TextNumberAnimator>& a) const { return a->textField->text(); }
    // Reads the bar heights, which are percentages. Shown reads the counts written on the same
    // bars. Axis 0 holds the wins and axis 1 the losses.
    std::vector<int> Bars(int axis) const {
        std::vector<int> out;
        for (const auto& b : panel->statisticsChart->axes[static_cast<std::size_t>(axis)]->xAxisBars) out.push_back(b.value);
        return out;
    }
    std::vector<int> Shown(int axis) const {
        std::vector<int> out;
        for (const auto& b : panel->statisticsChart->axes[static_cast<std::size_t>(axis)]->xAxisBars) out.push_back(b.displayValue);
        return out;
    }
};

}  // namespace

TEST_F(StatisticsPanel, CountsUpAfterTheDelayAndDrawsBothRows) {
    ASSERT_NE(panel, nullptr);
    panel->SetStatistics(
        R"({"totalWins":7,"totalLosses":3,"sanBidWins":1,"sanBidLosses":1,"hokumBidLosses":6,"highestWinStreak":4,)"
        R"("highestScoreInMatch":152,"totalProjectsDeclared":9,"totalKabbootCount":2,"spadesCardsPlayed":40,"heartsCardsPlayed":12})");
    EXPECT_EQ(Text(panel->gameWinsLabel), "0");
    // Still inside the 0.3 s delay, so the label must not have moved. The further second below
    // brings the total to 1.25 s, by which time the counting has ended.
    Seconds(0.25);
    EXPECT_EQ(Text(panel->gameWinsLabel), "0") << "waits 0.3 s";
    Seconds(1.0);
    // The totals are not in the text but are added up from it: 7 + 3 = 10 games, and 1 bid won
    // plus 1 + 6 lost make 8 bids.
    const std::pair<const Engine::Ref<TextNumberAnimator>*, const char*> expected[] = {
        {&panel->gameWinsLabel, "7"},          {&panel->gameLossesLabel, "3"},          {&panel->gameTotalsLabel, "10"},
        {&panel->bidWinsLabel, "1"},           {&panel->bidLossesLabel, "7"},           {&panel->bidTotalsLabel, "8"},
        {&panel->highestWinStreakLabel, "4"},  {&panel->highestScoreInMatchLabel, "152"}, {&panel->totalProjectsDeclaredLabel, "9"},
        {&panel->totalKabbootCountLabel, "2"}};
    for (const auto& [label, text] : expected) EXPECT_EQ(Text(*label), text);
    EXPECT_EQ(Bars(0), (std::vector<int>{12, 0, 0, 12}));
    EXPECT_EQ(Bars(1), (std::vector<int>{12, 0, 75, 88}));
    EXPECT_EQ(Shown(0), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(Shown(1), (std::vector<int>{1, 0, 6, 7}));
    // Hokum was called 6 times and San 1 + 1 = 2 times.
    EXPECT_EQ(panel->mostCalledBidLabel->text(), "Hokum");
}

// Both totals pass the largest int and are shown as that int, but the shares still use the full
// sum. One of two equal counts is therefore 50, where a limited total would give 100.
TEST_F(StatisticsPanel, TotalsBeyondThirtyTwoBitsShowTheLargestCount) {
    panel->SetStatistics(R"({"totalWins":2147483647,"totalLosses":5,"sanBidWins":2147483647,"hokumBidLosses":2147483647})");
    Seconds(1.5);
    EXPECT_EQ(Text(panel->gameTotalsLabel), "2147483647");
    EXPECT_EQ(Text(panel->bidTotalsLabel), "2147483647");
    EXPECT_EQ(Bars(0), (std::vector<int>{50, 0, 0, 50}));
    EXPECT_EQ(Bars(1), (std::vector<int>{0, 0, 50, 50}));
}

TEST_F(StatisticsPanel, UnreadableOrEmptyStatisticsClearEverything) {
    panel->SetStatistics(R"({"totalWins":5,"sanBidWins":3})");
    Seconds(1.5);
    // Proves that the panel had something to clear.
    ASSERT_EQ(Text(panel->gameWinsLabel), "5");
    for (const char* text : {"", "  ", R"({"currentWinStreak":3})", "[1,2"}) {
        // Fills the panel again in every round, so that each text has to clear it by itself.
        panel->SetStatistics(R"({"totalWins":5,"sanBidWins":3})");
        Seconds(0.1);  // an animation is running
        panel->SetStatistics(text);
        // Waits past the time at which the interrupted count would have ended, so a late step that
        // wrote 5 again would be caught.
        Seconds(1.5);
        // Cleared labels are empty and do not read "0", which is what a count of zero would look
        // like.
        EXPECT_EQ(Text(panel->gameWinsLabel), "") << text;
        EXPECT_EQ(Text(panel->bidTotalsLabel), "") << text;
        EXPECT_EQ(panel->mostCalledBidLabel->text(), "") << text;
        EXPECT_FALSE(panel->mostPlayedSuitImage->node().activeSelf()) << text;
        EXPECT_EQ(Bars(0), (std::vector<int>{0, 0, 0, 0})) << text;
        EXPECT_EQ(Bars(1), (std::vector<int>{0, 0, 0, 0})) << text;
    }
}

TEST_F(StatisticsPanel, TheSuitImageShowsOnlyWithASpriteForTheSuit) {
    GameAssets::StaticAssets.cardSuitsWhite.clear();
    panel->SetStatistics(R"({"diamondsCardsPlayed":5})");
    EXPECT_FALSE(panel->mostPlayedSuitImage->node().activeSelf()) << "no sprites loaded";
    for (int i = 0; i < 4; ++i)
        GameAssets::StaticAssets.cardSuitsWhite.push_back(Media::MakeSprite(Media::Shapes::Circle(8, Engine::Color::White()), "Suit" + std::to_string(i)));
    // Set again because the sprite is chosen when statistics are set, not when sprites are loaded.
    // Diamonds has the index 2, so the third sprite is expected.
    panel->SetStatistics(R"({"diamondsCardsPlayed":5})");
    EXPECT_TRUE(panel->mostPlayedSuitImage->node().activeSelf());
    EXPECT_EQ(panel->mostPlayedSuitImage->sprite(), GameAssets::StaticAssets.cardSuitsWhite[2]);
    // The sprite list is shared by the whole program and would otherwise carry over into later
    // tests.
    GameAssets::StaticAssets.cardSuitsWhite.clear();
}

// The hand summary, the score sheet and the game-over popup filled from hand summaries: what each
// label shows for whom, and pictures of each in both languages.
#include "TableGameFixture.h"

#include "table/popups/ZorvaScorePopup.h"
#include "ui/text/Language.h"

using namespace TableTest;
using Game::Common::CardSuit;

namespace {

// Builds a hand with fixed points, while the bid, the caller, the winner and the totals come from
// the test. Nothing is worked out from anything else, so a test can name team 1 the winner
// although team 0 has the higher sum. That lets it check which field a label really reads.
ZorvaRoundSummary Summary(int round, ZorvaBidType bid, std::optional<CardSuit> trump, ZorvaDoublingType doubling, int callerSeat,
                          int callerTeam, int winner, ZorvaTeamScores totals) {
    ZorvaRoundSummary s;
    s.roundIndex = round;
    s.bidType = bid;
    s.trumpSuit = trump;
    s.doublingType = doubling;
    s.callerSeatingIndex = callerSeat;
    s.callerTeamIndex = callerTeam;
    // Index 0 is team 0 and index 1 is team 1. The sums agree with the parts: 9 + 7 + 1 = 17 for
    // team 0 and 7 + 0 + 0 = 7 for team 1. The two sides differ in every row, so swapped columns
    // show up.
    s.trickScores = {9, 7};
    s.projectScores = {7, 0};
    // Only team 0 gets raw project parts. Team 1's list stays as it was made, and the summary is
    // expected to show "0" for it.
    s.projectRawPartsTeam0 = {20, 50};
    s.groundScores = {1, 0};
    s.sumRoundScores = {17, 7};
    s.totalRoundScores = totals;
    s.winnerTeamIndex = winner;
    return s;
}

// The game core is not played here. It only supplies four named players for the popups to look up
// by seat.
struct PopupTest : TableFixture {
    ZorvaGameCore players{1, ZorvaOptions()};
    Scene* menu = nullptr;
    PopupTest() {
        const char* names[] = {"Noura", "Saad", "Huda", "Fahad"};
        for (int i = 0; i < 4; ++i) {
            ZorvaPlayer& p = *players.Players().AllPlayers()[static_cast<std::size_t>(i)];
            p.name = names[i];
            if (i == 0) p.SetToLocal(names[i], 0);
        }
        menu = &host->ShowScene(Template<MenuStandIn>("MenuStandIn"));
        screen.Frames(2);
    }
    // The language is a global setting. The picture tests change it, and without this reset the
    // Arabic one would leave its language to whatever test runs next.
    ~PopupTest() override { Language::SetLanguage("en"); }
    // The half second lets the popup finish opening before labels are read or a picture is taken.
    // The popup stays open, so a caller that shows several in a row hides each one itself.
    ZorvaRoundOverPopup& ShowSummary(const ZorvaRoundSummary& s, int localTeam) {
        auto& popup = menu->ShowPopup(Template<ZorvaRoundOverPopup>(ZorvaRoundOverPopup::kTemplate));
        popup.Initialize(s, localTeam, players.Players());
        screen.Seconds(0.5);
        return popup;
    }
};

std::string LabelText(const Engine::Ref<Engine::TextLabel>& label) { return label ? label->text() : "<none>"; }
float Alpha(const Engine::NodeHandle& root) { return root.Get()->GetComponent<Engine::CanvasGroup>()->alpha; }

}  // namespace

TEST(ZorvaRoundOverText, ProjectPointsAreZeroOneNumberOrJoinedWithPlus) {
    EXPECT_EQ(ZorvaRoundOverPopup::ProjectPointsText({}), "0");
    EXPECT_EQ(ZorvaRoundOverPopup::ProjectPointsText({50}), "50");
    EXPECT_EQ(ZorvaRoundOverPopup::ProjectPointsText({20, 50}), "20 + 50");
}

TEST_F(PopupTest, ASummaryShowsTheLocalTeamAsUsAndTheBidOnTheBiddersSide) {
    // The local player in team 1; team 0 bid Hokum of hearts doubled to Gahwa and was beaten.
    ZorvaRoundSummary s = Summary(3, ZorvaBidType::Hokum, CardSuit::Hearts, ZorvaDoublingType::Gahwa, 2, 0, 1, {40, 96});
    ZorvaRoundOverPopup& popup = ShowSummary(s, 1);
    // The local team is 1, so "us" reads index 1 and "them" index 0. The trick scores {9, 7}
    // appear as 7 for us and 9 for them, and the totals {40, 96} as 96 and 40.
    EXPECT_EQ(LabelText(popup.usScores.round), "7");
    EXPECT_EQ(LabelText(popup.themScores.round), "9");
    EXPECT_EQ(LabelText(popup.themScores.project), "20 + 50");
    EXPECT_EQ(LabelText(popup.usScores.project), "0");
    EXPECT_EQ(LabelText(popup.themScores.ground), "1");
    EXPECT_EQ(LabelText(popup.themScores.totalSum), "17");
    EXPECT_EQ(LabelText(popup.usScores.final), "96");
    EXPECT_EQ(LabelText(popup.themScores.final), "40");
    // The win and loss graphics tell how the bidders fared, not how the local team did. Here the
    // local team won the hand, yet the loss graphic is up, because team 0 made the bid and was
    // beaten.
    EXPECT_FALSE(popup.winGraphic->activeSelf());
    EXPECT_TRUE(popup.lossGraphic->activeSelf());
    // The bid on the bidders' (their) side, with the suit and the Gahwa mark; ours cleared.
    EXPECT_FLOAT_EQ(Alpha(popup.them.root), 1.f);
    EXPECT_FLOAT_EQ(Alpha(popup.us.root), 0.f);
    EXPECT_EQ(LabelText(popup.them.label), "Hokum Gahwa");
    EXPECT_TRUE(popup.them.suitRoot->activeSelf());
    EXPECT_TRUE(popup.them.gahwaRoot->activeSelf());
    // The bidders were beaten: the winners' (our) final score is red.
    EXPECT_EQ(popup.usScores.final->color, popup.themWinFinalScoreColor);
}

TEST_F(PopupTest, BidCaptionsFollowTheContract) {
    struct Case {
        ZorvaBidType bid;
        std::optional<CardSuit> trump;
        ZorvaDoublingType doubling;
        const char* caption;
        bool suit, gahwa;
    };
    // The suit mark depends on the bid and not only on the trump field: San with spades set still
    // shows no suit, while Hokum with clubs does. Double adds "2x" to the caption and Triple adds
    // "3x".
    for (const Case& c : {Case{ZorvaBidType::San, std::nullopt, ZorvaDoublingType::None, "San", false, false},
                          Case{ZorvaBidType::San, CardSuit::Spades, ZorvaDoublingType::Double, "San 2x", false, false},
                          Case{ZorvaBidType::Hokum, CardSuit::Clubs, ZorvaDoublingType::Triple, "Hokum 3x", true, false},
                          Case{ZorvaBidType::Ashkal, std::nullopt, ZorvaDoublingType::None, "Ashkal", false, false}}) {
        // Team 0 is caller, winner and local team at once, so the bid stands on our side and the
        // win graphic is expected in each case.
        ZorvaRoundOverPopup& popup = ShowSummary(Summary(1, c.bid, c.trump, c.doubling, 0, 0, 0, {20, 0}), 0);
        EXPECT_EQ(LabelText(popup.us.label), c.caption);
        EXPECT_EQ(popup.us.suitRoot->activeSelf(), c.suit) << c.caption;
        EXPECT_EQ(popup.us.gahwaRoot->activeSelf(), c.gahwa) << c.caption;
        EXPECT_TRUE(popup.winGraphic->activeSelf());
        EXPECT_EQ(popup.usScores.final->color, popup.usWinFinalScoreColor) << "the bidders won: their total is green";
        popup.Hide(false);
    }
}

TEST_F(PopupTest, ASummaryWithoutABiddingTeamWarnsAndShowsNoBid) {
    // Both the caller's seat and the caller's team are -1. The popup must still open: it logs a
    // warning, hides the bid on both sides and shows the loss graphic, although the winner given
    // here is the local team.
    ZorvaRoundOverPopup& popup = ShowSummary(Summary(4, ZorvaBidType::San, std::nullopt, ZorvaDoublingType::None, -1, -1, 0, {5, 0}), 0);
    EXPECT_TRUE(screen.log.Contains("ZorvaRoundOverPopup: missing callerTeamIndex for round 4."));
    EXPECT_FLOAT_EQ(Alpha(popup.us.root), 0.f);
    EXPECT_FLOAT_EQ(Alpha(popup.them.root), 0.f);
    EXPECT_TRUE(popup.lossGraphic->activeSelf());
}

TEST_F(PopupTest, TheScoreSheetListsEveryHandWithTheLocalTeamFirst) {
    // Each hand tests a different thing: an ordinary bid that was won, a caller seat of 7 where
    // only 0 to 3 exist, and a hand without a bidding team.
    const std::vector<ZorvaRoundSummary> rounds = {
        Summary(0, ZorvaBidType::Hokum, CardSuit::Hearts, ZorvaDoublingType::None, 1, 1, 1, {0, 26}),
        Summary(1, ZorvaBidType::San, std::nullopt, ZorvaDoublingType::Double, 7, 0, 1, {0, 78}),  // caller out of range
        Summary(2, ZorvaBidType::Hokum, CardSuit::Clubs, ZorvaDoublingType::None, 0, -1, 0, {16, 78})};
    auto& sheet = menu->ShowPopup(Template<ZorvaScorePopup>(ZorvaScorePopup::kTemplate));
    sheet.Initialize(152, {16, 78}, rounds, players.Players(), 1);
    screen.Seconds(0.5);
    // The last argument makes team 1 the local one, so the totals {16, 78} appear turned round,
    // with 78 first. The slider runs up to the winning score of 152 and stands at 78.
    EXPECT_EQ(LabelText(sheet.teamSummaries[0].scoreLabel), "78");
    EXPECT_EQ(LabelText(sheet.teamSummaries[1].scoreLabel), "16");
    EXPECT_FLOAT_EQ(sheet.teamSummaries[0].scoreSlider->maxValue, 152.f);
    EXPECT_FLOAT_EQ(sheet.teamSummaries[0].scoreSlider->value(), 78.f);
    auto cells = sheet.scoreCellPool.ActiveObjects();
    ASSERT_EQ(cells.size(), 3u);
    // Seat 1 is Saad, and his team 1 also won the hand, so the row counts as won. Its totals {0,
    // 26} are turned round in the same way, to 26 and 0.
    EXPECT_EQ(LabelText(cells[0]->biddingPlayerName), "Saad");
    EXPECT_EQ(LabelText(cells[0]->teamScoreLabels[0]), "26");
    EXPECT_EQ(LabelText(cells[0]->teamScoreLabels[1]), "0");
    EXPECT_TRUE(cells[0]->bidderWon());
    EXPECT_EQ(LabelText(cells[1]->biddingPlayerName), "Noura") << "an unknown caller seat shows seat 0";
    EXPECT_FALSE(cells[1]->bidderWon());
    EXPECT_FALSE(cells[2]->bidderWon()) << "no bidding team: a loss mark";
    // Opened again with fewer hands, the sheet shows exactly those.
    sheet.Initialize(152, {0, 26}, {rounds[0]}, players.Players(), 1);
    // The rows come from a pool. Going from three hands to one must take the two spare rows out of
    // use, or old hands would stay in the list.
    EXPECT_EQ(sheet.scoreCellPool.ActiveObjects().size(), 1u);
    // A row opens its hand's summary.
    cells = sheet.scoreCellPool.ActiveObjects();
    ASSERT_TRUE(screen.Tap(cells[0]->button->node()));
    screen.Seconds(0.5);
    auto summaries = Popups<ZorvaRoundOverPopup>(menu);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries.front()->summary()->roundIndex, 0);
}

// Pictures for review, in English and Arabic.
class ResultPictures : public PopupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ResultPictures, SummarySheetAndGameOver) {
    const std::string lang = GetParam();
    // The language is set before any popup is opened, so each one is filled in the language its
    // picture is named after.
    Language::SetLanguage(lang);
    const std::vector<ZorvaRoundSummary> rounds = {
        Summary(0, ZorvaBidType::Hokum, CardSuit::Hearts, ZorvaDoublingType::None, 0, 0, 0, {26, 0}),
        Summary(1, ZorvaBidType::San, std::nullopt, ZorvaDoublingType::Double, 3, 1, 0, {78, 0}),
        Summary(2, ZorvaBidType::Hokum, CardSuit::Spades, ZorvaDoublingType::Gahwa, 1, 1, 1, {78, 60})};
    ZorvaRoundOverPopup& summary = ShowSummary(rounds[2], 0);
    screen.SavePicture(Kit::PicturePath("table_hand_summary_" + lang));
    // Each popup is hidden before the next is shown, so it does not lie over or under it in the
    // following picture.
    summary.Hide(false);
    auto& sheet = menu->ShowPopup(Template<ZorvaScorePopup>(ZorvaScorePopup::kTemplate));
    sheet.Initialize(152, {78, 60}, rounds, players.Players(), 0);
    screen.Seconds(0.5);
    screen.SavePicture(Kit::PicturePath("table_score_sheet_" + lang));
    sheet.Hide(false);
    auto& over = menu->ShowPopup(Template<ZorvaGameOverPopup>(ZorvaGameOverPopup::kTemplate));
    // A total of 160 is past the target of 152, so the picture shows a finished game with the
    // local team ahead.
    over.InitializeScores(152, {160, 60}, rounds, players.Players(), 0);
    over.AnimateNoRewards(true);
    // The first picture is taken 0.6 seconds in, while the reveal is still running. Four seconds
    // more bring it to 4.6, when the score sheet is expected to be showing.
    screen.Seconds(0.6);
    screen.SavePicture(Kit::PicturePath("table_game_over_reveal_" + lang));
    screen.Seconds(4);
    screen.SavePicture(Kit::PicturePath("table_game_over_" + lang));
    EXPECT_TRUE(over.isShowingScores);
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultPictures, ::testing::Values("en", "ar"));

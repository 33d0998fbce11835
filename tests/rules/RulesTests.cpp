/*
 * Pins the rule classes one at a time, without running a game: card ranking, trick winners, point
 * conversion, bidding, doubling steps, projects, options and statistics. Most tests build small
 * inputs by hand and compare exact results, including error texts, MessagePack bytes and JSON. The
 * bidding tests share a fixture that holds four seats and a tracker, and they make their bids in
 * seating order because later answers depend on the earlier ones. The options tests check both
 * stored forms by writing and reading back, and also by exact content, so that a change made alike
 * in writer and reader still shows.
 */
#include "support/Hex.h"
#include <gtest/gtest.h>

#include <cctype>

#include "rules/zorva/CardRanking.h"
#include "rules/zorva/ZorvaBidTracker.h"
#include "rules/zorva/ZorvaOptions.h"
#include "rules/zorva/ZorvaProject.h"
#include "rules/zorva/ZorvaScoreEvaluator.h"
#include "rules/zorva/ZorvaTrick.h"

using namespace Game::Zorva;
using Game::Common::Card;
using R = Game::Common::CardRank;
using S = Game::Common::CardSuit;

namespace {
}  // namespace

TEST(CardRanking, OrdersAndHigherRanked) {
    const auto& n = CardRanking::normalRanking();
    // The ten stands above the king in the normal order, unlike in the usual sequence of ranks. In
    // the trump order the jack and then the nine stand above the ace.
    EXPECT_GT(n.GetCardRanking({R::Num10, S::Hearts}), n.GetCardRanking({R::King, S::Hearts}));
    const auto& t = CardRanking::trumpRanking();
    EXPECT_GT(t.GetCardRanking({R::Jack, S::Hearts}), t.GetCardRanking({R::Num9, S::Hearts}));
    EXPECT_GT(t.GetCardRanking({R::Num9, S::Hearts}), t.GetCardRanking({R::Ace, S::Hearts}));
    // Asks whether the second card beats the first. With spades as trump the seven beats the ace
    // of hearts; without a trump it does not, and swapping the cards turns the answer to false.
    EXPECT_TRUE(CardRanking::IsCardHigherRanked({R::Ace, S::Hearts}, {R::Num7, S::Spades}, S::Spades));
    EXPECT_FALSE(CardRanking::IsCardHigherRanked({R::Ace, S::Hearts}, {R::Num7, S::Spades}, std::nullopt));
    EXPECT_FALSE(CardRanking::IsCardHigherRanked({R::Num7, S::Spades}, {R::Ace, S::Hearts}, S::Spades));
    std::vector<Card> none{{R::Ace, S::Clubs}};
    // No card here is a heart, and the answer is still index 0, not a negative marker.
    EXPECT_EQ(n.GetHighestRankingIndex(none, S::Hearts), 0);
}

TEST(CardRanking, Sorts) {
    std::vector<Card> v{{R::Num7, S::Hearts}, {R::Ace, S::Clubs}, {R::Jack, S::Spades}, {R::Num9, S::Spades}};
    CardRanking::SortCards(v, S::Spades);
    // Trumps come first and in trump order, so the jack precedes the nine.
    EXPECT_EQ(v, (std::vector<Card>{{R::Jack, S::Spades}, {R::Num9, S::Spades}, {R::Ace, S::Clubs}, {R::Num7, S::Hearts}}));
    std::vector<Card> d{{R::Ace, S::Hearts}, {R::King, S::Diamonds}, {R::Num7, S::Clubs}};
    CardRanking::SortCardsForDisplay(d, std::nullopt);
    // The display order alternates colours where it can: one black suit between two red ones here,
    // and one red suit between two black ones in the case below.
    EXPECT_EQ(d, (std::vector<Card>{{R::King, S::Diamonds}, {R::Num7, S::Clubs}, {R::Ace, S::Hearts}}));
    std::vector<Card> e{{R::Ace, S::Hearts}, {R::King, S::Spades}, {R::Num7, S::Clubs}};
    CardRanking::SortCardsForDisplay(e, std::nullopt);
    EXPECT_EQ(e, (std::vector<Card>{{R::King, S::Spades}, {R::Ace, S::Hearts}, {R::Num7, S::Clubs}}));
}

// One trick: card i is played by seat i, so seat 0 leads, and `winner` is a seat index. `trump` is
// empty for San.
struct TrickCase {
    const char* name;
    ZorvaBidType bid;
    std::optional<S> trump;
    std::vector<Card> cards;
    int winner;
};
// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
static void PrintTo(const TrickCase& c, std::ostream* os) { *os << c.name; }
class TrickWinner : public ::testing::TestWithParam<TrickCase> {};
TEST_P(TrickWinner, Evaluates) {
    ZorvaPlayerHandler h;
    ZorvaTrick trick;
    // The trick is given pointers to the seats in `h`, so `h` is declared first and outlives it.
    for (std::size_t i = 0; i < GetParam().cards.size(); ++i) trick.Add(GetParam().cards[i], &h[static_cast<int>(i)]);
    trick.UpdateWinner(GetParam().bid, GetParam().trump);
    EXPECT_EQ(trick.currentWinningPlayer->seatingIndex, GetParam().winner) << GetParam().name;
}
// The cases cover a plain Hokum trick, a trick taken by a low trump, a trump lead where the jack
// beats nine and ace, and San. In the San case the ace of clubs does not follow the diamond lead
// and cannot win, so the ten of diamonds in seat 3 takes the trick.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrickWinner,
    ::testing::Values(
        TrickCase{"hokum no trump played", ZorvaBidType::Hokum, S::Spades, {{R::Ace, S::Hearts}, {R::Num10, S::Hearts}, {R::Num7, S::Clubs}, {R::King, S::Hearts}}, 0},
        TrickCase{"hokum trumped", ZorvaBidType::Hokum, S::Spades, {{R::Ace, S::Hearts}, {R::Num10, S::Hearts}, {R::Num7, S::Spades}, {R::King, S::Hearts}}, 2},
        TrickCase{"trump lead jack beats nine", ZorvaBidType::Hokum, S::Spades, {{R::Num9, S::Spades}, {R::Jack, S::Spades}, {R::Ace, S::Spades}, {R::Num7, S::Spades}}, 1},
        TrickCase{"san", ZorvaBidType::San, std::nullopt, {{R::Num9, S::Diamonds}, {R::Ace, S::Clubs}, {R::Jack, S::Diamonds}, {R::Num10, S::Diamonds}}, 3}),
    [](const ::testing::TestParamInfo<TrickCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique in the suite. Spaces are dropped and the next letter is raised: "hokum trumped"
        // becomes "HokumTrumped".
        std::string name;
        bool upper = true;
        for (const char* c = info.param.name; *c; ++c) {
            if (*c == ' ') {
                upper = true;
                continue;
            }
            // The cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF.
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        }
        return name;
    });

TEST(ZorvaTrick, CardByPlayerError) {
    ZorvaPlayerHandler h;
    h[2].name = "Bob";
    ZorvaTrick t;
    t.Add({R::Ace, S::Hearts}, &h[0]);
    try {
        t.GetCardByPlayer(h[2]);
        // Reached only if nothing was thrown. The text is compared as well, because callers see
        // the player's name in it.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Could not find a card played by Bob");
    }
}

TEST(ScoreEvaluator, Conversions) {
    // Hokum points are divided by ten and an exact half goes down: 65 gives 6 and 66 gives 7.
    // Negative points give 0.
    EXPECT_EQ(ZorvaScoreEvaluator::ConvertHokumRawPoints(65), 6);
    EXPECT_EQ(ZorvaScoreEvaluator::ConvertHokumRawPoints(66), 7);
    EXPECT_EQ(ZorvaScoreEvaluator::ConvertHokumRawPoints(-5), 0);
    // These figures fit rounding to the nearest ten and then dividing by five, with an exact five
    // kept: 64 goes to 60 and gives 12, 66 goes to 70 and gives 14, while 65 stays and gives 13.
    EXPECT_EQ(ZorvaScoreEvaluator::ConvertSanRawPoints(64), 12);
    EXPECT_EQ(ZorvaScoreEvaluator::ConvertSanRawPoints(65), 13);
    EXPECT_EQ(ZorvaScoreEvaluator::ConvertSanRawPoints(66), 14);
}

// GoogleTest builds a new fixture for each test, so no bids carry over. `h` must stay declared
// before `t`, whose initializer uses it.
class BidTrackerTest : public ::testing::Test {
protected:
    ZorvaPlayerHandler h;
    ZorvaBidTracker t{h, GhablekMode::Enabled};
    void SetUp() override { h.SetDealerIndex(3); }  // bidding order 0,1,2,3
    // Returns whether the tracker accepted the bid. No suit is passed, even for Hokum.
    bool Bid(int seat, ZorvaBidType b) { return t.MakeBid(h[seat], std::nullopt, b); }
};

TEST_F(BidTrackerTest, AshkalRules) {
    // The first speaker may not bid Ashkal.
    EXPECT_FALSE(t.IsBidLegal(h[0], ZorvaBidType::Ashkal));
    ASSERT_TRUE(Bid(0, ZorvaBidType::Pass));
    EXPECT_FALSE(t.IsBidLegal(h[1], ZorvaBidType::Ashkal));  // second to speak
    ASSERT_TRUE(Bid(1, ZorvaBidType::San));
    EXPECT_TRUE(t.IsBidLegal(h[2], ZorvaBidType::Ashkal));   // teammate of the first bidder
    EXPECT_TRUE(t.IsBidLegal(h[3], ZorvaBidType::Ashkal));   // seat after it made the first bid
    ZorvaBidTracker t2{h, GhablekMode::Enabled};
    t2.MakeBid(h[0], std::nullopt, ZorvaBidType::Hokum);
    // Seat 3 is asked although seats 1 and 2 have not spoken; the check above likewise asked it
    // before seat 2 had bid. Here the standing bid is Hokum instead of San, and Ashkal is refused.
    EXPECT_FALSE(t2.IsBidLegal(h[3], ZorvaBidType::Ashkal));
}

TEST_F(BidTrackerTest, ConfirmationAndSecondRound) {
    Bid(0, ZorvaBidType::Hokum);
    Bid(1, ZorvaBidType::Pass);
    Bid(2, ZorvaBidType::Pass);
    Bid(3, ZorvaBidType::Pass);
    // A Hokum bid stands, so four bids alone do not lead to a second round.
    EXPECT_FALSE(t.GoToSecondRound());
    t.BeginHokumConfirmation();
    // During confirmation the Hokum bidder can no longer pass, but may keep Hokum or change to
    // San. Another seat may still pass.
    EXPECT_FALSE(t.IsBidLegal(h[0], ZorvaBidType::Pass));
    EXPECT_TRUE(t.IsBidLegal(h[0], ZorvaBidType::Hokum));
    EXPECT_TRUE(t.IsBidLegal(h[0], ZorvaBidType::San));
    EXPECT_TRUE(t.IsBidLegal(h[1], ZorvaBidType::Pass));
    ZorvaBidTracker t2{h, GhablekMode::Enabled};
    for (int s = 0; s < 4; ++s) t2.MakeBid(h[s], std::nullopt, ZorvaBidType::Pass);
    EXPECT_TRUE(t2.GoToSecondRound());
    // Moving to the second round keeps the four passes in the list instead of clearing it.
    EXPECT_EQ(t2.bids.size(), 4u);
}

TEST_F(BidTrackerTest, GhablekWindowFlow) {
    Bid(0, ZorvaBidType::Pass);
    Bid(1, ZorvaBidType::Pass);
    Bid(2, ZorvaBidType::Pass);
    ASSERT_TRUE(Bid(3, ZorvaBidType::San));
    ASSERT_TRUE(t.TryOpenGhablek(h[3], ZorvaBidType::San, false));
    // Only the opponents of the San bidder may answer. Seats 0 and 2 play together, so seat 1 is
    // seat 3's partner and is left out.
    EXPECT_EQ(t.ghablekEligibleSeatIndexes, (std::vector<int>{0, 2}));
    // Seat 2 is eligible but has to wait until seat 0 has answered.
    EXPECT_FALSE(t.IsBidLegal(h[2], ZorvaBidType::San));
    ASSERT_TRUE(Bid(0, ZorvaBidType::Pass));
    // The window moves on in two steps: MakeBid records the answer, then this call passes the turn
    // or closes the window. After the last pass, seat 3 keeps the San it held provisionally.
    EXPECT_EQ(t.AdvanceGhablekAfterAcceptedBid(h[0], ZorvaBidType::Pass), GhablekResponseResult::AdvancedToNextResponder);
    ASSERT_TRUE(Bid(2, ZorvaBidType::Pass));
    EXPECT_EQ(t.AdvanceGhablekAfterAcceptedBid(h[2], ZorvaBidType::Pass), GhablekResponseResult::ProvisionalRetained);
    EXPECT_EQ(t.currentWinningBidder, &h[3]);
    EXPECT_EQ(t.currentWinningBid, ZorvaBidType::San);
    // the first speaker's San opens no window
    ZorvaBidTracker t2{h, GhablekMode::Enabled};
    t2.MakeBid(h[0], std::nullopt, ZorvaBidType::San);
    EXPECT_FALSE(t2.TryOpenGhablek(h[0], ZorvaBidType::San, false));
}

TEST_F(BidTrackerTest, ExportRestoreAcceptsOnlySeats) {
    Bid(0, ZorvaBidType::Pass);
    Bid(1, ZorvaBidType::Hokum);
    auto s = t.ExportState();
    ZorvaBidTracker copy{h, GhablekMode::Enabled};
    copy.RestoreFromState(s);
    // Exporting the restored tracker must give back an equal state.
    EXPECT_EQ(copy.ExportState(), s);
    // Seats 4 and -1 do not exist, so those two entries are dropped and only seats 0 and 2 remain.
    s.bidPlayerIndexes = {0, 4, -1, 2};
    s.bidTypes = {ZorvaBidType::Pass, ZorvaBidType::San, ZorvaBidType::San, ZorvaBidType::Pass};
    // One round flag for four bids: the first entry keeps its false, and a bid without a flag
    // counts as first round, which gives false, true after the dropping.
    s.bidRoundIsFirst = {false};
    copy.RestoreFromState(s);
    EXPECT_EQ(copy.ExportState().bidPlayerIndexes, (std::vector<int>{0, 2}));
    EXPECT_EQ(copy.ExportState().bidRoundIsFirst, (std::vector<bool>{false, true}));
    // Only the bid lists were edited, so the card still goes to seat 1, the Hokum bidder of the
    // exported state.
    EXPECT_EQ(copy.GetPublicCardReceiver(), &h[1]);
}

TEST(DoublingLadder, NextSteps) {
    ZorvaDoublingType n;
    // The ladder ends at Quad under San, while Hokum has one more step, Gahwa. `n` is read only
    // after a call that returned true.
    EXPECT_FALSE(ZorvaDoublingTypeExtensions::TryGetNext(ZorvaDoublingType::Quad, ZorvaBidType::San, n));
    EXPECT_TRUE(ZorvaDoublingTypeExtensions::TryGetNext(ZorvaDoublingType::Quad, ZorvaBidType::Hokum, n));
    EXPECT_EQ(n, ZorvaDoublingType::Gahwa);
    EXPECT_FALSE(ZorvaDoublingTypeExtensions::TryGetNext(ZorvaDoublingType::Gahwa, ZorvaBidType::Hokum, n));
    // The displayed spelling differs from the enumerator's name, and None displays as empty text.
    EXPECT_EQ(ZorvaDoublingTypeExtensions::GetDisplayName(ZorvaDoublingType::Gahwa), "Ghawa");
    EXPECT_EQ(ZorvaDoublingTypeExtensions::GetDisplayName(ZorvaDoublingType::None), "");
}

TEST(Projects, Classification) {
    auto p = ZorvaProject::GetProject({{R::Num9, S::Hearts}, {R::Num7, S::Hearts}, {R::Num8, S::Hearts}}, ZorvaBidType::San);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, ProjectType::Sira);
    // The cards went in as 9, 7, 8 and come out in ascending order.
    EXPECT_EQ(p->ToString(), "[ZorvaProject: type=Sira, cards=[7-Hearts, 8-Hearts, 9-Hearts]]");
    std::vector<Card> aces{{R::Ace, S::Hearts}, {R::Ace, S::Spades}, {R::Ace, S::Diamonds}, {R::Ace, S::Clubs}};
    // The bid decides the worth of the same cards: four aces are FourHundred under San, Hundred
    // under Hokum and nothing under Pass.
    EXPECT_EQ(ZorvaProject::GetProject(aces, ZorvaBidType::San)->type, ProjectType::FourHundred);
    EXPECT_EQ(ZorvaProject::GetProject(aces, ZorvaBidType::Hokum)->type, ProjectType::Hundred);
    EXPECT_FALSE(ZorvaProject::GetProject(aces, ZorvaBidType::Pass));
    std::vector<Card> nines{{R::Num9, S::Hearts}, {R::Num9, S::Spades}, {R::Num9, S::Diamonds}, {R::Num9, S::Clubs}};
    EXPECT_FALSE(ZorvaProject::GetProject(nines, ZorvaBidType::San));
    std::vector<Card> six;
    for (int r = 5; r <= 10; ++r) six.emplace_back(static_cast<R>(r), S::Clubs);
    // GetProject judges the list as a whole, so a run of six is refused; cutting a long run into
    // pieces is the work of the search functions.
    EXPECT_FALSE(ZorvaProject::GetProject(six, ZorvaBidType::San));
    // A project with a type but no cards does not count as declared.
    EXPECT_FALSE(ZorvaProject::IsCommittedDeclaration(ZorvaProject(ProjectType::Sira, {})));
}

TEST(Projects, SearchAndPartition) {
    std::vector<Card> suit;
    for (int r = 5; r <= 12; ++r) suit.emplace_back(static_cast<R>(r), S::Diamonds);
    auto all = ZorvaProject::FindAllValidProjects(suit, ZorvaBidType::San);
    // Eight cards in a row split into a run of five, the Hundred, and the remaining three, the
    // Sira.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].type, ProjectType::Hundred);
    EXPECT_EQ(all[1].type, ProjectType::Sira);
    std::vector<Card> hidden = {{R::Num9, S::Hearts}, {R::Num9, S::Spades}, {R::Num9, S::Diamonds}, {R::Num9, S::Clubs},
                                {R::Jack, S::Hearts}, {R::Queen, S::Hearts}, {R::King, S::Hearts}};
    EXPECT_FALSE(ZorvaProject::FindValidProject(hidden, ZorvaBidType::San));
    std::vector<Card> two = {{R::Num7, S::Hearts}, {R::Num8, S::Hearts}, {R::Num9, S::Hearts},
                             {R::Jack, S::Clubs}, {R::Queen, S::Clubs}, {R::King, S::Clubs}};
    std::optional<ZorvaProject> a, b;
    int score = 0;
    ASSERT_TRUE(ZorvaProject::TryFindBestTwoProjectPartition(two, ZorvaBidType::Hokum, std::nullopt, a, b, score));
    // Two runs of three score 4 together under Hokum, and 8 under San below, so the score depends
    // on the bid.
    EXPECT_EQ(score, 4);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(ZorvaProject::TryFindBestTwoProjectPartition(two, ZorvaBidType::San, std::nullopt, a, b, score));
    EXPECT_EQ(score, 8);
}

TEST(Options, MessagePackBytes) {
    Core::MsgPackWriter w;
    ZorvaOptionsMessagePackFormatter::Serialize(w, ZorvaOptions());
    // Exact bytes are compared because a round trip alone would not notice a change of field order
    // or integer width.
    EXPECT_EQ(TestSupport::SpacedHex(w.Bytes()), "d1 00 98 d1 00 01 c2 d1 00 01 c2 c2");
    ZorvaOptions o;
    o.playTimers.emplace();
    o.playTimers->projectDisplayTimer = 3.f;
    Core::MsgPackWriter w2;
    ZorvaOptionsMessagePackFormatter::Serialize(w2, o);
    std::string expected = "d1 00 98 d1 00 01 c3 dc 00 10";
    // The 15 timers left unset are each written as nil, and the one set to 3 comes last, so array
    // position alone tells which timer a value belongs to.
    for (int i = 0; i < 15; ++i) expected += " c0";
    expected += " ca 40 40 00 00 d1 00 01 c2 c2";
    EXPECT_EQ(TestSupport::SpacedHex(w2.Bytes()), expected);
    Core::MsgPackReader r(w2.Bytes());
    EXPECT_EQ(ZorvaOptionsMessagePackFormatter::Deserialize(r), o);
    // An empty override block reads back as no overrides.
    ZorvaOptions emptyTimers;
    emptyTimers.playTimers.emplace();
    Core::MsgPackWriter w3;
    ZorvaOptionsMessagePackFormatter::Serialize(w3, emptyTimers);
    Core::MsgPackReader r3(w3.Bytes());
    EXPECT_FALSE(ZorvaOptionsMessagePackFormatter::Deserialize(r3).playTimers);
}

TEST(Options, WrongTimerCountAndWideScoreAreRejected) {
    const std::vector<std::uint8_t> bad = {0xd1, 0x00, 0x98, 0xd1, 0x00, 0x01, 0xc3, 0x92, 0xc0, 0xc0};
    // The input ends right after the two-element timer array. The count is checked before anything
    // further is read, so the error names the count and not the missing rest.
    Core::MsgPackReader r(bad);
    try {
        ZorvaOptionsMessagePackFormatter::Deserialize(r);
        FAIL();
    } catch (const Core::MsgPackError& e) {
        EXPECT_STREQ(e.what(), "Expected 16 play timer fields, got 2.");
    }
    // 40000 is above 32767, the largest winning score that is accepted.
    EXPECT_THROW(ZorvaOptions::Create(40000), std::invalid_argument);
    EXPECT_EQ(ZorvaOptions::Create(101).winningScore, 101);
    ZorvaOptions wide;
    // Setting the field directly goes round the check in Create, so the writer has to refuse the
    // value itself.
    wide.winningScore = 70000;
    Core::MsgPackWriter w;
    EXPECT_THROW(ZorvaOptionsMessagePackFormatter::Serialize(w, wide), std::invalid_argument);
}

TEST(Options, TimerResolutionAndJson) {
    ZorvaOptions o;
    o.playTimers.emplace();
    o.playTimers->autoPlayTimer = 20.f;
    o.playTimers->timeoutGracePeriodAmount = 5;
    o.playTimers->delayAIBid = 3.f;
    auto t = o.ResolvePlayTimers(nullptr);
    EXPECT_EQ(t.autoPlayTimer, 20.f);
    EXPECT_EQ(t.timeoutGracePeriodAmount, 5);
    // A timer without an override keeps its default, here 15 seconds.
    EXPECT_EQ(t.autoBidTimer, 15.f);
    Game::Common::GameConfig fast;
    fast.fastAIPlayers = true;
    auto f = o.ResolvePlayTimers(&fast);
    // The fast setting wins over the override: delayAIBid was set to 3 but resolves to 0.1.
    EXPECT_FLOAT_EQ(f.delayAIBid, 0.1f);
    EXPECT_FLOAT_EQ(f.delayEndTrick, 0.68f);
    auto z = ZorvaPlayTimers::ZeroTimers();
    z.autoBidTimer = 9;
    EXPECT_EQ(z.autoBidTimer, 9.f);
    // `z` is a copy, so changing it leaves later ZeroTimers() results and the shared defaults as
    // they were.
    EXPECT_EQ(ZorvaPlayTimers::ZeroTimers().autoBidTimer, 0.f);
    EXPECT_EQ(ZorvaPlayTimers::Shared().autoBidTimer, 15.f);
    auto j = ReadZorvaOptionsJson(R"({"winningScore":101,"doublingStyle":"Disabled","ghablekMode":0,"playTimers":{"ikkaTimer":4,"autoBidTimer":null}})");
    EXPECT_EQ(j.winningScore, 101);
    EXPECT_EQ(j.doublingStyle, ZorvaOptions::DoublingStyle::Disabled);
    EXPECT_EQ(j.ghablekMode, GhablekMode::Disabled);
    EXPECT_EQ(j.playTimers->ikkaTimer, 4.f);
    // A null timer reads as no override, the same as a key that is absent.
    EXPECT_FALSE(j.playTimers->autoBidTimer);
    EXPECT_THROW(ReadZorvaOptionsJson(R"({"doublingStyle":"Sometimes"})"), std::invalid_argument);
    EXPECT_THROW(ReadZorvaOptionsJson(R"({"winningScore":99999})"), std::invalid_argument);
    EXPECT_THROW(ReadZorvaOptionsJson("{"), std::exception);
    EXPECT_FLOAT_EQ(ZorvaDealAnimationTiming::Phase1DealSeconds(), 2.2f);
    EXPECT_FLOAT_EQ(ZorvaDealAnimationTiming::Phase2DealSeconds(), 2.665f);
    EXPECT_EQ(ZorvaDealAnimationTiming::ScaleToTarget(0, 2.2f), 0.f);
    // The scale is the target divided by the base length, 4.4 / 2.2 = 2, and a target of 0 gives
    // 0.
    EXPECT_FLOAT_EQ(ZorvaDealAnimationTiming::ScaleToTarget(4.4f, 2.2f), 2.f);
}

#include "rules/zorva/ZorvaPlayerStatistics.h"

TEST(Statistics, IncrementDocuments) {
    ZorvaPlayerStatisticsCollection c;
    c.RecordMatchResult(1, true, 152);
    for (int i = 0; i < 3; ++i) c.IncrementCardsPlayed(1, S::Hearts);
    c.RecordMatchResult(2, false, std::nullopt);
    c.IncrementCardsPlayed(3, S::Clubs);
    // Adding zero must not make player 4 active, so only three documents come back below.
    c.IncrementProjectsDeclared(4, 0);
    const auto docs = c.GetActivePlayerStatistics();
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(docs[0].second, R"({"totalWins":1,"heartsCardsPlayed":3,"currentWinStreak":1,"highestScoreInMatch":152})");
    // Fields at zero are left out, but a recorded match writes the current streak even when it is
    // 0, so that a loss resets it.
    EXPECT_EQ(docs[1].second, R"({"totalLosses":1,"currentWinStreak":0})");
    EXPECT_EQ(docs[2].second, R"({"clubsCardsPlayed":1})");
    // Reading the documents does not clear the counters, so a second call returns the same list.
    EXPECT_EQ(c.GetActivePlayerStatistics(), docs);
    c.RecordMatchResult(5, true, std::nullopt);
    c.RecordMatchResult(5, true, std::nullopt);
    c.RecordMatchResult(5, false, std::nullopt);
    // Two wins and a loss: the best streak stays at 2 while the current one falls back to 0.
    EXPECT_EQ(c.playerStats[5].highestWinStreak, 2);
    EXPECT_EQ(c.playerStats[5].currentWinStreak, 0);
    EXPECT_EQ(ZorvaPlayerStatistics::FromJson(R"({"sanBidWins":4})").sanBidWins, 4);
    EXPECT_THROW(ZorvaPlayerStatistics::FromJson(R"({"sanBidWins":"x"})"), std::invalid_argument);
}

TEST(Options, VenueJsonFollowsTheSharedConventions) {
    // Names (any case) and numbers; missing and null keys keep the defaults.
    const ZorvaOptions defaults;
    struct Good {
        const char* json;
        ZorvaOptions expected;
    };
    ZorvaOptions byNumber = defaults;
    byNumber.doublingStyle = ZorvaOptions::DoublingStyle::Disabled;
    byNumber.ghablekMode = GhablekMode::Disabled;
    ZorvaOptions flags = defaults;
    flags.autoIkka = true;
    flags.autoSkipComputerDoubling = true;
    // 32767 is the upper limit and must still be accepted.
    flags.winningScore = 32767;
    const Good good[] = {
        {"{}", defaults},
        {R"({"winningScore":null,"doublingStyle":null,"ghablekMode":null,"autoIkka":null,"playTimers":null})", defaults},
        {R"({"doublingStyle":0,"ghablekMode":"disabled","unknown":{"x":[1]}})", byNumber},
        {R"({"autoIkka":true,"autoSkipComputerDoubling":true,"winningScore":32767})", flags},
    };
    // The JSON is printed on failure, since all cases share this one line.
    for (const auto& g : good) EXPECT_EQ(ReadZorvaOptionsJson(g.json), g.expected) << g.json;

    // These cover wrong top-level types, values out of range, wrong value types and a trailing
    // comma. 4294967397 is 2^32 + 101 and would turn into a valid 101 if cut to 32 bits, so the
    // range has to be checked on the full number.
    for (const char* bad : {"", "[]", "42", R"({"ghablekMode":7})", R"({"doublingStyle":-1})", R"({"winningScore":0})",
                            R"({"winningScore":4294967397})", R"({"autoIkka":"yes"})", R"({"playTimers":[1]})",
                            R"({"playTimers":{"ikkaTimer":"fast"}})", R"({"winningScore":1,})"})
        EXPECT_THROW(ReadZorvaOptionsJson(bad), std::invalid_argument) << bad;

    // The writer's text reads back to the same options.
    ZorvaOptions o = ZorvaOptions::Create(101);
    o.ghablekMode = GhablekMode::Disabled;
    o.autoIkka = true;
    o.playTimers.emplace();
    // 4.5 has an exact binary form, so its text is short and reads back equal.
    o.playTimers->ikkaTimer = 4.5f;
    o.playTimers->timeoutGracePeriodAmount = 2;
    const std::string text = WriteZorvaOptionsJson(o);
    // rfind with position 0 looks only at the start, which makes this a prefix test. It fixes the
    // key order and shows that unset timers are written as null, not left out.
    EXPECT_EQ(text.rfind(R"({"winningScore":101,"doublingStyle":"Enabled","ghablekMode":"Disabled","autoSkipComputerDoubling":false,"autoIkka":true,"playTimers":{"delayAfterDealingPhase1":null,)", 0), 0u) << text;
    EXPECT_NE(text.find(R"("ikkaTimer":4.5,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("timeoutGracePeriodAmount":2})"), std::string::npos) << text;
    EXPECT_EQ(ReadZorvaOptionsJson(text), o);
    // The last 18 characters are exactly the expected ending, so options without timers still
    // write the key, with null.
    EXPECT_EQ(WriteZorvaOptionsJson(ZorvaOptions()).substr(WriteZorvaOptionsJson(ZorvaOptions()).size() - 18), R"("playTimers":null})");
}

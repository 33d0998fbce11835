/*
 * Checks the card-game rules against fixed values: card codes and order, seeded draws, deck order,
 * seating, scores, avatars, timeouts, delayed actions and configuration. Cards pass through Short
 * and Join, so an expected hand or deck reads as a line of two-letter codes. Seeded tests compare
 * exact sequences, so a change in how many numbers are drawn, or in what order, shows up as a
 * mismatch. Within a test the checks often share one object and depend on the calls before them,
 * so their order matters. The ActionRunner tests use a fixture that records callbacks with the
 * time of a manually advanced loop.
 */
#include <gtest/gtest.h>

#include "core/Loop.h"
#include "rules/common/BaseGame.h"
#include "rules/common/Deck.h"
#include "rules/zorva/ActionRunner.h"
#include "rules/zorva/ZorvaPlayer.h"

using namespace Game::Common;
using ::Game::Zorva::ActionRunner;
using ::Game::Zorva::ZorvaPlayerHandler;
using ::Game::Zorva::ZorvaTeam;

namespace {
// Indexes both tables by enum value, so rank 12 with suit 1 gives "AS". It is meant for the four
// plain suits; the tables hold no entry for jokers.
std::string Short(const Card& c) {
    static const char* ranks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K", "A"};
    static const char* suits = "HSDC";
    return std::string(ranks[static_cast<int>(c.Rank)]) + suits[static_cast<int>(c.Suit)];
}
std::string Join(const std::vector<Card>& cards) {
    std::string s;
    for (const auto& c : cards) s += (s.empty() ? "" : " ") + Short(c);
    return s;
}
}  // namespace

TEST(Card, ShortCodesRoundTripForEveryCardAndJoker) {
    for (int s = 0; s < 4; ++s)
        for (int r = 5; r <= 12; ++r) {
            const Card c(static_cast<CardRank>(r), static_cast<CardSuit>(s));
            EXPECT_EQ(Card::FromShort(c.ToShort()), c);
        }
    EXPECT_EQ(Card(CardRank::BlackJoker, CardSuit::Jokers).ToShort(), 64);
    EXPECT_EQ(Card(CardRank::RedJoker, CardSuit::Jokers).ToShort(), 65);
    // The codes fit suit * 16 + rank: Ace of Spades is 1 * 16 + 12 = 28, Jack of Clubs 3 * 16 + 9
    // = 57. Changing the enum order would change them.
    EXPECT_EQ(Card(CardRank::Ace, CardSuit::Spades).ToShort(), 28);
    EXPECT_EQ(Card(CardRank::Jack, CardSuit::Clubs).ToShort(), 57);
}

TEST(Card, TextsAndOrder) {
    EXPECT_EQ(Card(CardRank::Num10, CardSuit::Diamonds).ToString(), "10-Diamonds");
    EXPECT_EQ(Card(CardRank::BlackJoker, CardSuit::Jokers).ToString(), "Joker-Jokers");
    EXPECT_EQ(Card::GetDisplayCardName(CardRank::RedJoker, CardSuit::Jokers), "Moker");
    EXPECT_EQ(Card::GetDisplayCardName(CardRank::Num10, CardSuit::Hearts), "♥ 10");
    std::vector<Card> v{{CardRank::Num7, CardSuit::Hearts}, {CardRank::Ace, CardSuit::Hearts}, {CardRank::Num8, CardSuit::Clubs}};
    std::sort(v.begin(), v.end(), [](const Card& a, const Card& b) { return a.CompareTo(b) < 0; });
    // Suit decides before rank, and Clubs come before Hearts here, although Hearts has the lower
    // enum value. The bundle mask below orders the suits the other way.
    EXPECT_EQ(Join(v), "8C 7H AH");
}

TEST(CardBundle, MaskOrdersBySuitThenRank) {
    CardBundle b{{CardRank::Ace, CardSuit::Clubs}, {CardRank::Num7, CardSuit::Hearts}};
    // The Ace was added first but comes back last, because a mask keeps membership and not
    // insertion order.
    EXPECT_EQ(Join(CardBundle::FromLong(b.ToLong(), 2)), "7H AC");
    EXPECT_EQ(CardBundle().ToLong(), 0u);
    EXPECT_TRUE(CardBundle::FromLong(0, 4).empty());
}

TEST(CardComparison, AdjustSuitSortDict) {
    SuitOrderMap m;
    CardComparison::AdjustSuitSortDict(m, true, false, true, true, false);
    EXPECT_EQ(m[CardSuit::Clubs], 1);
    // The same map goes through all three calls without being cleared, so each call must overwrite
    // the old positions: Hearts moves from 2 here to 0 in the next call.
    CardComparison::AdjustSuitSortDict(m, true, true, false, true, true);
    EXPECT_EQ(m[CardSuit::Hearts], 2);
    CardComparison::AdjustSuitSortDict(m, true, true, true, true, false);
    EXPECT_EQ(m[CardSuit::Hearts], 0);
    EXPECT_EQ(m[CardSuit::Clubs], 3);
}

struct RandomCase {
    std::int32_t seed;
    std::vector<std::int32_t> first;
};
// Found by GoogleTest through argument-dependent lookup, so a failure shows the seed instead of
// raw bytes.
static void PrintTo(const RandomCase& c, std::ostream* os) { *os << "seed " << c.seed; }
class SubtractiveRandomGolden : public ::testing::TestWithParam<RandomCase> {};
TEST_P(SubtractiveRandomGolden, FirstDraws) {
    SubtractiveRandom r(GetParam().seed);
    // Compares as many draws as the case lists, so cases may differ in length.
    for (auto expected : GetParam().first) EXPECT_EQ(r.Next(), expected);
}
// Seeds 12345 and -12345 share a sequence because the sign is dropped. INT32_MIN has no positive
// 32-bit counterpart; its first two draws equal those of seed 0, and the third differs by 6.
INSTANTIATE_TEST_SUITE_P(Seeds, SubtractiveRandomGolden,
                         ::testing::Values(RandomCase{0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
                                           RandomCase{1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},
                                           RandomCase{42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
                                           RandomCase{12345, {143337951, 150666398, 1663795458, 1097663221, 1712597933}},
                                           RandomCase{-12345, {143337951, 150666398, 1663795458, 1097663221, 1712597933}},
                                           RandomCase{INT32_MIN, {1559595546, 1755192844, 1649316172}},
                                           RandomCase{2000000000, {224431583, 2141996799, 1553033465}}),
                         [](const ::testing::TestParamInfo<RandomCase>& info) {
                             const std::string digits = std::to_string(info.param.seed);
                             // Parameterized test names may not contain a minus sign, and the two
                             // 12345 cases still need distinct names.
                             return digits[0] == '-' ? "SeedMinus" + digits.substr(1) : "Seed" + digits;
                         });

TEST(SubtractiveRandom, RangedDraws) {
    SubtractiveRandom a(0);
    // A draw is scaled to the range and truncated: 1559595546 / 2147483647 is about 0.726, times 4
    // is 2.9, giving 2.
    EXPECT_EQ(a.Next(4), 2);
    EXPECT_EQ(a.Next(4), 3);
    EXPECT_EQ(a.Next(4), 3);
    SubtractiveRandom b(0);
    EXPECT_EQ(b.Next(1, 4), 3);
    // The upper bound is exclusive: the second draw is about 0.8173, times 11 is 8.99, so 5 + 8 =
    // 13.
    EXPECT_EQ(b.Next(5, 16), 13);
    SubtractiveRandom c(0);
    // The width of this range does not fit in a signed 32-bit integer, so it cannot be computed as
    // a plain int difference.
    EXPECT_EQ(c.Next(INT32_MIN, INT32_MAX), -1559595548);
    EXPECT_THROW(c.Next(-1), std::out_of_range);
    EXPECT_THROW(c.Next(5, 4), std::out_of_range);
    for (int i = 0; i < 2000; ++i) {
        const int v = c.Next(1, 4);
        ASSERT_TRUE(v >= 1 && v <= 3);
    }
}

TEST(Deck, SeedZeroShuffleCutAndDealAreBitExact) {
    ZorvaDeck deck(0);
    deck.InitializeCards(true);
    EXPECT_EQ(Join(deck.cards), "8H TD 9D 9H QD AH TH TC JC 9S 7C 9C JH JD KS QS 7H 8D 7S JS 8S KD KH KC TS QC AS QH 7D AC 8C AD");
    GameSeed seed(0);
    EXPECT_EQ(seed.Next(4), 2);
    deck.Reset();
    deck.shuffle();
    // first deal from the seat after dealer 3: seats 0,1,2,3 take 5 each, then the public card
    EXPECT_EQ(Join(std::vector<Card>(deck.cards.begin(), deck.cards.begin() + 20)),
              "8H TD 9D 9H QD AH TH TC JC 9S 7C 9C JH JD TS QC AS QH 7D AC");
    // Against the list above, positions 0 to 13 are unchanged, old positions 24 to 29 now sit at
    // 14 to 19, and KS moved from 14 to 20.
    EXPECT_EQ(Short(deck.cards[20]), "KS");
    EXPECT_FALSE(deck.dealCard(0, 8).has_value());
    EXPECT_FALSE(deck.dealCard(5, 8).has_value());
    // The first argument counts from 1, so hand 4 of 8 cards starts at (4 - 1) * 8 = 24; 0 and 5
    // yield no hand.
    EXPECT_EQ(deck.dealCard(4, 8)->front(), deck.cards[24]);
}

TEST(Deck, Seed12345) {
    ZorvaDeck deck(12345);
    deck.InitializeCards(true);
    EXPECT_EQ(Join(deck.cards), "8D 9S 7C 9C 8S JD AH JC QC AS QD 8H TD 7D QS TH JS KC 7H 8C 7S QH TS KH 9D JH TC KD KS AD AC 9H");
    GameSeed seed(12345);
    EXPECT_EQ(seed.Next(4), 0);
    deck.shuffle();
    // AC stood at index 30 before the shuffle, while the first five cards keep their places.
    EXPECT_EQ(Short(deck.cards[20]), "AC");
    EXPECT_EQ(Join(std::vector<Card>(deck.cards.begin(), deck.cards.begin() + 5)), "8D 9S 7C 9C 8S");
}

TEST(CardHolder, PlayedFlagsAndErrors) {
    CardHolder h(8);
    h.AddCards(std::vector<Card>{{CardRank::Num7, CardSuit::Hearts}, {CardRank::Ace, CardSuit::Spades}});
    h.PlayCard({CardRank::Num7, CardSuit::Hearts});
    EXPECT_EQ(h.GetActualCardCount(), 1);
    EXPECT_EQ(Join(h.CardsActuallyInHand()), "AS");
    EXPECT_FALSE(h.IsCardPlayed({CardRank::King, CardSuit::Clubs}));
    try {
        h.PlayCard({CardRank::King, CardSuit::Clubs});
        // Reached when nothing was thrown. The try block is used so that the message can be
        // checked as well as the type.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Player does not have card K-Clubs");
    }
    // Identical cards count separately, and the flag from the earlier play does not carry over to
    // the new hand.
    h.SetCardsInHand(std::vector<Card>(8, Card(CardRank::Num8, CardSuit::Clubs)));
    EXPECT_EQ(h.GetActualCardCount(), 8);
}

TEST(Seats, NavigationBalancingAndGroups) {
    ZorvaPlayerHandler h;
    // Seats wrap around: the one before 0 is 3, and the teammate sits two away, so 3 pairs with 1.
    EXPECT_EQ(h.GetPreviousPlayer(h[0]).seatingIndex, 3);
    EXPECT_EQ(h.GetTeammatePlayer(h[3]).seatingIndex, 1);
    EXPECT_EQ(h.FindTeamBalancingSeat(), 1);
    EXPECT_TRUE(h.CanFitMatchmadeGroup({TeamPreference::None, TeamPreference::None}));
    EXPECT_FALSE(h.CanFitMatchmadeGroup({TeamPreference::None, TeamPreference::Team1, TeamPreference::Team1}));
    EXPECT_FALSE(h.CanFitMatchmadeGroup({TeamPreference::Team2, TeamPreference::Team2, TeamPreference::Team2}));
    h.SeatLocalPlayer(0, "me", 3);
    EXPECT_EQ(h.FindTeamBalancingSeat(), 1);
    EXPECT_THROW(h.SeatPlayer(2, nullptr, PlayerType::Computer), std::invalid_argument);
    EXPECT_FALSE(h.SeatLocalPlayer(0, "again", 1));
}

TEST(Teams, ScoresAndWinner) {
    Team t("x");
    t.addToScore(26);
    t.addToScore(16);
    // Entries are running totals starting at 0, so adding 26 and 16 stores 26 and 42, and the last
    // change is 42 - 26 = 16.
    EXPECT_EQ(t.score, (std::vector<int>{0, 26, 42}));
    EXPECT_EQ(t.GetLastScoreChange(), 16);
    t.removeLastScore();
    EXPECT_EQ(t.getLastScore(), 26);
    EXPECT_EQ(t.getScoreAtIndex(9), -1);
    auto teams = ZorvaTeam::CreateBlueAndRedTeams();
    teams[0].addToScore(152);
    teams[1].addToScore(152);
    // An equal score of 152 still yields a winner: index 1.
    EXPECT_EQ(ZorvaTeam::GetWinningTeamIndex(teams), 1);
}

TEST(Avatars, CatalogueFallbacksIncludingEmpty) {
    AvatarCatalog empty;
    EXPECT_EQ(empty.GetAvatarOrDefault(5).name, "Default");
    AvatarCatalog one({AvatarDefinition(7, "Seven")});
    // An unknown identifier falls back to an entry of the catalogue when it has one, and to
    // "Default" when it is empty.
    EXPECT_EQ(one.GetAvatarOrDefault(99).identifier, 7);
    ZorvaPlayerHandler h;
    h.SeatLocalPlayer(0, "me", 7);
    h.AssignComputerCharacters(one);  // the human uses the only avatar: everyone gets the fallback
    EXPECT_EQ(h[1].name, "Seven");
    ZorvaPlayerHandler h2;
    h2.AssignComputerCharacters(empty);  // no crash on an empty catalogue
    EXPECT_EQ(h2[2].name, "Default");
}

TEST(AutoplayTracker, LimitAndGrace) {
    AutoplayTracker t(4, 1);
    EXPECT_TRUE(t.TimeoutPlayer(0));
    // True is returned on the call that reaches the limit, not on later ones, so a caller can
    // react once.
    EXPECT_FALSE(t.TimeoutPlayer(0));
    EXPECT_TRUE(t.IsPlayerTimedOut(0));
    // The grace of 2 is added to the limit of 1, so the third timeout after the reset is the one
    // that returns true.
    t.ResetPlayer(0, 2);
    EXPECT_FALSE(t.IsPlayerTimedOut(0));
    EXPECT_FALSE(t.TimeoutPlayer(0));
    EXPECT_FALSE(t.TimeoutPlayer(0));
    EXPECT_TRUE(t.TimeoutPlayer(0));
}

enum class Step { None = 0, A = 1, B = 2 };

class ActionRunnerTest : public ::testing::Test {
protected:
    Core::Loop loop;
    // Members are built in order and destroyed in reverse, so the loop and its scope outlive the
    // runner declared below them.
    Core::LoopScope scope{loop};
    std::vector<std::pair<Step, double>> fired;
    ActionRunner<Step> runner{Step::None, [this](Step s) {
                                  inside = runner.timerAction;
                                  fired.emplace_back(s, loop.Clock().Time());
                              }};
    // Starts as A so that reading None after a callback proves the runner cleared timerAction
    // before calling back.
    Step inside = Step::A;
};

TEST_F(ActionRunnerTest, ZeroDelayRunsInsideSet) {
    runner.Set(Step::A, 0);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(inside, Step::None);
    // A delay this small also fires within Set, without the loop being advanced.
    runner.Set(Step::B, 0.0004f);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(ActionRunnerTest, LaterSetReplacesAndPauseRestartsFullDelay) {
    runner.Set(Step::A, 2);
    runner.Set(Step::B, 1);
    // Three seconds cover both delays, so a single B proves that the second Set dropped A.
    loop.AdvanceTime(3);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, Step::B);
    fired.clear();
    runner.Set(Step::A, 2);
    loop.AdvanceTime(1.5);
    runner.Pause();
    // A repeated Pause must not lose the stored action; Resume below still returns true.
    runner.Pause();
    const double resumedAt = loop.Clock().Time();
    EXPECT_TRUE(runner.Resume());
    // Half a second was left at the pause, so firing within 1.9 would mean the remainder was kept.
    // The full 2 seconds run again, ending between 1.9 and 2.1.
    loop.AdvanceTime(1.9);
    EXPECT_TRUE(fired.empty());
    loop.AdvanceTime(0.2);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0].second - resumedAt, 2.0, 0.02);
    runner.Pause();
    EXPECT_FALSE(runner.Resume());  // fired, nothing new scheduled
    runner.Set(Step::A, 1);
    runner.Cancel();
    EXPECT_FALSE(runner.Resume());
    loop.AdvanceTime(2);
    EXPECT_EQ(fired.size(), 1u);
}

TEST(BaseGame, GameConfigSeed) {
    GameConfig c;
    c.gameSeed = -5;
    EXPECT_EQ(c.ResolveGameSeed(), -5);
    auto j = GameConfig::FromJson(R"({"fastAIPlayers":true,"debugMode":"FinishImmediatelyAlwaysWin","gameSeed":0})");
    EXPECT_TRUE(j.fastAIPlayers);
    EXPECT_EQ(j.debugMode, DebugMode::FinishImmediatelyAlwaysWin);
    // Zero is a real seed, not a mark for "unset", and is returned as given, like the negative one
    // above.
    EXPECT_EQ(j.ResolveGameSeed(), 0);
}

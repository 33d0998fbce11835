/*
 * Checks mission conditions by feeding them hand-built tricks, seats, scores and JSON, and
 * comparing both the returned bool and the exact lines logged. Most rule tests turn a condition
 * and its arguments into a deferred Check, put it in a table of Case rows and let RunCases execute
 * them. A condition logs its steps in a fixed order and stops at the first failure, so the last
 * expected line of a failing row shows which step rejected it. The closing JSON tests call
 * RegisterTypes first, then look conditions up by name, write them out and read them back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MissionTestSupport.h"
#include "rules/zorva/ZorvaMissionConditions.h"

using namespace Game::Zorva;
using namespace MissionTest;
using Game::Common::MissionConditionJsonConverter;
using Game::Common::MissionConditionTypes;
using Game::Common::PlayMatchMissionCondition;
using Game::Common::Team;

namespace {

// Owns the seats that tricks, bidders and winners point to. Checks compare players by address, so
// players in a test should come from Seat() rather than from copies. In these tests seats 0 and 2
// form team 0, and seats 1 and 3 form team 1.
struct ZorvaMissionFixture : ::testing::Test {
    ZorvaPlayerHandler seats;
    ZorvaPlayer& Seat(int i) { return seats[i]; }

    // Adds the plays in list order, so the first pair is the lead and the position in the list
    // becomes the card's index in the trick. The winner is worked out once, after the last card,
    // because the checks read currentWinningPlayer. The bid type follows the trump: a suit gives
    // Hokum, nullopt gives San.
    ZorvaTrick MakeTrick(std::initializer_list<std::pair<Card, int>> plays, std::optional<CardSuit> trump = CardSuit::Spades) {
        ZorvaTrick t;
        for (const auto& [card, seat] : plays) t.Add(card, &seats[seat]);
        t.UpdateWinner(trump ? ZorvaBidType::Hokum : ZorvaBidType::San, trump);
        return t;
    }
    // Ten of Hearts led by seat 0 in Hokum Spades; seat 1 cuts with the Seven of Spades and wins.
    ZorvaTrick CutTrick() {
        // The order matters to the tests: index 0 is the led heart, index 1 the cut, and indexes 2
        // and 3 follow suit. The Ace of Hearts is present but loses to the trump, which lets rows
        // tell "a card in the trick" from "the winning card".
        return MakeTrick({{C(CardRank::Num10, CardSuit::Hearts), 0},
                          {C(CardRank::Num7, CardSuit::Spades), 1},
                          {C(CardRank::Ace, CardSuit::Hearts), 2},
                          {C(CardRank::Num8, CardSuit::Hearts), 3}});
    }
};

using Check = std::function<bool(Lines&)>;
// One table row: check runs the condition and fills the log it is given, ok is the expected
// result, and lines is the complete expected log in order. The name labels the row when an
// expectation fails.
struct Case {
    std::string name;
    Check check;
    bool ok;
    Lines lines;
};
// Gives each case a new log, so lines from one row can't leak into the next. The check runs before
// ExpectLog is called, which means the log is complete when it is compared.
void RunCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        Lines log;
        const bool ok = c.check(log);
        ExpectLog(ok, log, c.ok, c.lines, c.name);
    }
}

// Builds a default T, lets the edit change it and returns it, so a row spells out just the members
// that differ from the defaults. T can't be deduced from the arguments and has to be named, as in
// With<W>(...); the type of the lambda is deduced.
template <class T, class Edit>
T With(Edit edit) {
    T c;
    edit(c);
    return c;
}

// A rank or suit of NotSet places no limit on that half of the card. Trump and NonTrump are
// relative to the hand: with Spades as trump, AnyTrump accepts the Jack of Spades and AnyNonTrump
// accepts the Ten of Hearts.
const CardCondition AnyTrump{CardRank::NotSet, CardSuitFilter::Trump};
const CardCondition AnyNonTrump{CardRank::NotSet, CardSuitFilter::NonTrump};
const CardCondition AnyAce{CardRank::Ace, CardSuitFilter::NotSet};
const CardCondition AnyKing{CardRank::King, CardSuitFilter::NotSet};

}  // namespace

// Without a trump suit both the Trump and the NonTrump filter reject a card, so NonTrump is not
// simply the negation of Trump. Rank and suit must both match: with Spades as trump, Ace plus
// NonTrump takes the Ace of Hearts but neither the Ace of Spades nor the King of Hearts. The row
// with the value -7 pins that a filter outside the named ones matches nothing instead of
// everything.
TEST(ZorvaCardMatching, FiltersWithAndWithoutTrump) {
    // The initializer belongs to spades alone; none stays an empty optional and stands for a hand
    // without trump.
    const std::optional<CardSuit> none, spades = CardSuit::Spades;
    struct Row {
        CardCondition filter;
        Card card;
        std::optional<CardSuit> trump;
        bool ok;
    } rows[] = {
        {AnyTrump, C(CardRank::Num7, CardSuit::Spades), none, false},
        {AnyNonTrump, C(CardRank::Num7, CardSuit::Hearts), none, false},
        {{CardRank::NotSet, CardSuitFilter::NotSet}, C(CardRank::Num7, CardSuit::Hearts), none, true},
        {{CardRank::NotSet, CardSuitFilter::Hearts}, C(CardRank::Num7, CardSuit::Hearts), none, true},
        {{CardRank::NotSet, CardSuitFilter::Hearts}, C(CardRank::Num7, CardSuit::Clubs), spades, false},
        {AnyTrump, C(CardRank::Jack, CardSuit::Spades), spades, true},
        {AnyTrump, C(CardRank::Jack, CardSuit::Hearts), spades, false},
        {{CardRank::Ace, CardSuitFilter::NonTrump}, C(CardRank::Ace, CardSuit::Hearts), spades, true},
        {{CardRank::Ace, CardSuitFilter::NonTrump}, C(CardRank::Ace, CardSuit::Spades), spades, false},
        {{CardRank::Ace, CardSuitFilter::NonTrump}, C(CardRank::King, CardSuit::Hearts), spades, false},
        {{CardRank::NotSet, static_cast<CardSuitFilter>(-7)}, C(CardRank::King, CardSuit::Hearts), spades, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ZorvaCardMatching::CardMatches(r.filter, r.card, r.trump), r.ok)
            << r.card.ToString() << " filter " << static_cast<int>(r.filter.suit) << " trump " << r.trump.has_value();
}

// A null player searches the whole trick, while a seat limits the search to the card that seat
// played. The reported index is the position in the trick, not a position among the matches.
TEST_F(ZorvaMissionFixture, TrickCardSearchByFilterAndSeat) {
    const ZorvaTrick trick = CutTrick();
    // Starts at a value that is neither a valid position nor the miss result, so the first
    // expectation proves that the search wrote the index.
    int index = 9;
    EXPECT_TRUE(ZorvaCardMatching::TryFindTrickCard(trick, AnyNonTrump, CardSuit::Spades, nullptr, index));
    EXPECT_EQ(index, 0);
    // The Ten at index 0 also fits the filter but belongs to seat 0, so the search has to go on to
    // the Eight of Hearts at index 3.
    EXPECT_TRUE(ZorvaCardMatching::TryFindTrickCard(trick, AnyNonTrump, CardSuit::Spades, &Seat(3), index));
    EXPECT_EQ(index, 3);
    // Seat 1 played just the Seven of Spades, which is trump here. The miss must overwrite the 3
    // left by the previous search with -1.
    EXPECT_FALSE(ZorvaCardMatching::TryFindTrickCard(trick, AnyNonTrump, CardSuit::Spades, &Seat(1), index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(ZorvaCardMatching::TryFindTrickCard(trick, AnyTrump, std::nullopt, nullptr, index));
}

// The gap is signed from the tracked side: positive when ahead, negative when behind. Both limits
// are inclusive, so with maxLosing 10 a gap of -10 passes and -11 fails, while a lead of 40 can't
// break a losing limit. An unset limit logs nothing. The minimum is checked first: with limits -20
// and 10, a gap of -15 passes the minimum and then fails because 15 is more than 10.
TEST(ZorvaPointGapChecks, LimitsAndLines) {
    struct Row {
        std::optional<int> minWin, maxLosing;
        int gap;
        bool ok;
        Lines lines;
    } rows[] = {
        {std::nullopt, std::nullopt, -50, true, {}},
        {std::nullopt, 10, -10, true, {"✅ Max losing point gap"}},
        {std::nullopt, 10, -11, false, {"❌ Max losing point gap"}},
        {std::nullopt, 10, 40, true, {"✅ Max losing point gap"}},
        {20, std::nullopt, 20, true, {"✅ Min win point gap"}},
        {20, std::nullopt, 19, false, {"❌ Min win point gap"}},
        {20, 10, 25, true, {"✅ Min win point gap", "✅ Max losing point gap"}},
        {-20, 10, -15, false, {"✅ Min win point gap", "❌ Max losing point gap"}},
    };
    for (const auto& r : rows) {
        Lines log;
        const bool ok = ZorvaPointGapChecks::Validate(r.minWin, r.maxLosing, r.gap, log);
        ExpectLog(ok, log, r.ok, r.lines, "gap " + std::to_string(r.gap));
    }
}

// Blue has 140 and Red 152, so the gap is -12 for seat 0 and +12 for seat 1. The rows sit on
// either side of that number: a losing limit of 12 passes and 11 fails, a winning minimum of 12
// passes and 13 fails. The inherited checks run before the gap checks, so a lost match with win
// set never reaches the gap.
TEST_F(ZorvaMissionFixture, PlayMatchAddsThePointGap) {
    Team blue("Blue Team"), red("Red Team");
    blue.addToScore(140);
    red.addToScore(152);
    const Game::Common::MissionTeams teams{&blue, &red};
    using M = ZorvaPlayMatchMissionCondition;
    // The returned closure runs later, inside RunCases, when the parameters of this lambda are
    // gone, so it copies them; teams may stay a reference because it lives to the end of the test.
    // The copied condition is const inside the closure, which requires CheckCondition to be a
    // const method. The other builders below follow the same pattern.
    auto check = [&](M c, int tracked, int winner) -> Check {
        return [=, this, &teams](Lines& log) { return c.CheckCondition(Seat(tracked), 3, winner, teams, 152, log); };
    };
    RunCases({
        {"nothing set", check({}, 0, 1), true, {}},
        {"loss within the gap", check(With<M>([](M& c) { c.maxLosingPointGap = 12; }), 0, 1), true, {"✅ Max losing point gap"}},
        {"loss beyond the gap", check(With<M>([](M& c) { c.maxLosingPointGap = 11; }), 0, 1), false, {"❌ Max losing point gap"}},
        {"winner's gap", check(With<M>([](M& c) { c.minWinPointGap = 12; }), 1, 1), true, {"✅ Min win point gap"}},
        {"base check first", check(With<M>([](M& c) { c.win = true; c.minWinPointGap = 0; }), 0, 1), false,
         {"❌ Check win condition"}},
        {"base then gap", check(With<M>([](M& c) { c.win = true; c.venue = 3; c.minWinPointGap = 13; }), 1, 1), false,
         {"✅ Check win condition", "✅ Check venue", "❌ Min win point gap"}},
    });
}

TEST_F(ZorvaMissionFixture, WinTrickAndWinLastTrick) {
    const ZorvaTrick trick = CutTrick();
    // Stops the test at once if the cut did not win, since the expected lines below are built on
    // seat 1 being the winner.
    ASSERT_EQ(trick.currentWinningPlayer, &Seat(1));
    using W = ZorvaWinTrickMissionCondition;
    using L = ZorvaWinLastTrickMissionCondition;
    // A bidder of nullopt is passed on as a null pointer. In that case the mask step is skipped
    // without a line, which lets rows about later steps leave the bidder out.
    auto win = [&](W c, int tracked, std::optional<int> bidder, ZorvaBidType bid = ZorvaBidType::Hokum) -> Check {
        return [=, this, &trick](Lines& log) {
            return c.CheckCondition(Seat(tracked), trick.currentWinningPlayer, trick, CardSuit::Spades,
                                    bidder ? &Seat(*bidder) : nullptr, bid, log);
        };
    };
    // completed is 7 for the eighth and last trick of a hand, as 7 passes the last-trick step and
    // 6 fails it. This condition checks the mask before the last-trick step and logs no bid type.
    auto last = [&](L c, int tracked, std::optional<int> bidder, int completed) -> Check {
        return [=, this, &trick](Lines& log) {
            return c.CheckCondition(Seat(tracked), trick.currentWinningPlayer, trick, CardSuit::Spades,
                                    bidder ? &Seat(*bidder) : nullptr, completed, log);
        };
    };
    // The default mask accepts the tracked seat alone as bidder. OwnTeam also accepts the partner,
    // so for seat 1 a bid by seat 3 passes and one by seat 0 fails.
    const auto ownTeam = With<W>([](W& c) { c.bidMask = BidMaskSelfOrOwnTeam::OwnTeam; });
    // The winning-card filter looks at the winner's own card: AnyAce fails for seat 1 although
    // seat 2 played an Ace. The otherCards filters look at the whole trick and are tested
    // independently, so the Ace of Hearts may satisfy two of them. All of them must find a card:
    // AnyNonTrump plus AnyKing fails for want of a King. An empty list behaves like an unset one
    // and logs no line.
    RunCases({
        {"bidder wins", win({}, 1, 1), true, {"✅ Bid type", "✅ Validate bid mask (SelfOnly)", "✅ Trick winner"}},
        {"other bid type", win(With<W>([](W& c) { c.bidType = ZorvaBidType::San; }), 1, 1), false, {"❌ Bid type"}},
        {"named bid type", win(With<W>([](W& c) { c.bidType = ZorvaBidType::Hokum; }), 1, 1), true,
         {"✅ Bid type", "✅ Validate bid mask (SelfOnly)", "✅ Trick winner"}},
        {"partner bid, self only", win({}, 1, 3), false, {"✅ Bid type", "❌ Validate bid mask (SelfOnly)"}},
        {"partner bid, own team", win(ownTeam, 1, 3), true, {"✅ Bid type", "✅ Validate bid mask (OwnTeam)", "✅ Trick winner"}},
        {"opponent bid, own team", win(ownTeam, 1, 0), false, {"✅ Bid type", "❌ Validate bid mask (OwnTeam)"}},
        {"no bidder skips the mask", win({}, 1, std::nullopt), true, {"✅ Bid type", "✅ Trick winner"}},
        {"another seat won", win({}, 3, std::nullopt), false, {"✅ Bid type", "❌ Trick winner"}},
        {"winning card", win(With<W>([](W& c) { c.cardPlayed = CardCondition{CardRank::Num7, CardSuitFilter::Trump}; }), 1, 1),
         true, {"✅ Bid type", "✅ Validate bid mask (SelfOnly)", "✅ Trick winner", "✅ Validate winning card"}},
        {"winning card is someone else's", win(With<W>([](W& c) { c.cardPlayed = AnyAce; }), 1, 1), false,
         {"✅ Bid type", "✅ Validate bid mask (SelfOnly)", "✅ Trick winner", "❌ Validate winning card"}},
        {"trick cards, one card for two filters",
         win(With<W>([](W& c) { c.otherCards = std::vector{AnyAce, CardCondition{CardRank::Ace, CardSuitFilter::Hearts}}; }), 1,
             std::nullopt),
         true, {"✅ Bid type", "✅ Trick winner", "✅ Validate trick cards"}},
        {"trick cards missing", win(With<W>([](W& c) { c.otherCards = std::vector{AnyNonTrump, AnyKing}; }), 1, std::nullopt),
         false, {"✅ Bid type", "✅ Trick winner", "❌ Validate trick cards"}},
        {"empty trick-card list", win(With<W>([](W& c) { c.otherCards = std::vector<CardCondition>{}; }), 1, std::nullopt), true,
         {"✅ Bid type", "✅ Trick winner"}},
        {"last trick", last({}, 1, 1, 7), true, {"✅ Validate bid mask (SelfOnly)", "✅ Last trick of hand", "✅ Trick winner"}},
        {"seventh trick is not the last", last({}, 1, std::nullopt, 6), false, {"❌ Last trick of hand"}},
        {"last trick lost", last({}, 0, std::nullopt, 7), false, {"✅ Last trick of hand", "❌ Trick winner"}},
        {"last trick with the card", last(With<L>([](L& c) { c.cardPlayed = AnyTrump; }), 1, std::nullopt, 7), true,
         {"✅ Last trick of hand", "✅ Trick winner", "✅ Validate winning card"}},
        {"last trick, own team mask fails",
         last(With<L>([](L& c) { c.bidMask = BidMaskSelfOrOwnTeam::OwnTeam; }), 1, 2, 7), false,
         {"❌ Validate bid mask (OwnTeam)"}},
    });
}

// The steps run in this order: Hokum with a trump, trick winner, non-trump lead, player in the
// trick, cut play, played card, cut cards. A player found in the trick logs nothing; that step
// appears in the log just when it fails.
TEST_F(ZorvaMissionFixture, TrumpCutSteps) {
    using T = ZorvaTrumpCutTrickMissionCondition;
    // Drops the winner step together with its log line. Without that, a seat that lost the trick
    // would be stopped there and the later steps could not be reached.
    const T free = With<T>([](T& c) { c.mustWinTrick = false; });
    // Takes the trick by value and keeps a copy in the closure, so a row may pass a temporary such
    // as ZorvaTrick{}. The player pointers in the copy still lead to the fixture's seats, so
    // comparing winners keeps working.
    auto cut = [&](T c, ZorvaTrick trick, int tracked, ZorvaBidType bid = ZorvaBidType::Hokum,
                   std::optional<CardSuit> trump = CardSuit::Spades) -> Check {
        return [=, this](Lines& log) { return c.CheckCondition(Seat(tracked), trick.currentWinningPlayer, trick, bid, trump, log); };
    };
    const ZorvaTrick trick = CutTrick();
    // Seat 0 leads and wins with the Jack of trump, so the row passes the winner step and is
    // rejected by the lead itself.
    const ZorvaTrick trumpLed = MakeTrick({{C(CardRank::Jack, CardSuit::Spades), 0}, {C(CardRank::Num7, CardSuit::Spades), 1}});
    // Seat 3 has not played, which is what reaches the "Player in trick" failure; in a full trick
    // that step can't fail.
    const ZorvaTrick threeCards = MakeTrick({{C(CardRank::Num10, CardSuit::Hearts), 0},
                                             {C(CardRank::Num7, CardSuit::Spades), 1},
                                             {C(CardRank::Ace, CardSuit::Hearts), 2}});
    // The complete log of a default condition that passes. Rows that set a card filter expect
    // these four lines and then one more.
    const Lines head{"✅ Hokum with trump", "✅ Trick winner", "✅ Non-trump led trick", "✅ Trump cut play"};
    // Extends a copy, so head stays at four lines for the rows that follow.
    auto plus = [&](const char* line) {
        Lines l = head;
        l.push_back(line);
        return l;
    };
    // A trump cut needs a trump card on a non-trump lead. The leader's Ten of Hearts and seat 2's
    // Ace of Hearts therefore both fail the same step. An empty trick has no led card and is
    // reported as a trump lead. The played-card filter sees seat 1's Seven of Spades, so AnyAce
    // fails; cardsCut searches the trick and finds the led Ten as a non-trump.
    RunCases({
        {"cut and won", cut({}, trick, 1), true, head},
        {"San hand", cut({}, trick, 1, ZorvaBidType::San, std::nullopt), false, {"❌ Hokum with trump"}},
        {"Hokum without a trump", cut({}, trick, 1, ZorvaBidType::Hokum, std::nullopt), false, {"❌ Hokum with trump"}},
        {"cut not won", cut({}, trick, 3), false, {"✅ Hokum with trump", "❌ Trick winner"}},
        {"trump led", cut({}, trumpLed, 0), false, {"✅ Hokum with trump", "✅ Trick winner", "❌ Trump led trick"}},
        {"the leader made no cut", cut(free, trick, 0), false,
         {"✅ Hokum with trump", "✅ Non-trump led trick", "❌ Trump cut play"}},
        {"following suit", cut(free, trick, 2), false, {"✅ Hokum with trump", "✅ Non-trump led trick", "❌ Trump cut play"}},
        {"not in the trick", cut(free, threeCards, 3), false,
         {"✅ Hokum with trump", "✅ Non-trump led trick", "❌ Player in trick"}},
        {"empty trick", cut(free, ZorvaTrick{}, 3), false, {"✅ Hokum with trump", "❌ Trump led trick"}},
        {"played card", cut(With<T>([](T& c) { c.cardPlayed = CardCondition{CardRank::Num7, CardSuitFilter::Spades}; }), trick, 1),
         true, plus("✅ Check played card condition")},
        {"played card differs", cut(With<T>([](T& c) { c.cardPlayed = AnyAce; }), trick, 1), false,
         plus("❌ Check played card condition")},
        {"cut cards", cut(With<T>([](T& c) { c.cardsCut = std::vector{CardCondition{CardRank::Num10, CardSuitFilter::NonTrump}}; }),
                          trick, 1),
         true, plus("✅ Validate trick cards")},
        {"cut cards missing", cut(With<T>([](T& c) { c.cardsCut = std::vector{AnyKing}; }), trick, 1), false,
         plus("❌ Validate trick cards")},
    });
}

TEST_F(ZorvaMissionFixture, WinRoundSteps) {
    // Eight tricks: seat 0 wins three, seat 2 two, seat 1 three.
    std::vector<ZorvaTrick> tricks(8);
    // Trick counts come from these winners alone, as the tricks hold no cards. Seat 0 has 3 and
    // seat 2 has 2, giving team 0 five; seat 1 has 3 and seat 3 none, giving team 1 three.
    const int winners[] = {0, 0, 0, 2, 2, 1, 1, 1};
    for (int i = 0; i < 8; ++i) tricks[static_cast<std::size_t>(i)].currentWinningPlayer = &Seat(winners[i]);
    ZorvaRoundSummary summary;
    // The point gap is 100 - 62 = 38 for team 0 and -38 for team 1. The last-trick winner is set
    // by hand in the summary and agrees with seat 1 taking the eighth trick.
    summary.totalRoundScores = ZorvaTeamScores(100, 62);
    summary.lastTrickWinnerTeamIndex = 1;
    using R = ZorvaWinRoundMissionCondition;
    // By default team 0 wins a doubled Hokum round in Spades. The summary is copied when a row is
    // built, so its values have to be set before the table.
    auto round = [&](R c, int tracked, std::optional<int> bidder, int winnerTeam = 0,
                     ZorvaDoublingType doubling = ZorvaDoublingType::Double) -> Check {
        return [=, this, &tricks](Lines& log) {
            return c.CheckCondition(Seat(tracked), bidder ? &Seat(*bidder) : nullptr, winnerTeam, ZorvaBidType::Hokum,
                                    CardSuit::Spades, doubling, tricks, summary, log);
        };
    };
    // Changes the bid mask alone; win stays off, so seats on the losing team can pass and the mask
    // decides the result.
    auto mask = [](CallMask m) { return With<R>([=](R& c) { c.bidMask = m; }); };
    // The lines expected when no bidder is given and no optional limit is set. "Win round" is
    // logged as passed even when a win is not asked for, so a loser with default settings gets
    // this same log.
    const Lines head{"✅ Bid type", "✅ Trump suit", "✅ Win round"};
    auto plus = [&](std::initializer_list<const char*> extra) {
        Lines l = head;
        l.insert(l.end(), extra.begin(), extra.end());
        return l;
    };
    // The limits are inclusive minimums placed at the real values. Seat 2 has 2 tricks against a
    // minimum of 3, and team 1 has 3 against 4 and 62 points against 63. Its loss by 38 breaks a
    // losing limit of 37. Tricks can count per seat or per team: seat 0 needs 3 of its own and 5
    // with its partner. TeamMemberOnly accepts a bid by the partner and rejects one by the tracked
    // seat itself, while OwnTeam rejects an opponent's bid. A minimum of Double is met by Double,
    // and Triple is not.
    RunCases({
        {"only win", round(With<R>([](R& c) { c.win = true; }), 0, 0), true,
         {"✅ Bid type", "✅ Trump suit", "✅ Validate bid mask (SelfOnly)", "✅ Win round"}},
        {"only win, no bidder", round(With<R>([](R& c) { c.win = true; }), 0, std::nullopt), true, head},
        {"lost round", round(With<R>([](R& c) { c.win = true; }), 1, std::nullopt), false,
         {"✅ Bid type", "✅ Trump suit", "❌ Win round"}},
        {"win not asked", round({}, 1, std::nullopt), true, head},
        {"bid type", round(With<R>([](R& c) { c.bidType = ZorvaBidType::Ashkal; }), 0, 0), false, {"❌ Bid type"}},
        {"trump suit", round(With<R>([](R& c) { c.trumpSuit = CardSuit::Hearts; }), 0, 0), false, {"✅ Bid type", "❌ Trump suit"}},
        {"partner mask", round(mask(CallMask::TeamMemberOnly), 2, 0), true,
         {"✅ Bid type", "✅ Trump suit", "✅ Validate bid mask (TeamMemberOnly)", "✅ Win round"}},
        {"partner mask, bidder tracked", round(mask(CallMask::TeamMemberOnly), 0, 0), false,
         {"✅ Bid type", "✅ Trump suit", "❌ Validate bid mask (TeamMemberOnly)"}},
        {"own team mask", round(mask(CallMask::OwnTeam), 1, 0), false,
         {"✅ Bid type", "✅ Trump suit", "❌ Validate bid mask (OwnTeam)"}},
        {"opponent mask", round(mask(CallMask::OpponentTeam), 1, 0), true,
         {"✅ Bid type", "✅ Trump suit", "✅ Validate bid mask (OpponentTeam)", "✅ Win round"}},
        {"opponent mask fails", round(mask(CallMask::OpponentTeam), 2, 0), false,
         {"✅ Bid type", "✅ Trump suit", "❌ Validate bid mask (OpponentTeam)"}},
        {"own tricks", round(With<R>([](R& c) { c.minTricksWon = 3; c.minTeamTricks = 5; }), 0, std::nullopt), true,
         plus({"✅ Min tricks won", "✅ Min team tricks"})},
        {"own tricks short", round(With<R>([](R& c) { c.minTricksWon = 3; }), 2, std::nullopt), false,
         plus({"❌ Min tricks won"})},
        {"team tricks short", round(With<R>([](R& c) { c.minTeamTricks = 4; }), 3, std::nullopt), false,
         plus({"❌ Min team tricks"})},
        {"round score", round(With<R>([](R& c) { c.minRoundScore = 100; c.minWinPointGap = 38; }), 0, std::nullopt), true,
         plus({"✅ Min round score", "✅ Min win point gap"})},
        {"round score short", round(With<R>([](R& c) { c.minRoundScore = 63; }), 1, std::nullopt), false,
         plus({"❌ Min round score"})},
        {"losing gap", round(With<R>([](R& c) { c.maxLosingPointGap = 37; }), 1, std::nullopt), false,
         plus({"❌ Max losing point gap"})},
        {"doubling reached", round(With<R>([](R& c) { c.minDoublingType = ZorvaDoublingType::Double; }), 0, std::nullopt), true,
         plus({"✅ Min doubling type"})},
        {"doubling short", round(With<R>([](R& c) { c.minDoublingType = ZorvaDoublingType::Triple; }), 0, std::nullopt), false,
         plus({"❌ Min doubling type"})},
        {"last trick", round(With<R>([](R& c) { c.requireLastTrick = true; }), 3, std::nullopt), true, plus({"✅ Last trick"})},
        {"last trick lost", round(With<R>([](R& c) { c.requireLastTrick = true; }), 0, std::nullopt), false,
         plus({"❌ Last trick"})},
    });
    // A San hand has no trump: any named trump fails.
    R named = With<R>([](R& c) { c.trumpSuit = CardSuit::Spades; });
    // A named trump suit has to equal the hand's trump, and an empty optional equals no suit. The
    // bid type line still passes since the condition names no bid type.
    Lines log;
    ExpectLog(named.CheckCondition(Seat(0), nullptr, 0, ZorvaBidType::San, std::nullopt, ZorvaDoublingType::None, tricks,
                                   summary, log),
              log, false, {"✅ Bid type", "❌ Trump suit"}, "San hand");
}

// Here the bidder must be the tracked seat itself, and a missing bidder is a failure instead of a
// skipped step. A bid by seat 0 does not count for its partner, seat 2. Winning the hand is
// required by default, unlike in the round condition; with win off the line is still logged as
// passed.
TEST_F(ZorvaMissionFixture, WinBidIkkaAndDoublingPlayer) {
    using B = ZorvaWinBidMissionCondition;
    using I = ZorvaIkkaMissionCondition;
    auto bid = [&](B c, int tracked, std::optional<int> bidder, int winnerTeam) -> Check {
        return [=, this](Lines& log) {
            return c.CheckCondition(Seat(tracked), bidder ? &Seat(*bidder) : nullptr, winnerTeam, ZorvaBidType::San, log);
        };
    };
    // Takes the seat that announced, then the calls made so far in the round and in the game.
    auto ikka = [&](I c, int tracked, int announcer, int round, int game) -> Check {
        return [=, this](Lines& log) { return c.CheckCondition(Seat(tracked), &Seat(announcer), round, game, log); };
    };
    // Sets both optional minimums. Counts of 2 and 3 pass, 1 and 3 fail on the round, and 2 and 2
    // pass the round but fail on the game. A default condition logs the player line alone.
    const I counts = With<I>([](I& c) {
        c.minIkkaCallsPerRound = IkkaCallsPerRound::Two;
        c.ikkaCallsPerGame = 3;
    });
    const ZorvaDoubleMissionCondition doubling;
    // In "ikka by another" the counts of 5 and 5 would meet both minimums, so the failure comes
    // from the announcer alone. The doubling check likewise wants the same seat: seat 2 is seat
    // 0's partner and still fails.
    RunCases({
        {"bid won", bid({}, 2, 2, 0), true, {"✅ Winning bidder", "✅ Bid type", "✅ Win hand"}},
        {"no bidder", bid({}, 2, std::nullopt, 0), false, {"❌ Winning bidder"}},
        {"another bidder", bid({}, 2, 0, 0), false, {"❌ Winning bidder"}},
        {"bid type", bid(With<B>([](B& c) { c.bidType = ZorvaBidType::Hokum; }), 2, 2, 0), false,
         {"✅ Winning bidder", "❌ Bid type"}},
        {"bid lost", bid({}, 2, 2, 1), false, {"✅ Winning bidder", "✅ Bid type", "❌ Win hand"}},
        {"bid lost, win not asked", bid(With<B>([](B& c) { c.win = false; }), 2, 2, 1), true,
         {"✅ Winning bidder", "✅ Bid type", "✅ Win hand"}},
        {"ikka", ikka({}, 1, 1, 1, 1), true, {"✅ Ikka player"}},
        {"ikka by another", ikka(counts, 1, 3, 5, 5), false, {"❌ Ikka player"}},
        {"ikka counts", ikka(counts, 1, 1, 2, 3), true, {"✅ Ikka player", "✅ Min Ikka calls per round", "✅ Ikka calls per game"}},
        {"ikka round count short", ikka(counts, 1, 1, 1, 3), false, {"✅ Ikka player", "❌ Min Ikka calls per round"}},
        {"ikka game count short", ikka(counts, 1, 1, 2, 2), false,
         {"✅ Ikka player", "✅ Min Ikka calls per round", "❌ Ikka calls per game"}},
        {"doubling player", [&](Lines& log) { return doubling.CheckDoublingPlayer(Seat(0), &Seat(0), log); }, true,
         {"✅ Doubling player"}},
        {"doubling by another", [&](Lines& log) { return doubling.CheckDoublingPlayer(Seat(0), &Seat(2), log); }, false,
         {"❌ Doubling player"}},
    });
}

// A declaration has two project slots, and a match in either is enough. Projects without cards are
// passed over, so an empty one in the first slot does not hide a real one in the second.
TEST_F(ZorvaMissionFixture, ProjectDeclarations) {
    const ZorvaProject sira(ProjectType::Sira, {C(CardRank::Num7, CardSuit::Hearts), C(CardRank::Num8, CardSuit::Hearts),
                                                C(CardRank::Num9, CardSuit::Hearts)});
    const ZorvaProject meld(ProjectType::Zorva, {C(CardRank::King, CardSuit::Spades), C(CardRank::Queen, CardSuit::Spades)});
    const ZorvaProject empty(ProjectType::Fifty, {});  // no cards: not a committed declaration
    using D = ZorvaDeclareProjectMissionCondition;
    using P = ZorvaProjectMissionCondition;
    const D fifty = With<D>([](D& c) { c.projectType = ProjectType::Fifty; });
    const D siraType = With<D>([](D& c) { c.projectType = ProjectType::Sira; });
    // The closure copies the project pointers, not the projects. Those are locals of the test and
    // outlive RunCases; pointing to a temporary here would leave the check with a dangling
    // pointer.
    auto declare = [&](D c, int declaring, const ZorvaProject* a, const ZorvaProject* b) -> Check {
        return [=, this](Lines& log) { return c.CheckDeclare(Seat(1), &Seat(declaring), a, b, log); };
    };
    auto meldDeclare = [&](const ZorvaProject* a, const ZorvaProject* b) -> Check {
        return [=, this](Lines& log) { return P{}.CheckDeclare(Seat(1), &Seat(1), a, b, log); };
    };
    // Without a project type any committed project passes and the line reads "Project declared";
    // with one, the line is "Project type". A Fifty project without cards does not satisfy a Fifty
    // condition. The "meld not held" row depends on seat 1 having no projects yet, although that
    // seat won the declaration.
    RunCases({
        {"declared", declare({}, 1, &sira, nullptr), true, {"✅ Declaring player", "✅ Project declared"}},
        {"second declared", declare({}, 1, &empty, &sira), true, {"✅ Declaring player", "✅ Project declared"}},
        {"nothing committed", declare({}, 1, &empty, nullptr), false, {"✅ Declaring player", "❌ Project declared"}},
        {"another seat", declare({}, 2, &sira, nullptr), false, {"❌ Declaring player"}},
        {"type found second", declare(siraType, 1, &meld, &sira), true, {"✅ Declaring player", "✅ Project type"}},
        {"type needs cards", declare(fifty, 1, &empty, &sira), false, {"✅ Declaring player", "❌ Project type"}},
        {"declaration won", [&](Lines& log) { return fifty.CheckWinDeclaration(Seat(1), &Seat(1), log); }, true,
         {"✅ Project winner"}},
        {"declaration lost", [&](Lines& log) { return fifty.CheckWinDeclaration(Seat(1), nullptr, log); }, false,
         {"❌ Project winner"}},
        {"meld declared", meldDeclare(&sira, &meld), true, {"✅ Declaring player", "✅ Zorva project"}},
        {"no meld", meldDeclare(&sira, nullptr), false, {"✅ Declaring player", "❌ Zorva project"}},
        {"meld not held", [&](Lines& log) { return P{}.CheckWinDeclaration(Seat(1), &Seat(1), log); }, false,
         {"✅ Project winner", "❌ Zorva project"}},
    });
    // With no project type set ProjectMatches returns false, even though CheckDeclare accepts the
    // same project under the same default condition. A null project also gives false.
    EXPECT_FALSE(D{}.ProjectMatches(&sira));
    EXPECT_TRUE(siraType.ProjectMatches(&sira));
    EXPECT_FALSE(fifty.ProjectMatches(&empty));
    EXPECT_FALSE(fifty.ProjectMatches(nullptr));
    EXPECT_TRUE(P::IsZorvaProject(&meld));
    EXPECT_FALSE(P::IsZorvaProject(&sira));

    // Must come after the table, because its "meld not held" row needs an empty list. The win
    // check reads the seat's own projects, and the meld stands second, so the search may not stop
    // at the first project.
    Seat(1).projects = {sira, meld};
    Lines log;
    ExpectLog(P{}.CheckWinDeclaration(Seat(1), &Seat(1), log), log, true, {"✅ Project winner", "✅ Zorva project"}, "meld held");
}

// One condition object is changed step by step, so later expectations depend on the members set
// above them; moving a line can change the results below it.
TEST(ZorvaDoubleMission, LevelsCallsAndGameResult) {
    ZorvaDoubleMissionCondition c;
    EXPECT_FALSE(c.AreRequirementsConfigured());
    // No level is tracked yet, so zero calls meet every requirement.
    EXPECT_TRUE(c.AreCallsSatisfied(0, 0, 0, 0));
    c.trackDouble = true;
    c.trackGahwa = true;
    c.doubleCalls = 0;
    c.gahwaCalls = 2;
    EXPECT_TRUE(c.AreRequirementsConfigured());
    // 0 and 1 both require one call.
    EXPECT_FALSE(c.AreCallsSatisfied(0, 0, 0, 2));
    // The first count is for Double and the last for Gahwa. doubleCalls is still 0 here and one
    // call is already enough, as it is after the change to 1 below.
    EXPECT_TRUE(c.AreCallsSatisfied(1, 0, 0, 2));
    c.doubleCalls = 1;
    EXPECT_TRUE(c.AreCallsSatisfied(1, 0, 0, 2));
    // Extra calls at one level don't make up for another: Gahwa needs 2 and has 1. The 9s belong
    // to levels that are not tracked and are ignored.
    EXPECT_FALSE(c.AreCallsSatisfied(5, 9, 9, 1));
    // Values below one are raised to 1 and larger ones are kept, so a tracked level can't be met
    // without a call.
    EXPECT_EQ(ZorvaDoubleMissionCondition::NormalizeRequiredCalls(-3), 1);
    EXPECT_EQ(ZorvaDoubleMissionCondition::NormalizeRequiredCalls(3), 3);

    using DT = ZorvaDoublingType;
    EXPECT_TRUE(c.IsDoublingTypeTracked(DT::Double));
    EXPECT_FALSE(c.IsDoublingTypeTracked(DT::Triple));
    EXPECT_TRUE(c.IsDoublingTypeTracked(DT::Gahwa));
    EXPECT_FALSE(c.IsDoublingTypeTracked(DT::None));
    EXPECT_EQ(c.GetRequiredCalls(DT::Gahwa), 2);
    EXPECT_EQ(c.GetRequiredCalls(DT::None), 0);

    // From here a Triple round has to be won, while the other real levels still match on a loss.
    // None never matches, not even with a win, because nothing was doubled.
    c.tripleWinRound = true;
    struct Row {
        DT type;
        bool won, ok;
    } rows[] = {{DT::Double, false, true}, {DT::Triple, false, false}, {DT::Triple, true, true},
                {DT::Quad, false, true},   {DT::Gahwa, false, true},   {DT::None, true, false}};
    for (const auto& r : rows) EXPECT_EQ(c.IsRoundResultMatch(r.type, r.won), r.ok) << static_cast<int>(r.type) << r.won;

    ZorvaPlayerHandler seats;
    // A required round win such as tripleWinRound does not call for a game check; gahwaWinGame
    // does.
    EXPECT_FALSE(c.RequiresGameResultCheck());
    c.gahwaWinGame = true;
    EXPECT_TRUE(c.RequiresGameResultCheck());
    Lines log;
    // The game-win rule applies once Gahwa was called. With that flag false the result passes and
    // no line is logged.
    ExpectLog(c.IsGameResultMatch(seats[1], 1, false, log), log, true, {}, "gahwa not called");
    // The same log is reused, and the expected lines describe its whole content, so it has to be
    // emptied before each further check.
    log.clear();
    ExpectLog(c.IsGameResultMatch(seats[1], 0, true, log), log, false, {"❌ Gahwa requires game win"}, "gahwa lost");
    // With both rules on, the general game win is checked first. A loss therefore logs "Win game"
    // alone and never reaches the Gahwa line.
    c.winGame = true;
    log.clear();
    ExpectLog(c.IsGameResultMatch(seats[1], 1, true, log), log, true, {"✅ Win game", "✅ Gahwa requires game win"}, "won");
    log.clear();
    ExpectLog(c.IsGameResultMatch(seats[1], 0, true, log), log, false, {"❌ Win game"}, "lost");
}

// Registering twice must leave the registry at the same size. The first count is taken after a
// registration of its own, so the result does not depend on which tests ran before.
TEST(ZorvaMissionJson, RegistryHoldsEveryTypeOnceInOrder) {
    ZorvaMissionConditions::RegisterTypes();
    const auto before = MissionConditionTypes::AllTypes();
    ZorvaMissionConditions::RegisterTypes();
    const auto after = MissionConditionTypes::AllTypes();
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> names;
    for (const auto& t : ZorvaMissionConditions::SupportedConditionTypes()) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "ZorvaPlayMatchMissionCondition", "ZorvaWinTrickMissionCondition",
                         "ZorvaTrumpCutTrickMissionCondition", "ZorvaWinRoundMissionCondition",
                         "ZorvaWinBidMissionCondition", "ZorvaDeclareProjectMissionCondition",
                         "ZorvaProjectMissionCondition", "ZorvaDoubleMissionCondition", "ZorvaIkkaMissionCondition",
                         "ZorvaWinLastTrickMissionCondition", "PlayMatchMissionCondition", "PlayCardMissionCondition"}));
    // Looks each name up in the shared registry and compares the type as well, which catches a
    // name registered for a different class.
    for (const auto& t : ZorvaMissionConditions::SupportedConditionTypes()) {
        const auto found = MissionConditionTypes::GetConditionType(t.name);
        ASSERT_TRUE(found.has_value()) << t.name;
        EXPECT_EQ(found->type, t.type) << t.name;
    }
    // Pins the combined size of the two lists, so adding or removing a type in either one means
    // updating this number.
    EXPECT_EQ(MissionConditionTypes::CommonConditionTypes().size() + ZorvaMissionConditions::ConditionTypes().size(), 15u);
}

// Covers the common types as well as the Zorva ones, so a new entry in either list is tested
// without editing this code.
TEST(ZorvaMissionJson, EveryTypeRoundTripsWithItsDefaults) {
    ZorvaMissionConditions::RegisterTypes();
    // auto makes a copy, so appending the Zorva types does not change the common list.
    auto all = MissionConditionTypes::CommonConditionTypes();
    for (const auto& t : ZorvaMissionConditions::ConditionTypes()) all.push_back(t);
    for (const auto& type : all) {
        // Read from the name alone: the defaults; written back, then read and written again unchanged.
        auto made = MissionConditionJsonConverter::Deserialize(R"({"conditionTypeName":")" + type.name + R"("})");
        ASSERT_NE(made, nullptr) << type.name;
        // typeid on the dereferenced pointer gives the dynamic type, so an object of the wrong
        // derived class is noticed.
        EXPECT_EQ(std::type_index(typeid(*made)), type.type) << type.name;
        EXPECT_EQ(made->conditionTypeName(), type.name);
        const std::string text = MissionConditionJsonConverter::Serialize(made.get());
        const auto again = MissionConditionJsonConverter::Deserialize(text);
        ASSERT_NE(again, nullptr) << text;
        // Comparing the two texts checks the round trip without needing an equality operator on
        // the conditions.
        EXPECT_EQ(MissionConditionJsonConverter::Serialize(again.get()), text);
    }
}

// Enums may be given by name or by number: trumpSuit 1 reads as Spades, minDoublingType 3 as
// Triple and bidMask 2 as OwnTeam. Changing those enum values would change the meaning of stored
// missions.
TEST(ZorvaMissionJson, ReadsZorvaMembersByNameOrNumber) {
    ZorvaMissionConditions::RegisterTypes();
    auto round = MissionConditionJsonConverter::Deserialize(
        R"({"conditionTypeName":"ZorvaWinRoundMissionCondition","win":true,"bidType":"Hokum","trumpSuit":1,
            "bidMask":"OpponentTeam","minTricksWon":3,"minDoublingType":3,"maxLosingPointGap":null,"requireLastTrick":true})");
    // A cast to a reference throws std::bad_cast on the wrong type, so no null check is needed.
    // The pointer cast further down gives null instead and is asserted before use.
    auto& r = dynamic_cast<ZorvaWinRoundMissionCondition&>(*round);
    EXPECT_TRUE(r.win);
    EXPECT_EQ(r.bidType, ZorvaBidType::Hokum);
    EXPECT_EQ(r.trumpSuit, CardSuit::Spades);
    EXPECT_EQ(r.bidMask, CallMask::OpponentTeam);
    EXPECT_EQ(r.minTricksWon, 3);
    EXPECT_EQ(r.minDoublingType, ZorvaDoublingType::Triple);
    // An explicit null leaves an optional limit unset, the same as omitting the member.
    EXPECT_FALSE(r.maxLosingPointGap);
    EXPECT_TRUE(r.requireLastTrick);

    auto match = MissionConditionJsonConverter::Deserialize(
        R"({"conditionTypeName":"ZorvaPlayMatchMissionCondition","win":true,"venue":4,"minWinPointGap":20})");
    auto* m = dynamic_cast<ZorvaPlayMatchMissionCondition*>(match.get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->win);
    EXPECT_EQ(m->venue, 4);
    // Members left unset are still written, as null, so the text below lists every member and a
    // change in their order breaks it.
    EXPECT_EQ(m->minWinPointGap, 20);
    // The base members come first, then the Zorva ones.
    EXPECT_EQ(MissionConditionJsonConverter::Serialize(m),
              R"({"conditionTypeName":"ZorvaPlayMatchMissionCondition","win":true,"opponentMinScore":null,)"
              R"("opponentMaxScore":null,"exceedFinishScoreBy":null,"venue":4,"minWinPointGap":20,"maxLosingPointGap":null})");

    auto ikka = MissionConditionJsonConverter::Deserialize(
        R"({"conditionTypeName":"ZorvaIkkaMissionCondition","minIkkaCallsPerRound":"Three"})");
    EXPECT_EQ(dynamic_cast<ZorvaIkkaMissionCondition&>(*ikka).minIkkaCallsPerRound, IkkaCallsPerRound::Three);
    auto doubling = MissionConditionJsonConverter::Deserialize(R"({"conditionTypeName":"ZorvaDoubleMissionCondition"})");
    EXPECT_EQ(dynamic_cast<ZorvaDoubleMissionCondition&>(*doubling).gahwaCalls, 1);
    auto trick = MissionConditionJsonConverter::Deserialize(
        R"({"conditionTypeName":"ZorvaWinTrickMissionCondition","bidMask":2,"otherCards":[{"suit":"Trump"},{"rank":"Jack"}]})");
    auto& t = dynamic_cast<ZorvaWinTrickMissionCondition&>(*trick);
    EXPECT_EQ(t.bidMask, BidMaskSelfOrOwnTeam::OwnTeam);
    ASSERT_TRUE(t.otherCards.has_value());
    // A filter may give just one half: a missing rank or suit becomes NotSet, so {"suit":"Trump"}
    // equals AnyTrump. The order of the list is kept.
    EXPECT_EQ(*t.otherCards, (std::vector<CardCondition>{AnyTrump, CardCondition{CardRank::Jack, CardSuitFilter::NotSet}}));

    // Bad input has to throw instead of falling back to a default. The rows cover an unknown enum
    // name, the number 40000 for a bid type, text for a count, and null for win, which is a plain
    // bool and can't be unset the way an optional limit can.
    for (const char* bad : {R"({"conditionTypeName":"ZorvaWinRoundMissionCondition","bidType":"Grand"})",
                            R"({"conditionTypeName":"ZorvaWinRoundMissionCondition","bidType":40000})",
                            R"({"conditionTypeName":"ZorvaProjectMissionCondition","requiredCount":"two"})",
                            R"({"conditionTypeName":"ZorvaWinBidMissionCondition","win":null})"})
        EXPECT_THROW(MissionConditionJsonConverter::Deserialize(bad), Core::JsonException) << bad;
}

/*
 * Tests the conditions that decide whether a mission is met, from the Eat trick they look at up to
 * their JSON form. Helpers build tricks from four fixed seats, and most tests are tables in which
 * each row runs one condition and compares both its verdict and its exact log lines. The rows show
 * that checking ends at the first failed check, so the lines also fix the order of the checks. A
 * trick refers to its players by address, so the Seats object has to outlive the tricks built from
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "MissionTestSupport.h"
#include "core/Log.h"
#include "rules/common/CommonMissionConditions.h"

using namespace Game::Common;
using namespace MissionTest;

namespace {

// Four players held by value. Tests compare players by address, so one Seats object must serve a
// whole test.
struct Seats {
    Player p0{0, 8}, p1{1, 8}, p2{2, 8}, p3{3, 8};
    // Returns a reference to the member itself, so &s[1] is the same address each time. The index
    // must be 0 to 3, as nothing checks it.
    const Player& operator[](int i) const {
        const Player* all[] = {&p0, &p1, &p2, &p3};
        return *all[i];
    }
};

// Adds the plays in list order, which makes the first pair the lead. Ruler and modes are passed
// with each card because addCardToEat takes them per call.
Eat MakeEat(const Seats& seats, CardSuit ruler, std::initializer_list<std::pair<Card, int>> plays, bool bawan = false,
            bool thimanya = false) {
    Eat e;
    for (const auto& [card, seat] : plays) e.addCardToEat(card, &seats[seat], ruler, bawan, thimanya);
    return e;
}

// Ten of Hearts led by seat 0, ruler Spades: the Seven of Spades (seat 1) wins.
Eat CutTrick(const Seats& s) {
    // Seat 2 holds the highest card of the led suit and still loses to the low ruler card. Tests
    // rely on this to tell a cut from following suit.
    return MakeEat(s, CardSuit::Spades,
                   {{C(CardRank::Num10, CardSuit::Hearts), 0},
                    {C(CardRank::Num7, CardSuit::Spades), 1},
                    {C(CardRank::Ace, CardSuit::Hearts), 2},
                    {C(CardRank::Num8, CardSuit::Hearts), 3}});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Eat

TEST(MissionEat, WinnerFollowsRulerJokersAndTheRulerAce) {
    // The rows build up an order of strength: the led suit, then ruler cards, then the black
    // joker, then the ruler Ace, then the red joker. Off-suit cards do not count, and between
    // equal jokers the first one played stays ahead.
    Seats s;
    const Card ten{CardRank::Num10, CardSuit::Hearts}, aceH{CardRank::Ace, CardSuit::Hearts};
    const Card sevenS{CardRank::Num7, CardSuit::Spades}, aceS{CardRank::Ace, CardSuit::Spades};
    struct Case {
        const char* name;
        std::vector<std::pair<Card, int>> plays;
        int winner;
        Card card;  // the winner's card at its first position
    } cases[] = {
        {"ruler card beats the led Ace", {{ten, 0}, {sevenS, 1}, {aceH, 2}}, 1, sevenS},
        {"black joker beats a low ruler", {{ten, 0}, {sevenS, 1}, {aceH, 2}, {BlackJoker, 3}}, 3, BlackJoker},
        {"ruler Ace beats the black joker", {{ten, 0}, {aceS, 1}, {aceH, 2}, {BlackJoker, 3}}, 1, aceS},
        // Seat 0 led and then played the red joker: its first card is reported.
        {"red joker beats both", {{ten, 0}, {aceS, 1}, {aceH, 2}, {BlackJoker, 3}, {RedJoker, 0}}, 0, ten},
        {"highest of the eat suit without ruler", {{ten, 0}, {aceH, 1}, {C(CardRank::King, CardSuit::Clubs), 2}}, 1, aceH},
        {"equal jokers: the earlier stays", {{ten, 0}, {BlackJoker, 1}, {BlackJoker, 2}}, 1, BlackJoker},
    };
    for (const auto& c : cases) {
        // A new Eat for each row, with Spades as ruler and both special modes off.
        Eat e;
        for (const auto& [card, seat] : c.plays) e.addCardToEat(card, &s[seat], CardSuit::Spades, false, false);
        ASSERT_NE(e.getEatingPlayer(), nullptr) << c.name;
        EXPECT_EQ(e.getEatingPlayer()->seatingIndex, c.winner) << c.name;
        EXPECT_EQ(e.getEatingCard(), std::optional<Card>(c.card)) << c.name;
    }
    // An empty trick has neither an eating player nor an eating card, so callers have to allow for
    // null and for an empty optional.
    EXPECT_EQ(Eat().getEatingPlayer(), nullptr);
    EXPECT_FALSE(Eat().getEatingCard().has_value());
}

TEST(MissionEat, LeadingJokerModes) {
    Seats s;
    // In this mode a leading black joker sets no suit and is not counted as a joker, so the trick
    // has a card but no winner yet.
    Eat thimanya = MakeEat(s, CardSuit::Spades, {{BlackJoker, 0}}, false, true);
    EXPECT_EQ(thimanya.eatSuit, CardSuitUtils::NotSet);
    EXPECT_EQ(thimanya.highestJokerIndex, -1);
    EXPECT_EQ(thimanya.getEatingPlayer(), nullptr);
    // The next card sets the eat suit and takes the ruler and modes of its own call.
    thimanya.addCardToEat(C(CardRank::Num9, CardSuit::Clubs), &s[1], CardSuit::Hearts, false, false);
    EXPECT_EQ(thimanya.eatSuit, CardSuit::Clubs);
    EXPECT_EQ(thimanya.rulerSuit, CardSuit::Hearts);
    EXPECT_FALSE(thimanya.isThimanyaPlay);
    // The Nine of Clubs now wins for seat 1; the black joker led before it still counts for
    // nothing.
    EXPECT_EQ(thimanya.getEatingPlayer(), &s[1]);

    // The red joker is not affected by the same mode: it turns the trick into a ruler play and is
    // both the highest joker and the highest card.
    Eat red = MakeEat(s, CardSuit::Spades, {{RedJoker, 0}}, false, true);
    EXPECT_EQ(red.eatSuit, CardSuit::Spades);
    EXPECT_EQ(red.highestJokerIndex, 0);
    EXPECT_EQ(red.highestCardIndex, 0);

    // Under the other mode the black joker leads like the red one, asking for the ruler suit and
    // winning for seat 0.
    Eat bawan = MakeEat(s, CardSuit::Spades, {{BlackJoker, 0}}, true, false);
    EXPECT_EQ(bawan.eatSuit, CardSuit::Spades);
    EXPECT_TRUE(bawan.IsRulerPlay());
    EXPECT_EQ(bawan.highestJokerIndex, 0);
    EXPECT_EQ(bawan.highestCardIndex, 0);
    EXPECT_EQ(bawan.getEatingPlayer(), &s[0]);

    // Reset(false) clears the plays, the joker index and the mode but keeps the ruler suit.
    // Reset(true) clears the ruler suit as well.
    bawan.Reset(false);
    EXPECT_FALSE(bawan.HasPlays());
    EXPECT_EQ(bawan.rulerSuit, CardSuit::Spades);
    EXPECT_EQ(bawan.highestJokerIndex, -1);
    EXPECT_FALSE(bawan.isBawanPlay);
    bawan.Reset(true);
    EXPECT_EQ(bawan.rulerSuit, CardSuitUtils::NotSet);
}

// The form without a ruler knows only the led suit and rank. A joker takes up a position but
// neither sets the suit nor competes.
TEST(MissionEat, PlainAddIgnoresJokersAndOffSuitCards) {
    Seats s;
    Eat e;
    e.addCardToEat(RedJoker, &s[0]);
    EXPECT_EQ(e.eatSuit, CardSuitUtils::NotSet);
    e.addCardToEat(C(CardRank::Num7, CardSuit::Hearts), &s[1]);
    e.addCardToEat(C(CardRank::Ace, CardSuit::Hearts), &s[2]);
    e.addCardToEat(C(CardRank::King, CardSuit::Spades), &s[3]);
    EXPECT_EQ(e.eatSuit, CardSuit::Hearts);
    // Index 2 counts positions in the trick, including the ignored joker at 0, so the Ace follows
    // the Seven at 1.
    EXPECT_EQ(e.highestCardIndex, 2);
    EXPECT_EQ(e.highestJokerIndex, -1);
    EXPECT_EQ(e.getEatingPlayer(), &s[2]);
    // The last player is simply whoever played last, here seat 3 with an off-suit King that wins
    // nothing.
    EXPECT_EQ(e.LastPlayer(), &s[3]);
    // The copy keeps every field.
    Eat copy = e;
    EXPECT_EQ(copy.cards, e.cards);
    EXPECT_EQ(copy.getEatingPlayer(), &s[2]);
    // The copy already holds four cards. Three more must exceed the room of a trick, and the
    // overflow is reported by an exception rather than by dropping the card.
    EXPECT_THROW(
        {
            for (int i = 0; i < 3; ++i) copy.addCardToEat(C(CardRank::Num8, CardSuit::Clubs), &s[0]);
        },
        std::length_error);
}

// ---------------------------------------------------------------------------------------------------
// Card and bid sub-conditions

TEST(MissionSubConditions, CardConditionAgainstTheRulerSuit) {
    // Trump and NonTrump are judged against the ruler suit of the given trick, so the same
    // condition can accept different cards in different tricks.
    Seats s;
    const Eat e = CutTrick(s);  // ruler Spades
    // An unset rank matches any rank, and an unset suit accepts even a joker. Rank and suit must
    // both fit: the King of Hearts fails the non-trump Ace. A filter value outside the enum
    // matches nothing.
    struct Case {
        CardCondition cond;
        Card card;
        bool ok;
    } cases[] = {
        {{CardRank::NotSet, CardSuitFilter::Trump}, C(CardRank::Num7, CardSuit::Spades), true},
        {{CardRank::NotSet, CardSuitFilter::Trump}, C(CardRank::Ace, CardSuit::Spades), true},
        {{CardRank::NotSet, CardSuitFilter::Trump}, C(CardRank::Ace, CardSuit::Hearts), false},
        {{CardRank::Ace, CardSuitFilter::NonTrump}, C(CardRank::Ace, CardSuit::Hearts), true},
        {{CardRank::Ace, CardSuitFilter::NonTrump}, C(CardRank::Ace, CardSuit::Spades), false},
        {{CardRank::Ace, CardSuitFilter::NonTrump}, C(CardRank::King, CardSuit::Hearts), false},
        {{CardRank::NotSet, CardSuitFilter::NotSet}, BlackJoker, true},
        {{CardRank::NotSet, CardSuitFilter::Jokers}, RedJoker, true},
        {{CardRank::NotSet, CardSuitFilter::Clubs}, C(CardRank::Num7, CardSuit::Hearts), false},
        {{CardRank::NotSet, static_cast<CardSuitFilter>(9)}, C(CardRank::Num7, CardSuit::Hearts), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cond.ValidateCard(e, c.card), c.ok) << c.card.ToString() << " suit " << static_cast<int>(c.cond.suit);

    // Starts at a value none of the calls should produce, so each check proves that the index was
    // really written.
    int index = 7;
    // Without a player, the first matching card counts, the Ten at 0.
    EXPECT_TRUE((CardCondition{CardRank::NotSet, CardSuitFilter::Hearts}).ValidateEatCards(e, index));
    EXPECT_EQ(index, 0);
    // With a player, only that seat's cards count: seat 3 matches with its Eight at index 3.
    EXPECT_TRUE((CardCondition{CardRank::NotSet, CardSuitFilter::Hearts}).ValidateEatCards(e, index, &s[3]));
    EXPECT_EQ(index, 3);
    // Seat 1 played a Spade, so nothing matches, and the index is set to -1 rather than left at
    // its old value.
    EXPECT_FALSE((CardCondition{CardRank::NotSet, CardSuitFilter::Hearts}).ValidateEatCards(e, index, &s[1]));
    EXPECT_EQ(index, -1);
}

// An amount of -1 accepts any bid, 0 and 180 alike, but a missing amount accepts none. A given
// amount must match exactly, so 110 does not satisfy 100, and a missing suit means any suit.
TEST(MissionSubConditions, CallConditionAmountsAndSuits) {
    struct Case {
        CallCondition cond;
        int amount;
        CardSuit suit;
        bool ok;
    } cases[] = {
        {{-1, std::nullopt}, 0, CardSuit::Hearts, true},
        {{-1, std::nullopt}, 180, CardSuit::Clubs, true},
        {{std::nullopt, std::nullopt}, 0, CardSuit::Hearts, false},
        {{100, std::nullopt}, 100, CardSuit::Spades, true},
        {{100, std::nullopt}, 110, CardSuit::Spades, false},
        {{100, CardSuit::Hearts}, 100, CardSuit::Spades, false},
        {{-1, CardSuit::Hearts}, 5, CardSuit::Hearts, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.cond.CheckCondition(c.amount, c.suit), c.ok) << c.amount;
}

// ---------------------------------------------------------------------------------------------------
// The three trick-scoped checks

TEST(MissionTrickChecks, CutEatAndPlayCardLogs) {
    // One trick serves all rows; what varies is the tracked seat, the condition and, for cuts, the
    // player named as the eater.
    Seats s;
    const Eat trick = CutTrick(s);
    const Player* winner = trick.getEatingPlayer();
    ASSERT_EQ(winner, &s[1]);
    using Check = std::function<bool(Lines&)>;
    // The eating player is a parameter here, so a row can name a seat other than the real winner.
    // The condition is copied into the closure, while the seats and the trick are held by
    // reference and must outlive the table.
    auto cut = [&](CutMissionCondition c, int tracked, const Player* eating) -> Check {
        return [=, &s, &trick](Lines& log) { return c.CheckCondition(s[tracked], eating, trick, log); };
    };
    auto eat = [&](EatMissionCondition c, int tracked) -> Check {
        return [=, &s, &trick](Lines& log) { return c.CheckCondition(s[tracked], winner, trick, log); };
    };
    auto play = [&](PlayCardMissionCondition c, int tracked) -> Check {
        return [=, &s, &trick](Lines& log) { return c.CheckCondition(s[tracked], winner, trick, log); };
    };
    const CardCondition trump{CardRank::NotSet, CardSuitFilter::Trump};
    const CardCondition ace{CardRank::Ace, CardSuitFilter::NotSet};
    const CardCondition king{CardRank::King, CardSuitFilter::NotSet};
    const CardCondition tenH{CardRank::Num10, CardSuitFilter::Hearts};
    // mustEat starts as true. With it off, the eater is not looked at, and its log line disappears
    // instead of being reported as passed.
    CutMissionCondition noEat;
    noEat.mustEat = false;
    // These helpers take the condition by value and return the edited copy, so a shared one such
    // as noEat is not changed for later rows.
    auto withCard = [](CutMissionCondition c, CardCondition f) { c.cardPlayed = f; return c; };
    auto withCut = [](CutMissionCondition c, std::vector<CardCondition> f) { c.cardsCut = f; return c; };
    // An empty optional means that the part is not checked and leaves no line in the log.
    auto eatWith = [](std::optional<CardCondition> card, std::optional<std::vector<CardCondition>> others) {
        EatMissionCondition c;
        c.cardPlayed = card;
        c.otherCards = others;
        return c;
    };
    // cardPlayed is looked for among the tracked seat's own cards, otherCard in the trick. For
    // onTop, the Ace over the Ten passes, while the Ten under the Ace fails.
    auto playWith = [](std::optional<CardCondition> card, std::optional<CardCondition> other, bool onTop) {
        PlayCardMissionCondition c;
        c.cardPlayed = card;
        c.otherCard = other;
        c.onTop = onTop;
        return c;
    };
    // The expected lines end with the failed check if there is one. Rows with two failing parts
    // would show only the first, which is how the order of the checks is fixed.
    struct Case {
        const char* name;
        Check check;
        bool ok;
        Lines lines;
    } cases[] = {
        {"cut by the eater", cut({}, 1, winner), true, {"✅ Eating player", "✅ Check played card is cut"}},
        {"cut but another seat eats", cut({}, 1, &s[2]), false, {"❌ Eating player"}},
        {"cut without having to eat", cut(noEat, 1, &s[2]), true, {"✅ Check played card is cut"}},
        {"the lead is no cut", cut(noEat, 0, winner), false, {"❌ Check played card is cut"}},
        {"following suit is no cut", cut(noEat, 2, winner), false, {"❌ Check played card is cut"}},
        {"cut card condition", cut(withCard({}, trump), 1, winner), true,
         {"✅ Eating player", "✅ Check played card is cut", "✅ Check played card condition"}},
        {"cut card condition fails", cut(withCard({}, ace), 1, winner), false,
         {"✅ Eating player", "✅ Check played card is cut", "❌ Check played card condition"}},
        {"cut cards found", cut(withCut({}, {ace, tenH}), 1, winner), true,
         {"✅ Eating player", "✅ Check played card is cut", "✅ Validate eaten cards"}},
        {"cut cards missing", cut(withCut({}, {ace, king}), 1, winner), false,
         {"✅ Eating player", "✅ Check played card is cut", "❌ Validate eaten cards"}},
        {"cut with an empty list", cut(withCut({}, {}), 1, winner), true, {"✅ Eating player", "✅ Check played card is cut"}},
        {"eat without sub-conditions", eat({}, 1), true, {"✅ Eating player"}},
        {"eat by another seat", eat({}, 2), false, {"❌ Eating player"}},
        {"eat with own trump", eat(eatWith(trump, std::nullopt), 1), true,
         {"✅ Eating player", "✅ Validate specific eating card"}},
        {"eat card played by someone else", eat(eatWith(ace, std::nullopt), 1), false,
         {"✅ Eating player", "❌ Validate specific eating card"}},
        {"eat other cards", eat(eatWith(std::nullopt, std::vector{ace, tenH}), 1), true,
         {"✅ Eating player", "✅ Validate eaten cards"}},
        {"eat other cards missing", eat(eatWith(trump, std::vector{king}), 1), false,
         {"✅ Eating player", "✅ Validate specific eating card", "❌ Validate eaten cards"}},
        {"on top with nothing set", play(playWith(std::nullopt, std::nullopt, true), 3), true, {"✅ Validate played on top"}},
        {"play without on top", play(playWith(ace, tenH, false), 2), true,
         {"✅ Validate card played condition", "✅ Validate other card played condition"}},
        {"played on top", play(playWith(ace, tenH, true), 2), true,
         {"✅ Validate card played condition", "✅ Validate other card played condition", "✅ Validate played on top"}},
        {"played below", play(playWith(tenH, ace, true), 0), false,
         {"✅ Validate card played condition", "✅ Validate other card played condition", "❌ Validate played on top"}},
        {"card not played by the seat", play(playWith(ace, std::nullopt, false), 1), false,
         {"❌ Validate card played condition"}},
        {"other card absent", play(playWith(trump, king, true), 1), false,
         {"✅ Validate card played condition", "❌ Validate other card played condition"}},
    };
    // Each row gets its own log, since the checks append to it.
    for (const auto& c : cases) {
        Lines log;
        const bool ok = c.check(log);
        ExpectLog(ok, log, c.ok, c.lines, c.name);
    }
    // A seat that has not played in the trick has made no cut.
    const Eat twoCards = MakeEat(s, CardSuit::Spades, {{C(CardRank::Num10, CardSuit::Hearts), 0}, {C(CardRank::Num7, CardSuit::Spades), 1}});
    Lines log;
    // A seat without a card in the trick gives an ordinary failed check, not an exception.
    ExpectLog(noEat.CheckCondition(s[2], &s[1], twoCards, log), log, false, {"❌ Check played card is cut"}, "not in trick");
}

// ---------------------------------------------------------------------------------------------------
// Hand and match checks

TEST(MissionGameChecks, PlayGameMaskWinEatsAndBid) {
    // The caller sits at seat 0 in every row, so seat 2 is the partner and seats 1 and 3 are the
    // opponents.
    Seats s;
    Team blue("Blue Team"), red("Red Team");
    const MissionTeams teams{&blue, &red};
    // A trick with a single card is won by whoever played it, which is all the counting needs.
    auto wonBy = [&](int seat) {
        Eat e;
        e.addCardToEat(C(CardRank::Ace, CardSuit::Clubs), &s[seat]);
        return e;
    };
    // Team 0 won three tricks (seat 0 twice), team 1 two.
    const std::map<const Team*, std::vector<Eat>> eats{{&blue, {wonBy(0), wonBy(2), wonBy(0)}}, {&red, {wonBy(1), wonBy(3)}}};
    // Holds the map by reference. at() throws for an unknown team, so a wrong team would surface
    // as an exception and not as an empty list.
    const PlayGameMissionCondition::TeamEats getEats = [&](const Team& t) { return eats.at(&t); };

    // Builds a condition with only the mask and the win flag; every other part stays unset and
    // therefore silent in the log.
    auto make = [](CallMask mask, bool win = false) {
        PlayGameMissionCondition c;
        c.callMask = mask;
        c.win = win;
        return c;
    };
    struct Case {
        const char* name;
        PlayGameMissionCondition cond;
        int tracked;
        bool callerWon;
        bool ok;
        Lines lines;
    };
    // The mask compares the tracked seat with the caller. A win is judged from the tracked seat's
    // side, so an opponent succeeds when callerWon is false. A mask value outside the enum fails
    // and is logged as its number.
    std::vector<Case> cases = {
        {"self", make(CallMask::SelfOnly), 0, true, true, {"✅ Validate call mask (SelfOnly)"}},
        {"self, partner tracked", make(CallMask::SelfOnly), 2, true, false, {"❌ Validate call mask (SelfOnly)"}},
        {"partner", make(CallMask::TeamMemberOnly), 2, true, true, {"✅ Validate call mask (TeamMemberOnly)"}},
        {"partner, caller tracked", make(CallMask::TeamMemberOnly), 0, true, false, {"❌ Validate call mask (TeamMemberOnly)"}},
        {"own team", make(CallMask::OwnTeam), 0, true, true, {"✅ Validate call mask (OwnTeam)"}},
        {"own team, opponent tracked", make(CallMask::OwnTeam), 1, true, false, {"❌ Validate call mask (OwnTeam)"}},
        {"opponents", make(CallMask::OpponentTeam), 3, true, true, {"✅ Validate call mask (OpponentTeam)"}},
        {"opponents, partner tracked", make(CallMask::OpponentTeam), 2, true, false, {"❌ Validate call mask (OpponentTeam)"}},
        {"unknown mask", make(static_cast<CallMask>(7)), 0, true, false, {"❌ Validate call mask (7)"}},
        {"opponents win when the caller loses", make(CallMask::OpponentTeam, true), 1, false, true,
         {"✅ Validate call mask (OpponentTeam)", "✅ Validate win condition"}},
        {"caller lost", make(CallMask::OwnTeam, true), 0, false, false,
         {"✅ Validate call mask (OwnTeam)", "❌ Validate win condition"}},
    };
    // Starts from OwnTeam, which seats 0 and 2 both satisfy, so each of these logs opens with a
    // passed mask line and the edited part is what decides.
    auto with = [&](auto edit) {
        PlayGameMissionCondition c = make(CallMask::OwnTeam);
        edit(c);
        return c;
    };
    // Seat 0 won exactly two tricks and its team three, so meeting the numbers exactly is enough.
    cases.push_back({"own eats reached", with([](auto& c) { c.ownEats = 2; c.ownTeamEats = 3; }), 0, true, true,
                     {"✅ Validate call mask (OwnTeam)", "✅ Validate # own eats", "✅ Validate # own team eats"}});
    cases.push_back({"own eats short", with([](auto& c) { c.ownEats = 3; }), 0, true, false,
                     {"✅ Validate call mask (OwnTeam)", "❌ Validate # own eats"}});
    // Own tricks belong to the tracked player, not the team: seat 2 won one of the three and
    // misses the required two.
    cases.push_back({"partner's own eats", with([](auto& c) { c.ownEats = 2; }), 2, true, false,
                     {"✅ Validate call mask (OwnTeam)", "❌ Validate # own eats"}});
    cases.push_back({"team eats short", with([](auto& c) { c.ownTeamEats = 4; }), 0, true, false,
                     {"✅ Validate call mask (OwnTeam)", "❌ Validate # own team eats"}});
    cases.push_back({"bid accepted", with([](auto& c) { c.callCondition = CallCondition{-1, std::nullopt}; }), 0, true, true,
                     {"✅ Validate call mask (OwnTeam)", "✅ Validate bid condition"}});
    // A bid condition that is present but has no amount refuses every bid, unlike leaving out the
    // bid condition altogether.
    cases.push_back({"bid without amount", with([](auto& c) { c.callCondition = CallCondition{}; }), 0, true, false,
                     {"✅ Validate call mask (OwnTeam)", "❌ Validate bid condition"}});
    // The limit is inclusive: the opponents' two tricks fit a maximum of 2 but not of 1.
    cases.push_back({"opponent eats within", with([](auto& c) { c.maxOpponentEats = 2; }), 0, true, true,
                     {"✅ Validate call mask (OwnTeam)", "✅ Validate max opponent eats"}});
    cases.push_back({"opponent eats above", with([](auto& c) { c.maxOpponentEats = 1; }), 0, true, false,
                     {"✅ Validate call mask (OwnTeam)", "❌ Validate max opponent eats"}});
    for (const auto& c : cases) {
        Lines log;
        // All rows see the same bid, 100 in Spades by seat 0; only the condition, the tracked seat
        // and the outcome change.
        const bool ok = c.cond.CheckCondition(s[c.tracked], s[0], c.callerWon, teams, getEats, 100, CardSuit::Spades, log);
        ExpectLog(ok, log, c.ok, c.lines, c.name);
    }
}

// Seat 2 is tracked in all rows, so its own team is Blue with 152 points and the opponents are Red
// with 60 + 30 = 90.
TEST(MissionGameChecks, PlayMatchScoresAndVenue) {
    Seats s;
    Team blue("Blue Team"), red("Red Team");
    blue.addToScore(152);
    red.addToScore(60);
    red.addToScore(30);
    const MissionTeams teams{&blue, &red};
    // Edits a default condition in which no part is set. Untouched parts are neither checked nor
    // logged, which is why the row with nothing set passes with an empty log even though the other
    // team won.
    auto with = [](auto edit) {
        PlayMatchMissionCondition c;
        edit(c);
        return c;
    };
    struct Case {
        const char* name;
        PlayMatchMissionCondition cond;
        int winner;
        bool ok;
        Lines lines;
    } cases[] = {
        {"nothing set", {}, 1, true, {}},
        {"won", with([](auto& c) { c.win = true; }), 0, true, {"✅ Check win condition"}},
        {"lost", with([](auto& c) { c.win = true; }), 1, false, {"❌ Check win condition"}},
        {"opponent min reached", with([](auto& c) { c.opponentMinScore = 90; }), 0, true, {"✅ Validate opponent min score"}},
        {"opponent min short", with([](auto& c) { c.opponentMinScore = 91; }), 0, false, {"❌ Validate opponent min score"}},
        {"opponent max kept", with([](auto& c) { c.opponentMaxScore = 90; }), 0, true, {"✅ Validate opponent max score"}},
        {"opponent max passed", with([](auto& c) { c.opponentMaxScore = 89; }), 0, false, {"❌ Validate opponent max score"}},
        {"finish reached", with([](auto& c) { c.exceedFinishScoreBy = 0; }), 0, true, {"✅ Validate exceed finish score by"}},
        {"finish short", with([](auto& c) { c.exceedFinishScoreBy = 1; }), 0, false, {"❌ Validate exceed finish score by"}},
        {"venue", with([](auto& c) { c.win = true; c.venue = 7; }), 0, true, {"✅ Check win condition", "✅ Check venue"}},
        {"other venue", with([](auto& c) { c.venue = 8; }), 0, false, {"❌ Check venue"}},
    };
    for (const auto& c : cases) {
        Lines log;
        // The arguments after the tracked player are the venue 7, the index of the winning team,
        // the teams, the finish score 152 and the log.
        const bool ok = c.cond.CheckCondition(s[2], 7, c.winner, teams, 152, log);
        ExpectLog(ok, log, c.ok, c.lines, c.name);
    }
    PlayMatchMissionCondition needsTeams;
    needsTeams.opponentMinScore = 1;
    Lines log;
    // With one team in the list there is no opponent whose score could be read, and this is raised
    // as an exception instead of counting as a failed check.
    EXPECT_THROW(needsTeams.CheckCondition(s[0], 7, 0, MissionTeams{&blue}, 152, log), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------------
// Registry and JSON

TEST(MissionJson, ReadsByTypeNameWithDefaults) {
    // Members missing from the text keep the defaults of the class, so the type name alone gives a
    // usable condition.
    auto eat = MissionConditionJsonConverter::Deserialize(R"({"conditionTypeName":"EatMissionCondition"})");
    auto* e = dynamic_cast<EatMissionCondition*>(eat.get());
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->cardPlayed);
    EXPECT_FALSE(e->otherCards);
    Seats s;
    Lines log;
    // With no card parts set, winning the trick is all that is asked, as seat 1 does here.
    EXPECT_TRUE(e->CheckCondition(s[1], &s[1], CutTrick(s), log));
    EXPECT_EQ(log, Lines{"✅ Eating player"});

    auto cut = MissionConditionJsonConverter::Deserialize(R"({"conditionTypeName":"CutMissionCondition"})");
    ASSERT_NE(dynamic_cast<CutMissionCondition*>(cut.get()), nullptr);
    // The default survives reading: a missing mustEat stays true and does not become false.
    EXPECT_TRUE(dynamic_cast<CutMissionCondition&>(*cut).mustEat);
    EXPECT_EQ(cut->conditionTypeName(), "CutMissionCondition");

    // Names and numbers both read; nested records and lists too.
    auto play = MissionConditionJsonConverter::Deserialize(
        R"({"conditionTypeName":"PlayCardMissionCondition","cardPlayed":{"rank":"Ace","suit":5},
            "otherCard":{"rank":12,"suit":"nontrump"},"onTop":true,"unknownKey":[1,2]})");
    auto& p = dynamic_cast<PlayCardMissionCondition&>(*play);
    // Rank by name and suit by number give the same kind of value as rank 12 and a lowercase suit
    // name below: Ace is 12 when Two is 0, and enum names are matched without regard to case. The
    // unknown key is ignored.
    EXPECT_EQ(p.cardPlayed, (CardCondition{CardRank::Ace, CardSuitFilter::Trump}));
    EXPECT_EQ(p.otherCard, (CardCondition{CardRank::Ace, CardSuitFilter::NonTrump}));
    EXPECT_TRUE(p.onTop);

    auto game = MissionConditionJsonConverter::Deserialize(
        R"({"conditionTypeName":"PlayGameMissionCondition","callMask":"OpponentTeam","ownEats":null,
            "maxOpponentEats":3,"callCondition":{"call":-1,"suit":"Clubs"}})");
    auto& g = dynamic_cast<PlayGameMissionCondition&>(*game);
    EXPECT_EQ(g.callMask, CallMask::OpponentTeam);
    // For an optional member, null means not set, the same as leaving it out.
    EXPECT_FALSE(g.ownEats);
    EXPECT_EQ(g.maxOpponentEats, 3);
    EXPECT_EQ(g.callCondition, (CallCondition{-1, CardSuit::Clubs}));
}

// Separates three outcomes: no condition given returns null silently, an unknown type returns null
// with a log line, and bad content throws.
TEST(MissionJson, NothingForEmptyOrUnknownAndErrorsForBadValues) {
    Core::LogCapture capture;
    // An object without a type name also counts as no condition, even when it has other members.
    for (const char* text : {"", "null", "{}", R"({"win":true})"})
        EXPECT_EQ(MissionConditionJsonConverter::Deserialize(text), nullptr) << text;
    EXPECT_EQ(capture.Lines().size(), 0u);

    // An unknown name does not throw, so data naming a type this program lacks can still be
    // loaded.
    EXPECT_EQ(MissionConditionJsonConverter::Deserialize(R"({"conditionTypeName":"TeleportMissionCondition"})"), nullptr);
    EXPECT_TRUE(capture.Contains("Could not find Mission Condition type TeleportMissionCondition"));
    // Only registered names make objects: a type's own name in another case is no registered name.
    EXPECT_EQ(MissionConditionJsonConverter::Deserialize(R"({"conditionTypeName":"eatmissioncondition"})"), nullptr);

    // Covers broken syntax, values that are not objects, and members of the wrong kind. Null is
    // refused for mustEat because it is not optional, and 4294967296 is refused because it would
    // wrap to 0 in 32 bits.
    for (const char* text : {"{", R"({"conditionTypeName":"CutMissionCondition",})", "[1,2]", "42",
                             R"({"conditionTypeName":"CutMissionCondition","mustEat":"yes"})",
                             R"({"conditionTypeName":"CutMissionCondition","mustEat":null})",
                             R"({"conditionTypeName":"CutMissionCondition","cardPlayed":{"suit":"Moons"}})",
                             R"({"conditionTypeName":"CutMissionCondition","cardsCut":{"rank":1}})",
                             R"({"conditionTypeName":"PlayMatchMissionCondition","venue":"seven"})",
                             R"({"conditionTypeName":"PlayGameMissionCondition","callMask":4294967296})"})
        EXPECT_THROW(MissionConditionJsonConverter::Deserialize(text), Core::JsonException) << text;
}

// The whole text is compared, so the member order is fixed too: the type name comes first, unset
// optionals are written as null, and enums are written by name.
TEST(MissionJson, WritesTheDiscriminatorAndEveryMember) {
    CutMissionCondition cut;
    cut.cardPlayed = CardCondition{CardRank::Ace, CardSuitFilter::Trump};
    EXPECT_EQ(MissionConditionJsonConverter::Serialize(&cut),
              R"({"conditionTypeName":"CutMissionCondition","cardPlayed":{"rank":"Ace","suit":"Trump"},"cardsCut":null,"mustEat":true})");
    PlayGameMissionCondition game;
    game.callCondition = CallCondition{-1, std::nullopt};
    EXPECT_EQ(MissionConditionJsonConverter::Serialize(&game),
              R"({"conditionTypeName":"PlayGameMissionCondition","win":false,"ownEats":null,"ownTeamEats":null,)"
              R"("maxOpponentEats":null,"callMask":"SelfOnly","callCondition":{"call":-1,"suit":null}})");
    // A null condition is written as null, which the reader turns back into a null pointer.
    EXPECT_EQ(MissionConditionJsonConverter::Serialize(nullptr), "null");
}

namespace {
// A class that claims a common name: the first registration keeps it.
class ImpostorCondition : public MissionCondition {
public:
    // Equal to the name of a type that is already registered, which sets up the clash for the
    // registry test.
    static constexpr const char* TypeName = "EatMissionCondition";
    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override { j = Core::Json::object(); }
    void ReadJsonMembers(const Core::Json&) override {}
};

// Holds the condition through its base class, so reading it back has to pick the concrete type
// from the type name in the text.
struct MissionRecord {
    std::string name;
    std::shared_ptr<MissionCondition> condition;
};
// Members are written in the order listed here, which the expected text of the round trip depends
// on.
NSJSON_RECORD(MissionRecord, name, condition)
}  // namespace

TEST(MissionJson, RegistryIsClosedAndFirstNameWins) {
    // The registry is shared by the whole process, so this call also reaches other tests. It must
    // change nothing, or reading an EatMissionCondition elsewhere would produce the wrong class.
    MissionConditionTypes::Register({MissionConditionType::Of<ImpostorCondition>()});
    const auto eat = MissionConditionTypes::GetConditionType("EatMissionCondition");
    ASSERT_TRUE(eat.has_value());
    EXPECT_EQ(eat->type, std::type_index(typeid(EatMissionCondition)));
    // The losing class is not known by its type either, so it is refused entirely and not merely
    // hidden behind the first one.
    EXPECT_FALSE(MissionConditionTypes::IsConditionType(typeid(ImpostorCondition)));
    EXPECT_TRUE(MissionConditionTypes::IsConditionType(typeid(PlayMatchMissionCondition)));
    // The base class is not a registered name, as only concrete conditions can be created from
    // text.
    EXPECT_FALSE(MissionConditionTypes::GetConditionType("MissionCondition").has_value());

    std::vector<std::string> common;
    for (const auto& t : MissionConditionTypes::CommonConditionTypes()) common.push_back(t.name);
    // Both content and order are compared, so the rejected registration may not show up as a sixth
    // entry.
    EXPECT_EQ(common, (std::vector<std::string>{"PlayCardMissionCondition", "EatMissionCondition", "CutMissionCondition",
                                                "PlayGameMissionCondition", "PlayMatchMissionCondition"}));
}

// Checks that a condition nested in a record is converted by the same rules as one on its own.
TEST(MissionJson, ConditionInsideARecordRoundTrips) {
    MissionRecord r{"cut twice", std::make_shared<CutMissionCondition>()};
    const std::string text = Core::NSJson::Serialize(r);
    EXPECT_EQ(text, R"({"name":"cut twice","condition":{"conditionTypeName":"CutMissionCondition","cardPlayed":null,"cardsCut":null,"mustEat":true}})");
    const auto back = Core::NSJson::Deserialize<MissionRecord>(text);
    ASSERT_TRUE(back.has_value());
    // The pointer type alone would not prove much; the cast shows that the concrete class was
    // rebuilt.
    EXPECT_NE(dynamic_cast<CutMissionCondition*>(back->condition.get()), nullptr);
    // An unknown type inside a record leaves only the condition null, and the record around it is
    // still read.
    const auto none = Core::NSJson::Deserialize<MissionRecord>(R"({"name":"x","condition":{"conditionTypeName":"Nope"}})");
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->condition, nullptr);
}

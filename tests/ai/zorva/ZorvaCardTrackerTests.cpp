/*
 * Checks what the card tracker concludes from known hands: scores, master cards, short suits and
 * voids, cards to give or win, and predicted deals. The fixture gives four seats their cards and
 * has the tracker copy them, after which the tests query the tracker. Seats 0 and 2 are partners
 * against 1 and 3. A seat's real hand and the tracker's copy can drift apart, and the prediction
 * tests depend on that difference.
 */
#include <gtest/gtest.h>

#include "CardShorthand.h"
#include "ai/zorva/ZorvaCardTracker.h"

using namespace Game::Zorva;
using Game::Common::CardRank;

namespace {

using namespace CardShorthand;

// Four seats whose real hands the test sets; the tracker copies them.
class TrackerTable : public ::testing::Test {
protected:
    ZorvaPlayerHandler seats;
    ZorvaCardTracker tracker;
    ZorvaPlayer& Seat(int i) { return seats[i]; }
    // Needs four hands, in seat order; an empty one is allowed. The hands are set before
    // UpdateCards because the tracker sees nothing until it copies them. The names turn up in the
    // text printed by a failed prediction.
    void Deal(std::vector<std::vector<Card>> hands) {
        for (int i = 0; i < 4; ++i) {
            Seat(i).SetCardsInHand(hands[static_cast<std::size_t>(i)]);
            Seat(i).name = "Seat" + std::to_string(i);
        }
        tracker.UpdateCards(seats.AllPlayers());
    }
};

TEST_F(TrackerTable, HandScoreAddsLongSuits) {
    Deal({{C(CardRank::Jack, S), C(CardRank::Num9, S), C(CardRank::Ace, S), C(CardRank::Ace, H), C(CardRank::King, H),
           C(CardRank::Num7, Cl), C(CardRank::Num8, Cl), C(CardRank::Num10, Cl)},
          {}, {}, {}});
    // The expected 63 is the score with Spades as trump: Jack 20, 9 14 and Ace 11 make 45, the
    // side cards add half values 5 + 2 + 5 = 12, and the two three-card suits add the last 6.
    EXPECT_EQ(tracker.GetHandScore(Seat(0), ZorvaBidType::Hokum, std::nullopt), 63);
    // San values plain points (A 11 + A 11 + K 4 + J 2 + 10 10 = 38) plus the two long suits.
    EXPECT_EQ(tracker.GetHandScore(Seat(0), ZorvaBidType::San, std::nullopt), 44);
}

TEST_F(TrackerTable, MastersAndSequences) {
    Deal({{C(CardRank::Ace, H), C(CardRank::King, H), C(CardRank::Num7, S)},
          {C(CardRank::Num10, H)},
          {C(CardRank::Ace, S), C(CardRank::Num10, S)},
          {C(CardRank::Num8, D)}});
    // San: the King does not beat the 10, so the sequence is the Ace alone.
    EXPECT_EQ(tracker.getShayi5Cards(Seat(0), H, std::nullopt, true), (Cards{C(CardRank::Ace, H)}));
    // Seat 2 holds the Ace and 10 of Spades, so the 7 is master of nothing.
    EXPECT_EQ(tracker.getShayi5Cards(Seat(0), S, std::nullopt, false), Cards{});
    // A seat holding all that is left of a suit: all of it is master.
    EXPECT_EQ(tracker.getShayi5Cards(Seat(2), S, std::nullopt, true).size(), 2u);  // both beat the 7 of seat 0
    // No other seat has a Diamond, so even an 8 is master.
    EXPECT_EQ(tracker.getShayi5Cards(Seat(3), D, std::nullopt, true), (Cards{C(CardRank::Num8, D)}));
    EXPECT_TRUE(tracker.isCardShayi5(Seat(3), C(CardRank::Num8, D), std::nullopt, false));
    // With checkInHand a card the seat holds is never its own master.
    EXPECT_FALSE(tracker.isCardShayi5(Seat(3), C(CardRank::Num8, D), std::nullopt, true));
    // The 10 of Hearts at seat 1 beats the King in San.
    EXPECT_FALSE(tracker.isCardShayi5(Seat(0), C(CardRank::King, H), std::nullopt, false));

    auto map = tracker.getShayi5CardsBySuit(Seat(0), std::nullopt, std::nullopt, true);
    // Four suits and one more entry, number 4, which stays empty here.
    EXPECT_EQ(map.size(), 5u);
    EXPECT_TRUE(map[4].empty());
    // A null card list means no restriction, and both Spades of seat 2 beat the 7. Asking for
    // Hearts gives 0 because the seat has none.
    EXPECT_EQ(tracker.getShayi5CardsCount(Seat(2), nullptr, std::nullopt, std::nullopt, true), 2);
    EXPECT_EQ(tracker.getShayi5CardsCount(Seat(2), nullptr, H, std::nullopt, true), 0);
    // With a list of legal cards, just the masters found in it count, so the Ace drops out.
    Cards legal{C(CardRank::Num10, S)};
    EXPECT_EQ(tracker.getShayi5CardsCount(Seat(2), &legal, std::nullopt, std::nullopt, true), 1);
}

TEST_F(TrackerTable, OneAwaySuitsAndVoids) {
    Deal({{C(CardRank::King, H), C(CardRank::Num7, H), C(CardRank::Queen, S), C(CardRank::Jack, D)},
          {C(CardRank::Ace, H), C(CardRank::Ace, S), C(CardRank::Num7, Cl)},
          {C(CardRank::Num10, S)},
          {C(CardRank::Num8, D)}});
    // Hearts: two cards, only the Ace beats the King. Spades: a single card is never listed.
    EXPECT_EQ(tracker.getOneAwayFromShayi5Suits(Seat(0), std::nullopt), (SuitList{H}));
    // Hearts holds both a King and a 7 and appears in the value list and in the non-value list.
    EXPECT_EQ(tracker.getOneAwayFromShayi5ValueSuits(Seat(0), std::nullopt), (SuitList{H}));
    EXPECT_EQ(tracker.getOneAwayFromShayi5NonValueSuits(Seat(0), std::nullopt), (SuitList{H}));
    // A single card is one discard away from a void. The Queen of Spades and the Jack of Diamonds
    // are both value cards, so the non-value list is empty.
    EXPECT_EQ(tracker.getOneAwayFromCutSuits(Seat(0)), (SuitList{S, D}));
    EXPECT_EQ(tracker.getOneAwayFromCutValueSuits(Seat(0), std::nullopt), (SuitList{S, D}));
    EXPECT_EQ(tracker.getOneAwayFromCutNonValueSuits(Seat(0), std::nullopt), SuitList{});
    // Partner is seat 2, which has no Hearts.
    EXPECT_TRUE(tracker.isFriendCutting(Seat(0), H));
    // Seat 1 sits on the right and holds a Club; seat 3 on the left has none.
    EXPECT_FALSE(tracker.isEnemyCutting(Seat(0), Cl, ZorvaCardTracker::EnemyLocation::right));
    EXPECT_TRUE(tracker.isEnemyCutting(Seat(0), Cl, ZorvaCardTracker::EnemyLocation::left));
    // The last argument decides how many enemies must be void. With true one is enough, and seat 3
    // is; with false both must be, and seat 1 still has a Club.
    EXPECT_TRUE(tracker.areEnemiesCutting(Seat(0), Cl, true));
    EXPECT_FALSE(tracker.areEnemiesCutting(Seat(0), Cl, false));
    // Seat 3 is void in Spades but seat 1 holds the Ace, so the enemies are not both cutting.
    EXPECT_TRUE(tracker.areEnemiesCutting(Seat(0), S, false) == false);
}

TEST_F(TrackerTable, DiscardsIkkasAndEatingCards) {
    Deal({{C(CardRank::Ace, H), C(CardRank::Num7, S)},
          {C(CardRank::Num10, S)},
          {},
          {C(CardRank::King, H)}});
    // With 0 as the second argument nothing is a discard and both cards are ikkas.
    EXPECT_TRUE(ZorvaCardTracker::GetDiscards(Seat(0), 0, std::nullopt, std::nullopt).empty());
    EXPECT_EQ(ZorvaCardTracker::GetIkkas(Seat(0), 0, std::nullopt, std::nullopt).size(), 2u);
    // With 2 the hand splits: the 7 of Spades lies under the 10 at seat 1, while no card held by
    // another seat beats the Ace of Hearts.
    EXPECT_EQ(ZorvaCardTracker::GetDiscards(Seat(0), 2, std::nullopt, std::nullopt), (Cards{C(CardRank::Num7, S)}));
    EXPECT_EQ(ZorvaCardTracker::GetIkkas(Seat(0), 2, std::nullopt, std::nullopt), (Cards{C(CardRank::Ace, H)}));
    // Under Spades trump the 10 of Spades cuts the Ace of Hearts.
    EXPECT_EQ(ZorvaCardTracker::GetDiscards(Seat(0), 1, std::nullopt, S).size(), 2u);
}

TEST_F(TrackerTable, PossibleEatsForFriendInSanNeedsPartnerAndVoidEnemies) {
    Deal({{C(CardRank::Num7, H), C(CardRank::Num8, S), C(CardRank::Ace, D)},
          {C(CardRank::Num9, S)},
          {C(CardRank::Ace, H), C(CardRank::Ace, S)},
          {C(CardRank::Num10, Cl)}});
    // Hearts: partner holds it, both enemies void: kept. Spades: the right enemy holds it. The Ace of
    // Diamonds is the seat's own master and never a card for the partner.
    EXPECT_EQ(tracker.getPossibleEatsForFriend(Seat(0), std::nullopt), (Cards{C(CardRank::Num7, H)}));
    // The 7 of Hearts and the 8 of Spades lose to partner's Aces, which leaves the Ace of Diamonds
    // as the one card the seat can win with itself.
    EXPECT_EQ(tracker.getPossibleEatsSelf(Seat(0), std::nullopt), (Cards{C(CardRank::Ace, D)}));
}

// One undealt card cannot fill four hands, so the prediction has to give up partway. It must
// report false, print its state, and leave the tracker with the hands it had before.
TEST_F(TrackerTable, FailedPredictionLeavesRealHands) {
    Deal({{C(CardRank::Ace, H)}, {}, {}, {}});
    testing::internal::CaptureStdout();
    bool ok = tracker.UpdatePreBiddingCards(C(CardRank::Num7, S), Cards{C(CardRank::Num8, S)}, Seat(0), seats.AllPlayers());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("UpdatePreBiddingCards encountered an error.\npublic card "), std::string::npos);
    EXPECT_NE(out.find("remaining cards 1\nreceiver Seat0\nplayers 4\n"), std::string::npos);
    // Seat 1 was dealt nothing, so this one card comes from the unfinished rebuild. The next check
    // shows that such partial hands are not kept.
    EXPECT_NE(out.find("Seat1 has 1\n"), std::string::npos);  // as far as the rebuild got
    EXPECT_EQ(tracker.getPlayerCards(Seat(0)), (Cards{C(CardRank::Ace, H)}));
}

// The tracker remembers its last prediction; asked again after any of its inputs changed, it must
// hold what a fresh tracker predicts from the new inputs, never the remembered hands.
TEST_F(TrackerTable, RememberedPredictionFollowsEveryChangedInput) {
    const std::vector<std::vector<Card>> real{{C(CardRank::Ace, H), C(CardRank::Num7, S)},
                                              {C(CardRank::King, H), C(CardRank::Num8, S)},
                                              {C(CardRank::Queen, H), C(CardRank::Num9, S)},
                                              {C(CardRank::Jack, H), C(CardRank::Num10, S)}};
    const Cards undealt{C(CardRank::Num7, D),  C(CardRank::Num8, D), C(CardRank::Num9, D),  C(CardRank::Num10, D),
                        C(CardRank::Jack, D),  C(CardRank::Queen, D), C(CardRank::King, D), C(CardRank::Ace, D),
                        C(CardRank::Num7, Cl), C(CardRank::Num8, Cl), C(CardRank::Num9, Cl), C(CardRank::Num10, Cl)};
    struct Case {
        const char* name;
        std::optional<Card> publicCard;
        Cards undealt;
        int receiver;
        std::vector<std::vector<Card>> hands;
        bool refresh;      // the real hands copied in between
        int between = -1;  // a prediction for this receiver made in between
    };
    Cards reordered = undealt;
    // The same twelve cards with the 7 and Queen of Diamonds swapped. The deal depends on order,
    // so a memory that compared the cards as a set would miss this.
    std::swap(reordered[0], reordered[5]);
    Cards fewer(undealt.begin() + 1, undealt.end());
    auto changedSeat2 = real;
    // Seat 2 keeps two cards but one is different, which a comparison of hand sizes would not
    // notice.
    changedSeat2[2][1] = C(CardRank::Ace, Cl);
    auto shorterSeat3 = real;
    shorterSeat3[3].pop_back();
    // Cases that leave out the last value get -1 and make no prediction in between. The last four
    // predict for seat 2 first and then return to seat 0, so an older result must not be brought
    // back once its inputs have changed.
    const Case cases[] = {
        {"same inputs", C(CardRank::Ace, S), undealt, 0, real, false},
        {"same inputs after a refresh", C(CardRank::Ace, S), undealt, 0, real, true},
        {"other receiver", C(CardRank::Ace, S), undealt, 2, real, false},
        {"other public card", C(CardRank::King, S), undealt, 0, real, false},
        {"undealt cards reordered", C(CardRank::Ace, S), reordered, 0, real, false},
        {"one card dealt", C(CardRank::Ace, S), fewer, 0, real, false},
        {"a real hand changed", C(CardRank::Ace, S), undealt, 0, changedSeat2, false},
        {"a real hand shorter", C(CardRank::Ace, S), undealt, 0, shorterSeat3, false},
        {"no public card", std::nullopt, undealt, 0, real, false},
        {"back to the first receiver", C(CardRank::Ace, S), undealt, 0, real, false, 2},
        {"back after the undealt cards changed", C(CardRank::Ace, S), reordered, 0, real, false, 2},
        {"back after a real hand changed", C(CardRank::Ace, S), undealt, 0, changedSeat2, false, 2},
        {"back after a refresh", C(CardRank::Ace, S), undealt, 0, real, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deal(real);
        // Gives the tracker something to remember: the baseline that the changed inputs of the
        // case are set against.
        ASSERT_TRUE(tracker.UpdatePreBiddingCards(C(CardRank::Ace, S), undealt, Seat(0), seats.AllPlayers()));
        if (c.between >= 0) {
            ASSERT_TRUE(tracker.UpdatePreBiddingCards(C(CardRank::Ace, S), undealt, Seat(c.between), seats.AllPlayers()));
        }
        // Changes the real hands alone. Unless the case asks for a refresh, the tracker's own
        // copies are now out of date, and the prediction must still notice the new cards.
        for (int i = 0; i < 4; ++i) Seat(i).SetCardsInHand(c.hands[static_cast<std::size_t>(i)]);
        if (c.refresh) tracker.UpdateCards(seats.AllPlayers());
        // A prediction that fails prints its state; the capture keeps that out of the test output.
        testing::internal::CaptureStdout();
        const bool ok = tracker.UpdatePreBiddingCards(c.publicCard, c.undealt, Seat(c.receiver), seats.AllPlayers());
        // A new tracker has nothing to remember, so its answer serves as the expected one, success
        // flag included.
        ZorvaCardTracker fresh;
        fresh.UpdateCards(seats.AllPlayers());
        const bool freshOk = fresh.UpdatePreBiddingCards(c.publicCard, c.undealt, Seat(c.receiver), seats.AllPlayers());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, freshOk);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(tracker.getPlayerCards(Seat(i)), fresh.getPlayerCards(Seat(i))) << "seat " << i;
    }
}

// Masters come strongest first in the suit's own order: trump J 9 A 10, plain A 10 K Q.
TEST_F(TrackerTable, MasterSequencesComeStrongestFirst) {
    Deal({{C(CardRank::Num10, H), C(CardRank::Ace, H), C(CardRank::Num9, H), C(CardRank::Jack, H), C(CardRank::Queen, S),
           C(CardRank::Num10, S), C(CardRank::King, S), C(CardRank::Ace, S)},
          {C(CardRank::Num7, H), C(CardRank::Num7, S)},
          {},
          {}});
    // Seat 1's 7 is the one Heart held elsewhere, so all four Hearts are masters and the expected
    // lists show the order alone. As trump the Jack and 9 lead; in San they fall behind the Ace
    // and 10.
    EXPECT_EQ(tracker.getShayi5Cards(Seat(0), H, H, true),
              (Cards{C(CardRank::Jack, H), C(CardRank::Num9, H), C(CardRank::Ace, H), C(CardRank::Num10, H)}));
    EXPECT_EQ(tracker.getShayi5Cards(Seat(0), H, std::nullopt, true),
              (Cards{C(CardRank::Ace, H), C(CardRank::Num10, H), C(CardRank::Jack, H), C(CardRank::Num9, H)}));
    // With sequence false just the top card is returned, although the three cards after it are
    // masters once it has gone.
    EXPECT_EQ(tracker.getShayi5Cards(Seat(0), S, H, false), (Cards{C(CardRank::Ace, S)}));
    EXPECT_EQ(tracker.getShayi5Cards(Seat(0), S, std::nullopt, true),
              (Cards{C(CardRank::Ace, S), C(CardRank::Num10, S), C(CardRank::King, S), C(CardRank::Queen, S)}));
    // The per-suit counts agree with the lists, for every seat, trump and kind.
    for (int seat : {0, 1})
        for (std::optional<CardSuit> trump : {std::optional<CardSuit>{}, std::optional<CardSuit>{H}, std::optional<CardSuit>{S}})
            for (bool sequence : {true, false}) {
                // The counts are indexed in the order of kAllSuits. Two seats, three trump choices
                // and both kinds of query make twelve rounds over the suits.
                const auto counts = tracker.getShayi5CountsBySuit(Seat(seat), trump, sequence);
                for (std::size_t i = 0; i < kAllSuits.size(); ++i)
                    EXPECT_EQ(counts[i], static_cast<int>(tracker.getShayi5Cards(Seat(seat), kAllSuits[i], trump, sequence).size()))
                        << "seat " << seat << " suit " << i << " sequence " << sequence;
            }
}

TEST(ZorvaCardTrackerOrders, ValueOrderBreaksTiesByRanking) {
    Cards cards{C(CardRank::Num7, H), C(CardRank::Num9, H), C(CardRank::Ace, H), C(CardRank::Num8, H)};
    // Without trump the Ace is worth 11 and the 9, 8 and 7 are all worth 0, so rank alone puts
    // those three in order.
    EXPECT_EQ(ValueOrder(cards, std::nullopt),
              (Cards{C(CardRank::Ace, H), C(CardRank::Num9, H), C(CardRank::Num8, H), C(CardRank::Num7, H)}));
    EXPECT_EQ(ValueOrder(cards, H).front(), C(CardRank::Num9, H));  // 14 under trump
}

}  // namespace

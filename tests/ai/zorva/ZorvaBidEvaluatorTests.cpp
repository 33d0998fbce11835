/*
 * Checks the card arithmetic behind bidding on small hands whose totals can be added up by eye.
 * One test asks which suit scores highest as trump; the other checks the plain total and the total
 * under a given trump, where cards outside the trump suit count for less.
 */
#include <gtest/gtest.h>

#include "CardShorthand.h"
#include "ai/zorva/ZorvaBidEvaluator.h"

using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using Game::Zorva::ZorvaBidEvaluator;

namespace {

using namespace CardShorthand;

struct HighestCase {
    const char* name;
    std::vector<Card> cards;
    // The expected suit as its number: 0 is Hearts, 1 Spades, 3 Clubs.
    int suit;
};

// A suit is judged by its own cards at trump values. Jack 20 loses to 9 and Ace, 14 + 11 = 25. Ten
// and Ace make 21 against 20 for Jack and 7, and a Queen worth 3 lifts the latter to 23.
TEST(ZorvaBidEvaluator, HighestTrumpSuitTable) {
    std::vector<HighestCase> cases = {
        {"empty", {}, 0},
        {"jack alone loses to nine and ace", {C(CardRank::Jack, H), C(CardRank::Num9, S), C(CardRank::Ace, S)}, 1},
        {"ten and ace beat jack and seven", {C(CardRank::Num10, H), C(CardRank::Ace, H), C(CardRank::Jack, Cl), C(CardRank::Num7, Cl)}, 0},
        {"an eight adds nothing",
         {C(CardRank::Num10, H), C(CardRank::Ace, H), C(CardRank::Jack, Cl), C(CardRank::Num7, Cl), C(CardRank::Num8, Cl)}, 0},
        {"a queen tips it",
         {C(CardRank::Num10, H), C(CardRank::Ace, H), C(CardRank::Jack, Cl), C(CardRank::Num7, Cl), C(CardRank::Queen, Cl)}, 3},
        {"tie goes to the earlier suit", {C(CardRank::Num9, S), C(CardRank::Num9, H)}, 0},
        {"no trump points is Hearts", {C(CardRank::Num7, D), C(CardRank::Num8, Cl)}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ZorvaBidEvaluator::GetHighestTrumpScore(c.cards), c.suit) << c.name;
}

// Halving is done card by card. In the last case the plain values add up to 30, and half of that
// would be 15, while the expected sum of the rounded halves is 14.
TEST(ZorvaBidEvaluator, Scores) {
    EXPECT_EQ(ZorvaBidEvaluator::CalculateNormalScore({}), 0);
    EXPECT_EQ(ZorvaBidEvaluator::CalculateTrumpScore(0, {}), 0);
    // The Jack of Spades is trump and counts 20; the Jack of Hearts is worth 2 and is halved to 1.
    EXPECT_EQ(ZorvaBidEvaluator::CalculateTrumpScore(1, {C(CardRank::Jack, S), C(CardRank::Jack, H)}), 21);
    std::vector<Card> acesAndTens;
    for (auto s : {H, S, D, Cl}) {
        acesAndTens.push_back(C(CardRank::Ace, s));
        acesAndTens.push_back(C(CardRank::Num10, s));
    }
    // Four suits of 11 + 10.
    EXPECT_EQ(ZorvaBidEvaluator::CalculateNormalScore(acesAndTens), 84);
    // Other suits count half their plain value, rounded down: A 5, 10 5, K 2, Q 1, J 1.
    EXPECT_EQ(ZorvaBidEvaluator::CalculateTrumpScore(
                  0, {C(CardRank::Ace, S), C(CardRank::Num10, S), C(CardRank::King, S), C(CardRank::Queen, S),
                      C(CardRank::Jack, S), C(CardRank::Num9, S)}),
              14);
}

}  // namespace

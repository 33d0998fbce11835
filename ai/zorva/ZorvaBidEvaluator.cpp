/*
 * Turns ranks into bidding points with two tables and sums them over a hand, either plain or with
 * one suit as trump. Nothing is stored between calls, so the functions can be used in any order.
 */
#include "ai/zorva/ZorvaBidEvaluator.h"

#include <array>

namespace Game::Zorva {

using Common::CardRank;

int ZorvaBidEvaluator::NormalScore(CardRank rank) {
    switch (rank) {
        case CardRank::Ace: return 11;
        case CardRank::Num10: return 10;
        case CardRank::King: return 4;
        case CardRank::Queen: return 3;
        case CardRank::Jack: return 2;
        default: return 0;
    }
}

// Only the Jack and the Nine differ from the plain table; an Ace is still 11.
int ZorvaBidEvaluator::TrumpScore(CardRank rank) {
    switch (rank) {
        case CardRank::Jack: return 20;
        case CardRank::Num9: return 14;
        default: return NormalScore(rank);
    }
}

std::int32_t ZorvaBidEvaluator::GetHighestTrumpScore(const std::vector<Common::Card>& cards) {
    std::array<int, 4> totals{};
    for (const auto& c : cards) {
        const int s = static_cast<int>(c.Suit);
        // Keeps the index inside the four totals; a Joker, suit 4, is skipped.
        if (s >= 0 && s < 4) totals[static_cast<std::size_t>(s)] += TrumpScore(c.Rank);
    }
    // Starting at 0 with a strict comparison means an empty hand yields suit 0.
    std::int32_t best = 0;
    for (std::int32_t s = 1; s < 4; ++s)
        if (totals[static_cast<std::size_t>(s)] > totals[static_cast<std::size_t>(best)]) best = s;
    return best;
}

std::int32_t ZorvaBidEvaluator::CalculateNormalScore(const std::vector<Common::Card>& cards) {
    std::int32_t total = 0;
    for (const auto& c : cards) total += NormalScore(c.Rank);
    return total;
}

// Halving is done per card and rounds down: trump Jack 20, side Ace 5 and side Queen 1 make 26.
std::int32_t ZorvaBidEvaluator::CalculateTrumpScore(std::int32_t trumpSuit, const std::vector<Common::Card>& cards) {
    std::int32_t total = 0;
    for (const auto& c : cards)
        total += static_cast<int>(c.Suit) == trumpSuit ? TrumpScore(c.Rank) : NormalScore(c.Rank) / 2;
    return total;
}

}  // namespace Game::Zorva

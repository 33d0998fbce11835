/*
 * Gives each rank a position within a suit and offers comparisons and searches by that position.
 * An instance holds one order, while the static members pick the shared instance that fits or work
 * on whole cards.
 */
#pragma once
// The two orders of a suit (plain 7 8 9 J Q K 10 A, trump 7 8 Q K 10 A 9 J) and the sorts built on them.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "rules/common/Card.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

using Common::Card;
using Common::CardRank;
using Common::CardSuit;

using CardFilterDelegate = std::function<bool(const Card&)>;

class CardRanking {
public:
    explicit CardRanking(const std::vector<CardRank>& ascendingRanks);

    // Indexed by rank minus Num7; each entry is a position in the order, or -1 if the rank was not
    // listed.
    std::array<int, 8> rankValues{};

    static const CardRanking& normalRanking();
    static const CardRanking& trumpRanking();
    // Looks at the bid alone, so Hokum gives the trump order whatever the suit; the overload below
    // also takes the suit into account.
    static const CardRanking& getRanking(ZorvaBidType bidType);
    static const CardRanking& getRanking(std::optional<CardSuit> trumpSuit, CardSuit suitToCheck);
    static bool IsCardHigherRanked(const Card& card, const Card& compareCard, std::optional<CardSuit> trump);

    // Position in this order, 0 lowest; ranks below Seven are not ranked (-1).
    int GetCardRanking(const Card& card) const {
        const int i = static_cast<int>(card.Rank) - static_cast<int>(CardRank::Num7);
        return i >= 0 && i < 8 ? rankValues[static_cast<std::size_t>(i)] : -1;
    }
    int CompareCardRankings(const Card& c1, const Card& c2) const;
    template <class Range>
    int GetHighestRankingIndex(const Range& cards, CardSuit suit) const {
        return GetHighestRankingIndex(cards, [suit](const Card& c) { return c.Suit == suit; });
    }
    template <class Range, class Filter>
    int GetHighestRankingIndex(const Range& cards, Filter&& filter) const {
        // An empty range, or one with no ranked match, also yields 0, so the caller must know that
        // a match exists. The strict test below keeps the first of equal cards.
        int best = -1, bestIndex = 0, i = 0;
        for (const Card& c : cards) {
            if (filter(c)) {
                const int r = GetCardRanking(c);
                if (r > best) { best = r; bestIndex = i; }
            }
            // Filtered-out cards are counted too, so the result indexes the full range.
            ++i;
        }
        return bestIndex;
    }
    template <class Range>
    int GetHighestRankingIndex(const Range& cards) const {
        return GetHighestRankingIndex(cards, [](const Card&) { return true; });
    }

    static int CompareCardsForDisplay(const Card& c1, const Card& c2, std::optional<CardSuit> trump);
    static void SortCardsForDisplay(std::vector<Card>& cards, std::optional<CardSuit> trump);
    static void SortCards(std::vector<Card>& cards, std::optional<CardSuit> trump);
};

}  // namespace Game::Zorva

/*
 * Turns ordered lists of ranks into lookup tables, then compares and sorts cards with them. Two
 * shared tables exist, one for the trump suit and one for plain suits, and the getRanking
 * overloads choose between them. Both sorts go through that choice for cards of one suit and put
 * the strongest first; they differ in where trump and the other suits land.
 */
#include "rules/zorva/CardRanking.h"

#include <algorithm>

#include "rules/common/SmallSort.h"

namespace Game::Zorva {

CardRanking::CardRanking(const std::vector<CardRank>& ascendingRanks) {
    // Ranks missing from the list stay at -1 and so lose to listed ones. In the trump list Num9 is
    // at position 6 and Jack at 7, above the Ace at 5.
    rankValues.fill(-1);
    for (std::size_t pos = 0; pos < ascendingRanks.size(); ++pos) {
        const int i = static_cast<int>(ascendingRanks[pos]) - static_cast<int>(CardRank::Num7);
        if (i >= 0 && i < 8) rankValues[static_cast<std::size_t>(i)] = static_cast<int>(pos);
    }
}

const CardRanking& CardRanking::normalRanking() {
    static const CardRanking r({CardRank::Num7, CardRank::Num8, CardRank::Num9, CardRank::Jack, CardRank::Queen,
                                CardRank::King, CardRank::Num10, CardRank::Ace});
    return r;
}

const CardRanking& CardRanking::trumpRanking() {
    static const CardRanking r({CardRank::Num7, CardRank::Num8, CardRank::Queen, CardRank::King, CardRank::Num10,
                                CardRank::Ace, CardRank::Num9, CardRank::Jack});
    return r;
}

const CardRanking& CardRanking::getRanking(ZorvaBidType bidType) {
    return bidType == ZorvaBidType::Hokum ? trumpRanking() : normalRanking();
}

const CardRanking& CardRanking::getRanking(std::optional<CardSuit> trumpSuit, CardSuit suitToCheck) {
    return trumpSuit && *trumpSuit == suitToCheck ? trumpRanking() : normalRanking();
}

// True when compareCard beats card, not the reverse. Within one suit that suit's order decides;
// across suits only a trump compareCard wins.
bool CardRanking::IsCardHigherRanked(const Card& card, const Card& compareCard, std::optional<CardSuit> trump) {
    if (card.Suit == compareCard.Suit) {
        const CardRanking& r = getRanking(trump, card.Suit);
        return r.GetCardRanking(compareCard) > r.GetCardRanking(card);
    }
    return trump && compareCard.Suit == *trump;
}

int CardRanking::CompareCardRankings(const Card& c1, const Card& c2) const {
    if (c1 == c2) return 0;
    return GetCardRanking(c1) > GetCardRanking(c2) ? -1 : 1;
}

namespace {
int SameSuitHighFirst(const Card& a, const Card& b, std::optional<CardSuit> trump) {
    return CardRanking::getRanking(trump, a.Suit).CompareCardRankings(a, b);
}
// Trump comes first here, then the other suits from the highest enum value down.
int SortComparison(const Card& a, const Card& b, std::optional<CardSuit> trump) {
    if (a.Suit == b.Suit) return SameSuitHighFirst(a, b, trump);
    if (trump) {
        if (a.Suit == *trump) return -1;
        if (b.Suit == *trump) return 1;
    }
    return static_cast<int>(a.Suit) > static_cast<int>(b.Suit) ? -1 : 1;
}
bool SameColour(CardSuit a, CardSuit b) { return (static_cast<int>(a) % 2) == (static_cast<int>(b) % 2); }
}  // namespace

// The suit order is the reverse of SortComparison: plain suits ascend by enum value and trump goes
// last.
int CardRanking::CompareCardsForDisplay(const Card& c1, const Card& c2, std::optional<CardSuit> trump) {
    if (c1.Suit == c2.Suit) return SameSuitHighFirst(c1, c2, trump);
    if (trump) {
        if (c1.Suit == *trump) return 1;
        if (c2.Suit == *trump) return -1;
    }
    return static_cast<int>(c1.Suit) < static_cast<int>(c2.Suit) ? -1 : 1;
}

void CardRanking::SortCardsForDisplay(std::vector<Card>& cards, std::optional<CardSuit> trump) {
    std::stable_sort(cards.begin(), cards.end(),
                     [&](const Card& a, const Card& b) { return CompareCardsForDisplay(a, b, trump) < 0; });
    for (std::size_t i = 0; i + 1 < cards.size(); ++i) {
        const CardSuit before = cards[i].Suit, after = cards[i + 1].Suit;
        if (before == after || !SameColour(before, after)) continue;
        const auto boundary = cards.begin() + static_cast<long>(i) + 1;
        // The leading suit is already at the front, so it goes to the end instead: suit values 0 2
        // 3 become 2 3 0.
        if (before == cards.front().Suit) {
            std::rotate(cards.begin(), boundary, cards.end());
        } else {
            // Walk back to the start of the suit's run so that it moves to the front whole and
            // keeps its inner order: suit values 0 1 3 become 1 0 3.
            auto runStart = boundary - 1;
            while (runStart != cards.begin() && (runStart - 1)->Suit == before) --runStart;
            std::rotate(cards.begin(), runStart, boundary);
        }
        break;
    }
}

void CardRanking::SortCards(std::vector<Card>& cards, std::optional<CardSuit> trump) {
    Common::StableSortSmall(cards, [&](const Card& a, const Card& b) { return SortComparison(a, b, trump) < 0; });
}

}  // namespace Game::Zorva

// The simpler card choosers. Each returns a card or none and changes nothing; "first" and "last"
// refer to ranking order unless value order is named.
#include <algorithm>

#include "ai/zorva/ZorvaAIBehavior.h"

namespace Game::Zorva {

// Returns the first legal card in the order the hand is held. Several choosers below use it as
// their last resort; it gives none without a seat or a legal card.
std::optional<Card> ZorvaAIBehavior::GetAnyCard() const {
    if (!HasSeat()) return std::nullopt;
    for (const auto& c : Seat().cards)
        if (game_.IsPlayLegal(c)) return c;
    return std::nullopt;
}

std::optional<Card> ZorvaAIBehavior::GetWinningCard(bool lowestCard) const {
    const Cards eating = EatingCards();
    if (eating.empty()) return GetAnyCard();
    const auto trump = Trump();
    Card candidate = eating.front();
    for (std::size_t i = 1; i < eating.size(); ++i) {
        const bool beats = Beats(eating[i], candidate, trump);
        // In lowest mode a card replaces the candidate whenever it fails to beat it, so where
        // neither beats the other the later one is kept. Highest mode keeps the earlier one.
        if (lowestCard ? !beats : beats) candidate = eating[i];
    }
    return candidate;
}

// Tries three sources in turn: the strongest of the seat's own ikkas, then a suit in which the
// partner has one, then a discard.
std::optional<Card> ZorvaAIBehavior::GetStarterCard() const {
    ZorvaPlayer& seat = Seat();
    const auto trump = Trump();
    Cards ikkas = RankingOrder(ZorvaCardTracker::GetIkkas(seat, numberOfEnemiesNext(), std::nullopt, trump), trump);
    if (!ikkas.empty()) {
        Card candidate = ikkas.front();
        for (std::size_t i = 1; i < ikkas.size(); ++i)
            if (Beats(ikkas[i], candidate, trump)) candidate = ikkas[i];
        return candidate;
    }
    const Cards partnerIkkas = ZorvaCardTracker::GetIkkas(seat.teammatePlayer(), 2, std::nullopt, trump);
    // Walks the hand backwards, so the last held card in one of the partner's suits is chosen.
    for (auto it = seat.cards.rbegin(); it != seat.cards.rend(); ++it)
        if (HasSuit(partnerIkkas, it->Suit)) return *it;
    return GetDiscardCard();
}

std::optional<Card> ZorvaAIBehavior::GetDiscardCard() const {
    const auto trump = Trump();
    const ZorvaTrick* t = Trick();
    const Cards legal = LegalCards();
    Cards candidates;
    // With no trick there is no suit to pass, and the discards are then filtered by legality
    // alone.
    for (const auto& c : ZorvaCardTracker::GetDiscards(Seat(), 2, t ? std::optional(t->TrickSuit()) : std::nullopt, trump))
        if (ContainsCard(legal, c)) candidates.push_back(c);
    candidates = RankingOrder(std::move(candidates), trump);
    // A suit with a single candidate is preferred, in this fixed order. Two hearts, one spade and
    // one club give the spade.
    for (CardSuit s : {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds, CardSuit::Clubs}) {
        const Cards ofSuit = OfSuit(candidates, s);
        if (ofSuit.size() == 1) return ofSuit.front();
    }
    if (!candidates.empty()) return candidates.back();
    return GetAnyCard();
}

// Compares the front card of each suit's list and keeps the strongest. It returns none when no
// suit qualifies and does not fall back to another card, so the caller must handle that.
std::optional<Card> ZorvaAIBehavior::GetHighestShayi5Card(bool exludeRulers) const {
    const auto trump = Trump();
    const Cards legal = LegalCards();
    const SuitCardMap masters = cardTracker_.getShayi5CardsBySuit(Seat(), std::nullopt, trump, false);
    std::optional<Card> candidate;
    // The index serves both the map and kAllSuits, so the two must list the suits in the same
    // order.
    for (std::size_t i = 0; i < 4; ++i) {
        const CardSuit s = kAllSuits[i];
        if (exludeRulers && trump && s == *trump) continue;
        if (masters[i].empty() || !HasSuit(legal, s)) continue;
        const Card& m = masters[i].front();
        if (!candidate || Beats(m, *candidate, trump)) candidate = m;
    }
    return candidate;
}

// Mirror of GetHighestShayi5Card: it asks the tracker with the last flag set, takes the back of
// each suit's list and keeps the weakest.
std::optional<Card> ZorvaAIBehavior::GetLowestShayi5Card(bool exludeRulers) const {
    const auto trump = Trump();
    const Cards legal = LegalCards();
    const SuitCardMap sequences = cardTracker_.getShayi5CardsBySuit(Seat(), std::nullopt, trump, true);
    std::optional<Card> candidate;
    for (std::size_t i = 0; i < 4; ++i) {
        const CardSuit s = kAllSuits[i];
        if (exludeRulers && trump && s == *trump) continue;
        if (sequences[i].empty() || !HasSuit(legal, s)) continue;
        const Card& lowest = sequences[i].back();
        if (!candidate || Beats(*candidate, lowest, trump)) candidate = lowest;
    }
    return candidate;
}

// Shared by the four getters below: gathers the legal cards of the given suits, with or without
// points, and returns the last in ranking order. An empty result is none, without a fallback.
std::optional<Card> ZorvaAIBehavior::OneAwayChooser(const SuitList& suits, bool valueCards, bool exludeRulers) const {
    const auto trump = Trump();
    const Cards legal = LegalCards();
    const Cards kept = valueCards ? ValueCards(legal, trump) : NonValueCards(legal, trump);
    Cards collected;
    for (CardSuit s : suits) {
        if (exludeRulers && trump && s == *trump) continue;
        for (const auto& c : kept)
            if (c.Suit == s) collected.push_back(c);
    }
    if (collected.empty()) return std::nullopt;
    return RankingOrder(std::move(collected), trump).back();
}

// In each of these wrappers the tracker query and the valueCards flag must agree, or the suits
// would be searched for the wrong kind of card.
std::optional<Card> ZorvaAIBehavior::GetOneAwayFromShayi5ValueCard(bool exludeRulers) const {
    return OneAwayChooser(cardTracker_.getOneAwayFromShayi5ValueSuits(Seat(), Trump()), true, exludeRulers);
}
std::optional<Card> ZorvaAIBehavior::GetOneAwayFromShayi5NonValueCard(bool exludeRulers) const {
    return OneAwayChooser(cardTracker_.getOneAwayFromShayi5NonValueSuits(Seat(), Trump()), false, exludeRulers);
}
std::optional<Card> ZorvaAIBehavior::GetOneAwayFromCutValueCard(bool exludeRulers) const {
    return OneAwayChooser(cardTracker_.getOneAwayFromCutValueSuits(Seat(), Trump()), true, exludeRulers);
}
std::optional<Card> ZorvaAIBehavior::GetOneAwayFromCutNonValueCard(bool exludeRulers) const {
    return OneAwayChooser(cardTracker_.getOneAwayFromCutNonValueSuits(Seat(), Trump()), false, exludeRulers);
}

// Ranking order runs from high to low, so front is the highest trump and back the lowest. Without
// a trump suit, or with no legal trump in hand, any legal card is returned instead.
std::optional<Card> ZorvaAIBehavior::GetExtremRuler(bool high) const {
    const auto trump = Trump();
    if (trump) {
        Cards rulers = OfSuit(LegalCards(), *trump);
        if (!rulers.empty()) {
            rulers = RankingOrder(std::move(rulers), trump);
            return high ? rulers.front() : rulers.back();
        }
    }
    return GetAnyCard();
}

}  // namespace Game::Zorva

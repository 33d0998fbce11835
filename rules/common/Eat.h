#pragma once
// One trick of a generic game with a ruler (trump) suit and jokers, as the trick-scoped mission
// conditions test it. Positions are play order; ranks compare by their plain numeric value.
#include <optional>

#include "rules/common/Card.h"
#include "rules/common/InlineVector.h"
#include "rules/common/Player.h"

namespace Game::Common {

class Eat {
public:
    static constexpr std::size_t Capacity = 6;

    CardSuit eatSuit = CardSuitUtils::NotSet;
    CardSuit rulerSuit = CardSuitUtils::NotSet;
    int highestRulerCardIndex = -1;
    int highestCardIndex = -1;
    int highestJokerIndex = -1;
    InlineVector<Card, Capacity> cards;
    InlineVector<const Player*, Capacity> players;
    bool isBawanPlay = false;
    bool isThimanyaPlay = false;

    bool HasPlays() const { return !cards.empty(); }
    // Both require HasPlays().
    const Card& LastCard() const { return cards.back(); }
    const Player* LastPlayer() const { return players.back(); }
    bool IsRulerPlay() const { return eatSuit == rulerSuit; }

    // Throws std::length_error past Capacity cards.
    void addCardToEat(const Card& card, const Player* playedBy, CardSuit ruler, bool isBawan, bool isThimanya);
    void addCardToEat(const Card& card, const Player* playedBy);

    // The seat that wins the trick so far, or nullptr when no card can win it.
    const Player* getEatingPlayer() const;
    // The eating seat's card at its first position in the trick.
    std::optional<Card> getEatingCard() const;

    void Reset(bool resetRuler);

private:
    bool IsCountedJoker(const Card& card, bool isFirst) const;
    bool IsLeadingEatSuitJoker(const Card& card, bool isFirst) const;
    // Index becomes `pos` when unset or when the card at `pos` outranks the card at `index`.
    void TrackHighest(int& index, int pos);
};

}  // namespace Game::Common

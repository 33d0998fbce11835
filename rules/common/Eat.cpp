/*
 * Records the cards of a trick in playing order and works out who is taking it. cards and players
 * grow together, so an index into one fits the other. Each added card may move three running
 * indexes, for the best joker, ruler card and led-suit card, and getEatingPlayer weighs them in
 * that order. Reset must come before the next trick.
 */
#include "rules/common/Eat.h"

namespace Game::Common {

namespace {
bool IsJoker(const Card& c) { return c.Suit == CardSuit::Jokers; }
}  // namespace

bool Eat::IsCountedJoker(const Card& card, bool isFirst) const {
    if (!IsJoker(card)) return false;
    // A joker counts whenever it is not led; a led one needs bawan, or thimanya and the red joker.
    if (!isFirst) return true;
    return isBawanPlay || (isThimanyaPlay && card.Rank == CardRank::RedJoker);
}

bool Eat::IsLeadingEatSuitJoker(const Card& card, bool isFirst) const {
    return isFirst && IsJoker(card) && (isBawanPlay || (isThimanyaPlay && card.Rank == CardRank::RedJoker));
}

void Eat::TrackHighest(int& index, int pos) {
    // The comparison is strict, so of two equal ranks the earlier card keeps the lead.
    if (index < 0 || static_cast<int>(cards[static_cast<std::size_t>(pos)].Rank) >
                         static_cast<int>(cards[static_cast<std::size_t>(index)].Rank))
        index = pos;
}

void Eat::addCardToEat(const Card& card, const Player* playedBy, CardSuit ruler, bool isBawan, bool isThimanya) {
    // Open until a suit is set: after a black joker led in thimanya, the next card's arguments
    // replace these values and that card may set the suit.
    if (eatSuit == CardSuitUtils::NotSet) {
        rulerSuit = ruler;
        isBawanPlay = isBawan;
        isThimanyaPlay = isThimanya;
    }
    cards.push_back(card);
    players.push_back(playedBy);
    const int pos = static_cast<int>(cards.size()) - 1;
    const bool isFirst = pos == 0;

    if (eatSuit == CardSuitUtils::NotSet) {
        if (!IsJoker(card)) eatSuit = card.Suit;
        else if (isBawanPlay || (isThimanyaPlay && card.Rank == CardRank::RedJoker)) eatSuit = rulerSuit;
    }
    if (IsCountedJoker(card, isFirst)) TrackHighest(highestJokerIndex, pos);
    if (card.Suit == ruler) TrackHighest(highestRulerCardIndex, pos);
    // A led joker holds this index although its suit is not eatSuit.
    if (card.Suit == eatSuit || IsLeadingEatSuitJoker(card, isFirst))
        TrackHighest(highestCardIndex, pos);
}

void Eat::addCardToEat(const Card& card, const Player* playedBy) {
    cards.push_back(card);
    players.push_back(playedBy);
    const int pos = static_cast<int>(cards.size()) - 1;
    // Without ruler or play flags, jokers are recorded but neither set the suit nor win.
    if (IsJoker(card)) return;
    if (eatSuit == CardSuitUtils::NotSet) eatSuit = card.Suit;
    if (card.Suit == eatSuit) TrackHighest(highestCardIndex, pos);
}

const Player* Eat::getEatingPlayer() const {
    const auto at = [this](int i) { return static_cast<std::size_t>(i); };
    if (highestJokerIndex >= 0) {
        const bool blackJoker = cards[at(highestJokerIndex)].Rank == CardRank::BlackJoker;
        const bool rulerAceOnTop =
            highestRulerCardIndex >= 0 && cards[at(highestRulerCardIndex)].Rank == CardRank::Ace;
        // A black joker yields to the ruler Ace, whose player is then returned below; a red joker
        // does not.
        if (!(blackJoker && rulerAceOnTop)) return players[at(highestJokerIndex)];
    }
    if (highestRulerCardIndex >= 0) return players[at(highestRulerCardIndex)];
    if (highestCardIndex >= 0) return players[at(highestCardIndex)];
    return nullptr;
}

std::optional<Card> Eat::getEatingCard() const {
    const Player* winner = getEatingPlayer();
    if (!winner) return std::nullopt;
    // Compares pointers and takes the first match, so each player should appear once per trick.
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i] == winner) return cards[i];
    return std::nullopt;
}

void Eat::Reset(bool resetRuler) {
    eatSuit = CardSuitUtils::NotSet;
    if (resetRuler) rulerSuit = CardSuitUtils::NotSet;
    // These index into cards, so they must be cleared along with it.
    highestRulerCardIndex = highestCardIndex = highestJokerIndex = -1;
    cards.clear();
    players.clear();
    isBawanPlay = isThimanyaPlay = false;
}

}  // namespace Game::Common

/*
 * Keeps a hand and its played flags in step while cards are added, removed, played and taken back.
 * Playing a card only sets its flag; the card stays in the list until it is removed. Flags pair
 * with cards by position and may be fewer or more than the cards, so the counting and lookup code
 * checks both sizes.
 */
#include "rules/common/CardHolder.h"

#include <algorithm>
#include <bit>

#include "core/Format.h"

namespace Game::Common {

bool HeldCards::Contains(const Card& card) const {
    const std::uint64_t bit = CardBit(card);
    if (!irregular_ && bit) return (mask_ & bit) != 0;
    return std::find(list_.begin(), list_.end(), card) != list_.end();
}

// Used for removal from an irregular hand: with two equal cards, removing one must leave their
// shared bit set.
void HeldCards::Recount() {
    mask_ = 0;
    for (const Card& c : list_) mask_ |= CardBit(c);
}

void HeldCards::Clear() {
    list_.clear();
    mask_ = 0;
    irregular_ = false;
}

CardHolder::CardHolder(std::size_t expectedNumberOfCards) : cards(expectedNumberOfCards) {}

void CardHolder::Reset() { RemoveAllCards(); }

// The hand is emptied before the new cards are read, so they must not be this holder's own list.
void CardHolder::SetCardsInHand(const std::vector<Card>& newCards) {
    InitCardsInHand(static_cast<int>(newCards.size()));
    AddToCardsInHand(newCards);
}

void CardHolder::TooManyFlags() { throw std::length_error(Core::Format("A hand holds at most {0} cards", MaxPlayedFlags)); }

void CardHolder::AddToCardsInHand(const std::vector<Card>& newCards) {
    // Keep the pairing even when the flags were prepared for fewer cards.
    const std::size_t total = cards.size() + newCards.size();
    // Runs before any card is added, so going past the flag limit throws with the hand unchanged.
    if (flagCount_ < total) GrowFlags(total);
    for (const Card& c : newCards) cards.Add(c);
}

// IndexOf gives the card count for a missing card, which RemoveCardAt turns into false.
bool CardHolder::RemoveCard(const Card& card) { return RemoveCardAt(IndexOf(card)); }

void CardHolder::RemoveAllCards() {
    cards.Clear();
    // GrowFlags relies on unused bits being zero, so they are cleared along with the count.
    playedBits_ = 0;
    flagCount_ = 0;
}

// Looks at flags, not cards: with three flags the full mask is 7, so bits 5 give true and 7 gives
// false.
bool CardHolder::HasUnplayedCards() const { return (playedBits_ & Low(flagCount_)) != Low(flagCount_); }

int CardHolder::GetActualCardCount() const {
    // Ignores flags that have no card yet; cards without a flag count as unplayed.
    const std::uint64_t paired = Low(std::min(cards.size(), flagCount_));
    return static_cast<int>(cards.size()) - std::popcount(playedBits_ & paired);
}

CardBundle CardHolder::CardsActuallyInHand() const {
    CardBundle result(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (i >= flagCount_ || !(playedBits_ >> i & 1u)) result.push_back(cards[i]);
    return result;
}

void CardHolder::PlayCard(const Card& card) {
    const std::size_t i = IndexOf(card);
    if (i == cards.size() || i >= flagCount_)
        throw std::invalid_argument(Core::Format("Player does not have card {0}", card.ToString()));
    playedBits_ |= std::uint64_t{1} << i;
}

void CardHolder::UnplayCard(const Card& card) {
    const std::size_t i = IndexOf(card);
    if (i == cards.size() || i >= flagCount_)
        throw std::invalid_argument(Core::Format("Player does not have card {0}", card.ToString()));
    playedBits_ &= ~(std::uint64_t{1} << i);
}

void CardHolder::InitAreCardsPlayed(int numCards) {
    playedBits_ = 0;
    flagCount_ = 0;
    GrowFlags(static_cast<std::size_t>(std::max(0, numCards)));
}

void CardHolder::InitCardsInHand(int numCards) {
    cards.Clear();
    InitAreCardsPlayed(numCards);
}

void CardHolder::SetCardsPlayed(const std::vector<bool>& flags) {
    // Appends after the existing flags: with two present, {false, true} sets bit 3.
    const std::size_t first = flagCount_;
    GrowFlags(first + flags.size());
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) playedBits_ |= std::uint64_t{1} << (first + i);
}

bool CardHolder::IsCardPlayed(const Card& card) const {
    const std::size_t i = IndexOf(card);
    if (i == cards.size() || i >= flagCount_) return false;
    return (playedBits_ >> i & 1u) != 0;
}

}  // namespace Game::Common

#include "rules/common/CardHolder.h"

#include <algorithm>

#include "core/Format.h"

namespace Game::Common {

CardHolder::CardHolder(std::size_t expectedNumberOfCards) : cards(expectedNumberOfCards) {
    areCardsPlayed.reserve(expectedNumberOfCards);
}

void CardHolder::Reset() { RemoveAllCards(); }

void CardHolder::SetCardsInHand(const std::vector<Card>& newCards) {
    InitCardsInHand(static_cast<int>(newCards.size()));
    AddToCardsInHand(newCards);
}

void CardHolder::AddCard(const Card& card) {
    cards.push_back(card);
    areCardsPlayed.push_back(false);
}

void CardHolder::AddToCardsInHand(const std::vector<Card>& newCards) {
    for (const Card& c : newCards) cards.push_back(c);
    // Keep the pairing even when the flags were prepared for fewer cards.
    if (areCardsPlayed.size() < cards.size()) areCardsPlayed.resize(cards.size(), false);
}

std::size_t CardHolder::IndexOf(const Card& card) const {
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i] == card) return i;
    return cards.size();
}

bool CardHolder::RemoveCard(const Card& card) { return RemoveCardAt(IndexOf(card)); }

bool CardHolder::RemoveCardAt(std::size_t i) {
    const std::size_t n = cards.size();
    if (i >= n) return false;
    // Shifted in place: a hand is a handful of cards, where erase's general move costs more.
    Card* held = cards.data();
    for (std::size_t j = i + 1; j < n; ++j) held[j - 1] = held[j];
    cards.pop_back();
    if (i < areCardsPlayed.size()) {
        // The flags after the card move down one place; while none of them is set (no card marked
        // played, the usual case) that is the same as dropping the last flag, without the bit copy.
        if (!anyFlagSet_) {
            areCardsPlayed.pop_back();
            return true;
        }
        const auto at = areCardsPlayed.begin() + static_cast<std::ptrdiff_t>(i);
        const auto end = areCardsPlayed.end();
        auto it = at;
        while (it != end && !*it) ++it;
        if (it == end) areCardsPlayed.pop_back();
        else areCardsPlayed.erase(at);
    }
    return true;
}

void CardHolder::RemoveAllCards() {
    cards.clear();
    areCardsPlayed.clear();
    anyFlagSet_ = false;
}

bool CardHolder::HasCard(const Card& card) const { return IndexOf(card) != cards.size(); }

bool CardHolder::HasUnplayedCards() const {
    for (bool played : areCardsPlayed)
        if (!played) return true;
    return false;
}

int CardHolder::GetActualCardCount() const {
    int n = 0;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (i >= areCardsPlayed.size() || !areCardsPlayed[i]) ++n;
    return n;
}

CardBundle CardHolder::CardsActuallyInHand() const {
    CardBundle result(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (i >= areCardsPlayed.size() || !areCardsPlayed[i]) result.push_back(cards[i]);
    return result;
}

void CardHolder::PlayCard(const Card& card) {
    const std::size_t i = IndexOf(card);
    if (i == cards.size() || i >= areCardsPlayed.size())
        throw std::invalid_argument(Core::Format("Player does not have card {0}", card.ToString()));
    areCardsPlayed[i] = true;
    anyFlagSet_ = true;
}

void CardHolder::UnplayCard(const Card& card) {
    const std::size_t i = IndexOf(card);
    if (i == cards.size() || i >= areCardsPlayed.size())
        throw std::invalid_argument(Core::Format("Player does not have card {0}", card.ToString()));
    areCardsPlayed[i] = false;
}

void CardHolder::InitAreCardsPlayed(int numCards) {
    areCardsPlayed.assign(static_cast<std::size_t>(std::max(0, numCards)), false);
    anyFlagSet_ = false;
}

void CardHolder::InitCardsInHand(int numCards) {
    cards.clear();
    InitAreCardsPlayed(numCards);
}

void CardHolder::SetCardsPlayed(const std::vector<bool>& flags) {
    areCardsPlayed.insert(areCardsPlayed.end(), flags.begin(), flags.end());
    anyFlagSet_ = anyFlagSet_ || std::find(flags.begin(), flags.end(), true) != flags.end();
}

bool CardHolder::IsCardPlayed(const Card& card) const {
    const std::size_t i = IndexOf(card);
    if (i == cards.size() || i >= areCardsPlayed.size()) return false;
    return areCardsPlayed[i];
}

}  // namespace Game::Common

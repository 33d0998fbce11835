#pragma once
// The cards of one seat with a played flag per card (flag i belongs to card i). Set the flags through
// the operations below: they note whether any flag may be set, which keeps card removal cheap.
#include <stdexcept>
#include <vector>

#include "rules/common/Card.h"

namespace Game::Common {

class CardHolder {
public:
    explicit CardHolder(std::size_t expectedNumberOfCards);
    virtual ~CardHolder() = default;

    CardBundle cards;
    std::vector<bool> areCardsPlayed;

    virtual void Reset();
    virtual void SetCardsInHand(const std::vector<Card>& newCards);

    void AddCard(const Card& card);
    template <class Range>
    void AddCards(const Range& range) {
        for (const Card& c : range) AddCard(c);
    }
    void AddToCardsInHand(const std::vector<Card>& newCards);
    bool RemoveCard(const Card& card);
    // Removes the card at `index` with its played flag; false when the index is past the cards.
    bool RemoveCardAt(std::size_t index);
    void RemoveAllCards();
    bool HasCard(const Card& card) const;
    bool HasUnplayedCards() const;
    int GetActualCardCount() const;
    // The unplayed cards in order, read afresh at every call.
    CardBundle CardsActuallyInHand() const;
    void PlayCard(const Card& card);    // throws "Player does not have card {0}"
    void UnplayCard(const Card& card);  // same
    void InitAreCardsPlayed(int numCards);
    void InitCardsInHand(int numCards);
    void SetCardsPlayed(const std::vector<bool>& flags);
    bool IsCardPlayed(const Card& card) const;
    // Mask of the held cards, played or not.
    std::uint64_t HandMask() const { return cards.ToLong(); }

private:
    std::size_t IndexOf(const Card& card) const;  // npos-like: cards.size() when missing
    bool anyFlagSet_ = false;                      // false: every played flag is false
};

}  // namespace Game::Common

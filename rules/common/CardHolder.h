#pragma once
// The cards of one seat with a played flag per card (flag i belongs to card i). The cards are read
// as a CardBundle but written only through the operations below, which keep the hand's set form up
// to date with every change, so legality and membership tests never rebuild it.
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "rules/common/Card.h"

namespace Game::Common {

// The set-form bit of a card (rank + 13 x suit), 0 for a card outside the 54 that have one.
constexpr std::uint64_t CardBit(const Card& c) {
    const std::uint64_t rank = static_cast<std::uint32_t>(c.Rank), bit = rank + 13 * std::uint64_t{static_cast<std::uint32_t>(c.Suit)};
    // Without branches: this runs for every card dealt, held or played.
    return static_cast<std::uint64_t>((rank < 13) & (bit < 64)) << (bit & 63);
}

class CardHolder;

// A seat's cards in hand order: the list read-only, with its set form.
class HeldCards {
public:
    using value_type = Card;
    using size_type = std::size_t;
    using const_iterator = CardBundle::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = CardBundle::const_reverse_iterator;

    operator const CardBundle&() const { return list_; }  // NOLINT: read as the bundle it is
    const CardBundle& bundle() const { return list_; }

    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const Card& operator[](std::size_t i) const { return list_[i]; }
    const Card& at(std::size_t i) const { return list_.at(i); }
    const Card& front() const { return list_.front(); }
    const Card& back() const { return list_.back(); }
    const Card* data() const { return list_.data(); }
    const_iterator begin() const { return list_.begin(); }
    const_iterator end() const { return list_.end(); }
    const_iterator cbegin() const { return list_.cbegin(); }
    const_iterator cend() const { return list_.cend(); }
    const_reverse_iterator rbegin() const { return list_.rbegin(); }
    const_reverse_iterator rend() const { return list_.rend(); }
    bool Contains(const Card& card) const;
    // The set form of the held cards (repeated cards collapse), kept with every change.
    std::uint64_t ToLong() const { return mask_; }
    // No card repeats and every card is a plain one (2 to Ace of the four suits): the set form then
    // stands for the list in every search by card.
    bool IsPlainSet() const { return !irregular_ && (mask_ >> 52) == 0; }

    friend bool operator==(const HeldCards& a, const HeldCards& b) { return a.list_ == b.list_; }
    friend bool operator==(const HeldCards& a, const std::vector<Card>& b) { return a.list_ == b; }

private:
    friend class CardHolder;
    explicit HeldCards(std::size_t expectedCount) : list_(expectedCount) {}
    void Add(const Card& card) {
        const std::uint64_t bit = CardBit(card);
        if (!bit || (mask_ & bit)) irregular_ = true;
        mask_ |= bit;
        list_.push_back(card);
    }
    // `bit` is the set-form bit of the card at i.
    void RemoveAt(std::size_t i, std::uint64_t bit) {
        // Shifted in place: a hand is a handful of cards, where erase's general move costs more.
        // The empty barrier keeps the compiler from turning the loop back into a memmove call,
        // whose set-up alone costs more than moving a few cards.
        Card* held = list_.data();
        const std::size_t n = list_.size();
        for (std::size_t j = i + 1; j < n; ++j) {
            held[j - 1] = held[j];
            asm("" ::: "memory");
        }
        list_.pop_back();
        if (irregular_) Recount();
        else mask_ &= ~bit;
    }
    void Recount();
    void Clear();

    CardBundle list_;
    std::uint64_t mask_ = 0;
    // Set once the list holds a repeated card or one without a bit: the set form then no longer
    // answers membership alone.
    bool irregular_ = false;
};

class CardHolder {
public:
    // At most this many played flags; a hand is far smaller.
    static constexpr std::size_t MaxPlayedFlags = 64;

    explicit CardHolder(std::size_t expectedNumberOfCards);
    virtual ~CardHolder() = default;
    CardHolder(const CardHolder&) = default;
    CardHolder& operator=(const CardHolder&) = default;

    HeldCards cards;

    virtual void Reset();
    virtual void SetCardsInHand(const std::vector<Card>& newCards);

    void AddCard(const Card& card) {
        GrowFlags(flagCount_ + 1);
        cards.Add(card);
    }
    template <class Range>
    void AddCards(const Range& range) {
        for (const Card& c : range) AddCard(c);
    }
    void AddToCardsInHand(const std::vector<Card>& newCards);
    bool RemoveCard(const Card& card);
    // Removes the card at `index` with its played flag; false when the index is past the cards.
    bool RemoveCardAt(std::size_t index) {
        if (index >= cards.size()) return false;
        RemoveHeldCardAt(index, CardBit(cards[index]));
        return true;
    }
    // RemoveCardAt for a held index whose card's CardBit the caller has at hand.
    void RemoveHeldCardAt(std::size_t index, std::uint64_t bit) {
        cards.RemoveAt(index, bit);
        if (index < flagCount_) {
            // The flags after the card move down one place (index < flagCount_ <= 64); with no flag
            // set, as in every hand the engine plays, there is nothing to move.
            if (playedBits_) {
                const std::uint64_t below = (std::uint64_t{1} << index) - 1;
                playedBits_ = (playedBits_ & below) | ((playedBits_ >> 1) & ~below);
            }
            --flagCount_;
        }
    }
    void RemoveAllCards();
    bool HasCard(const Card& card) const { return cards.Contains(card); }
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
    std::size_t PlayedFlagCount() const { return flagCount_; }
    // Mask of the held cards, played or not.
    std::uint64_t HandMask() const { return cards.ToLong(); }
    // Index of the first held card equal to `card`; the card count when none is.
    std::size_t IndexOf(const Card& card) const {
        if (!cards.irregular_ && !(cards.mask_ & CardBit(card))) return cards.size();
        return FindIndex(card);
    }
    // The first index of a card known to be held; the card count when it is not.
    std::size_t FindIndex(const Card& card) const {
        // A card is its two fields and nothing else: equal cards are equal words, one compare each.
        static_assert(sizeof(Card) == sizeof(std::uint64_t) && std::has_unique_object_representations_v<Card>);
        const std::size_t n = cards.size();
        const Card* held = cards.data();
        const std::uint64_t wanted = std::bit_cast<std::uint64_t>(card);
        for (std::size_t i = 0; i < n; ++i)
            if (std::bit_cast<std::uint64_t>(held[i]) == wanted) return i;
        return n;
    }

private:
    static std::uint64_t Low(std::size_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }
    void GrowFlags(std::size_t count) {
        if (count > MaxPlayedFlags) TooManyFlags();
        flagCount_ = count;  // the new flags are false: their bits were cleared when they left
    }
    [[noreturn]] static void TooManyFlags();

    // Flag i is bit i of playedBits_, for i below flagCount_ (the flags may be fewer than the cards).
    std::uint64_t playedBits_ = 0;
    std::size_t flagCount_ = 0;
};

}  // namespace Game::Common

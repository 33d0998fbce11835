#pragma once
// The smallest values of the game model: suits, ranks, the card value, the ordered card list with its
// 64-bit set form, and the sort comparisons used by hand layouts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Game::Common {

enum class CardSuit : std::int32_t { Hearts = 0, Spades = 1, Diamonds = 2, Clubs = 3, Jokers = 4 };

struct CardSuitUtils {
    static constexpr CardSuit NotSet = static_cast<CardSuit>(-1);
};

enum class CardRank : std::int32_t {
    NotSet = -1,
    Num2 = 0, Num3 = 1, Num4 = 2, Num5 = 3, Num6 = 4, Num7 = 5, Num8 = 6, Num9 = 7, Num10 = 8,
    Jack = 9, Queen = 10, King = 11, Ace = 12,
    BlackJoker = 0, RedJoker = 1,
};

// Member names as text ("Hearts"; a value outside the enumeration gives its number).
std::string SuitName(CardSuit suit);
std::string RankName(CardRank rank);

class ICard {
public:
    virtual ~ICard() = default;
    virtual CardRank GetRank() const = 0;
    virtual void SetRank(CardRank rank) = 0;
    virtual CardSuit GetSuit() const = 0;
    virtual void SetSuit(CardSuit suit) = 0;
    virtual void SetFromShort(std::int16_t code) = 0;
    virtual std::int16_t ToShort() const = 0;
};

// A card is a plain value (8 bytes, no virtual table) so hands and tricks stay cheap to copy; code
// that needs the ICard view wraps one in CardRef.
struct Card {
    CardRank Rank = CardRank::Num2;
    CardSuit Suit = CardSuit::Hearts;

    constexpr Card() = default;
    constexpr Card(CardRank rank, CardSuit suit) : Rank(rank), Suit(suit) {}

    static const std::vector<std::string>& CardNums();
    static const std::vector<std::string>& CardSuitsSymbols();
    static const std::vector<CardSuit>& AllSuits();

    constexpr bool Equals(CardRank rank, CardSuit suit) const { return Rank == rank && Suit == suit; }
    constexpr bool operator==(const Card& o) const { return Rank == o.Rank && Suit == o.Suit; }
    std::int32_t GetHashCode() const { return ToShort(); }
    int CompareTo(const Card& other) const;

    constexpr std::int16_t ToShort() const { return ToShort(Rank, Suit); }
    static constexpr std::int16_t ToShort(CardRank rank, CardSuit suit) {
        return static_cast<std::int16_t>(static_cast<int>(rank) + 16 * static_cast<int>(suit));
    }
    static constexpr Card FromShort(std::int16_t code) {
        return Card(static_cast<CardRank>(code % 16), static_cast<CardSuit>(code / 16));
    }
    void SetFromShort(std::int16_t code) { *this = FromShort(code); }

    // Bit of the 64-bit set form: rank + 13 x suit.
    constexpr int MaskBit() const { return static_cast<int>(Rank) + 13 * static_cast<int>(Suit); }
    constexpr std::uint64_t Mask() const { return std::uint64_t{1} << MaskBit(); }
    static constexpr Card FromMaskBit(int bit) {
        return Card(static_cast<CardRank>(bit % 13), static_cast<CardSuit>(bit / 13));
    }

    std::string ToString() const;
    static std::string GetCardName(CardRank rank, CardSuit suit, const std::string& separator);
    static std::string GetDisplayCardName(CardRank rank, CardSuit suit);
    std::string ToSuitSymbol() const { return ToSuitSymbol(Suit); }
    static std::string ToSuitSymbol(CardSuit suit);
    std::string RankToString() const { return GetRankString(Rank); }
    static std::string GetRankString(CardRank rank);
};

// The ICard view of a card value.
class CardRef final : public ICard {
public:
    explicit CardRef(Card& card) : card_(card) {}
    CardRank GetRank() const override { return card_.Rank; }
    void SetRank(CardRank rank) override { card_.Rank = rank; }
    CardSuit GetSuit() const override { return card_.Suit; }
    void SetSuit(CardSuit suit) override { card_.Suit = suit; }
    void SetFromShort(std::int16_t code) override { card_.SetFromShort(code); }
    std::int16_t ToShort() const override { return card_.ToShort(); }

private:
    Card& card_;
};

struct CardHash {
    std::size_t operator()(const Card& c) const { return static_cast<std::size_t>(c.ToShort()); }
};

class CardBundle : public std::vector<Card> {
public:
    CardBundle() { reserve(9); }
    explicit CardBundle(std::size_t expectedCount) { reserve(expectedCount); }
    CardBundle(std::initializer_list<Card> cards) : std::vector<Card>(cards) {}
    template <class It>
    CardBundle(It first, It last) : std::vector<Card>(first, last) {}

    void SwapCards(std::size_t index1, std::size_t index2) { std::swap(at(index1), at(index2)); }
    std::uint64_t ToLong() const;
    static CardBundle FromLong(std::uint64_t mask, std::size_t expectedCount);
    bool Contains(const Card& card) const;
};

// Mask of a list of cards (duplicates collapse).
template <class Range>
std::uint64_t CardsToMask(const Range& cards) {
    std::uint64_t m = 0;
    for (const Card& c : cards) m |= c.Mask();
    return m;
}

struct CardBundleUtils {
    template <class Range>
    static CardBundle ToCardBundle(const Range& cards) {
        CardBundle b;
        for (const Card& c : cards) b.push_back(c);
        return b;
    }
};

using SuitOrderMap = std::map<CardSuit, int>;

struct CardComparison {
    static int CompareRanksAscending(const Card& x, const Card& y);
    static int CompareRanksDescending(const Card& x, const Card& y);
    static int CompareSuitsAscending(const Card& x, const Card& y);
    // Throws std::out_of_range when a suit is missing from the map.
    static int CompareSuitsAscendingCustom(const SuitOrderMap& map, const Card& x, const Card& y);
    static void AdjustSuitSortDict(SuitOrderMap& map, bool hasHearts, bool hasSpades, bool hasDiamonds,
                                   bool hasClubs, bool reset);
};

}  // namespace Game::Common

/*
 * Names, orders and converts cards by using the numeric values of rank and suit as table indexes
 * and bit positions. The string tables and the 64-bit set form therefore depend on the enumeration
 * values, and a change to either has to be matched in the other. Jokers reuse ranks 0 and 1, so
 * code that names a card has to look at the suit to tell them from a 2 or a 3.
 */
#include "rules/common/Card.h"

#include <stdexcept>

namespace Game::Common {

namespace {
int Sign(int v) { return (v > 0) - (v < 0); }

// Returns a reference into the table, or to a lasting empty string when the index is out of range,
// so an unset rank or suit reads as empty text.
template <class T>
const std::string& TableEntry(const std::vector<std::string>& table, T index) {
    static const std::string empty;
    const auto i = static_cast<long>(index);
    if (i < 0 || i >= static_cast<long>(table.size())) return empty;
    return table[static_cast<std::size_t>(i)];
}
}  // namespace

std::string SuitName(CardSuit suit) {
    switch (suit) {
        case CardSuit::Hearts: return "Hearts";
        case CardSuit::Spades: return "Spades";
        case CardSuit::Diamonds: return "Diamonds";
        case CardSuit::Clubs: return "Clubs";
        case CardSuit::Jokers: return "Jokers";
    }
    return std::to_string(static_cast<int>(suit));
}

// Without a suit a joker cannot be recognised: RedJoker has the value 1 and gives "Num3".
std::string RankName(CardRank rank) {
    static const char* names[] = {"Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8",
                                  "Num9", "Num10", "Jack", "Queen", "King", "Ace"};
    const int r = static_cast<int>(rank);
    if (r == -1) return "NotSet";
    if (r >= 0 && r <= 12) return names[r];
    return std::to_string(r);
}

// Entries 0 to 12 follow the rank values; the two jokers come after them, at rank + 13.
const std::vector<std::string>& Card::CardNums() {
    static const std::vector<std::string> nums = {"2", "3", "4", "5", "6", "7", "8", "9",
                                                  "10", "J", "Q", "K", "A", "Joker", "Moker"};
    return nums;
}

const std::vector<std::string>& Card::CardSuitsSymbols() {
    static const std::vector<std::string> symbols = {"♥", "♠", "♦", "♣", "J"};
    return symbols;
}

const std::vector<CardSuit>& Card::AllSuits() {
    static const std::vector<CardSuit> suits = {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds,
                                                CardSuit::Clubs, CardSuit::Jokers};
    return suits;
}

// Higher suits come first, then lower ranks within a suit: Clubs (3) against Hearts (0) gives -1,
// so the club precedes the heart.
int Card::CompareTo(const Card& other) const {
    if (Suit != other.Suit) return -Sign(static_cast<int>(Suit) - static_cast<int>(other.Suit));
    return Sign(static_cast<int>(Rank) - static_cast<int>(other.Rank));
}

std::string Card::ToString() const { return GetCardName(Rank, Suit, "-"); }

std::string Card::GetCardName(CardRank rank, CardSuit suit, const std::string& separator) {
    // The king of spades reads entry 11 and gives "K-Spades"; the red joker reads entry 1 + 13 =
    // 14.
    const int index = static_cast<int>(rank) + (suit == CardSuit::Jokers ? 13 : 0);
    return TableEntry(CardNums(), index) + separator + SuitName(suit);
}

std::string Card::GetDisplayCardName(CardRank rank, CardSuit suit) {
    if (suit == CardSuit::Jokers) return TableEntry(CardNums(), static_cast<int>(rank) + 13);
    return ToSuitSymbol(suit) + " " + GetRankString(rank);
}

std::string Card::ToSuitSymbol(CardSuit suit) { return TableEntry(CardSuitsSymbols(), static_cast<int>(suit)); }

std::string Card::GetRankString(CardRank rank) { return TableEntry(CardNums(), static_cast<int>(rank)); }

std::uint64_t CardBundle::ToLong() const { return CardsToMask(*this); }

// Cards come out by suit and then rank, so the original hand order and any repeats are not
// restored. The expected count only reserves room.
CardBundle CardBundle::FromLong(std::uint64_t mask, std::size_t expectedCount) {
    CardBundle bundle(expectedCount);
    for (int suit = 0; suit <= 4; ++suit) {
        // The joker suit has two ranks, so bits 0 to 53 are read and higher ones ignored.
        const int ranks = suit == 4 ? 2 : 13;
        for (int rank = 0; rank < ranks; ++rank) {
            if (mask & (std::uint64_t{1} << (rank + 13 * suit)))
                bundle.emplace_back(static_cast<CardRank>(rank), static_cast<CardSuit>(suit));
        }
    }
    return bundle;
}

bool CardBundle::Contains(const Card& card) const {
    for (const Card& c : *this)
        if (c == card) return true;
    return false;
}

int CardComparison::CompareRanksAscending(const Card& x, const Card& y) {
    return Sign(static_cast<int>(x.Rank) - static_cast<int>(y.Rank));
}
int CardComparison::CompareRanksDescending(const Card& x, const Card& y) {
    return Sign(static_cast<int>(y.Rank) - static_cast<int>(x.Rank));
}
// Puts the higher suit value first, the same direction as CompareTo.
int CardComparison::CompareSuitsAscending(const Card& x, const Card& y) {
    return Sign(static_cast<int>(y.Suit) - static_cast<int>(x.Suit));
}
int CardComparison::CompareSuitsAscendingCustom(const SuitOrderMap& map, const Card& x, const Card& y) {
    return Sign(map.at(y.Suit) - map.at(x.Suit));
}

void CardComparison::AdjustSuitSortDict(SuitOrderMap& map, bool hasHearts, bool hasSpades, bool hasDiamonds,
                                        bool hasClubs, bool /*reset*/) {
    map.clear();
    for (CardSuit s : Card::AllSuits()) map[s] = static_cast<int>(s);
    // Highest value first, the default order is Clubs, Diamonds, Spades, Hearts, which alternates
    // colours. Without spades the two red suits would touch, so Clubs drops to 1 and the order
    // becomes Diamonds, Clubs, Hearts. Without diamonds, Hearts rises to 2 and falls between Clubs
    // and Spades. The shared value does no harm, as the other suit holding it is absent.
    if (!hasSpades && hasHearts && hasDiamonds && hasClubs) {
        map[CardSuit::Clubs] = static_cast<int>(CardSuit::Spades);
    } else if (!hasDiamonds && hasSpades && hasHearts && hasClubs) {
        map[CardSuit::Hearts] = static_cast<int>(CardSuit::Diamonds);
    }
}

}  // namespace Game::Common

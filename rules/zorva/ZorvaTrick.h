#pragma once
// One trick of up to four cards with the seats that played them, its current winner and Ikka marks.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rules/common/InlineVector.h"
#include "rules/zorva/CardRanking.h"

namespace Game::Zorva {

class ZorvaPlayer;

namespace TrickOrder {
// Positions of 7 8 9 10 J Q K A in the plain order (7 8 9 J Q K 10 A) and the trump order
// (7 8 Q K 10 A 9 J), the values CardRanking gives, as constants the winner loops read directly.
inline constexpr std::array<int, 8> kNormalPositions = {0, 1, 2, 6, 3, 4, 5, 7};
inline constexpr std::array<int, 8> kTrumpPositions = {0, 1, 6, 4, 7, 2, 3, 5};

inline int Position(const std::array<int, 8>& positions, const Card& c) {
    const auto i = static_cast<std::uint32_t>(static_cast<int>(c.Rank) - static_cast<int>(CardRank::Num7));
    return i < 8 ? positions[i] : -1;
}
}  // namespace TrickOrder

class ZorvaTrick {
public:
    Common::InlineVector<Card, 4> cards;
    Common::InlineVector<ZorvaPlayer*, 4> players;
    ZorvaPlayer* currentWinningPlayer = nullptr;
    bool isFirstCardIkka = false;
    bool isSilentIkka = false;

    CardSuit TrickSuit() const { return cards.front().Suit; }
    // The winner's card; requires a winner that played in this trick.
    const Card& currentWinningCard() const {
        const int i = currentWinningPlayer ? IndexOfPlayer(*currentWinningPlayer) : -1;
        if (i < 0) NoWinningCard();
        return cards[static_cast<std::size_t>(i)];
    }
    bool IsEmpty() const { return cards.empty(); }
    bool IsFull() const { return players.size() >= 4; }

    void Add(const Card& card, ZorvaPlayer* player) {
        cards.push_back(card);
        players.push_back(player);
    }
    bool ContainsSuit(CardSuit suit) const;
    void SetFirstCardAsIkka(bool silent) {
        isSilentIkka = silent;
        isFirstCardIkka = true;
    }
    void UpdateWinner(ZorvaBidType bidType, std::optional<CardSuit> trump);
    // UpdateWinner after one card joined a trick whose winner was up to date and whose seats each
    // played once: only the new card is weighed against the winning one.
    void UpdateWinnerForLastCard(ZorvaBidType bidType, std::optional<CardSuit> trump);
    bool IsPlayerTeamWinning(const ZorvaPlayer& player) const;
    // Throws "Could not find a card played by <name>".
    const Card& GetCardByPlayer(const ZorvaPlayer& player) const;
    // Index of the seat's card in the trick, -1 when it has not played.
    int IndexOfPlayer(const ZorvaPlayer& player) const {
        for (std::size_t i = 0; i < players.size(); ++i)
            if (players[i] == &player) return static_cast<int>(i);
        return -1;
    }
    static std::array<int, 2> GetRoundScores(const std::vector<ZorvaTrick>& tricks, ZorvaBidType currentBid,
                                             std::optional<CardSuit> trump);
    void Reset();

private:
    [[noreturn, gnu::cold]] static void NoWinningCard();
};

struct ZorvaTrickEvaluator {
    static ZorvaPlayer* GetNormalTrickWinner(const ZorvaTrick& trick);
    static ZorvaPlayer* GetHokumTrickWinner(const ZorvaTrick& trick, std::optional<CardSuit> trumpSuit);
};

// In the header: it runs for every card played, inline in the engine's PlayCard.
inline void ZorvaTrick::UpdateWinnerForLastCard(ZorvaBidType bidType, std::optional<CardSuit> trump) {
    const std::size_t n = cards.size();
    if (n == 0) {
        currentWinningPlayer = nullptr;
        return;
    }
    const Card& card = cards[n - 1];
    const CardSuit lead = cards[0].Suit;
    const bool hokum = bidType == ZorvaBidType::Hokum && trump.has_value();
    if (n == 1) {
        const auto& positions = hokum && lead == *trump ? TrickOrder::kTrumpPositions : TrickOrder::kNormalPositions;
        currentWinningPlayer = TrickOrder::Position(positions, card) >= 0 ? players[0] : nullptr;
        return;
    }
    // The suit deciding the trick before this card: the trump once one is in it (or led) under
    // Hokum, else the lead. A winner holds a card of that suit, which tells it without a search.
    const int winner = currentWinningPlayer ? IndexOfPlayer(*currentWinningPlayer) : -1;
    bool trumpDecided = hokum && lead == *trump;
    if (hokum && !trumpDecided) {
        if (winner >= 0) {
            trumpDecided = cards[static_cast<std::size_t>(winner)].Suit == *trump;
        } else {
            for (std::size_t i = 1; i + 1 < n && !trumpDecided; ++i) trumpDecided = cards[i].Suit == *trump;
        }
    }
    if (hokum && !trumpDecided && card.Suit == *trump) {
        // The first trump of a trick led in another suit: it alone is weighed in the trump order.
        currentWinningPlayer = TrickOrder::Position(TrickOrder::kTrumpPositions, card) >= 0 ? players[n - 1] : nullptr;
        return;
    }
    if (card.Suit != (trumpDecided ? *trump : lead)) return;
    const auto& positions = trumpDecided ? TrickOrder::kTrumpPositions : TrickOrder::kNormalPositions;
    const int best = winner >= 0 ? TrickOrder::Position(positions, cards[static_cast<std::size_t>(winner)]) : -1;
    if (TrickOrder::Position(positions, card) > best) currentWinningPlayer = players[n - 1];
}

}  // namespace Game::Zorva

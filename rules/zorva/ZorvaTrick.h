#pragma once
// One trick of up to four cards with the seats that played them, its current winner and Ikka marks.
#include <array>
#include <optional>
#include <vector>

#include "rules/common/InlineVector.h"
#include "rules/zorva/CardRanking.h"

namespace Game::Zorva {

class ZorvaPlayer;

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

}  // namespace Game::Zorva

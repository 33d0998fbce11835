#pragma once
// The computer player's card model: a copy of every seat's real hand (the model sees all hands),
// optionally extended during bidding with the coming second deal, predicted from the undealt cards
// in deck order. Its queries answer which cards are masters, which suits are void or one card from
// void or mastery, which cards an opponent can beat, and how strong a hand is for bidding.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaTrick.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

using Cards = std::vector<Card>;
using SuitList = std::vector<CardSuit>;
// One entry per suit in suit order, Jokers included (always empty: no card has that suit).
using SuitCardMap = std::array<Cards, 5>;

// The suits in suit order, Jokers last.
inline constexpr std::array<CardSuit, 5> kAllSuits = {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds,
                                                      CardSuit::Clubs, CardSuit::Jokers};

// b beats a: a higher card of a's suit, or a trump against a plain card.
inline bool Beats(const Card& b, const Card& a, std::optional<CardSuit> trump) {
    return CardRanking::IsCardHigherRanked(a, b, trump);
}
// Strongest first, trump suit first, then Clubs, Diamonds, Spades, Hearts.
Cards RankingOrder(Cards cards, std::optional<CardSuit> trump);
// Highest point value first; equal values keep ranking order, so the result is deterministic.
Cards ValueOrder(Cards cards, std::optional<CardSuit> trump);
Cards ValueCards(const Cards& cards, std::optional<CardSuit> trump);
Cards NonValueCards(const Cards& cards, std::optional<CardSuit> trump);
bool ContainsCard(const Cards& cards, const Card& card);
bool HasSuit(const Cards& cards, CardSuit suit);
Cards OfSuit(const Cards& cards, CardSuit suit);

class ZorvaCardTracker {
public:
    enum class EnemyLocation { right = 0, left = 1 };

    // ---- hands
    void InitializeHands(const std::vector<ZorvaPlayer*>& players, bool clear);
    void UpdateCards(const std::vector<ZorvaPlayer*>& players) { InitializeHands(players, true); }
    // Rebuilds the hands with the predicted second deal. A failed prediction (no public card, too
    // few undealt cards) writes its diagnostic to stdout and answers false; the hands are then left
    // as the real hands, so later queries of the decision see a consistent table.
    // A bid decision asks for the same prediction many times, for the seat and for its partner in
    // turn: the last two are remembered with their public card, undealt cards, receiver and real
    // hands, and one whose inputs all still stand is taken up again instead of being rebuilt.
    bool UpdatePreBiddingCards(const std::optional<Card>& publicCard, std::span<const Card> remainingCards,
                               const ZorvaPlayer& receiver, const std::vector<ZorvaPlayer*>& players);
    bool HasHands() const { return !hands_.empty(); }
    // The tracked list itself (read only: the tracker alone changes it, which keeps the remembered
    // prediction true). Throws std::logic_error before the first refresh.
    const Cards& getPlayerCards(const ZorvaPlayer& player) const;
    int GetHandScore(const ZorvaPlayer& player, ZorvaBidType bidType, std::optional<CardSuit> optionalTrump) const;

    // ---- masters
    Cards getUnseenCards(const ZorvaPlayer& player, std::optional<CardSuit> suit) const;
    static std::optional<Card> getShayi5Card(Cards& playerCards, Cards& unseenCards, std::optional<CardSuit> trumpSuit);
    Cards getShayi5Cards(const ZorvaPlayer& player, CardSuit suit, std::optional<CardSuit> trumpSuit,
                         bool getSequence) const;
    SuitCardMap getShayi5CardsBySuit(const ZorvaPlayer& player, std::optional<CardSuit> suit,
                                     std::optional<CardSuit> trumpSuit, bool getSequence) const;
    int getShayi5CardsCount(const ZorvaPlayer& player, const Cards* legalCards, std::optional<CardSuit> suit,
                            std::optional<CardSuit> trumpSuit, bool getSequence) const;
    // How many master cards the seat holds in each suit (kAllSuits order), in one pass over the table.
    std::array<int, 5> getShayi5CountsBySuit(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit,
                                             bool getSequence) const;
    bool isCardShayi5(const ZorvaPlayer& player, const Card& card, std::optional<CardSuit> trumpSuit,
                      bool checkInHand) const;
    SuitList getOneAwayFromShayi5Suits(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const;
    SuitList getOneAwayFromShayi5NonValueSuits(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const;
    SuitList getOneAwayFromShayi5ValueSuits(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const;

    // ---- voids
    bool isPlayerCutting(const ZorvaPlayer& player, CardSuit suit) const;
    bool isFriendCutting(const ZorvaPlayer& player, CardSuit suit) const;
    bool isEnemyCutting(const ZorvaPlayer& player, CardSuit suit, EnemyLocation location) const;
    bool areEnemiesCutting(const ZorvaPlayer& player, CardSuit suit, bool checkAny) const;
    SuitList getOneAwayFromCutSuits(const ZorvaPlayer& player) const;
    SuitList getOneAwayFromCutNonValueSuits(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const;
    SuitList getOneAwayFromCutValueSuits(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const;

    // ---- winning cards
    Cards getPossibleEatsForFriend(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const;
    int getPossibleEatsForFriendCount(const ZorvaPlayer& player, const Cards* legalCards,
                                      std::optional<CardSuit> trumpSuit) const;
    Cards getPossibleEatsSelf(const ZorvaPlayer& player, std::optional<CardSuit> trumpSuit) const;
    int getPossibleEatsSelfCount(const ZorvaPlayer& player, const Cards* legalCards,
                                 std::optional<CardSuit> trumpSuit) const;
    // These read the seat's real hand, not the tracked copy; the trick suit takes no part.
    static bool CanPlayerEat(const ZorvaPlayer& player, const Card& card, std::optional<CardSuit> trickSuit,
                             std::optional<CardSuit> optionalTrumpSuit);
    static Cards GetDiscards(const ZorvaPlayer& player, int numberOfOpponentsNext, std::optional<CardSuit> trickSuit,
                             std::optional<CardSuit> optionalTrumpSuit);
    static Cards GetIkkas(const ZorvaPlayer& player, int numberOfOpponentsNext, std::optional<CardSuit> trickSuit,
                          std::optional<CardSuit> optionalTrumpSuit);
    static Cards GetEatingCards(const Cards& legalCards, const ZorvaTrick& trick, std::optional<CardSuit> optionalTrumpSuit);

private:
    // The inputs of a prediction (valid only while the hands it names still hold it).
    struct PredictionKey {
        bool valid = false;
        const ZorvaPlayer* receiver = nullptr;
        Card publicCard;
        Cards remaining;
        std::vector<std::uint8_t> added;  // per hand: cards added to the real hand
    };
    Cards& MutableHand(const ZorvaPlayer& player);
    void CopyRealHands(const std::vector<ZorvaPlayer*>& players);
    void SwapSpare();
    SuitList FilterSuitsByHeld(const ZorvaPlayer& player, const SuitList& suits, bool valueCards,
                               std::optional<CardSuit> trumpSuit) const;
    static bool AnyOpponentCanEat(const ZorvaPlayer& player, const Card& card, int numberOfOpponentsNext,
                                  std::optional<CardSuit> trump);
    // Calls fn for each master card of the seat in `suit`, strongest first (only the first unless
    // getSequence).
    template <class Fn>
    void ForEachShayi5(const ZorvaPlayer& player, CardSuit suit, std::optional<CardSuit> trumpSuit, bool getSequence,
                       Fn&& fn) const;

    std::vector<std::pair<const ZorvaPlayer*, Cards>> hands_;

    PredictionKey current_;         // what hands_ hold
    PredictionKey spare_;           // what spareHands_ hold
    std::vector<Cards> spareHands_;  // in the order of hands_
};

}  // namespace Game::Zorva

/*
 * Values cards and turns a list of tricks into a pair of scores indexed by team. CardValue picks
 * the plain or trump table, and both the card filters and the sort go through it. The score
 * getters sum card points for the trick winners and, when final scores are asked for, pass the
 * sums through the conversions here.
 */
#pragma once
// Card point tables and the raw-to-game point conversions of a hand.
#include <array>
#include <optional>
#include <vector>

#include "rules/common/Card.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

using Common::Card;
using Common::CardRank;
using Common::CardSuit;
class ZorvaTrick;

struct ZorvaScoreEvaluator {
    static int NormalValue(CardRank rank);
    static int TrumpValue(CardRank rank);
    static int CardValue(const Card& card, std::optional<CardSuit> trumpSuit) {
        return trumpSuit && card.Suit == *trumpSuit ? TrumpValue(card.Rank) : NormalValue(card.Rank);
    }

    // A bid other than Hokum takes the San conversion, Ashkal included.
    static int ConvertRawPoints(int rawPoints, ZorvaBidType bidType) {
        return bidType == ZorvaBidType::Hokum ? ConvertHokumRawPoints(rawPoints) : ConvertSanRawPoints(rawPoints);
    }
    // Tens count one each and a remainder of 6 or more adds one: 86 gives 9, 85 gives 8.
    static int ConvertHokumRawPoints(int rawPoints) {
        if (rawPoints <= 0) return 0;
        return rawPoints / 10 + (rawPoints % 10 >= 6 ? 1 : 0);
    }
    // Tens count two each; a remainder of 5 adds one and 6 or more adds two, so 64 gives 12, 65
    // gives 13 and 66 gives 14.
    static int ConvertSanRawPoints(int rawPoints) {
        if (rawPoints <= 0) return 0;
        const int rem = rawPoints % 10;
        return 2 * (rawPoints / 10) + (rem >= 6 ? 2 : rem == 5 ? 1 : 0);
    }
    static std::array<int, 2> GetScores(const std::vector<ZorvaTrick>& roundTricks, ZorvaBidType bidType,
                                        std::optional<CardSuit> trumpSuit, bool calculateFinalScores);
    static std::array<int, 2> GetHokumScores(const std::vector<ZorvaTrick>& roundTricks, std::optional<CardSuit> trumpSuit,
                                             bool calculateFinalScores);
    static std::array<int, 2> GetSanScores(const std::vector<ZorvaTrick>& roundTricks, bool calculateFinalScores);
    static bool isCardScoring(const Card& card, std::optional<CardSuit> trumpSuit) { return CardValue(card, trumpSuit) != 0; }
    static void SortCards(std::vector<Card>& cards, std::optional<CardSuit> trumpSuit);
    static std::vector<Card> getValueCards(const std::vector<Card>& cards, std::optional<CardSuit> trumpSuit);
    static std::vector<Card> getNonValueCards(const std::vector<Card>& cards, std::optional<CardSuit> trumpSuit);
};

}  // namespace Game::Zorva

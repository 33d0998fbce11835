#pragma once
// Rates a hand for bidding: plain card points, or trump points for one suit and half the plain
// points for the others.
#include <cstdint>
#include <vector>

#include "rules/common/Card.h"

namespace Game::Zorva {

struct ZorvaBidEvaluator {
    static int NormalScore(Common::CardRank rank);
    static int TrumpScore(Common::CardRank rank);
    // The suit (Hearts 0 .. Clubs 3) with the highest trump-point total; ties go to the earlier suit.
    static std::int32_t GetHighestTrumpScore(const std::vector<Common::Card>& cards);
    static std::int32_t CalculateNormalScore(const std::vector<Common::Card>& cards);
    static std::int32_t CalculateTrumpScore(std::int32_t trumpSuit, const std::vector<Common::Card>& cards);
};

}  // namespace Game::Zorva

/*
 * Stores the result of one hand as plain values, with each kind of score split by team. Nothing is
 * calculated or checked here, so the code that fills a summary must keep the scores, the winner
 * and the flags in agreement. Copies are independent of each other, and equality compares field by
 * field.
 */
#pragma once
// The outcome of one scored hand.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rules/common/Card.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

struct ZorvaTeamScores {
    std::int32_t team0 = 0;
    std::int32_t team1 = 0;
    ZorvaTeamScores() = default;
    ZorvaTeamScores(std::int32_t t0, std::int32_t t1) : team0(t0), team1(t1) {}
    // Each index other than 0 reads team 1, and that includes -1. Test an index such as
    // callerTeamIndex for -1 before using it here.
    std::int32_t operator[](int teamIndex) const { return teamIndex == 0 ? team0 : team1; }
    bool operator==(const ZorvaTeamScores&) const = default;
};

struct ZorvaRoundSummary {
    std::int32_t roundIndex = 0;
    ZorvaBidType bidType = ZorvaBidType::Pass;
    // Empty when the hand has no trump suit, so test it before reading.
    std::optional<Common::CardSuit> trumpSuit;
    ZorvaDoublingType doublingType = ZorvaDoublingType::None;
    // Stays -1, like the team index below, until a caller is given.
    std::int32_t callerSeatingIndex = -1;
    std::int32_t callerTeamIndex = -1;
    ZorvaTeamScores trickScores;
    ZorvaTeamScores projectScores;
    // One number for each part, kept beside projectScores. The two are not checked against each
    // other.
    std::vector<std::int32_t> projectRawPartsTeam0;
    std::vector<std::int32_t> projectRawPartsTeam1;
    ZorvaTeamScores groundScores;
    ZorvaTeamScores sumRoundScores;
    ZorvaTeamScores totalRoundScores;
    std::int32_t lastTrickWinnerTeamIndex = -1;
    // The default is 0 and not -1, so an unfilled summary already names team 0 and this field
    // cannot show that a winner is missing.
    std::int32_t winnerTeamIndex = 0;
    bool isCapot = false;

    ZorvaRoundSummary() = default;
    // A missing list of raw parts is stored as an empty one, so readers need not tell the two
    // apart.
    ZorvaRoundSummary(std::int32_t roundIndex, ZorvaBidType bidType, std::optional<Common::CardSuit> trumpSuit,
                      ZorvaDoublingType doublingType, std::int32_t callerSeatingIndex, std::int32_t callerTeamIndex,
                      ZorvaTeamScores trickScores, ZorvaTeamScores projectScores,
                      std::optional<std::vector<std::int32_t>> projectRawPartsTeam0,
                      std::optional<std::vector<std::int32_t>> projectRawPartsTeam1, ZorvaTeamScores groundScores,
                      ZorvaTeamScores sumRoundScores, ZorvaTeamScores totalRoundScores, std::int32_t lastTrickWinnerTeamIndex,
                      std::int32_t winnerTeamIndex, bool isCapot)
        : roundIndex(roundIndex), bidType(bidType), trumpSuit(trumpSuit), doublingType(doublingType),
          callerSeatingIndex(callerSeatingIndex), callerTeamIndex(callerTeamIndex), trickScores(trickScores),
          projectScores(projectScores),
          projectRawPartsTeam0(projectRawPartsTeam0 ? std::move(*projectRawPartsTeam0) : std::vector<std::int32_t>{}),
          projectRawPartsTeam1(projectRawPartsTeam1 ? std::move(*projectRawPartsTeam1) : std::vector<std::int32_t>{}), groundScores(groundScores),
          sumRoundScores(sumRoundScores), totalRoundScores(totalRoundScores),
          lastTrickWinnerTeamIndex(lastTrickWinnerTeamIndex), winnerTeamIndex(winnerTeamIndex), isCapot(isCapot) {}

    // Returns a reference into this summary, valid as long as the summary lives and its list is
    // not replaced. As with the scores, an index other than 0 means team 1.
    const std::vector<std::int32_t>& GetProjectRawParts(int teamIndex) const {
        return teamIndex == 0 ? projectRawPartsTeam0 : projectRawPartsTeam1;
    }
    // The order of the raw parts counts, so two summaries with the same parts in another order are
    // unequal.
    bool operator==(const ZorvaRoundSummary&) const = default;
};

}  // namespace Game::Zorva

/*
 * Plain data carriers for ranked seasons and boards. A Season embeds its three rule sets whole
 * (ranks by score, score resets, rewards by rank), while UserSeasonScore points back to it by
 * seasonId only. Board rows gather in TopScores, which the season and venue overviews wrap. Each
 * struct is followed by an NSJSON_RECORD line naming its fields by hand, so a field added to a
 * struct has to be added there as well.
 */
#pragma once
// Records of seasons, ranks, rank resets and rewards, and the leaderboards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/contracts/ProfileContracts.h"

namespace API::Contracts {

struct Rank {
    std::int32_t id = 0;
    std::int32_t rank = 0;
    std::int32_t minScore = 0;
    std::int32_t maxScore = 0;
    OutcomeRankIncrements outcomeRankIncrements;
    std::int32_t rankCollectionId = 0;
};
NSJSON_RECORD(Rank, id, rank, minScore, maxScore, outcomeRankIncrements, rankCollectionId)

struct RankCollection {
    std::int32_t id = 0;
    std::optional<std::string> name;
    std::vector<Rank> ranks;
};
NSJSON_RECORD(RankCollection, id, name, ranks)

struct RankReset {
    // Describes a move of scores: a score in the range minScore to maxScore is given newScore.
    // Whether the bounds themselves belong to the range is not settled by the record.
    std::int32_t id = 0;
    std::int32_t minScore = 0;
    std::int32_t maxScore = 0;
    std::int32_t newScore = 0;
};
NSJSON_RECORD(RankReset, id, minScore, maxScore, newScore)

struct RankResetCollection {
    std::int32_t id = 0;
    std::optional<std::string> name;
    std::vector<RankReset> resets;
};
NSJSON_RECORD(RankResetCollection, id, name, resets)

struct RankReward {
    std::int32_t id = 0;
    // These bounds are ranks, not scores, unlike those of Rank and RankReset.
    std::int32_t minRank = 0;
    std::int32_t maxRank = 0;
    Reward reward;
};
NSJSON_RECORD(RankReward, id, minRank, maxRank, reward)

struct RankRewardCollection {
    std::int32_t id = 0;
    std::optional<std::string> name;
    std::vector<RankReward> rankRewards;
};
NSJSON_RECORD(RankRewardCollection, id, name, rankRewards)

struct Season {
    std::int32_t id = 0;
    std::optional<std::string> name;
    Core::DateTime startDate;
    Core::DateTime endDate;
    // Each rule set travels twice, as an id and as the embedded collection. The collections are
    // not optional, so a default Season holds empty ones with id 0, and nothing here keeps ranksId
    // equal to ranks.id.
    std::int32_t ranksId = 0;
    RankCollection ranks;
    std::int32_t rankResetsId = 0;
    RankResetCollection rankResets;
    std::int32_t rankRewardsId = 0;
    RankRewardCollection rankRewards;
};
NSJSON_RECORD(Season, id, name, startDate, endDate, ranksId, ranks, rankResetsId, rankResets, rankRewardsId, rankRewards)

struct UserSeasonScore {
    std::int32_t id = 0;
    std::int32_t userId = 0;
    std::int32_t seasonId = 0;
    std::int32_t score = 0;
    bool claimedReward = false;
    bool isActive = false;
    bool isHighest = false;
    Core::DateTime createdAt;
    std::optional<Core::DateTime> claimedAt;
};
NSJSON_RECORD(UserSeasonScore, id, userId, seasonId, score, claimedReward, isActive, isHighest, createdAt, claimedAt)

// One row of a board: its place from 1 (0 or less: the row carries no place) and a whole score.
struct UserLeaderboardScore {
    std::optional<PublicUserProfile> profile;
    std::int32_t rank = 0;
    std::int32_t score = 0;
};
NSJSON_RECORD(UserLeaderboardScore, profile, rank, score)

// A user's place on a board; a user without one gets a not-found answer instead.
struct LeaderboardRank {
    std::int32_t userId = 0;
    std::int32_t rank = 0;
};
NSJSON_RECORD(LeaderboardRank, userId, rank)

struct TopScores {
    std::vector<UserLeaderboardScore> topScores;
    // Absence is expressed by nullopt here, not by 0 as in a row's rank. The types are also wider
    // than a row's int32 fields, so copying from here into a UserLeaderboardScore narrows.
    std::optional<std::int64_t> rank;
    std::optional<double> score;
};
NSJSON_RECORD(TopScores, topScores, rank, score)

struct SeasonLeaderboardOverview {
    TopScores scores;
};
NSJSON_RECORD(SeasonLeaderboardOverview, scores)

struct VenueLeaderboardOverview {
    // The order differs from Period, where Weekly is 1 and Monthly is 2. Match a Period to its
    // board by name, not by position.
    TopScores daily;
    TopScores monthly;
    TopScores weekly;
};
NSJSON_RECORD(VenueLeaderboardOverview, daily, monthly, weekly)

enum class Period : std::int32_t { Daily = 0, Weekly = 1, Monthly = 2 };
NSJSON_ENUM(Period, Daily, Weekly, Monthly)

}  // namespace API::Contracts

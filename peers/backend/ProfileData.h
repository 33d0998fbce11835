#pragma once
// Profile records built from the stores, shared by the profile, social and leaderboard routes.
#include "api/client/AuthenticationService.h"
#include "api/contracts/ProfileContracts.h"
#include "peers/backend/RouteSupport.h"

namespace Peers::Backend {

// The public profile, or with `full` the owner's own record.
Core::Json ProfileOf(sqlite3* db, BackendStore& accounts, std::int32_t user, bool full);
bool Owns(sqlite3* db, std::int32_t user, std::int32_t item);
// The rank number of a score in a season's rank table (1 when none fits).
std::int32_t RankOfScore(sqlite3* db, std::int32_t seasonId, std::int64_t score);
// The end-of-season reward record for a final rank in a season (an empty object for none).
Core::Json SeasonRewardFor(const std::optional<Core::Json>& season, std::int32_t rank);
// The running season's id, or nothing.
std::optional<std::int32_t> RunningSeason(sqlite3* db);

}  // namespace Peers::Backend

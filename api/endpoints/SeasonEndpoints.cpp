/*
 * Fetches seasons, scores and leaderboards, and decides from the held data which season counts and
 * what a season change means for the user. The season choices and the claim and reset checks read
 * only the cached list and start no request, so the list must be loaded before their answers mean
 * much. A reset is worked out in two steps, from old score to new score and from new score to
 * rank. Leaderboard overviews are cached per board, user and length in a map that fills on demand,
 * and a refresh marks the entries of one board dirty.
 */
#include "api/endpoints/SeasonEndpoints.h"

#include <algorithm>

#include "api/client/NetworkTime.h"

namespace API::Client {

using namespace API::Contracts;

// The two caches need different fetchers because their requests return different tasks:
// GetLatestSeason gives an ApiTask, GetLatestSeasonScore a GetOneTask.
SeasonsAPI::SeasonsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      seasons_(std::make_shared<CachedObject<std::vector<Season>>>(
          typename ObjectFetcher<std::vector<Season>>::Query([this](CancellationToken t) { return GetLatestSeason(t); }),
          std::nullopt)),
      score_(std::make_shared<CachedObject<Contracts::UserSeasonScore>>(
          typename SingleObjectFetcher<Contracts::UserSeasonScore>::Query(
              [this](CancellationToken t) { return GetLatestSeasonScore(t); }),
          std::nullopt)) {}

GetOneTask<Season> SeasonsAPI::Get(std::int32_t id, CancellationToken token) {
    return GetOneAsync<Season>("/season/" + std::to_string(id), std::nullopt, WithoutBearer(token));
}
// Despite the singular name, the answer is a list. The methods below pick the running, past or
// coming season out of it.
ApiTask<std::vector<Season>> SeasonsAPI::GetLatestSeason(CancellationToken token) {
    return GetAsync<std::vector<Season>>("/season/season/latest", std::nullopt, WithoutBearer(token));
}
GetOneTask<Contracts::UserSeasonScore> SeasonsAPI::GetLatestSeasonScore(CancellationToken token) {
    return GetOneAsync<Contracts::UserSeasonScore>("/season/season/user-score/latest", std::nullopt, WithBearer(token));
}
// Neither this nor ResetSeasonScore touches the cached score, so score_ keeps the old value until
// it is fetched again.
ApiTask<Success> SeasonsAPI::ClaimSeasonRewards(CancellationToken token) {
    return GetAsync<Success>("/season/season/claim-rewards", std::nullopt, WithBearer(token));
}
ApiTask<Success> SeasonsAPI::ResetSeasonScore(CancellationToken token) {
    return GetAsync<Success>("/season/season/user-score/reset", std::nullopt, WithBearer(token));
}

// A season runs when its start has passed and its end is still ahead. One that has not begun is
// therefore not running, just like one that is over.
bool SeasonsAPI::IsRunning(const Season& season) {
    return NetworkTime::IsPastDate(season.startDate) && NetworkTime::IsFutureDate(season.endDate);
}

// If two seasons overlap, the one that comes first in the held list wins.
std::optional<Season> SeasonsAPI::GetActiveSeason() const {
    if (!seasons_->HasValue()) return std::nullopt;
    for (const auto& s : *seasons_->value())
        if (IsRunning(s)) return s;
    return std::nullopt;
}

std::optional<Season> SeasonsAPI::GetPreviousSeason() const {
    if (!seasons_->HasValue()) return std::nullopt;
    // Sorts a copy, because the order of the cached list decides which season the other methods
    // pick first.
    auto sorted = *seasons_->value();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Season& a, const Season& b) {
        return NetworkTime::ToLocal(a.endDate).ticks > NetworkTime::ToLocal(b.endDate).ticks;
    });
    // The list now runs from the latest end to the earliest, so the first season whose end is not
    // ahead is the one that ended last. With ends on days 30, 20 and 10 and today day 25, day 30
    // is passed over and day 20 is returned.
    for (const auto& s : sorted)
        if (!NetworkTime::IsFutureDate(s.endDate)) return s;
    return std::nullopt;
}

std::optional<Season> SeasonsAPI::GetActiveOrPreviousSeason() const {
    if (auto active = GetActiveSeason()) return active;
    return GetPreviousSeason();
}

// Prefers a running season, then one still to come, then the one that started last. It comes back
// empty only when the list is not loaded or has no entries.
std::optional<Season> SeasonsAPI::GetActiveOrInactiveSeason() const {
    if (!seasons_->HasValue()) return std::nullopt;
    if (auto active = GetActiveSeason()) return active;
    const auto& seasons = *seasons_->value();
    for (const auto& s : seasons)
        if (NetworkTime::IsFutureDate(s.startDate)) return s;
    // Must come before the sort below, since front() on an empty vector is undefined.
    if (seasons.empty()) return std::nullopt;
    auto sorted = seasons;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Season& a, const Season& b) {
        return NetworkTime::ToLocal(a.startDate).ticks > NetworkTime::ToLocal(b.startDate).ticks;
    });
    return sorted.front();
}

// True when the user has an unclaimed score from a season that is no longer running. If the score
// belongs to season 4 and the list holds only season 5, season 4 is taken as over and the answer
// is true.
bool SeasonsAPI::ShouldClaimSeasonReward(const UserProfile& profile) const {
    if (profile.claimedSeasonReward || !profile.activeScoreInfo) return false;
    // Without a list there is nothing to show that the season still runs, so the answer leans
    // towards claiming.
    if (!seasons_->HasValue()) return true;
    for (const auto& s : *seasons_->value())
        if (s.id == profile.activeScoreInfo->seasonId) return !IsRunning(s);
    return true;
}

// Works out the score and rank a user starts with when the running season is not the one their
// score belongs to. It only computes; the request itself is ResetSeasonScore.
bool SeasonsAPI::ShouldResetSeasonScore(const UserProfile& profile, std::optional<SeasonScoreInfo>& newScoreInfo) const {
    // Cleared first so that each path returning false leaves the output empty, even if the caller
    // passed in an old value.
    newScoreInfo.reset();
    if (!profile.activeScoreInfo) return false;
    const auto season = GetActiveSeason();
    if (!season || season->id == profile.activeScoreInfo->seasonId) return false;
    const std::int32_t score = profile.activeScoreInfo->score;
    // Points into the local season copy, which lives until the method returns. The new score info
    // is built from values, so nothing keeps the pointer.
    const RankReset* reset = nullptr;
    // Bands include both ends and the first match wins. Say the old score is 1500 and a band from
    // 1000 to 1999 gives 800: the new score is 800, and the second loop then looks for the rank
    // whose band holds 800, not 1500.
    for (const auto& r : season->rankResets.resets)
        if (r.minScore <= score && score <= r.maxScore) {
            reset = &r;
            break;
        }
    // A score outside all the bands gives no reset rather than a guessed one; the warning names
    // the season and score so the gap in its data can be found.
    if (!reset) {
        Core::Log::Warning(Core::Format("Could not find rank reset in season {0} ({1}) for the score {2}.",
                                        season->name.value_or(""), season->id, score));
        return false;
    }
    const Rank* rank = nullptr;
    for (const auto& r : season->ranks.ranks)
        if (r.minScore <= reset->newScore && reset->newScore <= r.maxScore) {
            rank = &r;
            break;
        }
    if (!rank) {
        Core::Log::Warning(Core::Format("Could not determine new rank in season {0} ({1}) for the score {2}.",
                                        season->name.value_or(""), season->id, reset->newScore));
        return false;
    }
    newScoreInfo = SeasonScoreInfo{season->id, reset->newScore, rank->rank};
    return true;
}

// Finds the first rank whose band holds the score, both ends included. If one band ends at 100 and
// the next starts at 100, a score of 100 gets whichever is listed first. Without a season or a
// match the caller still gets a usable value, rank 1.
Rank SeasonExtensions::GetRank(const std::optional<Season>& season, std::int32_t score) {
    if (season)
        for (const auto& r : season->ranks.ranks)
            if (r.minScore <= score && score <= r.maxScore) return r;
    Rank fallback;
    fallback.rank = 1;
    return fallback;
}

// ---- leaderboards

namespace {
// Puts the board id first so that MarkPrefixDirty can find a board's entries by the start of the
// key. Season 3, user 42 and count 10 give "overview:3:42:10".
std::string OverviewKey(std::int32_t id, std::int32_t userId, std::int32_t count) {
    return Core::Format("overview:{0}:{1}:{2}", id, userId, count);
}
// Marks entries instead of erasing them, so references handed out earlier by the cached getters
// stay valid.
template <class Map>
void MarkPrefixDirty(Map& map, std::int32_t id) {
    // The trailing colon keeps season 1 from matching the keys of season 12.
    const std::string prefix = Core::Format("overview:{0}:", id);
    // Searching backwards from position 0 can match only at the start of the key, which makes this
    // a prefix test.
    for (auto& [key, object] : map)
        if (key.rfind(prefix, 0) == 0) object->SetDirty(false);
}
}  // namespace

ApiTask<std::vector<UserLeaderboardScore>> SeasonLeaderboardsAPI::GetTopSeasonPlayers(std::int32_t seasonId, std::int32_t count,
                                                                                      CancellationToken token) {
    return GetAsync<std::vector<UserLeaderboardScore>>(Core::Format("/leaderboards/season/{0}/top", seasonId),
                                                       QueryParameters().Add("count", count), WithoutBearer(token));
}
ApiTask<LeaderboardRank> SeasonLeaderboardsAPI::GetPlayerSeasonRank(std::int32_t seasonId, std::int32_t userId,
                                                                    CancellationToken token) {
    return GetAsync<LeaderboardRank>(Core::Format("/leaderboards/season/{0}/rank", seasonId),
                                     QueryParameters().Add("userId", userId), WithoutBearer(token));
}
ApiTask<SeasonLeaderboardOverview> SeasonLeaderboardsAPI::GetSeasonLeaderboardOverview(std::int32_t seasonId, std::int32_t userId,
                                                                                       std::int32_t count, CancellationToken token) {
    return GetAsync<SeasonLeaderboardOverview>(Core::Format("/leaderboards/season/{0}/overview", seasonId),
                                               QueryParameters().Add("userId", userId).Add("count", count), WithoutBearer(token));
}
ApiTask<UserLeaderboardScore> SeasonLeaderboardsAPI::GetPlayerSeasonScore(std::int32_t seasonId, std::int32_t userId,
                                                                          CancellationToken token) {
    return GetAsync<UserLeaderboardScore>(Core::Format("/leaderboards/season/{0}/score", seasonId),
                                          QueryParameters().Add("userId", userId), WithoutBearer(token));
}

// Returns the same object for the same three arguments. Another count is another key, so a top 10
// and a top 50 of one season are fetched and held apart.
CachedObject<SeasonLeaderboardOverview>& SeasonLeaderboardsAPI::GetCachedSeasonLeaderboardOverview(std::int32_t seasonId,
                                                                                                   std::int32_t userId,
                                                                                                   std::int32_t count) {
    const std::string key = OverviewKey(seasonId, userId, count);
    // A new key inserts a null pointer, which the next check fills at once, so the map holds no
    // null entries for MarkPrefixDirty to trip over.
    auto& slot = _cachedOverviewObjs[key];
    if (!slot) {
        // The ids are captured by value because the query runs again on later fetches, long after
        // the arguments are gone.
        slot = std::make_shared<CachedObject<SeasonLeaderboardOverview>>(
            typename ObjectFetcher<SeasonLeaderboardOverview>::Query([this, seasonId, userId, count](CancellationToken t) {
                return GetSeasonLeaderboardOverview(seasonId, userId, count, t);
            }),
            cachedLeaderboardExpiry);
    }
    return *slot;
}

// Covers the season's overviews for whatever users and counts were asked for. Without a season
// nothing is marked.
void SeasonLeaderboardsAPI::RefreshSeasonLeaderboards(const std::optional<Season>& season) {
    if (season) MarkPrefixDirty(_cachedOverviewObjs, season->id);
}

// Top, rank and score depend on the chosen period, which goes into the query; the venue overview
// takes no period.
ApiTask<std::vector<UserLeaderboardScore>> VenueLeaderboardsAPI::GetTopVenuePlayers(std::int32_t venueId, Period period,
                                                                                    std::int32_t count, CancellationToken token) {
    return GetAsync<std::vector<UserLeaderboardScore>>(Core::Format("/leaderboards/venue/{0}/top", venueId),
                                                       QueryParameters().Add("period", period).Add("count", count),
                                                       WithoutBearer(token));
}
ApiTask<LeaderboardRank> VenueLeaderboardsAPI::GetPlayerVenueRank(std::int32_t venueId, std::int32_t userId, Period period,
                                                                  CancellationToken token) {
    return GetAsync<LeaderboardRank>(Core::Format("/leaderboards/venue/{0}/rank", venueId),
                                     QueryParameters().Add("userId", userId).Add("period", period), WithoutBearer(token));
}
ApiTask<VenueLeaderboardOverview> VenueLeaderboardsAPI::GetVenueLeaderboardOverview(std::int32_t venueId, std::int32_t userId,
                                                                                    std::int32_t count, CancellationToken token) {
    return GetAsync<VenueLeaderboardOverview>(Core::Format("/leaderboards/venue/{0}/overview", venueId),
                                              QueryParameters().Add("userId", userId).Add("count", count), WithoutBearer(token));
}
ApiTask<UserLeaderboardScore> VenueLeaderboardsAPI::GetPlayerVenueScore(std::int32_t venueId, std::int32_t userId, Period period,
                                                                        CancellationToken token) {
    return GetAsync<UserLeaderboardScore>(Core::Format("/leaderboards/venue/{0}/score", venueId),
                                          QueryParameters().Add("userId", userId).Add("period", period), WithoutBearer(token));
}

// Mirrors the season version with its own map, so a venue and a season with the same id cannot
// collide although their keys look alike.
CachedObject<VenueLeaderboardOverview>& VenueLeaderboardsAPI::GetCachedVenueLeaderboardOverview(std::int32_t venueId,
                                                                                                std::int32_t userId,
                                                                                                std::int32_t count) {
    const std::string key = OverviewKey(venueId, userId, count);
    auto& slot = _cachedOverviewObjs[key];
    if (!slot) {
        slot = std::make_shared<CachedObject<VenueLeaderboardOverview>>(
            typename ObjectFetcher<VenueLeaderboardOverview>::Query([this, venueId, userId, count](CancellationToken t) {
                return GetVenueLeaderboardOverview(venueId, userId, count, t);
            }),
            cachedLeaderboardExpiry);
    }
    return *slot;
}

// The venue id is enough to find the entries, so a caller need not know which users or counts were
// viewed.
void VenueLeaderboardsAPI::RefreshVenueLeaderboards(std::int32_t venueId) { MarkPrefixDirty(_cachedOverviewObjs, venueId); }

}  // namespace API::Client

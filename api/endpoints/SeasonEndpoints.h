/*
 * Declares HTTP clients that share the APIClient base and are each built on a config provider.
 * Network calls hand back tasks and take a cancellation token that defaults to an empty one, while
 * the season look-ups answer at once with plain values. Data that screens read repeatedly sits in
 * CachedObject instances: the season list and the user's score are single fields, the leaderboard
 * overviews live in maps that belong to one client instance each. References to cached objects
 * therefore hold only while their client, or another shared owner, is alive.
 */
#pragma once
// Seasons with the client-side season choice and rank look-ups (all judged by the server clock), the
// single-object rank reads, and the season and venue leaderboards with one cached overview per key.
#include <map>

#include "api/endpoints/EndpointSupport.h"

namespace API::Client {

class SeasonsAPI final : public APIClient {
public:
    // Has to leave seasons_ and score_ non-null, because the accessors below dereference them
    // without a check.
    explicit SeasonsAPI(IAPIConfigProvider& provider);
    GetOneTask<Contracts::Season> Get(std::int32_t id, CancellationToken token = {});
    ApiTask<std::vector<Contracts::Season>> GetLatestSeason(CancellationToken token = {});
    // The user's own score: sent with the access token.
    GetOneTask<Contracts::UserSeasonScore> GetLatestSeasonScore(CancellationToken token = {});
    ApiTask<Success> ClaimSeasonRewards(CancellationToken token = {});
    ApiTask<Success> ResetSeasonScore(CancellationToken token = {});

    // These four look-ups are const and return an optional by value: the caller gets its own copy,
    // which does not change when the season list is fetched again, and must handle the empty
    // result.
    std::optional<Contracts::Season> GetActiveSeason() const;
    std::optional<Contracts::Season> GetPreviousSeason() const;
    std::optional<Contracts::Season> GetActiveOrPreviousSeason() const;
    std::optional<Contracts::Season> GetActiveOrInactiveSeason() const;
    bool ShouldClaimSeasonReward(const Contracts::UserProfile& profile) const;
    // Gives two answers: the bool says whether a reset is due, and newScoreInfo is an output the
    // caller passes in as its own variable. Test the optional before reading it.
    bool ShouldResetSeasonScore(const Contracts::UserProfile& profile, std::optional<Contracts::SeasonScoreInfo>& newScoreInfo) const;

    // Static, so it judges the one season it is given and has no access to the cached list.
    static bool IsRunning(const Contracts::Season& season);

    CachedObject<std::vector<Contracts::Season>>& Seasons() { return *seasons_; }
    // Hands out the owning pointer itself. Copy it when the holder may outlive this client; the
    // plain reference from Seasons() adds no owner.
    const std::shared_ptr<CachedObject<std::vector<Contracts::Season>>>& SeasonsPtr() const { return seasons_; }
    // The method has the same name as the contract type, so inside this class the type has to be
    // written with its Contracts:: prefix.
    CachedObject<Contracts::UserSeasonScore>& UserSeasonScore() { return *score_; }

private:
    std::shared_ptr<CachedObject<std::vector<Contracts::Season>>> seasons_;
    std::shared_ptr<CachedObject<Contracts::UserSeasonScore>> score_;
};

// Holds no state. GetRank returns a rank by value, so callers need no null check, but the result
// alone does not tell a missing season from a real rank numbered 1; look at the season for that.
struct SeasonExtensions {
    // The rank whose band holds the score; a new rank numbered 1 when none does or there is no season.
    static Contracts::Rank GetRank(const std::optional<Contracts::Season>& season, std::int32_t score);
};

// The six single-object reads under "/season/<path>/{id}".
template <class T>
class SeasonObjectAPI : public APIClient {
public:
    // The path is the bare middle segment without slashes, since Get adds them on both sides.
    SeasonObjectAPI(IAPIConfigProvider& provider, std::string path) : APIClient(provider), path_(std::move(path)) {}
    // With the path "ranks" and id 7 the request goes to "/season/ranks/7". The id is not
    // range-checked here, so a negative one ends up in the path as it is. The call is sent without
    // the access token.
    GetOneTask<T> Get(std::int32_t id, CancellationToken token = {}) {
        return GetOneAsync<T>("/season/" + path_ + "/" + std::to_string(id), std::nullopt, WithoutBearer(token));
    }

private:
    std::string path_;
};

// In this class and the five after it, the contract type and the path segment form a pair: the
// type decides how the reply is read, the segment which resource is asked for. Change one only
// together with the other.
class RankCollectionsAPI final : public SeasonObjectAPI<Contracts::RankCollection> {
public:
    // The base can be named without its template argument here because its injected class name is
    // visible in the derived class.
    explicit RankCollectionsAPI(IAPIConfigProvider& p) : SeasonObjectAPI(p, "rank-collections") {}
};
class RankResetCollectionsAPI final : public SeasonObjectAPI<Contracts::RankResetCollection> {
public:
    explicit RankResetCollectionsAPI(IAPIConfigProvider& p) : SeasonObjectAPI(p, "rank-reset-collections") {}
};
class RankResetsAPI final : public SeasonObjectAPI<Contracts::RankReset> {
public:
    explicit RankResetsAPI(IAPIConfigProvider& p) : SeasonObjectAPI(p, "rank-resets") {}
};
class RankRewardCollectionsAPI final : public SeasonObjectAPI<Contracts::RankRewardCollection> {
public:
    explicit RankRewardCollectionsAPI(IAPIConfigProvider& p) : SeasonObjectAPI(p, "rank-reward-collections") {}
};
class RankRewardsAPI final : public SeasonObjectAPI<Contracts::RankReward> {
public:
    explicit RankRewardsAPI(IAPIConfigProvider& p) : SeasonObjectAPI(p, "rank-rewards") {}
};
class RanksAPI final : public SeasonObjectAPI<Contracts::Rank> {
public:
    explicit RanksAPI(IAPIConfigProvider& p) : SeasonObjectAPI(p, "ranks") {}
};

// The reads go out on each call, while the cached overview is kept per key in this instance. A
// second instance would start with an empty map of its own.
class SeasonLeaderboardsAPI final : public APIClient {
public:
    // Ten minutes. The venue client has a separate constant of the same value, so changing one
    // leaves the other alone.
    static inline const Core::TimeSpan cachedLeaderboardExpiry = Core::TimeSpan::FromSeconds(600);

    explicit SeasonLeaderboardsAPI(IAPIConfigProvider& provider) : APIClient(provider) {}
    ApiTask<std::vector<Contracts::UserLeaderboardScore>> GetTopSeasonPlayers(std::int32_t seasonId, std::int32_t count,
                                                                              CancellationToken token = {});
    ApiTask<Contracts::LeaderboardRank> GetPlayerSeasonRank(std::int32_t seasonId, std::int32_t userId, CancellationToken token = {});
    ApiTask<Contracts::SeasonLeaderboardOverview> GetSeasonLeaderboardOverview(std::int32_t seasonId, std::int32_t userId,
                                                                               std::int32_t count, CancellationToken token = {});
    ApiTask<Contracts::UserLeaderboardScore> GetPlayerSeasonScore(std::int32_t seasonId, std::int32_t userId,
                                                                  CancellationToken token = {});
    // Returns a reference into this client, so it must not be kept longer than the client. The
    // method is not const, unlike a plain look-up.
    CachedObject<Contracts::SeasonLeaderboardOverview>& GetCachedSeasonLeaderboardOverview(std::int32_t seasonId,
                                                                                           std::int32_t userId, std::int32_t count);
    // The season is optional, so the result of a look-up such as GetActiveSeason can be passed
    // straight in.
    void RefreshSeasonLeaderboards(const std::optional<Contracts::Season>& season);

private:
    // The map holds shared pointers, so a cached object keeps its address while entries are added
    // and references handed out earlier stay valid.
    std::map<std::string, std::shared_ptr<CachedObject<Contracts::SeasonLeaderboardOverview>>> _cachedOverviewObjs;
};

class VenueLeaderboardsAPI final : public APIClient {
public:
    static inline const Core::TimeSpan cachedLeaderboardExpiry = Core::TimeSpan::FromSeconds(600);

    explicit VenueLeaderboardsAPI(IAPIConfigProvider& provider) : APIClient(provider) {}
    // The top list, the rank and the score are each asked for one period, which the caller has to
    // choose; there is no default.
    ApiTask<std::vector<Contracts::UserLeaderboardScore>> GetTopVenuePlayers(std::int32_t venueId, Contracts::Period period,
                                                                             std::int32_t count, CancellationToken token = {});
    ApiTask<Contracts::LeaderboardRank> GetPlayerVenueRank(std::int32_t venueId, std::int32_t userId, Contracts::Period period,
                                                           CancellationToken token = {});
    // Takes no period, unlike the other three venue reads, so callers cannot narrow the overview
    // to one.
    ApiTask<Contracts::VenueLeaderboardOverview> GetVenueLeaderboardOverview(std::int32_t venueId, std::int32_t userId,
                                                                             std::int32_t count, CancellationToken token = {});
    ApiTask<Contracts::UserLeaderboardScore> GetPlayerVenueScore(std::int32_t venueId, std::int32_t userId,
                                                                 Contracts::Period period, CancellationToken token = {});
    CachedObject<Contracts::VenueLeaderboardOverview>& GetCachedVenueLeaderboardOverview(std::int32_t venueId,
                                                                                         std::int32_t userId, std::int32_t count);
    // Needs a definite venue id, where the season counterpart accepts an empty optional.
    void RefreshVenueLeaderboards(std::int32_t venueId);

private:
    std::map<std::string, std::shared_ptr<CachedObject<Contracts::VenueLeaderboardOverview>>> _cachedOverviewObjs;
};

}  // namespace API::Client

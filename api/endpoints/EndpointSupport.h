#pragma once
// What every endpoint group shares: the list query, the request options with and without the bearer
// token, and the record names of the disk cache.
#include <optional>
#include <string>
#include <vector>

#include "api/cache/CachedObject.h"
#include "api/client/APIClient.h"
#include "api/contracts/ConfigContracts.h"
#include "api/contracts/MissionContracts.h"
#include "api/contracts/ProfileContracts.h"
#include "api/contracts/SeasonContracts.h"
#include "api/contracts/SocialContracts.h"

namespace API::Client {

using Contracts::NotFound;
using Contracts::Result;
using Contracts::Success;
using Core::CancellationToken;

template <class T>
using ApiTask = Core::Task<Result<T, APIErrorPtr>>;
template <class T>
using GetOneTask = Core::Task<Result<T, NotFound>>;
template <class T, class TErr>
using TypedTask = Core::Task<Result<T, Contracts::APIErrorOfPtr<TErr>>>;

// ids (joined with ","), page, pageSize, sortBy, sortAscending; each only when given.
QueryParameters MakeListQuery(const std::optional<std::vector<std::int32_t>>& ids, std::optional<std::int32_t> page,
                              std::optional<std::int32_t> pageSize, const std::optional<std::string>& sortBy,
                              std::optional<bool> sortAscending);

inline RequestOptions WithBearer(CancellationToken token) {
    RequestOptions o;
    o.cancellationToken = token;
    return o;
}
// Catalogue, configuration, leaderboard, season and public-profile reads go without the token.
inline RequestOptions WithoutBearer(CancellationToken token) {
    RequestOptions o;
    o.skipAuth = true;
    o.cancellationToken = token;
    return o;
}

// The list query of a cached list, as a callable for CachedObject's list constructor.
#define ZORVA_LIST_QUERY(Api, ElementType)                                                                            \
    [this](std::optional<std::vector<std::int32_t>> ids, std::optional<std::int32_t> page,                          \
           std::optional<std::int32_t> pageSize, std::optional<std::string> sortBy, std::optional<bool> sortAscending, \
           CancellationToken token) { return GetMany(std::move(ids), page, pageSize, std::move(sortBy), sortAscending, token); }

}  // namespace API::Client

ZORVA_RECORD_TYPE_NAME(API::Contracts, AppListing)
ZORVA_RECORD_TYPE_NAME(API::Contracts, Constants)
ZORVA_RECORD_TYPE_NAME(API::Contracts, GameAssetsCDN)
ZORVA_RECORD_TYPE_NAME(API::Contracts, GameServerAddress)
ZORVA_RECORD_TYPE_NAME(API::Contracts, Level)
ZORVA_RECORD_TYPE_NAME(API::Contracts, Venue)
ZORVA_RECORD_TYPE_NAME(API::Contracts, Versions)
ZORVA_RECORD_TYPE_NAME(API::Contracts, LocalizationFile)
ZORVA_RECORD_TYPE_NAME(API::Contracts, UserProfile)
ZORVA_RECORD_TYPE_NAME(API::Contracts, PublicUserProfile)
ZORVA_RECORD_TYPE_NAME(API::Contracts, Wallet)
ZORVA_RECORD_TYPE_NAME(API::Contracts, VirtualGameItem)
ZORVA_RECORD_TYPE_NAME(API::Contracts, VirtualStoreItem)
ZORVA_RECORD_TYPE_NAME(API::Contracts, VirtualStoreCoins)
ZORVA_RECORD_TYPE_NAME(API::Contracts, Season)
ZORVA_RECORD_TYPE_NAME(API::Contracts, UserSeasonScore)
ZORVA_RECORD_TYPE_NAME(API::Contracts, SeasonLeaderboardOverview)
ZORVA_RECORD_TYPE_NAME(API::Contracts, VenueLeaderboardOverview)
ZORVA_RECORD_TYPE_NAME(API::Contracts, ReportReason)
ZORVA_RECORD_TYPE_NAME(API::Contracts, UserFriend)
ZORVA_RECORD_TYPE_NAME(API::Contracts, Message)
ZORVA_RECORD_TYPE_NAME(API::Contracts, UserAnnouncement)
template <>
struct API::Client::RecordTypeName<std::int32_t> {
    static std::string Get() { return "Int32"; }
};

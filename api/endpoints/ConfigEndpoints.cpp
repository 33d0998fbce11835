/*
 * Fetches the application's configuration and answers questions from the loaded copies, such as
 * whether a version may continue or which level an XP amount reaches. Most groups own a
 * CachedObject whose query calls back into the group's own fetch method, and those methods send
 * their requests through WithoutBearer. The lookups are synchronous and work on what the cached
 * object already holds, so a fetch has to finish first: until then GetAppListing gives none and
 * the level lookups throw. LocalizationAPI gets its cached object only on request, because it
 * depends on a version, and VersionsAPI keeps none.
 */
#include "api/endpoints/ConfigEndpoints.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace API::Client {

using namespace API::Contracts;

// The GetMany methods below build their queries here, which keeps the parameter names the same for
// listings, levels and venues.
QueryParameters MakeListQuery(const std::optional<std::vector<std::int32_t>>& ids, std::optional<std::int32_t> page,
                              std::optional<std::int32_t> pageSize, const std::optional<std::string>& sortBy,
                              std::optional<bool> sortAscending) {
    QueryParameters q;
    q.AddArrayIfNotNull("ids", ids);
    q.AddIfNotNull("page", page);
    q.AddIfNotNull("pageSize", pageSize);
    q.AddIfNotNull("sortBy", sortBy);
    q.AddIfNotNull("sortAscending", sortAscending);
    return q;
}

// ---- AppListingsAPI

AppListingsAPI::AppListingsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      appListings_(std::make_shared<CachedObject<std::vector<AppListing>>>(ZORVA_LIST_QUERY(AppListingsAPI, AppListing),
                                                                          std::nullopt, 20)) {}

// ZORVA_LIST_QUERY calls GetMany by name with the arguments in this order. page and pageSize have
// the same type, so swapping them would still compile and quietly ask for the wrong page.
ApiTask<std::vector<AppListing>> AppListingsAPI::GetMany(std::optional<std::vector<std::int32_t>> ids,
                                                         std::optional<std::int32_t> page,
                                                         std::optional<std::int32_t> pageSize,
                                                         std::optional<std::string> sortBy,
                                                         std::optional<bool> sortAscending, CancellationToken token) {
    return GetAsync<std::vector<AppListing>>("/app/listings", MakeListQuery(ids, page, pageSize, sortBy, sortAscending),
                                             WithoutBearer(token));
}

std::optional<AppListing> AppListingsAPI::GetAppListing(App app) const {
    // value() is dereferenced below, so the list must be known to be present. A loaded list
    // without the app also ends in nullopt but logs nothing; callers cannot tell the two cases
    // apart from the result.
    if (!appListings_->HasValue()) {
        Core::Log::Error("Checking IsLatestVersion before AppListings is fetched.");
        return std::nullopt;
    }
    for (const auto& listing : *appListings_->value())
        if (listing.app == app) return listing;
    return std::nullopt;
}

namespace {
// Splits at the dots and reads each piece as a decimal number: "1.10.3" gives {1, 10, 3}. One bad
// piece rejects the whole text, so a partly read version never reaches the comparison.
std::optional<std::vector<long long>> VersionParts(const std::string& text) {
    std::vector<long long> parts;
    std::size_t start = 0;
    while (true) {
        // Without a further dot the piece runs to the end of the text. After a trailing dot, as in
        // "1.", start equals the text's size, which find accepts, and the last piece comes out
        // empty.
        const std::size_t dot = text.find('.', start);
        const std::string_view part(text.data() + start, (dot == std::string::npos ? text.size() : dot) - start);
        long long value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Comparing end with the end of the piece is what refuses "3b": from_chars reads the 3 and
        // stops without an error. A number too large for long long is reported through ec, and the
        // sign test refuses "-1", which from_chars would accept.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}
}  // namespace

std::optional<int> CompareVersionTexts(const std::string& a, const std::string& b) {
    auto pa = VersionParts(a), pb = VersionParts(b);
    if (!pa || !pb) return std::nullopt;
    // Pads the shorter version with zeros, since vector comparison ranks a prefix below the longer
    // vector. "1.2" becomes {1, 2, 0} and equals "1.2.0"; unpadded it would count as older.
    const std::size_t n = std::max(pa->size(), pb->size());
    pa->resize(n, 0);
    pb->resize(n, 0);
    if (*pa < *pb) return -1;
    return *pa == *pb ? 0 : 1;
}

bool AppListingsAPI::IsLatestVersion(App app, const std::string& appVersion) const {
    const auto listing = GetAppListing(app);
    // Every doubtful case lets the application go on: no listing here, and an unreadable version
    // below. Only two readable versions with appVersion below minVersion give false.
    if (!listing) return true;
    const std::string minVersion = listing->minVersion.value_or("");
    const auto order = CompareVersionTexts(appVersion, minVersion);
    if (!order) {
        Core::Log::Error("Failed to parse app version. current=" + appVersion + " min=" + minVersion);
        return true;
    }
    return *order >= 0;
}

// ---- ConstantsAPI, GameAssetsCDNAPI, GameServerAPI

ConstantsAPI::ConstantsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      constants_(std::make_shared<CachedObject<Contracts::Constants>>(
          typename SingleObjectFetcher<Contracts::Constants>::Query(
              [this](CancellationToken t) { return GetCurrentConstants(t); }),
          std::nullopt)) {}

// The error side is NotFound, without the details an APIErrorPtr carries. The constructor
// accordingly wraps this call in a SingleObjectFetcher, while the plain ApiTask reads below use
// ObjectFetcher.
GetOneTask<Contracts::Constants> ConstantsAPI::GetCurrentConstants(CancellationToken token) {
    return GetOneAsync<Contracts::Constants>("/constants/current", std::nullopt, WithoutBearer(token));
}

// The query captures this, so the API object has to outlive any fetch made through its cached
// object. The same holds for the other groups that build such queries.
GameAssetsCDNAPI::GameAssetsCDNAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      cdn_(std::make_shared<CachedObject<Contracts::GameAssetsCDN>>(
          typename ObjectFetcher<Contracts::GameAssetsCDN>::Query([this](CancellationToken t) { return GetGameAssetsCDN(t); }),
          std::nullopt)) {}

ApiTask<Contracts::GameAssetsCDN> GameAssetsCDNAPI::GetGameAssetsCDN(CancellationToken token) {
    return GetAsync<Contracts::GameAssetsCDN>("/game-assets-cdn/get-cdn", std::nullopt, WithoutBearer(token));
}

GameServerAPI::GameServerAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      address_(std::make_shared<CachedObject<Contracts::GameServerAddress>>(
          typename ObjectFetcher<Contracts::GameServerAddress>::Query(
              [this](CancellationToken t) { return GetCurrentGameServer(t); }),
          std::nullopt)) {}

ApiTask<Contracts::GameServerAddress> GameServerAPI::GetCurrentGameServer(CancellationToken token) {
    return GetAsync<Contracts::GameServerAddress>("/game-server/current", std::nullopt, WithoutBearer(token));
}

// ---- LevelsAPI

LevelsAPI::LevelsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      levels_(std::make_shared<CachedObject<std::vector<Level>>>(ZORVA_LIST_QUERY(LevelsAPI, Level), std::nullopt, 60)) {}

ApiTask<std::vector<Level>> LevelsAPI::GetMany(std::optional<std::vector<std::int32_t>> ids, std::optional<std::int32_t> page,
                                               std::optional<std::int32_t> pageSize, std::optional<std::string> sortBy,
                                               std::optional<bool> sortAscending, CancellationToken token) {
    return GetAsync<std::vector<Level>>("/level", MakeListQuery(ids, page, pageSize, sortBy, sortAscending), WithoutBearer(token));
}

// Gate for the level lookups. It refuses a list that has not arrived, but lets a loaded, empty one
// through, so each caller has to cope with an empty table.
const std::vector<Level>& LevelsAPI::Loaded() const {
    if (!levels_->HasValue()) throw std::logic_error("Levels not loaded");
    return *levels_->value();
}

namespace {
// Sorts a copy, leaving the cached list in its fetched order. The sort is stable, so of several
// entries with the same level the one fetched first comes first in both directions.
std::vector<Level> ByLevel(const std::vector<Level>& levels, bool highestFirst) {
    std::vector<Level> sorted = levels;
    std::stable_sort(sorted.begin(), sorted.end(), [highestFirst](const Level& a, const Level& b) {
        return highestFirst ? a.level > b.level : a.level < b.level;
    });
    return sorted;
}
}  // namespace

Level LevelsAPI::GetLevelInfo(std::int32_t xp) const {
    const auto& levels = Loaded();
    // An empty table still yields an answer, a made-up level 1 with its other fields at their
    // defaults. It also protects the front() call at the end.
    if (levels.empty()) {
        Level first;
        first.level = 1;
        return first;
    }
    // Going down from the highest level, the first minimum not above xp marks the level reached.
    // With minimums 0, 100 and 250 for levels 1 to 3, xp 120 skips level 3 and returns level 2.
    // This relies on minXP growing with level.
    for (const auto& l : ByLevel(levels, true))
        if (l.minXP <= xp) return l;
    // Below every level's minimum: the lowest level, so callers always get a level of the table.
    return ByLevel(levels, false).front();
}

std::int32_t LevelsAPI::GetLevel(std::int32_t xp) const { return GetLevelInfo(xp).level; }

// The comparison is strict, so a level just reached is not its own successor: with minimums 0, 100
// and 250, xp 100 gives level 3. At or above the last minimum, or with an empty table, the result
// is nullopt.
std::optional<Level> LevelsAPI::GetNextLevelInfo(std::int32_t xp) const {
    for (const auto& l : ByLevel(Loaded(), false))
        if (l.minXP > xp) return l;
    return std::nullopt;
}

// Starts with the level that minXP falls in, even if that level began earlier, and stops before
// levels starting at maxXP or later. With minimums 0, 100 and 250, the range 120 to 250 gives
// level 2 only, while 120 to 251 gives levels 2 and 3. An empty table gives an empty list.
std::vector<Level> LevelsAPI::GetLevelRange(std::int32_t minXP, std::int32_t maxXP) const {
    const auto& levels = Loaded();
    const std::int32_t first = GetLevelInfo(minXP).level;
    std::vector<Level> out;
    for (const auto& l : ByLevel(levels, false))
        if (l.level >= first && l.minXP < maxXP) out.push_back(l);
    return out;
}

Level LevelsAPI::GetMaxLevel() const {
    const auto& levels = Loaded();
    // There is no made-up level here as in GetLevelInfo; front() on an empty vector would be
    // undefined, so an empty table is refused with the same text as one not loaded.
    if (levels.empty()) throw std::logic_error("Levels not loaded");
    return ByLevel(levels, true).front();
}

// ---- VenuesAPI

VenuesAPI::VenuesAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      venues_(std::make_shared<CachedObject<std::vector<Venue>>>(ZORVA_LIST_QUERY(VenuesAPI, Venue), std::nullopt, 60)) {}

ApiTask<std::vector<Venue>> VenuesAPI::GetMany(std::optional<std::vector<std::int32_t>> ids, std::optional<std::int32_t> page,
                                               std::optional<std::int32_t> pageSize, std::optional<std::string> sortBy,
                                               std::optional<bool> sortAscending, CancellationToken token) {
    return GetAsync<std::vector<Venue>>("/venue", MakeListQuery(ids, page, pageSize, sortBy, sortAscending), WithoutBearer(token));
}

// ---- LocalizationAPI, VersionsAPI

ApiTask<Contracts::LocalizationFile> LocalizationAPI::DownloadLocalizationFile(std::int64_t versionTimestamp,
                                                                              CancellationToken token) {
    return GetAsync<Contracts::LocalizationFile>("/localization/download/" + std::to_string(versionTimestamp), std::nullopt,
                                                 WithoutBearer(token));
}

std::shared_ptr<CachedObject<Contracts::LocalizationFile>> LocalizationAPI::InitializeLocalizationFileCachedObject(
    std::int64_t version) {
    // The version is captured by value, so this object keeps asking for the same file on every
    // fetch. Another version needs another call, which replaces file_; holders of the earlier
    // pointer keep the old object.
    file_ = std::make_shared<CachedObject<Contracts::LocalizationFile>>(
        typename ObjectFetcher<Contracts::LocalizationFile>::Query(
            [this, version](CancellationToken t) { return DownloadLocalizationFile(version, t); }),
        std::nullopt);
    return file_;
}

// The result is not stored in this class, so a caller that needs the numbers again has to keep
// them or ask again.
ApiTask<Versions> VersionsAPI::GetVersions(CancellationToken token) {
    return GetAsync<Versions>("/versions/current", std::nullopt, WithoutBearer(token));
}

}  // namespace API::Client

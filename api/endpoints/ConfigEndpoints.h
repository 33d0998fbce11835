#pragma once
// The application configuration groups: app listings, constants, item content address, match-server
// address, levels, venues, the downloadable localization file and the server's version numbers. All
// of them are read without the bearer token.
#include <memory>

#include "api/endpoints/EndpointSupport.h"

namespace API::Client {

class AppListingsAPI final : public APIClient {
public:
    explicit AppListingsAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<Contracts::AppListing>> GetMany(std::optional<std::vector<std::int32_t>> ids = {},
                                                        std::optional<std::int32_t> page = {},
                                                        std::optional<std::int32_t> pageSize = {},
                                                        std::optional<std::string> sortBy = {},
                                                        std::optional<bool> sortAscending = {}, CancellationToken token = {});
    // The loaded listing of `app`; none (with an error line) before the listings are loaded.
    std::optional<Contracts::AppListing> GetAppListing(Contracts::App app) const;
    // True when the running version may continue: the dot-separated parts are compared as integers;
    // no listing or a text that is not such a version counts as up to date.
    bool IsLatestVersion(Contracts::App app, const std::string& appVersion) const;
    CachedObject<std::vector<Contracts::AppListing>>& AppListings() { return *appListings_; }
    const std::shared_ptr<CachedObject<std::vector<Contracts::AppListing>>>& AppListingsPtr() const { return appListings_; }

private:
    std::shared_ptr<CachedObject<std::vector<Contracts::AppListing>>> appListings_;
};

struct AppListingExtensions {
    static std::optional<std::string> GetAppStoreLink(const Contracts::AppListing& listing) { return listing.appStoreLinks.android; }
};

// Compares versions part by part as integers ("1.10" > "1.9"); nullopt when either is not a version.
std::optional<int> CompareVersionTexts(const std::string& a, const std::string& b);

class ConstantsAPI final : public APIClient {
public:
    explicit ConstantsAPI(IAPIConfigProvider& provider);
    GetOneTask<Contracts::Constants> GetCurrentConstants(CancellationToken token = {});
    CachedObject<Contracts::Constants>& Constants() { return *constants_; }
    const std::shared_ptr<CachedObject<Contracts::Constants>>& ConstantsPtr() const { return constants_; }

private:
    std::shared_ptr<CachedObject<Contracts::Constants>> constants_;
};

class GameAssetsCDNAPI final : public APIClient {
public:
    explicit GameAssetsCDNAPI(IAPIConfigProvider& provider);
    ApiTask<Contracts::GameAssetsCDN> GetGameAssetsCDN(CancellationToken token = {});
    CachedObject<Contracts::GameAssetsCDN>& GameAssetsCDN() { return *cdn_; }

private:
    std::shared_ptr<CachedObject<Contracts::GameAssetsCDN>> cdn_;
};

class GameServerAPI final : public APIClient {
public:
    explicit GameServerAPI(IAPIConfigProvider& provider);
    ApiTask<Contracts::GameServerAddress> GetCurrentGameServer(CancellationToken token = {});
    CachedObject<Contracts::GameServerAddress>& GameServerAddress() { return *address_; }
    const std::shared_ptr<CachedObject<Contracts::GameServerAddress>>& GameServerAddressPtr() const { return address_; }

private:
    std::shared_ptr<CachedObject<Contracts::GameServerAddress>> address_;
};

class LevelsAPI final : public APIClient {
public:
    explicit LevelsAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<Contracts::Level>> GetMany(std::optional<std::vector<std::int32_t>> ids = {},
                                                   std::optional<std::int32_t> page = {},
                                                   std::optional<std::int32_t> pageSize = {},
                                                   std::optional<std::string> sortBy = {},
                                                   std::optional<bool> sortAscending = {}, CancellationToken token = {});
    // These throw std::logic_error("Levels not loaded") before the levels arrive.
    std::int32_t GetLevel(std::int32_t xp) const;
    Contracts::Level GetLevelInfo(std::int32_t xp) const;
    std::vector<Contracts::Level> GetLevelRange(std::int32_t minXP, std::int32_t maxXP) const;
    std::optional<Contracts::Level> GetNextLevelInfo(std::int32_t xp) const;
    // Throws when the table is missing or empty.
    Contracts::Level GetMaxLevel() const;
    CachedObject<std::vector<Contracts::Level>>& Levels() { return *levels_; }
    const std::shared_ptr<CachedObject<std::vector<Contracts::Level>>>& LevelsPtr() const { return levels_; }

private:
    const std::vector<Contracts::Level>& Loaded() const;
    std::shared_ptr<CachedObject<std::vector<Contracts::Level>>> levels_;
};

class VenuesAPI final : public APIClient {
public:
    explicit VenuesAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<Contracts::Venue>> GetMany(std::optional<std::vector<std::int32_t>> ids = {},
                                                   std::optional<std::int32_t> page = {},
                                                   std::optional<std::int32_t> pageSize = {},
                                                   std::optional<std::string> sortBy = {},
                                                   std::optional<bool> sortAscending = {}, CancellationToken token = {});
    CachedObject<std::vector<Contracts::Venue>>& Venues() { return *venues_; }
    const std::shared_ptr<CachedObject<std::vector<Contracts::Venue>>>& VenuesPtr() const { return venues_; }

private:
    std::shared_ptr<CachedObject<std::vector<Contracts::Venue>>> venues_;
};

class LocalizationAPI final : public APIClient {
public:
    explicit LocalizationAPI(IAPIConfigProvider& provider) : APIClient(provider) {}
    ApiTask<Contracts::LocalizationFile> DownloadLocalizationFile(std::int64_t versionTimestamp, CancellationToken token = {});
    // A new cached file for that version, in place of any earlier one.
    std::shared_ptr<CachedObject<Contracts::LocalizationFile>> InitializeLocalizationFileCachedObject(std::int64_t version);
    // The cached object last made, or none.
    const std::shared_ptr<CachedObject<Contracts::LocalizationFile>>& LocalizationFile() const { return file_; }

private:
    std::shared_ptr<CachedObject<Contracts::LocalizationFile>> file_;
};

class VersionsAPI final : public APIClient {
public:
    explicit VersionsAPI(IAPIConfigProvider& provider) : APIClient(provider) {}
    ApiTask<Contracts::Versions> GetVersions(CancellationToken token = {});
};

}  // namespace API::Client

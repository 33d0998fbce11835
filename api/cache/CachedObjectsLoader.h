/*
 * Callers register objects under an order number and then await LoadAllAsync. The base class goes
 * straight to LoadGroupsAsync; the versioned loader first turns each source into an object and a
 * version, passes the version on through EnableVersionCaching, and registers the object with Add.
 * A CachedObject whose disk copy is found there becomes fresh, so the group load that follows
 * needs no request for it. Sources therefore have to be added before the load starts.
 */
#pragma once
// Loads cached objects in ordered groups with progress; the versioned loader first fetches the
// server's version record and ties each versioned object to its version and disk copy.
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "api/cache/CachedObject.h"

namespace API::Client {

using ProgressCallback = std::function<void(float)>;

class CachedObjectsLoader {
public:
    CachedObjectsLoader() = default;
    explicit CachedObjectsLoader(const std::vector<std::shared_ptr<ICachedObject>>& objects);
    virtual ~CachedObjectsLoader() = default;

    void Add(int order, std::shared_ptr<ICachedObject> cachedObject);
    virtual Core::Task<APIResult> LoadAllAsync(int numRetries, int retryDelayMs, ProgressCallback onProgressChanged);

    int totalToLoad() const { return totalToLoad_; }
    int totalLoaded() const { return totalLoaded_; }
    const std::map<int, std::vector<std::shared_ptr<ICachedObject>>>& objectsToLoad() const { return objectsToLoad_; }

protected:
    Core::Task<APIResult> LoadGroupsAsync(int numRetries, int retryDelayMs, ProgressCallback onProgressChanged);
    // Derived loaders can change here how one object is fetched. The loader holds a shared pointer
    // to the object while it awaits the task, so the reference stays valid that long.
    virtual Core::Task<APIResult> FetchCachedObject(ICachedObject& cachedObject) { return cachedObject.Fetch(); }

private:
    // The map's ascending keys are the load order; objects under one key form a group.
    std::map<int, std::vector<std::shared_ptr<ICachedObject>>> objectsToLoad_;
    int totalToLoad_ = 0;
    int totalLoaded_ = 0;
};

// One member of a version record, named as the member is.
template <class TVersions>
struct VersionSelector {
    // Null is rejected when the selector is registered, because the version is read through this
    // pointer without a further test.
    std::int64_t TVersions::*member = nullptr;
    std::string name;
};
// Pointer and name come from the same token and cannot drift apart: a member called items gives
// &TVersions::items and "items".
#define ZORVA_VERSION_MEMBER(TVersions, member) \
    ::API::Client::VersionSelector<TVersions> { &TVersions::member, #member }

// Holds either a ready object or a factory that builds one once its version is known. One of the
// two must be given, and the factory must not return null, as the loader uses the object directly.
template <class TVersions>
class CachedVersionedObjectSource {
public:
    using Factory = std::function<std::shared_ptr<ICachedObject>(std::int64_t)>;

    CachedVersionedObjectSource(int order, std::shared_ptr<ICachedObject> object, Factory factory, VersionSelector<TVersions> vs)
        : order(order), cachedObject(std::move(object)), cachedObjectFactory(std::move(factory)), versionKeyName(vs.name),
          selector_(vs) {}

    // The factory runs at most once. Later calls, such as those of a retry, return the same object
    // with the version read from the new record.
    std::pair<std::shared_ptr<ICachedObject>, std::int64_t> GetCachedObjectAndVersion(const TVersions& versions) {
        const std::int64_t version = versions.*(selector_.member);
        if (!cachedObject) {
            cachedObject = cachedObjectFactory(version);
            cachedObjectFactory = nullptr;
        }
        return {cachedObject, version};
    }

    int order;
    std::shared_ptr<ICachedObject> cachedObject;
    Factory cachedObjectFactory;
    std::string versionKeyName;

private:
    VersionSelector<TVersions> selector_;
};

template <class TVersions>
class CachedVersionedObjectsLoader final : public CachedObjectsLoader {
public:
    using GetVersions = std::function<Core::Task<Contracts::Result<TVersions, APIErrorPtr>>(Core::CancellationToken)>;
    using Factory = typename CachedVersionedObjectSource<TVersions>::Factory;

    explicit CachedVersionedObjectsLoader(GetVersions getVersionsFunc) : _getVersionsFunc(std::move(getVersionsFunc)) {}

    void AddVersioned(int order, std::shared_ptr<ICachedObject> cachedObject, VersionSelector<TVersions> vs) {
        Check(vs);
        cachedVersionedObjSources_.emplace_back(order, std::move(cachedObject), nullptr, std::move(vs));
    }
    void AddVersioned(int order, Factory cachedObjectFactory, VersionSelector<TVersions> vs) {
        Check(vs);
        cachedVersionedObjSources_.emplace_back(order, nullptr, std::move(cachedObjectFactory), std::move(vs));
    }

    Core::Task<APIResult> LoadAllAsync(int numRetries, int retryDelayMs, ProgressCallback onProgressChanged) override {
        auto fetching = _getVersionsFunc(Core::CancellationToken{});
        auto versionsResult = co_await fetching;
        // Without the record no object has a version, so the load ends here; numRetries covers
        // only the objects.
        if (versionsResult.IsError()) co_return APIResult::Failure(versionsResult.Error());
        versions_ = versionsResult.Value();
        for (auto& source : cachedVersionedObjSources_) {
            auto [object, version] = source.GetCachedObjectAndVersion(*versions_);
            // Must come before the group load: it lets a disk copy of this version satisfy the
            // fetch, and a CachedObject saves a fetched value to disk only once its version is
            // set.
            object->EnableVersionCaching(source.versionKeyName, version);
            Add(source.order, object);
        }
        auto loading = LoadGroupsAsync(numRetries, retryDelayMs, std::move(onProgressChanged));
        co_return co_await loading;
    }

    // Sources whose factory has not run yet, and objects without a key name, are left out. When
    // two sources share a key name, the one added later wins.
    std::map<std::string, std::shared_ptr<ICachedObject>> GetVersionedCachedObjects() const {
        std::map<std::string, std::shared_ptr<ICachedObject>> out;
        for (const auto& source : cachedVersionedObjSources_)
            if (source.cachedObject && source.cachedObject->cacheKeyName())
                out[*source.cachedObject->cacheKeyName()] = source.cachedObject;
        return out;
    }
    const std::optional<TVersions>& versions() const { return versions_; }

private:
    // Only a single named member is a selector.
    static void Check(const VersionSelector<TVersions>& vs) {
        // Accepts "items_2" but not "", "2items" or "a.b". The casts matter because the character
        // tests are undefined for negative char values.
        bool identifier = !vs.name.empty() && !std::isdigit(static_cast<unsigned char>(vs.name[0]));
        for (char c : vs.name) identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!vs.member || !identifier)
            throw std::invalid_argument("Expression must be a simple property access (Parameter 'vs')");
    }

    GetVersions _getVersionsFunc;
    std::vector<CachedVersionedObjectSource<TVersions>> cachedVersionedObjSources_;
    // Empty until a version record has been fetched; a failed fetch keeps the previous one.
    std::optional<TVersions> versions_;
};

}  // namespace API::Client

/*
 * Awaits the objects of each group in turn, lowest order number first, and moves to the next group
 * only when the one before has fully succeeded. Add fills the groups and the total that progress
 * is measured against. The first failure met ends the pass: it is returned when no retries remain,
 * otherwise the load runs again after a delay.
 */
#include "api/cache/CachedObjectsLoader.h"

namespace API::Client {

CachedObjectsLoader::CachedObjectsLoader(const std::vector<std::shared_ptr<ICachedObject>>& objects) {
    for (const auto& o : objects) Add(0, o);
}

void CachedObjectsLoader::Add(int order, std::shared_ptr<ICachedObject> cachedObject) {
    objectsToLoad_[order].push_back(std::move(cachedObject));
    ++totalToLoad_;
}

Core::Task<APIResult> CachedObjectsLoader::LoadAllAsync(int numRetries, int retryDelayMs, ProgressCallback onProgressChanged) {
    return LoadGroupsAsync(numRetries, retryDelayMs, std::move(onProgressChanged));
}

Core::Task<APIResult> CachedObjectsLoader::LoadGroupsAsync(int numRetries, int retryDelayMs, ProgressCallback onProgressChanged) {
    // The groups may grow while a retry re-registers objects: work on a copy of each group.
    const auto groups = objectsToLoad_;
    for (const auto& [order, objects] : groups) {
        std::vector<std::pair<std::shared_ptr<ICachedObject>, Core::Task<APIResult>>> running;
        running.reserve(objects.size());
        for (const auto& object : objects) running.emplace_back(object, FetchCachedObject(*object));
        for (auto& [object, task] : running) {
            auto result = co_await task;
            if (result.IsSuccess()) {
                if (onProgressChanged) {
                    // In a first load of four registered objects, the third success reports 3 / 4
                    // = 0.75.
                    ++totalLoaded_;
                    onProgressChanged(static_cast<float>(totalLoaded_) / static_cast<float>(totalToLoad_));
                }
                continue;
            }
            if (numRetries < 1) {
                // This load no longer awaits the rest of the group, so their fetches are told to
                // stop.
                for (const auto& o : objects) o->CancelFetch();
                if (auto* logger = APIClient::Logger())
                    logger->LogError("Error loading " + object->TypeName() + ": " +
                                     (result.Error() ? result.Error()->message() : std::string()));
                co_return result;
            }
            Core::Log::Info(Core::Format("Retrying in {0}ms...", retryDelayMs));
            auto wait = Core::Delay(retryDelayMs / 1000.0, {}, Core::TimeKind::Unscaled);
            co_await wait;
            // The call is virtual, so a versioned loader reads its version record again. Objects
            // that are fresh by now succeed without a request. Starting with numRetries 2 gives at
            // most three passes: 2, 1, 0.
            auto again = LoadAllAsync(numRetries - 1, retryDelayMs, nullptr);
            co_return co_await again;
        }
    }
    co_return Contracts::Success{};
}

}  // namespace API::Client

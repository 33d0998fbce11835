/*
 * Holds the process-wide environment setting and picks the disk cache folder from it, falling back
 * to no persistence when there is no base directory.
 */
#include "api/cache/CachedObject.h"

#include <atomic>

namespace API::Client {

namespace {
// The function-local static is initialized on first use, even from another file's static
// initializer; the atomic permits concurrent reads and writes.
std::atomic<Contracts::APIEnvironment>& Environment() {
    static std::atomic<Contracts::APIEnvironment> environment{Contracts::APIEnvironment::Local};
    return environment;
}
}  // namespace

Contracts::APIEnvironment CachedObjectConfig::environment() { return Environment().load(); }
void CachedObjectConfig::SetEnvironment(Contracts::APIEnvironment environment) { Environment().store(environment); }

std::shared_ptr<IPersistenceHandler> CachedObjectConfig::CacheHandler() {
    auto files = std::dynamic_pointer_cast<FilePersistenceHandler>(PersistenceHandlers::FileSystem());
    // Without a persistent data folder there is no disk cache (never the working directory).
    if (!files || !files->baseDirectory()) return PersistenceHandlers::None();
    return files->WithSubdirectory(Core::Format("{0}/Cache", Core::EnumNameOrNumber(environment())));
}

}  // namespace API::Client

/*
 * Works out where the program keeps its data, cache, settings and assets. Current computes the
 * defaults from the environment on its first call without an override and keeps them, so later
 * environment changes have no effect on them. An override wins while it is set, and clearing it
 * brings the same defaults back. One mutex guards both values.
 */
#include "io/AppPaths.h"

#include <cstdlib>
#include <mutex>

namespace Io {

namespace fs = std::filesystem;

namespace {
std::mutex mutex;
std::optional<AppPaths> overridden;
std::optional<AppPaths> defaults;

// Relative, empty and unset values are passed over. With no XDG_DATA_HOME and HOME=/home/u, the
// data base is /home/u/.local/share; without a usable HOME it falls under the temp folder.
fs::path XdgBase(const char* value, const char* home, const char* fallback) {
    if (value && value[0] == '/') return fs::path(value);
    if (home && home[0] == '/') return fs::path(home) / fallback;
    return fs::temp_directory_path() / "zorva-home" / fallback;
}
}  // namespace

fs::path AppPaths::ExecutablePath() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

fs::path AppPaths::FindAssetFolder(const fs::path& executable) {
    std::error_code ec;
    const fs::path dir = executable.parent_path();
    for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "zorva" / "assets"}) {
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec);
    }
    // Walks up from the executable: /src/build/bin/app tries /src/build/bin, /src/build, then
    // /src, but not the root. Requiring CMakeLists.txt beside it keeps an unrelated "assets"
    // folder from matching.
    for (fs::path p = dir; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::is_directory(p / "assets", ec) && fs::exists(p / "CMakeLists.txt", ec)) return p / "assets";
    }
    // Nothing was found, so this path may not exist.
    return dir / "assets";
}

AppPaths AppPaths::FromEnvironment(const char* xdgData, const char* xdgCache, const char* xdgConfig, const char* home,
                                   const fs::path& executable) {
    AppPaths p;
    p.persistentData = XdgBase(xdgData, home, ".local/share") / "zorva";
    p.cache = XdgBase(xdgCache, home, ".cache") / "zorva";
    p.config = XdgBase(xdgConfig, home, ".config") / "zorva";
    p.assets = FindAssetFolder(executable);
    return p;
}

// The reference points into the shared state, so do not hold it across a call to Override.
const AppPaths& AppPaths::Current() {
    std::lock_guard lock(mutex);
    if (overridden) return *overridden;
    if (!defaults) {
        defaults = FromEnvironment(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CACHE_HOME"),
                                   std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ExecutablePath());
    }
    return *defaults;
}

void AppPaths::Override(std::optional<AppPaths> paths) {
    std::lock_guard lock(mutex);
    overridden = std::move(paths);
}

void AppPaths::EnsureCreated() const {
    for (const auto& dir : {persistentData, cache, config}) {
        std::error_code ec;
        // create_directories returns true only when it made the folder, so an existing folder
        // keeps its permissions. An error on one folder does not stop the others.
        if (fs::create_directories(dir, ec)) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
}

ScopedAppPaths::ScopedAppPaths(AppPaths paths) { AppPaths::Override(std::move(paths)); }
ScopedAppPaths::~ScopedAppPaths() { AppPaths::Override(std::nullopt); }

}  // namespace Io

#pragma once
// The folders the program reads and writes. Defaults follow the XDG base-directory conventions;
// tests replace them with temporary folders.
#include <filesystem>
#include <optional>

namespace Io {

struct AppPaths {
    std::filesystem::path persistentData;  // $XDG_DATA_HOME/zorva
    std::filesystem::path cache;           // $XDG_CACHE_HOME/zorva
    std::filesystem::path config;          // $XDG_CONFIG_HOME/zorva
    std::filesystem::path assets;          // read-only, found relative to the executable

    // The folders in use (the defaults unless overridden). Not created until EnsureCreated.
    static const AppPaths& Current();
    static void Override(std::optional<AppPaths> paths);  // nullopt restores the defaults
    // Creates the writable folders (user-only permissions).
    void EnsureCreated() const;

    // The defaults from the given environment values (absolute paths only, as XDG requires).
    static AppPaths FromEnvironment(const char* xdgData, const char* xdgCache, const char* xdgConfig, const char* home,
                                    const std::filesystem::path& executable);
    // The first of <exe dir>/assets, <exe dir>/../share/zorva/assets and the "assets" folder of
    // an ancestor of the executable (the build tree).
    static std::filesystem::path FindAssetFolder(const std::filesystem::path& executable);
    static std::filesystem::path ExecutablePath();
};

// Replaces the folders for the life of the object (tests).
class ScopedAppPaths {
public:
    explicit ScopedAppPaths(AppPaths paths);
    ~ScopedAppPaths();
    ScopedAppPaths(const ScopedAppPaths&) = delete;
    ScopedAppPaths& operator=(const ScopedAppPaths&) = delete;
};

}  // namespace Io

#pragma once
// Typed access to a handful of stored settings. It keeps no copy: every read goes to the store
// and every write goes to it at once; only Save puts the values on disk. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>

#include "api/contracts/AuthContracts.h"
#include "io/Settings.h"

namespace Velmo::Frontend {

class Preferences {
public:
    static constexpr float SfxPlaybackVolumeMultiplier = 0.4f;

    // Created on first use; creating it reads nothing.
    static Preferences& Instance();
    // The store behind every instance: the launcher installs the settings file's store; until then
    // (and in tests) an in-memory one.
    static void UseStore(std::shared_ptr<Io::ISettingsStore> store);
    static Io::ISettingsStore& Store();

    float sfxVolume() const;
    void SetSfxVolume(float value);
    float voicesVolume() const;
    void SetVoicesVolume(float value);
    float sfxPlaybackVolume() const { return sfxVolume() * SfxPlaybackVolumeMultiplier; }
    // True exactly when the stored int is 1. Writing logs "setting allow dev True" / "... False".
    bool allowDeveloperView() const;
    void SetAllowDeveloperView(bool value);
    // The environment whose exact member name is stored; none for an empty, absent or unknown text.
    std::optional<API::Contracts::APIEnvironment> preferredApiEnvironment() const;
    void SetPreferredApiEnvironment(std::optional<API::Contracts::APIEnvironment> value);

    void Save();

    // Kept for file-based settings; nothing in the application calls them.
    void SaveAs(const std::filesystem::path& path) const;
    static std::unique_ptr<Preferences> LoadFrom(const std::filesystem::path& path);
    static void ResetToDefaults();
    void Delete() {}
};

}  // namespace Velmo::Frontend

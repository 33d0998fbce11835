/*
 * Maps typed settings onto string keys in one process-wide store. The instance and the store sit
 * in separate function-local slots, both filled on first use, so either can be replaced without
 * touching the other. Accessors go through Store(), which means a store installed later serves
 * existing instances at once.
 */
#include "app/state/Preferences.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"

namespace Velmo::Frontend {

namespace {
// These names are the keys of stored values; renaming one makes reads of existing data fall back
// to the default.
constexpr const char* kSfxVolume = "sfxVolume";
constexpr const char* kVoicesVolume = "voicesVolume";
constexpr const char* kAllowDeveloperView = "allowDeveloperView";
constexpr const char* kPreferredApiEnvironment = "preferredApiEnvironment";

std::shared_ptr<Io::ISettingsStore>& StoreSlot() {
    static std::shared_ptr<Io::ISettingsStore> store;
    return store;
}
std::unique_ptr<Preferences>& InstanceSlot() {
    static std::unique_ptr<Preferences> instance;
    return instance;
}
}  // namespace

Preferences& Preferences::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<Preferences>();
    return *slot;
}

// Stored values stay as they are, since an instance holds none. References obtained earlier from
// Instance() are invalid afterwards.
void Preferences::ResetToDefaults() { InstanceSlot() = std::make_unique<Preferences>(); }

// The previous store is released here, so a reference kept from Store() may outlive it; fetch the
// store again after this call.
void Preferences::UseStore(std::shared_ptr<Io::ISettingsStore> store) { StoreSlot() = std::move(store); }

Io::ISettingsStore& Preferences::Store() {
    auto& slot = StoreSlot();
    if (!slot) slot = std::make_shared<Io::MemorySettingsStore>();
    return *slot;
}

// Full volume, 1.0, when nothing is stored.
float Preferences::sfxVolume() const { return Store().GetFloat(kSfxVolume, 1.0f); }
void Preferences::SetSfxVolume(float value) { Store().SetFloat(kSfxVolume, value); }
float Preferences::voicesVolume() const { return Store().GetFloat(kVoicesVolume, 1.0f); }
void Preferences::SetVoicesVolume(float value) { Store().SetFloat(kVoicesVolume, value); }

bool Preferences::allowDeveloperView() const { return Store().GetInt(kAllowDeveloperView, 0) == 1; }
void Preferences::SetAllowDeveloperView(bool value) {
    Store().SetInt(kAllowDeveloperView, value ? 1 : 0);
    Core::Log::Info(std::string("setting allow dev ") + (value ? "True" : "False"));
}

std::optional<API::Contracts::APIEnvironment> Preferences::preferredApiEnvironment() const {
    const std::string text = Store().GetString(kPreferredApiEnvironment, "");
    // The setter writes empty text for "no preference", so it reads back the same as an absent
    // key.
    if (text.empty()) return std::nullopt;
    // Exact member names only: "staging" is not Staging.
    for (const auto& entry : NSJsonEnumTable(static_cast<API::Contracts::APIEnvironment*>(nullptr)))
        if (entry.name == text) return entry.value;
    return std::nullopt;
}

void Preferences::SetPreferredApiEnvironment(std::optional<API::Contracts::APIEnvironment> value) {
    // Stays empty for no value and also for a value without a member name; either way the next
    // read yields none.
    std::string text;
    if (value)
        if (auto name = Core::EnumName(*value)) text = std::string(*name);
    Store().SetString(kPreferredApiEnvironment, text);
}

void Preferences::Save() { Store().Save(); }

void Preferences::SaveAs(const std::filesystem::path& path) const {
    nlohmann::json j;
    j["sfxVolume"] = sfxVolume();
    j["voicesVolume"] = voicesVolume();
    // Derived rather than stored: an sfxVolume of 0.5 is written here as 0.2.
    j["sfxPlaybackVolume"] = sfxPlaybackVolume();
    j["allowDeveloperView"] = allowDeveloperView();
    // Without a preference the member is written as null, so the file has the same five members in
    // both cases.
    if (auto env = preferredApiEnvironment()) j["preferredApiEnvironment"] = *env;
    else j["preferredApiEnvironment"] = nullptr;
    // An existing file is replaced; a missing parent folder is not created and leads to the throw
    // below.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Could not write the preferences to " + path.string());
    out << j.dump(2);
}

std::unique_ptr<Preferences> Preferences::LoadFrom(const std::filesystem::path&) { return std::make_unique<Preferences>(); }

}  // namespace Velmo::Frontend

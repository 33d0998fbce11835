/*
 * Keeps typed key-value settings in a map and mirrors them to a JSON file. Setters and deletions
 * report real modifications through the virtual Changed hook: the JSON store marks itself dirty
 * there, and the secret store also saves at once. Loading fills the map directly, past that hook,
 * so a freshly loaded store has nothing pending.
 */
#include "io/Settings.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/NSJson.h"
#include "io/AppPaths.h"
#include "io/Files.h"

namespace Io {

namespace fs = std::filesystem;

namespace {
const Core::Logger kSettingsLog("[Settings] ");

// Gives null both for a missing key and for a value of another type, which is how the getters fall
// back to their default in either case. There is no conversion: an int 3 is not found as a float.
template <class T>
const T* Find(const std::map<std::string, MemorySettingsStore::Value, std::less<>>& values, std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

int MemorySettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const int* v = Find<int>(values_, key);
    return v ? *v : defaultValue;
}
float MemorySettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Find<float>(values_, key);
    return v ? *v : defaultValue;
}
std::string MemorySettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Find<std::string>(values_, key);
    return v ? *v : std::string(defaultValue);
}
void MemorySettingsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void MemorySettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void MemorySettingsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
bool MemorySettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemorySettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Changed();
}

void MemorySettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    Changed();
}

// Writing an equal value is no change and so causes no save. The variant compares type as well as
// content, so replacing int 1 with float 1.0 does count as one.
void MemorySettingsStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    if (it != values_.end()) it->second = std::move(value);
    else values_.emplace(std::string(key), std::move(value));
    Changed();
}

// ---------------------------------------------------------------------------------------------

JsonSettingsStore::JsonSettingsStore(fs::path file, unsigned fileMode) : file_(std::move(file)), fileMode_(fileMode) {
    Load();
}

// Save covers edits made since the last write. A virtual call here resolves to this class's own
// version, since any derived part is already gone.
JsonSettingsStore::~JsonSettingsStore() {
    if (dirty_) Save();
}

fs::path JsonSettingsStore::DefaultFile() { return AppPaths::Current().config / "settings.json"; }

void JsonSettingsStore::Load() {
    std::error_code ec;
    // A temporary left by an interrupted write is never the truth: the rename did not happen.
    fs::remove(Files::TemporaryPathFor(file_), ec);
    // A missing file is the normal first start: the store stays empty and nothing is logged.
    if (!fs::exists(file_, ec)) return;
    auto& values = MutableValues();
    try {
        auto doc = Core::ParseJsonDocument<nlohmann::json>(Files::ReadAllText(file_));
        if (!doc.is_object()) throw std::runtime_error("the settings file is not a JSON object");
        for (auto& [key, v] : doc.items()) {
            if (v.is_number_integer()) {
                const auto n = v.get<std::int64_t>();
                // The value is read as 64 bits so the range can be tested before narrowing:
                // 3000000000 is skipped instead of wrapping to a negative int.
                if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                    values[key] = static_cast<int>(n);
            } else if (v.is_number_float()) {
                // Beyond a float's range the conversion would be undefined: such a value is dropped.
                const double d = v.get<double>();
                if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) values[key] = static_cast<float>(d);
            } else if (v.is_string()) {
                // Booleans, nulls, arrays and objects match no branch and are skipped, so the next
                // save writes the file without them.
                values[key] = v.get<std::string>();
            }
        }
    } catch (const std::exception& e) {
        // Whatever was taken over before the failure is discarded, so the store does not start
        // half filled.
        values.clear();
        fs::path aside = file_;
        aside += ".corrupt";
        fs::rename(file_, aside, ec);
        kSettingsLog.Warning("Could not read " + file_.filename().string() + " (" + e.what() + "); kept it as " +
                       aside.filename().string());
    }
}

void JsonSettingsStore::Save() {
    if (!dirty_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, v] : Values()) {
        // Each value is written with its own JSON type. A float 1.0 is written as 1.0, not 1, so
        // Load reads it back as a float.
        std::visit([&, &k = key](const auto& x) { doc[k] = x; }, v);
    }
    try {
        std::error_code ec;
        // An error here is not examined, because the write below fails in turn if the folder is
        // missing.
        fs::create_directories(file_.parent_path(), ec);
        Files::WriteAtomic(file_, doc.dump(2), fileMode_);
        // Reached only after the write succeeded. An exception, including one from dump for text
        // that is not valid UTF-8, leaves the flag set, so a later Save tries again.
        dirty_ = false;
    } catch (const std::exception& e) {
        kSettingsLog.Error(std::string("Could not save settings: ") + e.what());
    }
}

// ---------------------------------------------------------------------------------------------

SecretStore::SecretStore(fs::path file) : JsonSettingsStore(std::move(file), 0600) {
    // The mask 077 selects the group and other bits: 0644 & 077 is 044, so the mode is changed,
    // while 0600 & 077 is 0 and the file is left alone.
    struct stat st {};
    // An existing file readable by others is narrowed at once.
    if (::stat(File().c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(File().c_str(), 0600);
}

fs::path SecretStore::DefaultFile() { return AppPaths::Current().config / "secrets.json"; }

void SecretStore::Changed() {
    // The base call must come first: it sets the dirty flag, without which Save returns at once.
    JsonSettingsStore::Changed();
    Save();
}

}  // namespace Io

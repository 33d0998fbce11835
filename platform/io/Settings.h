#pragma once
// Stored key-value settings. Main thread only.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Io {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // A key holding another type reads as the default.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Writes pending changes to storage.
    virtual void Save() = 0;
};

// Settings held in memory only (tests, and the fallback when no folder is writable).
class MemorySettingsStore : public ISettingsStore {
public:
    using Value = std::variant<int, float, std::string>;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override {}

protected:
    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }
    std::map<std::string, Value, std::less<>>& MutableValues() { return values_; }
    virtual void Changed() {}

private:
    void Set(std::string_view key, Value value);
    std::map<std::string, Value, std::less<>> values_;
};

// One JSON file, replaced atomically by Save and by the destructor (quit). A file that cannot be
// read is set aside as "<name>.corrupt" and the store starts empty.
class JsonSettingsStore : public MemorySettingsStore {
public:
    explicit JsonSettingsStore(std::filesystem::path file, unsigned fileMode = 0644);
    ~JsonSettingsStore() override;
    JsonSettingsStore(const JsonSettingsStore&) = delete;
    JsonSettingsStore& operator=(const JsonSettingsStore&) = delete;

    void Save() override;  // logs and keeps the changes pending when the write fails
    bool HasPendingChanges() const { return dirty_; }
    const std::filesystem::path& File() const { return file_; }

    // The settings file of the config folder: "settings.json".
    static std::filesystem::path DefaultFile();

protected:
    void Changed() override { dirty_ = true; }

private:
    void Load();
    std::filesystem::path file_;
    unsigned fileMode_;
    bool dirty_ = false;
};

// Secrets (tokens, keys): a separate file readable by the user only (mode 0600), written on every
// change. Values never reach the log.
class SecretStore final : public JsonSettingsStore {
public:
    explicit SecretStore(std::filesystem::path file);
    // "secrets.json" in the config folder.
    static std::filesystem::path DefaultFile();

protected:
    void Changed() override;
};

}  // namespace Io

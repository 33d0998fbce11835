#pragma once
// Where the client keeps JSON texts by key: files in a folder, a stored-settings store, or nowhere;
// and persistent objects that bind a key and a handler to one record type.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/NSJson.h"
#include "io/Settings.h"

namespace API::Client {

class IPersistenceHandler {
public:
    virtual ~IPersistenceHandler() = default;
    virtual bool TryLoad(const std::string& keyName, std::string& json) = 0;
    virtual void Save(const std::string& keyName, const std::string& json) = 0;
    virtual void Delete(const std::string& keyName) = 0;
};

// One file per key, named exactly as the key. A key that is not one plain file name is refused
// (std::invalid_argument), so a key can never reach outside the folder.
class FilePersistenceHandler final : public IPersistenceHandler {
public:
    explicit FilePersistenceHandler(std::optional<std::filesystem::path> baseDirectory = std::nullopt)
        : baseDirectory_(std::move(baseDirectory)) {}
    std::shared_ptr<FilePersistenceHandler> WithSubdirectory(const std::string& subdirectory) const;
    bool TryLoad(const std::string& keyName, std::string& json) override;
    void Save(const std::string& keyName, const std::string& json) override;
    void Delete(const std::string& keyName) override;
    const std::optional<std::filesystem::path>& baseDirectory() const { return baseDirectory_; }

private:
    std::filesystem::path PathOf(const std::string& keyName, bool create) const;
    std::optional<std::filesystem::path> baseDirectory_;
};

// One text entry of a stored-settings store per key. It does not ask the store to write to disk; a
// secrets store writes on every change by itself.
class StoredSettingsPersistenceHandler final : public IPersistenceHandler {
public:
    explicit StoredSettingsPersistenceHandler(Io::ISettingsStore& store) : store_(store) {}
    bool TryLoad(const std::string& keyName, std::string& json) override;
    void Save(const std::string& keyName, const std::string& json) override;
    void Delete(const std::string& keyName) override;

private:
    Io::ISettingsStore& store_;
};

class NoPersistenceHandler final : public IPersistenceHandler {
public:
    bool TryLoad(const std::string&, std::string&) override { return false; }
    void Save(const std::string&, const std::string&) override {}
    void Delete(const std::string&) override {}
};

// Texts held in memory for the life of the handler (tests, and builds without a settings store).
class MemoryPersistenceHandler final : public IPersistenceHandler {
public:
    bool TryLoad(const std::string& keyName, std::string& json) override;
    void Save(const std::string& keyName, const std::string& json) override { values_[keyName] = json; }
    void Delete(const std::string& keyName) override { values_.erase(keyName); }

private:
    std::map<std::string, std::string> values_;
};

// The process-wide handlers. The application installs its stores at start-up; until it does, the
// stored-settings and secrets handlers keep their texts in memory.
class PersistenceHandlers {
public:
    static std::shared_ptr<IPersistenceHandler> FileSystem();
    static std::shared_ptr<IPersistenceHandler> StoredSettings();
    // The token store: the 0600 secrets file of the settings service.
    static std::shared_ptr<IPersistenceHandler> Secrets();
    static std::shared_ptr<IPersistenceHandler> None();
    static std::shared_ptr<IPersistenceHandler> DefaultHandler() { return StoredSettings(); }

    static void SetPersistentDataFolder(std::filesystem::path folder);
    static void SetStoredSettings(Io::ISettingsStore* store);
    static void SetSecrets(Io::ISettingsStore* store);
};

template <class T>
class PersistentObject {
public:
    PersistentObject(std::string keyName, std::shared_ptr<IPersistenceHandler> handler = nullptr)
        : keyName_(std::move(keyName)), handler_(handler ? std::move(handler) : PersistenceHandlers::DefaultHandler()) {}

    PersistentObject WithHandler(std::shared_ptr<IPersistenceHandler> handler) const { return {keyName_, handler}; }

    // Nothing for a missing key or a text that does not read as T; the stored text stays as it is.
    std::optional<T> TryLoad() const {
        std::string text;
        if (!handler_->TryLoad(keyName_, text)) return std::nullopt;
        try {
            return Core::NSJson::Deserialize<T>(text);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    void Save(const std::optional<T>& value) const {
        handler_->Save(keyName_, value ? Core::NSJson::Serialize(*value) : std::string("null"));
    }
    void Delete() const { handler_->Delete(keyName_); }

    const std::string& keyName() const { return keyName_; }
    const std::shared_ptr<IPersistenceHandler>& handler() const { return handler_; }

private:
    std::string keyName_;
    std::shared_ptr<IPersistenceHandler> handler_;
};

}  // namespace API::Client

/*
 * Stores JSON texts by key in files, a settings store or memory, and hands out the handlers the
 * process shares. The setters swap a handler or folder under one mutex, and the getters return
 * shared pointers under the same mutex. A handler already handed out stays alive after a swap and
 * keeps using its old store, so the setters should run before anyone asks for a handler.
 */
#include "api/client/Persistence.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace API::Client {

namespace {

// Both handlers start in memory, so saving and loading work before a store is set, but nothing
// outlives the process.
struct Slots {
    std::mutex mutex;
    std::optional<std::filesystem::path> dataFolder;
    Io::ISettingsStore* settings = nullptr;
    Io::ISettingsStore* secrets = nullptr;
    std::shared_ptr<IPersistenceHandler> settingsHandler = std::make_shared<MemoryPersistenceHandler>();
    std::shared_ptr<IPersistenceHandler> secretsHandler = std::make_shared<MemoryPersistenceHandler>();
};

Slots& State() {
    static Slots slots;
    return slots;
}

}  // namespace

std::shared_ptr<FilePersistenceHandler> FilePersistenceHandler::WithSubdirectory(const std::string& subdirectory) const {
    // Without a base folder the subdirectory becomes a relative path, resolved against the working
    // directory.
    return std::make_shared<FilePersistenceHandler>(baseDirectory_.value_or(std::filesystem::path()) / subdirectory);
}

std::filesystem::path FilePersistenceHandler::PathOf(const std::string& keyName, bool create) const {
    const std::filesystem::path key(keyName);
    // Keeps each key inside the base folder: "a/b" is refused for its parent path, and ".." needs
    // its own test because it has none.
    if (keyName.empty() || key.has_parent_path() || key.is_absolute() || keyName == "." || keyName == "..")
        throw std::invalid_argument("A persistence key must be one plain file name: '" + keyName + "'.");
    if (!baseDirectory_) return key;
    // Only Save asks for this, so loading or deleting leaves no empty folders behind.
    if (create) std::filesystem::create_directories(*baseDirectory_);
    return *baseDirectory_ / key;
}

bool FilePersistenceHandler::TryLoad(const std::string& keyName, std::string& json) {
    const auto path = PathOf(keyName, false);
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened counts as not saved, and json is left untouched.
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    json = text.str();
    return true;
}

void FilePersistenceHandler::Save(const std::string& keyName, const std::string& json) {
    const auto path = PathOf(keyName, true);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Could not write " + path.string());
    out << json;
    // The stream buffers, so a failed write, such as on a full disk, may only show at the flush;
    // the destructor would swallow it.
    if (!out.flush()) throw std::runtime_error("Could not write " + path.string());
}

void FilePersistenceHandler::Delete(const std::string& keyName) {
    std::error_code ec;
    // The error code makes a missing file or a failed removal silent, but a bad key still throws
    // from PathOf.
    std::filesystem::remove(PathOf(keyName, false), ec);
}

bool StoredSettingsPersistenceHandler::TryLoad(const std::string& keyName, std::string& json) {
    // Asking first tells a missing key from a stored empty text.
    if (!store_.HasKey(keyName)) return false;
    json = store_.GetString(keyName);
    return true;
}

void StoredSettingsPersistenceHandler::Save(const std::string& keyName, const std::string& json) {
    store_.SetString(keyName, json);
}

void StoredSettingsPersistenceHandler::Delete(const std::string& keyName) { store_.DeleteKey(keyName); }

bool MemoryPersistenceHandler::TryLoad(const std::string& keyName, std::string& json) {
    auto it = values_.find(keyName);
    if (it == values_.end()) return false;
    json = it->second;
    return true;
}

std::shared_ptr<IPersistenceHandler> PersistenceHandlers::FileSystem() {
    std::lock_guard lock(State().mutex);
    return std::make_shared<FilePersistenceHandler>(State().dataFolder);
}

std::shared_ptr<IPersistenceHandler> PersistenceHandlers::StoredSettings() {
    std::lock_guard lock(State().mutex);
    return State().settingsHandler;
}

std::shared_ptr<IPersistenceHandler> PersistenceHandlers::Secrets() {
    std::lock_guard lock(State().mutex);
    return State().secretsHandler;
}

std::shared_ptr<IPersistenceHandler> PersistenceHandlers::None() {
    static auto none = std::make_shared<NoPersistenceHandler>();
    return none;
}

void PersistenceHandlers::SetPersistentDataFolder(std::filesystem::path folder) {
    std::lock_guard lock(State().mutex);
    State().dataFolder = std::move(folder);
}

void PersistenceHandlers::SetStoredSettings(Io::ISettingsStore* store) {
    std::lock_guard lock(State().mutex);
    // The store stays owned by the caller, as nothing here deletes it. Null installs a new, empty
    // memory handler; values from the previous one are not carried over.
    State().settingsHandler = store ? std::shared_ptr<IPersistenceHandler>(std::make_shared<StoredSettingsPersistenceHandler>(*store))
                                    : std::make_shared<MemoryPersistenceHandler>();
}

void PersistenceHandlers::SetSecrets(Io::ISettingsStore* store) {
    std::lock_guard lock(State().mutex);
    State().secretsHandler = store ? std::shared_ptr<IPersistenceHandler>(std::make_shared<StoredSettingsPersistenceHandler>(*store))
                                   : std::make_shared<MemoryPersistenceHandler>();
}

}  // namespace API::Client

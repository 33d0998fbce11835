#pragma once
// Local storage: files under the two storage roots (the read-only package folder and the persistent-
// data folder), the diagnostics database, sprites and sounds loaded from files with cancellation, and
// the JSON utilities for copies, differences and object logging.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Cancellation.h"
#include "core/NSJson.h"
#include "core/Task.h"
#include "engine/Graphics.h"
#include "io/Files.h"
#include "media/Audio.h"
#include "services/diagnostics/DiagnosticsDatabase.h"

namespace Velmo::Frontend {

// A call that is not valid for the value it was given (an unknown storage root or read method).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One file, by its path relative to a storage root (forward slashes).
class FileIO {
public:
    enum class Source : std::int32_t { StreamingAssets = 0, PersistentPath = 1 };
    // Both read the file system on this platform: the package folder is an ordinary folder.
    enum class Method : std::int32_t { FileIO = 0, EngineWebRequest = 1 };

    explicit FileIO(std::string filePath) : _filePath(std::move(filePath)) {}

    const std::string& filePath() const { return _filePath; }
    // Throws InvalidOperationError for a source that names no storage root.
    std::filesystem::path GetFullPath(Source source) const;
    // None for a missing or unreadable file; an unknown source or method throws.
    Core::Task<std::optional<std::string>> TryReadText(Source source, Method method) const;
    Core::Task<std::optional<std::vector<std::uint8_t>>> TryReadBytes(Source source, Method method) const;
    // Replaces the file; fails (Io::FileError) when its folder is missing or the disk refuses.
    Core::Task<void> WriteText(std::string fileContents, Source source) const;
    // `flush` Deferred leaves the flush to disk to one Io::Files::FlushFileSystemAsync after a batch.
    Core::Task<void> WriteBytes(std::vector<std::uint8_t> data, Source source,
                                Io::Files::Flush flush = Io::Files::Flush::Durable) const;
    // Creates the folder of the full path with its parents.
    void EnsureDirectoryExists(Source source) const;
    // A missing file is no error.
    void Delete(Source source) const;

private:
    std::string _filePath;
};

// The one diagnostics database of the process, "events.db" in the persistent-data folder.
class GameDb {
public:
    // Opened on first read and kept for the rest of the process.
    static Services::DiagnosticsDatabase& diagEvents();
    static std::filesystem::path GetDiagEventsDbPath();
    // Closes and forgets the database (tests, each with its own data folder).
    static void Reset();
};

class LocalAssetLoader {
public:
    // A sprite over the whole decoded image, pivot at its centre. A missing or undecodable file fails
    // the task; a cancelled token fails it with Core::OperationCanceledException.
    static Core::Task<std::shared_ptr<Engine::Sprite>> LoadSprite(std::string filePath, Core::CancellationToken token);
    // A WAV clip; a missing file or a cancelled token fails the task, a clip that does not decode is
    // logged and gives none.
    static Core::Task<std::shared_ptr<Media::AudioClip>> LoadAudioClip(std::string filePath, Core::CancellationToken token);
};

struct JsonExtensions {
    static constexpr const char* NullText = "(Null)";

    // The indented JSON of a value; "(Null)" for none (a null pointer or an empty optional).
    template <class T>
    static std::string ToRawJson(const T& obj) {
        if constexpr (IsNullable<T>::value) {
            if (!obj) return NullText;
            return ToRawJson(*obj);
        } else {
            return Core::NSJson::Serialize(obj, Core::Formatting::Indented);
        }
    }
    static std::string ToRawJson(std::nullptr_t) { return NullText; }

    // One console line: the prefix, then the object's JSON with every credential member ("token",
    // "password", "secret", ...) replaced by "<redacted>", so a token record never reaches the log.
    template <class T>
    static void LogObject(const T& obj, const std::optional<std::string>& prefix = std::nullopt) {
        WriteLogLine(prefix, ToRawJson(obj));
    }

    template <class T>
    static std::optional<T> ToJsonObject(const std::string& json) {
        return Core::NSJson::Deserialize<T>(json, Core::NSJson::PlainSettings());
    }
    template <class T>
    static T JsonCopy(const T& obj) {
        auto copy = ToJsonObject<T>(ToRawJson(obj));
        return copy ? std::move(*copy) : T{};
    }

    // The JSON object of newObj less every member whose value equals (deeply) the same member of
    // originalObj: the changed and the added members.
    template <class T>
    static Core::Json GetDiffObject(const T& newObj, const T& originalObj) {
        return DiffObjects(Core::NSJson::ObjectToToken(newObj), Core::NSJson::ObjectToToken(originalObj));
    }
    static Core::Json DiffObjects(const Core::Json& newObject, const Core::Json& originalObject);

private:
    template <class T>
    struct IsNullable : std::false_type {};
    template <class T>
    struct IsNullable<std::optional<T>> : std::true_type {};
    template <class T>
    struct IsNullable<std::shared_ptr<T>> : std::true_type {};
    template <class T>
    struct IsNullable<std::unique_ptr<T>> : std::true_type {};
    template <class T>
    struct IsNullable<T*> : std::true_type {};
    static void WriteLogLine(const std::optional<std::string>& prefix, const std::string& json);
};

// A record that keeps its own last snapshot (its JSON object) to tell what changed. Derive as
// `struct R : DiffSaveable<R>` with R's members declared through NSJSON_RECORD.
template <class T>
class DiffSaveable {
public:
    // A record read from JSON compares as unchanged.
    static std::optional<T> Read(std::string_view json) {
        auto record = Core::NSJson::Deserialize<T>(json);
        if (record) record->TakeSnapshot();
        return record;
    }
    void TakeSnapshot() { snapshotObject = GetSnapshot(); }
    void SetSnapshotObject(const T& other) { snapshotObject = Core::NSJson::ObjectToToken(other); }
    Core::Json GetSnapshot() const { return Core::NSJson::ObjectToToken(Self()); }
    const std::optional<Core::Json>& LastSnapshot() const { return snapshotObject; }
    bool DidPropertyChange(const Core::Json& newSnapshot, const std::string& propertyName) const {
        if (!snapshotObject) return false;
        if (!snapshotObject->contains(propertyName)) return true;
        return !newSnapshot.contains(propertyName) || snapshotObject->at(propertyName) != newSnapshot.at(propertyName);
    }
    // The compact JSON of the members whose values differ from the snapshot; all of them without one.
    std::string GetDiff() const {
        if (!snapshotObject) return Core::NSJson::Serialize(Self());
        return Core::NSJson::Dump(JsonExtensions::DiffObjects(GetSnapshot(), *snapshotObject));
    }
    bool JsonEquals(const T* other) const {
        return other && Core::NSJson::Serialize(Self(), Core::Formatting::None, Core::NSJson::PlainSettings()) ==
                            Core::NSJson::Serialize(*other, Core::Formatting::None, Core::NSJson::PlainSettings());
    }
    void RestoreFromSnapshot() {
        if (!snapshotObject) return;
        auto snapshot = snapshotObject;
        Self() = Core::NSJson::FromJson<T>(*snapshot);
        snapshotObject = std::move(snapshot);
    }

protected:
    std::optional<Core::Json> snapshotObject;

private:
    const T& Self() const { return static_cast<const T&>(*this); }
    T& Self() { return static_cast<T&>(*this); }
};

}  // namespace Velmo::Frontend

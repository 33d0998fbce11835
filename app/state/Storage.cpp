/*
 * Resolves relative paths against a storage root, reads and writes the files there, and turns file
 * bytes into sprites and clips. Ordinary reads report absence as an empty optional, whereas the
 * loaders throw, so their callers can tell a missing file from a cancelled load. The diagnostics
 * database lives in one static slot that is filled on demand. The JSON part computes member-level
 * differences and redacts text before it is logged.
 */
#include "app/state/Storage.h"

#include "api/client/ClientLogger.h"
#include "core/Log.h"
#include "io/AppPaths.h"
#include "io/Files.h"
#include "io/ImageDownload.h"
#include "media/Sprites.h"

namespace Velmo::Frontend {

namespace {

// An enum can hold a number outside its enumerators after a cast; such a value is rejected before
// the file system is touched.
void CheckMethod(FileIO::Method method) {
    if (method != FileIO::Method::FileIO && method != FileIO::Method::EngineWebRequest)
        throw InvalidOperationError("Unknown read method " + std::to_string(static_cast<int>(method)));
}

std::unique_ptr<Services::DiagnosticsDatabase>& DbSlot() {
    static std::unique_ptr<Services::DiagnosticsDatabase> db;
    return db;
}

void ThrowIfCancelled(const Core::CancellationToken& token) {
    if (token.IsCancellationRequested()) throw Core::OperationCanceledException();
}

// The whole file, or an error naming it (what the engine's request reports for a missing file).
Core::Task<std::vector<std::uint8_t>> ReadForLoader(std::string filePath, Core::CancellationToken token) {
    // The token is checked before and after the read, not during it: cancelling midway lets the
    // read finish and then drops the bytes.
    ThrowIfCancelled(token);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec))
        throw Io::FileError("Cannot connect to destination host: file://" + filePath + " does not exist");
    auto bytes = co_await Io::Files::ReadAllBytesAsync(filePath);
    ThrowIfCancelled(token);
    co_return bytes;
}

}  // namespace

std::filesystem::path FileIO::GetFullPath(Source source) const {
    switch (source) {
        case Source::StreamingAssets: return Io::AppPaths::Current().assets / _filePath;
        case Source::PersistentPath: return Io::AppPaths::Current().persistentData / _filePath;
    }
    // Reached just for a value outside the two enumerators, as both cases return.
    throw InvalidOperationError("Unknown storage root " + std::to_string(static_cast<int>(source)));
}

Core::Task<std::optional<std::vector<std::uint8_t>>> FileIO::TryReadBytes(Source source, Method method) const {
    CheckMethod(method);
    // Resolved outside the try block, so an unknown source throws instead of looking like a
    // missing file.
    const auto path = GetFullPath(source);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) co_return std::nullopt;
    // The file can still vanish or be locked after the check above, so a failed read also counts
    // as none.
    try {
        co_return co_await Io::Files::ReadAllBytesAsync(path);
    } catch (const Io::FileError&) {
        co_return std::nullopt;
    }
}

Core::Task<std::optional<std::string>> FileIO::TryReadText(Source source, Method method) const {
    auto bytes = co_await TryReadBytes(source, method);
    // None means the file could not be read; an empty file gives an empty string. Bytes are copied
    // without any conversion.
    if (!bytes) co_return std::nullopt;
    co_return std::string(bytes->begin(), bytes->end());
}

Core::Task<void> FileIO::WriteBytes(std::vector<std::uint8_t> data, Source source, Io::Files::Flush flush) const {
    const auto path = GetFullPath(source);
    std::error_code ec;
    // The folder is not created here; call EnsureDirectoryExists first when it may be missing.
    if (!std::filesystem::is_directory(path.parent_path(), ec))
        throw Io::FileError("Could not find a part of the path '" + path.string() + "'");
    co_await Io::Files::WriteAllBytesAsync(path, std::move(data), flush);
}

Core::Task<void> FileIO::WriteText(std::string fileContents, Source source) const {
    co_await WriteBytes(std::vector<std::uint8_t>(fileContents.begin(), fileContents.end()), source);
}

void FileIO::EnsureDirectoryExists(Source source) const {
    std::filesystem::create_directories(GetFullPath(source).parent_path());
}

void FileIO::Delete(Source source) const {
    // With an error code remove does not throw for file system failures, so the caller is not told
    // when a file could not be deleted.
    std::error_code ec;
    std::filesystem::remove(GetFullPath(source), ec);
}

Services::DiagnosticsDatabase& GameDb::diagEvents() {
    auto& db = DbSlot();
    // The path is computed when the database is opened. If the data folder changes later, the open
    // database stays on the old one until Reset.
    if (!db) db = std::make_unique<Services::DiagnosticsDatabase>(GetDiagEventsDbPath());
    return *db;
}

std::filesystem::path GameDb::GetDiagEventsDbPath() {
    return Io::AppPaths::Current().persistentData / Services::DiagnosticsDatabase::FileName;
}

// Destroys the database, so references returned earlier by diagEvents() must no longer be used.
void GameDb::Reset() { DbSlot().reset(); }

Core::Task<std::shared_ptr<Engine::Sprite>> LocalAssetLoader::LoadSprite(std::string filePath, Core::CancellationToken token) {
    auto bytes = co_await ReadForLoader(filePath, token);
    std::string error;
    auto image = Io::DecodeImage(bytes, Io::ImageLimits{}, &error);
    if (!image) throw Io::FileError("Could not decode the image '" + filePath + "': " + error);
    co_return Media::MakeSprite(Media::TextureFromImage(std::move(*image), filePath), filePath);
}

Core::Task<std::shared_ptr<Media::AudioClip>> LocalAssetLoader::LoadAudioClip(std::string filePath,
                                                                              Core::CancellationToken token) {
    // Kept outside the try block: a missing file or a cancellation reaches the caller, and only
    // decoding failures become a null clip.
    auto bytes = co_await ReadForLoader(filePath, token);
    try {
        co_return Media::AudioClip::FromWavBytes(bytes, filePath);
    } catch (const std::exception& e) {
        Core::Log::Error("Could not load audio clip '" + filePath + "'. Error: " + e.what());
        co_return nullptr;
    }
}

// Compares top-level members; a nested object that differs anywhere is copied whole. New
// {"a":1,"b":2} against original {"a":1,"b":3} gives {"b":2}. Members found only in the original
// are not reported, and a non-object original makes all new members count as changed.
Core::Json JsonExtensions::DiffObjects(const Core::Json& newObject, const Core::Json& originalObject) {
    Core::Json diff = Core::Json::object();
    if (!newObject.is_object()) return diff;
    for (auto it = newObject.begin(); it != newObject.end(); ++it) {
        const bool same = originalObject.is_object() && originalObject.contains(it.key()) &&
                          originalObject.at(it.key()) == it.value();
        if (!same) diff[it.key()] = it.value();
    }
    return diff;
}

void JsonExtensions::WriteLogLine(const std::optional<std::string>& prefix, const std::string& json) {
    // The "(Null)" marker is not JSON, so it bypasses the redactor; other text goes through it
    // before reaching the log.
    const std::string body = json == NullText ? json : API::Client::SensitiveDataRedactor::RedactBody(json, Core::Formatting::Indented);
    Core::Log::Info(prefix.value_or("") + body);
}

}  // namespace Velmo::Frontend

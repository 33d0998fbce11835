/*
 * Works out which local folder holds an item's content and mirrors the shipped item set from
 * StreamingAssets into the persistent-data folder. LoadBakedGameItems first awaits the copy, then
 * reads the item list from the copied files. The copy reads the index, checks its paths, replaces
 * the old folder, writes the listed files and ends with a marker file, whose presence lets later
 * calls skip the work. Callers that overlap share one running task, held in RunningCopy.
 */
#include "app/state/GameItemContent.h"

#include <system_error>

#include "api/contracts/ItemConfigContracts.h"
#include "app/state/SharedTask.h"
#include "app/state/Storage.h"
#include "core/Log.h"
#include "io/AppPaths.h"
#include "io/Files.h"

namespace Velmo::Frontend {

namespace {

using API::Contracts::IsPlainPathSegment;

constexpr const char* BakedFolderName = "BakedGameAssets";
constexpr const char* BakedItemsFile = "_game-items.json";

// The error_code overload makes a missing or unreadable path count as "not a directory" instead of
// throwing.
bool IsDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// An index entry with forward slashes, or an error when any part of it could leave "GameAssets/".
std::string CheckedRelativePath(const std::string& entry) {
    std::string relative = entry;
    for (char& c : relative)
        if (c == '\\') c = '/';
    std::size_t start = 0;
    // Tests one segment per turn: "a\b.png" has become "a/b.png", so "a" is checked, then "b.png".
    // The last segment has no slash after it and is checked before the loop ends.
    while (true) {
        const auto slash = relative.find('/', start);
        const auto segment = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!IsPlainPathSegment(segment))
            throw InvalidOperationError("The shipped items index lists an unsafe path '" + entry + "'.");
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return relative;
}

// The entry is taken by value so that the coroutine frame owns its text while the copy is
// suspended.
Core::Task<void> CopyOneFile(std::string entry) {
    const std::string relative = CheckedRelativePath(entry);
    auto bytes = co_await FileIO("GameAssets/" + relative).TryReadBytes(FileIO::Source::StreamingAssets,
                                                                         FileIO::Method::EngineWebRequest);
    // Writing nothing here would let the marker make a broken copy permanent.
    if (!bytes) throw Io::FileError("The shipped file 'GameAssets/" + relative + "' is missing or unreadable.");
    const FileIO target("GameAssets/" + std::string(BakedFolderName) + "/" + relative);
    target.EnsureDirectoryExists(FileIO::Source::PersistentPath);
    // Flushed all at once before the marker: one flush of the file system instead of two per file.
    co_await target.WriteBytes(std::move(*bytes), FileIO::Source::PersistentPath, Io::Files::Flush::Deferred);
}

// Gives true when a copy was made, and false when there is no index or the marker already exists.
// Bad index data and failed file work leave as exceptions.
Core::Task<bool> CopyShippedItems() {
    auto index = co_await BakedGameItemIndex::TryRead();
    if (!index) {
        Core::Log::Warning(
            "[BakedItems] No baked items index in StreamingAssets. Run Game → Game Assets → Update Baked Items in the "
            "Editor, then rebuild.");
        co_return false;
    }
    // The guid becomes part of a file name, so the whole name is checked as one segment. The
    // prefix keeps that name from being empty, which is why an empty guid needs its own test.
    if (!IsPlainPathSegment("_index-" + index->indexGuid) || index->indexGuid.empty())
        throw InvalidOperationError("The shipped items index has an unsafe indexGuid '" + index->indexGuid + "'.");
    const auto marker = BakedGameItemCatalogManager::MarkerPath(index->indexGuid);
    std::error_code ec;
    // A failed query also reads as "no marker", so the files are copied again rather than assumed
    // complete.
    if (std::filesystem::exists(marker, ec)) co_return false;

    // Checked before the old copy goes, so a bad index leaves it as it was.
    for (const auto& entry : index->files) (void)CheckedRelativePath(entry);
    Core::Log::Info("[BakedItems] Copying baked items from StreamingAssets to PersistentDataPath");
    const auto root = GameItemArchiveInfo::GetBakedContentRoot_Persistent();
    // Markers lie inside this folder, so an older index's marker goes with its files. If the copy
    // stops halfway, no marker vouches for it and the next call starts over.
    if (IsDirectory(root)) std::filesystem::remove_all(root);
    std::vector<Core::Task<void>> copies;
    copies.reserve(index->files.size());
    for (const auto& entry : index->files) copies.push_back(CopyOneFile(entry));
    co_await Core::WhenAll(std::move(copies));
    // With an empty file list no copy has created the folder, yet the marker needs it. For an
    // existing folder this does nothing.
    std::filesystem::create_directories(root);
    // Every copied file is on disk before the marker says the copy is whole.
    co_await Io::Files::FlushFileSystemAsync(root);
    // The content is empty because the check above looks at the file's existence alone.
    Io::Files::WriteAllText(marker, "");
    co_return true;
}

// Keeps the latest copy task between calls, also after it has finished; the caller decides whether
// to replace it.
SharedTask<bool>& RunningCopy() {
    static SharedTask<bool> copy;
    return copy;
}

}  // namespace

Core::Task<std::optional<BakedGameItemIndex>> BakedGameItemIndex::TryRead() {
    auto text = co_await FileIO(IndexFilePath).TryReadText(FileIO::Source::StreamingAssets,
                                                           FileIO::Method::EngineWebRequest);
    // CopyShippedItems treats this as nothing to copy and leaves an earlier copy in place.
    if (!text) co_return std::nullopt;
    co_return Core::NSJson::Deserialize<BakedGameItemIndex>(*text);
}

// The shipped copy wins when both folders exist. Finding a folder is enough here, even an empty
// one; FilesExist is the test for actual files.
GameItemArchiveInfo::GameItemArchiveInfo(const std::string& fileGuid) {
    if (!IsPlainPathSegment(fileGuid)) return;
    if (auto baked = GetBakedContentPath_Persistent(fileGuid); IsDirectory(baked)) {
        contentFilePath = baked.string();
        loadSource = LoadSource::BakedPersistent;
    } else if (auto dynamic = GetDynamicContentPath(fileGuid); IsDirectory(dynamic)) {
        contentFilePath = dynamic.string();
        loadSource = LoadSource::Dynamic;
    }
}

// The folder need not exist yet. A refused fileGuid changes the parameter, not the member:
// loadSource keeps the value passed in and the empty path says there is no folder.
GameItemArchiveInfo::GameItemArchiveInfo(const std::string& fileGuid, LoadSource source) : loadSource(source) {
    if (!IsPlainPathSegment(fileGuid)) source = LoadSource::None;
    switch (source) {
        case LoadSource::Dynamic: contentFilePath = GetDynamicContentPath(fileGuid).string(); break;
        case LoadSource::Baked: contentFilePath = GetBakedContentPath(fileGuid).string(); break;
        default: contentFilePath.clear(); break;
    }
}

bool GameItemArchiveInfo::FilesExist() const {
    if (loadSource == LoadSource::None || contentFilePath.empty() || !IsDirectory(contentFilePath)) return false;
    std::error_code ec;
    // Subfolders do not count as content. The error_code forms end the loop on a read error, which
    // gives false instead of an exception.
    for (std::filesystem::directory_iterator it(contentFilePath, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) return true;
    return false;
}

std::filesystem::path GameItemArchiveInfo::GetDynamicContentRoot() {
    return Io::AppPaths::Current().persistentData / "GameAssets";
}
std::filesystem::path GameItemArchiveInfo::GetDynamicContentPath(const std::string& fileGuid) {
    return GetDynamicContentRoot() / fileGuid;
}
std::filesystem::path GameItemArchiveInfo::GetBakedContentRoot() { return Io::AppPaths::Current().assets / "GameAssets"; }
std::filesystem::path GameItemArchiveInfo::GetBakedContentPath(const std::string& fileGuid) {
    return GetBakedContentRoot() / fileGuid;
}
// Sits inside the dynamic root: the copied item "x" is at GameAssets/BakedGameAssets/x, a
// downloaded one at GameAssets/x.
std::filesystem::path GameItemArchiveInfo::GetBakedContentRoot_Persistent() {
    return GetDynamicContentRoot() / BakedFolderName;
}
std::filesystem::path GameItemArchiveInfo::GetBakedContentPath_Persistent(const std::string& fileGuid) {
    return GetBakedContentRoot_Persistent() / fileGuid;
}

std::filesystem::path BakedGameItemCatalogManager::MarkerPath(const std::string& indexGuid) {
    return GameItemArchiveInfo::GetBakedContentRoot_Persistent() / ("_index-" + indexGuid);
}

Core::Task<void> BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath() {
    auto& running = RunningCopy();
    // A finished copy (done or failed) is not reused: the next call checks the marker again.
    if (!running.Valid() || running.IsCompleted()) running = SharedTask<bool>(CopyShippedItems());
    // A local handle, since a later call may replace the static one once this copy has completed.
    auto shared = running;
    (void)co_await shared.Get();
}

Core::Task<std::vector<API::Contracts::VirtualGameItem>> BakedGameItemCatalogManager::LoadBakedGameItems() {
    co_await CopyGameItemsFromStreamingAssetsToPersistentDataPath();
    const auto path = GameItemArchiveInfo::GetBakedContentRoot_Persistent() / BakedItemsFile;
    std::error_code ec;
    // Also reached when the package has no index, as the copy step then returns without failing.
    // An earlier copy can still supply the list in that case.
    if (!std::filesystem::is_regular_file(path, ec))
        throw InvalidOperationError(
            "Baked game items are missing. Build the shipped art set (the zorva_art step of the build) and install it "
            "in the asset folder: " +
            path.string());
    auto text = co_await Io::Files::ReadAllTextAsync(path);
    auto items = Core::NSJson::Deserialize<std::vector<API::Contracts::VirtualGameItem>>(text);
    // Text that yields no value becomes an empty list, not an error.
    co_return items ? std::move(*items) : std::vector<API::Contracts::VirtualGameItem>{};
}

}  // namespace Velmo::Frontend

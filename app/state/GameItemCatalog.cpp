/*
 * Turns item records into typed objects, loads their sprites and clips from local folders and
 * downloads what those folders lack. InitializeFromRecords creates an item for a record whose id
 * is new, and the item's constructor parses and checks the configuration before
 * TryLoadLocalContent reads any file. UpdateGameItemsFrom then takes the items still unloaded
 * through download, extraction and the same LoadFrom step. Files are read through a container per
 * item, which caches loads by path. The test loaders, the HTTP service and the catalogue are
 * process-wide, each behind a function that returns a static. Initialisation has to come before
 * the update, because the update and its clean-up work from the items already listed.
 */
#include "app/state/GameItemCatalog.h"

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "app/state/GameServices.h"
#include "app/state/Storage.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/PercentEncoding.h"
#include "io/ZipExtractor.h"

namespace Velmo::Frontend {

using namespace API::Contracts;

namespace {

// An empty function in either field selects LocalAssetLoader for that kind of file, so a test can
// replace one loader and keep the other.
struct Loaders {
    GameItemAssetContainer::SpriteLoader sprites;
    GameItemAssetContainer::ClipLoader clips;
};

Loaders& CurrentLoaders() {
    static Loaders loaders;
    return loaders;
}

std::string TypeName(VirtualGameItemType type) { return Core::EnumNameOrNumber(type); }

// Both failures, a parser exception and a result without a value, leave as InvalidOperationError
// with the item's id, so the caller can log which record was at fault.
template <class TConfig>
TConfig ParseConfig(const VirtualGameItem& record) {
    std::optional<TConfig> config;
    try {
        config = Core::NSJson::Deserialize<TConfig>(record.config.value_or(""), Core::NSJson::PlainSettings());
    } catch (const std::exception& e) {
        throw InvalidOperationError(Core::Format("The configuration of item {0} does not parse: {1}", record.id, e.what()));
    }
    if (!config) throw InvalidOperationError(Core::Format("Item {0} has no configuration.", record.id));
    return std::move(*config);
}

// Overload resolution prefers this non-template over the template below for card fronts. They need
// their own check because an empty name is legal in their rows, and LoadContent skips such a
// position.
bool FileNamesArePlain(const CardFrontConfig& config) {
    if (!IsPlainPathSegment(config.fileGuid)) return false;
    // An empty name is a position without a card.
    for (const auto& row : config.cardFrontFiles)
        for (const auto& file : row)
            if (!file.empty() && !IsPlainPathSegment(file)) return false;
    return true;
}
template <class TConfig>
bool FileNamesArePlain(const TConfig& config) {
    return HasOnlyPlainFileNames(config);
}

// Turns an absent file name into a null sprite, so optional artwork does not fail the whole item.
// Both parameters are references held by the coroutine: the container and the configuration field
// must outlive the returned task.
Core::Task<ItemSprite> LoadOptionalSprite(GameItemAssetContainer& container, const std::optional<std::string>& file) {
    if (!file) co_return nullptr;
    co_return co_await container.LoadSprite(*file);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

GameItemAssetContainer::GameItemAssetContainer(GameItemArchiveInfo archiveInfo)
    : archiveInfo_(std::move(archiveInfo)), cts_(std::make_unique<Core::CancellationSource>()) {}

GameItemAssetContainer::~GameItemAssetContainer() { ReleaseAll(); }

void GameItemAssetContainer::SetLoadersForTests(SpriteLoader sprites, ClipLoader clips) {
    CurrentLoaders() = Loaders{std::move(sprites), std::move(clips)};
}

// Names are checked here again, at the point of use, so no caller of the container can reach
// outside the folder. An empty folder is refused because joining it with "a.png" would give just
// "a.png", a path relative to the working directory.
std::string GameItemAssetContainer::FullPath(const std::string& fileName) const {
    if (!IsPlainPathSegment(fileName))
        throw InvalidOperationError("Refusing the content file name '" + fileName + "': not a plain file name.");
    if (archiveInfo_.contentFilePath.empty()) throw InvalidOperationError("The item has no content folder.");
    return (std::filesystem::path(archiveInfo_.contentFilePath) / fileName).string();
}

// Not a coroutine: a refused name throws from the call itself, before a cache entry exists.
Core::Task<ItemSprite> GameItemAssetContainer::LoadSprite(const std::string& fileName) {
    const auto path = FullPath(fileName);
    // The map holds the shared task rather than the sprite, so a second request made while the
    // first is still running joins it instead of reading the file twice. A failed load stays in
    // the map as well, which is why LoadFrom discards the container after a failure.
    auto it = sprites_.find(path);
    if (it == sprites_.end()) {
        const auto& loader = CurrentLoaders().sprites;
        // The loader gets a token of the current source, which is how ReleaseAll reaches loads
        // that are still running.
        auto task = loader ? loader(path, cts_->Token()) : LocalAssetLoader::LoadSprite(path, cts_->Token());
        it = sprites_.emplace(path, SharedTask<ItemSprite>(std::move(task))).first;
    }
    return it->second.Get();
}

// Works as LoadSprite does, over a separate map and loader.
Core::Task<ItemClip> GameItemAssetContainer::LoadAudioClip(const std::string& fileName) {
    const auto path = FullPath(fileName);
    auto it = clips_.find(path);
    if (it == clips_.end()) {
        const auto& loader = CurrentLoaders().clips;
        auto task = loader ? loader(path, cts_->Token()) : LocalAssetLoader::LoadAudioClip(path, cts_->Token());
        it = clips_.emplace(path, SharedTask<ItemClip>(std::move(task))).first;
    }
    return it->second.Get();
}

void GameItemAssetContainer::ReleaseAll() {
    cts_->Cancel();
    // A cancelled source stays cancelled, so loads started after a release need a new one.
    cts_ = std::make_unique<Core::CancellationSource>();
    // The loaded sprites and clips go with their last holder.
    sprites_.clear();
    clips_.clear();
}

// ---------------------------------------------------------------------------------------------------

std::shared_ptr<GameItem> GameItem::Create(VirtualGameItem record) {
    // There is no default case: a number outside the four types, which a record can carry, drops
    // out of the switch to the throw below. The constructors may throw too, so a caller gets
    // either a complete item or an exception.
    switch (record.type) {
        case VirtualGameItemType::Avatar: return std::make_shared<AvatarGameItem>(std::move(record));
        case VirtualGameItemType::CardBack: return std::make_shared<CardBackGameItem>(std::move(record));
        case VirtualGameItemType::CardFront: return std::make_shared<CardFrontsGameItem>(std::move(record));
        case VirtualGameItemType::Theme: return std::make_shared<ThemeGameItem>(std::move(record));
    }
    throw InvalidOperationError(Core::Format("Unknown game item type {0}", static_cast<int>(record.type)));
}

// False means only that no local folder was found. Content that is present but fails to load
// throws instead, and InitializeFromRecords handles both outcomes as missing content.
Core::Task<bool> GameItem::TryLoadLocalContent() {
    GameItemArchiveInfo info(fileGuid());
    if (info.loadSource == GameItemArchiveInfo::LoadSource::None) co_return false;
    co_await LoadFrom(info);
    co_return true;
}

Core::Task<void> GameItem::LoadFrom(const GameItemArchiveInfo& info) {
    // An existing container is reused with its cached files and keeps the folder it was made over;
    // `info` matters only when a container is created.
    if (!container_) container_ = std::make_unique<GameItemAssetContainer>(info);
    std::exception_ptr failure;
    try {
        co_await LoadContent(*container_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The container would hand back the failed loads; new content needs a fresh one.
        container_.reset();
        std::rethrow_exception(failure);
    }
    // Set only after LoadContent has succeeded, since IsLoaded compares this value with fileGuid()
    // and an early write would make the update skip an incomplete item.
    loadedConfigGuid_ = fileGuid();
}

namespace {
// A borrowed pointer, never deleted here: the service has to outlive the downloads that use it.
// Null selects the shared libcurl service.
Io::HttpService*& DownloadService() {
    static Io::HttpService* service = nullptr;
    return service;
}
}  // namespace

void GameItem::SetHttpService(Io::HttpService* service) { DownloadService() = service; }

Core::Task<GameItemArchiveInfo> GameItem::DownloadAndExtractArchive(const GameAssetsCDN& cdn,
                                                                    GameItemArchiveInfo::LoadSource loadSource,
                                                                    bool skipIfExists) {
    GameItemArchiveInfo info(fileGuid(), loadSource);
    // Checked before the request, so no archive is fetched that has nowhere to go.
    if (info.contentFilePath.empty()) throw InvalidOperationError("The item has no folder for that load source.");
    if (skipIfExists && info.FilesExist()) {
        Core::Log::Info(Core::Format("Skipping {0} '{1}' archive (already exists).", TypeName(type()), englishName()));
        co_return info;
    }
    Core::Log::Info(Core::Format("Downloading {0} '{1}' archive...", TypeName(type()), englishName()));
    // Trailing slashes are dropped so the join below adds exactly one: a base ending in
    // "content//" becomes "content" and gives "content/<Type>/<fileGuid>/archive.zip".
    std::string base = cdn.url.value_or("");
    while (!base.empty() && base.back() == '/') base.pop_back();
    Io::HttpRequest request;
    // Type and folder name are encoded separately, so a reserved character in either stays within
    // its own path segment.
    request.url = base + "/" + Core::PercentEncode(TypeName(type())) + "/" + Core::PercentEncode(fileGuid()) +
                  "/archive.zip";
    request.timeoutSeconds = 120;
    // The limit is 64 << 20 = 67,108,864 bytes. The whole body sits in memory until it is
    // extracted, so this also bounds what one download can occupy.
    request.maxResponseBytes = MaxArchiveBytes;
    // Content only over https, or plain http to this machine.
    if (const auto refused = Io::CheckUrlAllowed(request.url); !refused.empty()) {
        Core::Log::Error("Refusing the content address " + request.url + ": " + refused);
        throw std::runtime_error("Could not download archive.");
    }
    auto* service = DownloadService();
    auto response = co_await (service ? *service : Io::CurlHttpService::Shared()).SendAsync(std::move(request));
    if (!response.IsSuccess()) throw std::runtime_error("Could not download archive.");
    Io::Zip::ExtractFromMemory(response.body, info.contentFilePath);
    co_return info;
}

// Passes skipIfExists as false on purpose: an item whose local folder exists but did not load
// arrives here too, and skipping the download would load the same broken files again.
Core::Task<void> GameItem::FetchAndLoadContent(const GameAssetsCDN& cdn) {
    if (IsLoaded()) co_return;
    auto info = co_await DownloadAndExtractArchive(cdn, GameItemArchiveInfo::LoadSource::Dynamic, false);
    co_await LoadFrom(info);
}

// The configuration is parsed from record_, not from the parameter, which has already been moved
// into the base class by then. Bases are initialised before members, so record_ is ready. Throwing
// in the body means an item with unsafe names never comes into being.
template <class TConfig>
GameItemOf<TConfig>::GameItemOf(VirtualGameItem record) : GameItem(std::move(record)), config_(ParseConfig<TConfig>(record_)) {
    if (!FileNamesArePlain(config_))
        throw InvalidOperationError(Core::Format(
            "Item {0} refused: its fileGuid or a file name in its configuration is not one plain name.", record_.id));
}

AvatarGameItem::AvatarGameItem(VirtualGameItem record) : GameItemOf(std::move(record)) {}

Core::Task<void> AvatarGameItem::LoadContent(GameItemAssetContainer& container) {
    // Cleared first, so a failed load leaves no sprites of an earlier one behind.
    sprites_ = {};
    const auto& files = config_.avatarImageFiles;
    std::vector<Core::Task<ItemSprite>> loads;
    // The order of this list fixes the indexes used below: 0 is the face, then the mouth at rest,
    // small, medium and large. A new file must be added at the same place in both.
    for (const auto* file : {&files.face, &files.mouthRest, &files.mouthSmall, &files.mouthMedium, &files.mouthLarge})
        loads.push_back(LoadOptionalSprite(container, *file));
    auto sprites = co_await Core::WhenAll(std::move(loads));
    sprites_ = AvatarSprites{sprites[0], sprites[1], sprites[2], sprites[3], sprites[4]};
}

// Cues are not part of LoadContent; the container caches each one on its first request. Before the
// item's content has been loaded there is no container and the result is null. A file that is
// named but cannot be read still throws.
Core::Task<ItemClip> AvatarGameItem::LoadVoiceCue(const std::string& cue) {
    auto it = config_.voiceCuesFiles.find(cue);
    if (it == config_.voiceCuesFiles.end() || it->second.empty() || !container_) co_return nullptr;
    co_return co_await container_->LoadAudioClip(it->second);
}

CardBackGameItem::CardBackGameItem(VirtualGameItem record) : GameItemOf(std::move(record)) {}

Core::Task<void> CardBackGameItem::LoadContent(GameItemAssetContainer& container) {
    sprite_ = co_await LoadOptionalSprite(container, config_.cardBackFile);
}

CardFrontsGameItem::CardFrontsGameItem(VirtualGameItem record) : GameItemOf(std::move(record)) {
    const auto& rows = config_.cardFrontFiles;
    // The table reads all 54 positions by index, so a short row would be read out of range.
    if (rows.size() < SuitCount) {
        // This check must come before the loop, which indexes rows 0 to 4 without looking at the
        // row count.
        throw InvalidOperationError(Core::Format("Card-front set {0} ({1}) refused: {2} suit rows, a full set has {3}.",
                                                 record_.id, englishName(), rows.size(), SuitCount));
    }
    for (int suit = 0; suit < SuitCount; ++suit) {
        // Rows 0 to 3 need 13 files and row 4 needs 2, so 4 * 13 + 2 = 54. Longer rows and
        // additional rows are accepted.
        const std::size_t needed = suit < SuitCount - 1 ? RanksPerSuit : JokerCount;
        if (rows[suit].size() < needed) {
            throw InvalidOperationError(
                Core::Format("Card-front set {0} ({1}) refused: suit row {2} has {3} files, a full row has {4}.",
                             record_.id, englishName(), suit, rows[suit].size(), needed));
        }
    }
}

Core::Task<void> CardFrontsGameItem::LoadContent(GameItemAssetContainer& container) {
    const auto& rows = config_.cardFrontFiles;
    std::vector<std::vector<ItemSprite>> sprites(rows.size());
    // Each load carries its own position because empty names start no load, so the index in
    // `loads` is not the card's index. With the row {"", "b"} the first load belongs to rank 1.
    struct Pending {
        std::size_t suit, rank;
        Core::Task<ItemSprite> task;
    };
    std::vector<Pending> loads;
    // Room for a full set; a larger one merely makes the vector grow.
    loads.reserve(54);
    for (std::size_t suit = 0; suit < rows.size(); ++suit) {
        sprites[suit].resize(rows[suit].size());
        for (std::size_t rank = 0; rank < rows[suit].size(); ++rank)
            if (!rows[suit][rank].empty()) loads.push_back({suit, rank, container.LoadSprite(rows[suit][rank])});
    }
    // Every load is awaited even after one has failed, so none is abandoned half-way, and the
    // first error is the one reported.
    std::exception_ptr failure;
    for (auto& load : loads) {
        try {
            sprites[load.suit][load.rank] = co_await load.task;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    // Replaced only once all files have loaded, so GetCardSprite sees the previous set or the
    // complete new one, never a mixture.
    sprites_ = std::move(sprites);
}

// The limits come from the loaded grid, not from the constants, so nothing is in range before the
// first load. With two files in the last row, (4, 1) is the second joker and (4, 2) gives null.
ItemSprite CardFrontsGameItem::GetCardSprite(int suit, int rank) const {
    if (suit < 0 || rank < 0 || static_cast<std::size_t>(suit) >= sprites_.size()) return nullptr;
    const auto& row = sprites_[static_cast<std::size_t>(suit)];
    return static_cast<std::size_t>(rank) < row.size() ? row[static_cast<std::size_t>(rank)] : nullptr;
}

ThemeGameItem::ThemeGameItem(VirtualGameItem record) : GameItemOf(std::move(record)) {}

Core::Task<void> ThemeGameItem::LoadContent(GameItemAssetContainer& container) {
    std::vector<Core::Task<ItemSprite>> loads;
    loads.push_back(LoadOptionalSprite(container, config_.backgroundFile));
    loads.push_back(LoadOptionalSprite(container, config_.tableFile));
    auto sprites = co_await Core::WhenAll(std::move(loads));
    // Both fields are set after both loads have finished, so a failure leaves the previous pair
    // together. The indexes follow the push order above.
    background_ = sprites[0];
    table_ = sprites[1];
}

// ---------------------------------------------------------------------------------------------------

namespace {
std::unique_ptr<GameItemCatalog>& SharedCatalog() {
    static auto catalog = std::make_unique<GameItemCatalog>();
    return catalog;
}
}  // namespace

// The reference is valid only until InitializeGameItemCatalog runs, which destroys the old
// catalogue. Do not replace it while one of its coroutines is still running; items held through a
// shared_ptr survive.
GameItemCatalog& GameItemCatalog::Shared() { return *SharedCatalog(); }
void GameItemCatalog::InitializeGameItemCatalog() { SharedCatalog() = std::make_unique<GameItemCatalog>(); }

std::shared_ptr<GameItem> GameItemCatalog::GetGameItem(int id) const {
    for (const auto& item : items_)
        if (item->id() == id) return item;
    return nullptr;
}

std::vector<std::shared_ptr<AvatarGameItem>> GameItemCatalog::GetAvatarGameItems() const {
    std::vector<std::shared_ptr<AvatarGameItem>> avatars;
    for (const auto& item : items_)
        if (auto avatar = std::dynamic_pointer_cast<AvatarGameItem>(item)) avatars.push_back(std::move(avatar));
    return avatars;
}

// Reads the shared catalogue as it stands, so calling this before the items are initialised gives
// a catalogue without avatars.
Game::Common::AvatarCatalog GameItemCatalog::CreateAvatarCatalog() {
    std::vector<Game::Common::AvatarDefinition> definitions;
    for (const auto& avatar : Shared().GetAvatarGameItems()) definitions.emplace_back(avatar->id(), avatar->englishName());
    return Game::Common::AvatarCatalog(std::move(definitions));
}

Core::Task<GameItemCatalogStatus> GameItemCatalog::InitializeGameItems(std::function<void(float)> onProgressChanged) {
    auto* api = GameServices::API();
    if (!api) throw InvalidOperationError("The web API is not initialised.");
    auto records = co_await api->GameItems().VirtualGameItems().Fetch(false);
    // A missing list is an error rather than an empty catalogue.
    if (!records) throw InvalidOperationError("The game item list could not be fetched.");
    co_return co_await InitializeFromRecords(std::move(*records), std::move(onProgressChanged));
}

Core::Task<GameItemCatalogStatus> GameItemCatalog::InitializeFromRecords(std::vector<VirtualGameItem> records,
                                                                         std::function<void(float)> onProgressChanged) {
    // Must finish before the loop, since TryLoadLocalContent looks for the folders this copy
    // provides.
    co_await BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath();
    auto status = GameItemCatalogStatus::UpToDate;
    const auto n = records.size();
    for (std::size_t x = 0; x < n; ++x) {
        const auto& record = records[x];
        std::shared_ptr<GameItem> item;
        bool isNew = false;
        try {
            // An item already listed is kept and only its content is loaded again. This also
            // covers an id repeated within `records`: the second record finds the item the first
            // one added.
            item = GetGameItem(record.id);
            if (!item) {
                item = GameItem::Create(record);
                isNew = true;
            }
        } catch (const std::exception& e) {
            Core::Log::Error(Core::Format("Could not load {0} item {1} ({2}).", TypeName(record.type),
                                          record.name.en.value_or(""), record.id) +
                             " " + e.what());
            // A refused record does not make the result OutOfDate, and its progress step is not
            // reported. With four records and the second refused, progress reads 0.25, 0.75, 1.
            continue;
        }
        // Declared outside the try so that an exception leaves it false, the same result as having
        // no local content.
        bool loaded = false;
        try {
            loaded = co_await item->TryLoadLocalContent();
        } catch (const std::exception& e) {
            // Broken local content counts as missing: the item stays and downloads again.
            Core::Log::Error(Core::Format("Could not load {0} item {1} ({2}).", TypeName(record.type),
                                          record.name.en.value_or(""), record.id) +
                             " " + e.what());
        }
        if (!loaded) status = GameItemCatalogStatus::OutOfDate;
        // Added even when nothing was loaded, because UpdateGameItemsFrom can only download for
        // listed items.
        if (isNew) items_.push_back(item);
        if (onProgressChanged) onProgressChanged(static_cast<float>(x + 1) / static_cast<float>(n));
    }
    co_return status;
}

Core::Task<void> GameItemCatalog::UpdateGameItems(std::function<void(float)> onProgressChanged) {
    auto* api = GameServices::API();
    if (!api) throw InvalidOperationError("The web API is not initialised.");
    auto cdn = co_await api->GameAssetsCDN().GameAssetsCDN().Fetch(false);
    // Without the record every download fails and is logged per item.
    co_await UpdateGameItemsFrom(cdn.value_or(GameAssetsCDN{}), std::move(onProgressChanged));
}

Core::Task<void> GameItemCatalog::UpdateGameItemsFrom(GameAssetsCDN cdn, std::function<void(float)> onProgressChanged) {
    const auto start = std::chrono::steady_clock::now();
    // Iterating items_ itself would break if an item were appended during an await, as the vector
    // may reallocate. The copied pointers also keep the items alive.
    const auto items = items_;  // the list may grow while a download runs
    std::size_t x = 0;
    for (const auto& item : items) {
        try {
            if (!item->IsLoaded()) co_await item->FetchAndLoadContent(cdn);
        } catch (const std::exception& e) {
            Core::Log::Error(Core::Format("Could not load {0} item {1} ({2}).", TypeName(item->type()),
                                          item->englishName(), item->id()) +
                             " " + e.what());
            // A failed item stays unloaded for a later update, and neither reports progress nor
            // advances x.
            continue;
        }
        // x counts the items finished before this one: four successful items report 0, 0.25, 0.5
        // and 0.75. The value stays below 1, so the end is marked by the task completing.
        if (onProgressChanged) onProgressChanged(static_cast<float>(x) / static_cast<float>(items.size()));
        ++x;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Core::Log::Info(Core::Format("Downloading content took {0}ms.", static_cast<long long>(ms.count())));
    // Runs after the downloads and checks against items_ rather than the copy, so folders of items
    // added in the meantime are kept.
    CleanUnusedDynamicAssetFiles();
}

Core::Task<void> GameItemCatalog::InitializeBakedGameItems(std::function<void(float)> onProgressChanged) {
    auto records = co_await BakedGameItemCatalogManager::LoadBakedGameItems();
    auto* api = GameServices::API();
    if (!api) throw InvalidOperationError("The web API is not initialised.");
    // The override must precede the initialisation, which takes its records from this same list.
    api->GameItems().VirtualGameItems().OverrideValue(std::move(records));
    (void)co_await Shared().InitializeGameItems(std::move(onProgressChanged));
}

// Items need not be loaded to protect their folder, but they must be listed: with an empty
// catalogue every folder except the shipped copy counts as unused.
void GameItemCatalog::CleanUnusedDynamicAssetFiles() const {
    const auto root = GameItemArchiveInfo::GetDynamicContentRoot();
    const auto baked = GameItemArchiveInfo::GetBakedContentRoot_Persistent().filename().string();
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return;
    // Folders are collected first and deleted afterwards, because removing entries during the
    // iteration would leave it unspecified what the iterator still visits.
    std::vector<std::filesystem::path> unused;
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // is_directory follows links, so a link to a folder passes the first test and needs the
        // second to be left alone.
        if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
        const auto name = it->path().filename().string();
        // The shipped copy is excluded by name, since no item's fileGuid has to match it.
        if (name == baked) continue;
        bool used = false;
        for (const auto& item : items_) used = used || item->fileGuid() == name;
        if (!used) unused.push_back(it->path());
    }
    for (const auto& folder : unused) {
        Core::Log::Info("Deleting unused dynamic game item folder '" + folder.filename().string() + "'.");
        // With the error code a folder that cannot be removed does not throw, and the loop goes on
        // to the next one.
        std::filesystem::remove_all(folder, ec);
    }
}

}  // namespace Velmo::Frontend

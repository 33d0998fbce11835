#pragma once
// The cosmetic item catalogue: every avatar, card back, card-front set and table theme of the back
// end, each with its parsed configuration and the sprites loaded from its content folder.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/contracts/ConfigContracts.h"
#include "api/contracts/ItemConfigContracts.h"
#include "api/contracts/ProfileContracts.h"
#include "app/state/GameItemContent.h"
#include "app/state/SharedTask.h"
#include "core/Cancellation.h"
#include "core/Task.h"
#include "engine/Graphics.h"
#include "io/Http.h"
#include "media/Audio.h"
#include "rules/common/Player.h"

namespace Velmo::Frontend {

using ItemSprite = std::shared_ptr<Engine::Sprite>;
using ItemClip = std::shared_ptr<Media::AudioClip>;

// The sprites and clips of one item's content folder, each file loaded at most once.
class GameItemAssetContainer {
public:
    using SpriteLoader = std::function<Core::Task<ItemSprite>(std::string, Core::CancellationToken)>;
    using ClipLoader = std::function<Core::Task<ItemClip>(std::string, Core::CancellationToken)>;

    explicit GameItemAssetContainer(GameItemArchiveInfo archiveInfo);
    ~GameItemAssetContainer();
    GameItemAssetContainer(const GameItemAssetContainer&) = delete;
    GameItemAssetContainer& operator=(const GameItemAssetContainer&) = delete;

    const GameItemArchiveInfo& archiveInfo() const { return archiveInfo_; }

    // `fileName` must be one plain name inside the content folder; anything else fails the load.
    Core::Task<ItemSprite> LoadSprite(const std::string& fileName);
    Core::Task<ItemClip> LoadAudioClip(const std::string& fileName);
    // Cancels running loads and forgets every loaded file.
    void ReleaseAll();

    // The file loaders (tests count reads through them); LocalAssetLoader by default.
    static void SetLoadersForTests(SpriteLoader sprites, ClipLoader clips);

private:
    std::string FullPath(const std::string& fileName) const;

    GameItemArchiveInfo archiveInfo_;
    std::map<std::string, SharedTask<ItemSprite>> sprites_;
    std::map<std::string, SharedTask<ItemClip>> clips_;
    std::unique_ptr<Core::CancellationSource> cts_;
};

class GameItem {
public:
    virtual ~GameItem() = default;
    // A new item of the record's kind; an unknown type, a configuration that does not parse or one
    // that names unsafe paths fails with InvalidOperationError.
    static std::shared_ptr<GameItem> Create(API::Contracts::VirtualGameItem record);

    const API::Contracts::VirtualGameItem& virtualGameItem() const { return record_; }
    int id() const { return record_.id; }
    const API::Contracts::LocalizedString& name() const { return record_.name; }
    std::string englishName() const { return record_.name.en.value_or(""); }
    API::Contracts::VirtualGameItemType type() const { return record_.type; }
    const std::optional<std::string>& loadedConfigGuid() const { return loadedConfigGuid_; }
    bool IsLoaded() const { return loadedConfigGuid_ && *loadedConfigGuid_ == fileGuid(); }
    GameItemAssetContainer* assetContainer() const { return container_.get(); }

    // The name of the item's content folder (always a plain name).
    virtual std::string fileGuid() const = 0;
    virtual Core::Task<void> LoadContent(GameItemAssetContainer& container) = 0;

    // Loads the content from the local folder; false when the item has none. A failed load drops
    // the item's container, so new content starts afresh.
    Core::Task<bool> TryLoadLocalContent();
    // Downloads and loads the content unless it is loaded already.
    Core::Task<void> FetchAndLoadContent(const API::Contracts::GameAssetsCDN& cdn);
    // Fetches "<cdn>/<Type>/<fileGuid>/archive.zip" and extracts it into the item's folder of
    // `loadSource` (through a temporary sibling, so an interrupted extraction leaves no content).
    Core::Task<GameItemArchiveInfo> DownloadAndExtractArchive(const API::Contracts::GameAssetsCDN& cdn,
                                                              GameItemArchiveInfo::LoadSource loadSource,
                                                              bool skipIfExists);
    // The HTTP service downloads go through (the shared libcurl service when none is set).
    static void SetHttpService(Io::HttpService* service);
    static constexpr std::size_t MaxArchiveBytes = 64u << 20;

protected:
    explicit GameItem(API::Contracts::VirtualGameItem record) : record_(std::move(record)) {}
    // Loads the content through the item's container (made over `info` the first time).
    Core::Task<void> LoadFrom(const GameItemArchiveInfo& info);

    API::Contracts::VirtualGameItem record_;
    std::optional<std::string> loadedConfigGuid_;
    std::unique_ptr<GameItemAssetContainer> container_;
};

template <class TConfig>
class GameItemOf : public GameItem {
public:
    const TConfig& config() const { return config_; }
    std::string fileGuid() const override { return config_.fileGuid.value_or(""); }

protected:
    explicit GameItemOf(API::Contracts::VirtualGameItem record);
    TConfig config_;
};

struct AvatarSprites {
    ItemSprite faceSprite, sayRestSprite, saySmallSprite, sayMediumSprite, sayLargeSprite;
};

class AvatarGameItem final : public GameItemOf<API::Contracts::GenericAvatarConfig> {
public:
    explicit AvatarGameItem(API::Contracts::VirtualGameItem record);
    Core::Task<void> LoadContent(GameItemAssetContainer& container) override;

    const AvatarSprites& avatarReference() const { return sprites_; }
    // A voice cue's clip, loaded on first use; none for a cue the avatar has no file for.
    Core::Task<ItemClip> LoadVoiceCue(const std::string& cue);

private:
    AvatarSprites sprites_;
};

class CardBackGameItem final : public GameItemOf<API::Contracts::CardBackConfig> {
public:
    explicit CardBackGameItem(API::Contracts::VirtualGameItem record);
    Core::Task<void> LoadContent(GameItemAssetContainer& container) override;
    const ItemSprite& cardBackSprite() const { return sprite_; }

private:
    ItemSprite sprite_;
};

class CardFrontsGameItem final : public GameItemOf<API::Contracts::CardFrontConfig> {
public:
    static constexpr int SuitCount = 5;  // four suits, then the jokers
    static constexpr int RanksPerSuit = 13;
    static constexpr int JokerCount = 2;

    // A set whose rows are shorter than a full deck is refused.
    explicit CardFrontsGameItem(API::Contracts::VirtualGameItem record);
    Core::Task<void> LoadContent(GameItemAssetContainer& container) override;
    // None for a position outside the set or without a file, or before the content is loaded.
    ItemSprite GetCardSprite(int suit, int rank) const;
    const std::vector<std::vector<ItemSprite>>& cardSprites() const { return sprites_; }

private:
    std::vector<std::vector<ItemSprite>> sprites_;
};

class ThemeGameItem final : public GameItemOf<API::Contracts::GameThemeConfig> {
public:
    explicit ThemeGameItem(API::Contracts::VirtualGameItem record);
    Core::Task<void> LoadContent(GameItemAssetContainer& container) override;
    const ItemSprite& backgroundSprite() const { return background_; }
    const ItemSprite& tableSprite() const { return table_; }
    float tableYPosition() const { return config_.tableYPosition; }
    int cardTilt() const { return config_.cardTilt; }

private:
    ItemSprite background_, table_;
};

enum class GameItemCatalogStatus { UpToDate = 0, OutOfDate = 1 };

class GameItemCatalog {
public:
    // The one catalogue of the process (GameAssets' item catalogue).
    static GameItemCatalog& Shared();
    // Replaces the shared catalogue with an empty one.
    static void InitializeGameItemCatalog();

    const std::vector<std::shared_ptr<GameItem>>& gameItems() const { return items_; }

    std::shared_ptr<GameItem> GetGameItem(int id) const;
    // The item of kind T with the id, else the first of the kind; none only without such items.
    template <class T>
    std::shared_ptr<T> GetGameItemOf(int id) const {
        std::shared_ptr<T> first;
        for (const auto& item : items_)
            if (auto typed = std::dynamic_pointer_cast<T>(item)) {
                if (typed->id() == id) return typed;
                if (!first) first = typed;
            }
        return first;
    }
    std::shared_ptr<AvatarGameItem> GetAvatarGameItem(int id) const { return GetGameItemOf<AvatarGameItem>(id); }
    std::shared_ptr<CardBackGameItem> GetCardBackGameItem(int id) const { return GetGameItemOf<CardBackGameItem>(id); }
    std::shared_ptr<CardFrontsGameItem> GetCardFrontGameItem(int id) const {
        return GetGameItemOf<CardFrontsGameItem>(id);
    }
    std::shared_ptr<ThemeGameItem> GetThemeGameItem(int id) const { return GetGameItemOf<ThemeGameItem>(id); }
    std::vector<std::shared_ptr<AvatarGameItem>> GetAvatarGameItems() const;
    // One definition (id, English name) per avatar of the shared catalogue.
    static Game::Common::AvatarCatalog CreateAvatarCatalog();

    // Builds the items from the server's cached item list after the shipped copy; an item whose
    // content is missing or does not load stays in the catalogue and makes the result OutOfDate.
    Core::Task<GameItemCatalogStatus> InitializeGameItems(std::function<void(float)> onProgressChanged);
    // As InitializeGameItems, over the given records (the cached list once fetched).
    Core::Task<GameItemCatalogStatus> InitializeFromRecords(std::vector<API::Contracts::VirtualGameItem> records,
                                                            std::function<void(float)> onProgressChanged);

    // Downloads the content of every item that lacks it, one at a time; progress is the number of
    // items finished before each one over the catalogue's size. Then removes unused folders.
    Core::Task<void> UpdateGameItems(std::function<void(float)> onProgressChanged);
    Core::Task<void> UpdateGameItemsFrom(API::Contracts::GameAssetsCDN cdn, std::function<void(float)> onProgressChanged);
    // The offline catalogue: the shipped item list becomes the cached item list, then the shared
    // catalogue initialises from it.
    static Core::Task<void> InitializeBakedGameItems(std::function<void(float)> onProgressChanged);
    // Deletes the downloaded folders no item names (never the shipped copy, never loose files).
    void CleanUnusedDynamicAssetFiles() const;

private:
    std::vector<std::shared_ptr<GameItem>> items_;
};

}  // namespace Velmo::Frontend

#pragma once
// Where cosmetic items' content lives: the shipped set in the package folder ("GameAssets/", listed
// by its index), its copy in the persistent-data folder (made once per index), and the downloaded
// items' folders beside that copy.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/contracts/ProfileContracts.h"
#include "core/NSJson.h"
#include "core/Task.h"

namespace Velmo::Frontend {

struct BakedGameItemIndex {
    static constexpr const char* IndexFilePath = "GameAssets/_game-items-index.json";

    std::string indexGuid;
    std::vector<std::string> files;  // relative to "GameAssets/"; back slashes mean forward slashes

    // None when the package has no index; a broken index fails.
    static Core::Task<std::optional<BakedGameItemIndex>> TryRead();
};
NSJSON_RECORD(BakedGameItemIndex, indexGuid, files)

struct GameItemArchiveInfo {
    enum class LoadSource : std::int32_t { None = 0, Baked = 1, BakedPersistent = 2, Dynamic = 3 };

    std::string contentFilePath;
    LoadSource loadSource = LoadSource::None;

    GameItemArchiveInfo() = default;
    // The item's local content: the shipped copy, else a downloaded folder, else none. A fileGuid
    // that is not one plain folder name has no content.
    explicit GameItemArchiveInfo(const std::string& fileGuid);
    // The target folder of an extraction from `loadSource` (Dynamic or Baked; others: no folder).
    GameItemArchiveInfo(const std::string& fileGuid, LoadSource loadSource);

    // A source, an existing folder and at least one file directly inside it.
    bool FilesExist() const;

    static std::filesystem::path GetDynamicContentRoot();
    static std::filesystem::path GetDynamicContentPath(const std::string& fileGuid);
    static std::filesystem::path GetBakedContentRoot();
    static std::filesystem::path GetBakedContentPath(const std::string& fileGuid);
    static std::filesystem::path GetBakedContentRoot_Persistent();
    static std::filesystem::path GetBakedContentPath_Persistent(const std::string& fileGuid);
};

class BakedGameItemCatalogManager {
public:
    // Copies the shipped files into the persistent-data folder unless the copy of this index is
    // already complete (its "_index-<guid>" marker). Single-flight: a call made while a copy runs
    // awaits that copy. A listed file that is missing fails the copy and writes no marker.
    static Core::Task<void> CopyGameItemsFromStreamingAssetsToPersistentDataPath();
    // The shipped item list, read from the copy.
    static Core::Task<std::vector<API::Contracts::VirtualGameItem>> LoadBakedGameItems();
    // The marker file of a complete copy of `indexGuid`.
    static std::filesystem::path MarkerPath(const std::string& indexGuid);
};

}  // namespace Velmo::Frontend

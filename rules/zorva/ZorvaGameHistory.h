#pragma once
// The record of one single-player game (options, seed, every decision), its byte-exact MessagePack
// file form, and the saved-game and match-history files in the persistent-data folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/MsgPack.h"
#include "rules/common/Player.h"
#include "rules/zorva/ZorvaOptions.h"
#include "rules/zorva/ZorvaProject.h"

namespace Game::Zorva {

class ZorvaGameCore;

enum class ZorvaGameEventKey : std::int32_t {
    RoundStarted = 0, PlayerSitInOut = 1, Dealing = 9, PlayerBid = 10, PlayerDouble = 11, PlayerSkipDouble = 12,
    PlayerPickSuit = 13, PlayerPlayCard = 14, PlayerDeclareProject = 15,
    // The answer to an Ikka question (seat, called, silent): replay needs it to rebuild the lead.
    PlayerIkka = 16,
    PlayerTimedOut = 20, MissionCheck = 50,
};

struct ZorvaGameEvent {
    virtual ~ZorvaGameEvent() = default;
    virtual ZorvaGameEventKey Key() const = 0;
};

struct ZorvaRoundStartedEvent final : ZorvaGameEvent {
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::RoundStarted; }
};
struct ZorvaPlayerSitInOutEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    int userId = -1;
    std::optional<std::string> userName;
    bool sitIn = false;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerSitInOut; }
};
struct ZorvaDealingEvent final : ZorvaGameEvent {
    std::optional<std::vector<std::uint64_t>> playerCards;
    std::vector<CardBundle> playerCardBundles;  // derived, never stored
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::Dealing; }
};
struct ZorvaPlayerBidEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    ZorvaBidType bid = ZorvaBidType::Pass;
    Common::PlaySource playSource = Common::PlaySource::Unknown;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerBid; }
};
struct ZorvaPlayerDoubleEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    ZorvaDoublingType doubling = ZorvaDoublingType::None;
    Common::PlaySource playSource = Common::PlaySource::Unknown;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerDouble; }
};
struct ZorvaPlayerSkipDoubleEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerSkipDouble; }
};
struct ZorvaPlayerPickSuitEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    CardSuit suit = CardSuit::Hearts;
    Common::PlaySource playSource = Common::PlaySource::Unknown;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerPickSuit; }
};
struct ZorvaPlayerPlayCardEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    Card card;
    Common::PlaySource playSource = Common::PlaySource::Unknown;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerPlayCard; }
};
struct ZorvaPlayerDeclareProjectEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    bool hasFirst = false;
    ProjectType firstType = ProjectType::None;
    std::optional<std::vector<std::int16_t>> firstCards;
    bool hasSecond = false;
    ProjectType secondType = ProjectType::None;
    std::optional<std::vector<std::int16_t>> secondCards;
    // derived, never stored
    std::optional<ZorvaProject> first, second;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerDeclareProject; }
    static std::unique_ptr<ZorvaPlayerDeclareProjectEvent> From(int seat, const ZorvaProject* first, const ZorvaProject* second);
    void RebuildProjects();
};
struct ZorvaPlayerIkkaEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    bool called = false;
    bool silent = false;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerIkka; }
};
struct ZorvaPlayerTimedOutEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    bool timedOut = true;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::PlayerTimedOut; }
};
struct ZorvaMissionCheckEvent final : ZorvaGameEvent {
    int playerIndex = 0;
    std::optional<std::string> missionName;
    std::optional<std::vector<std::string>> messages;
    bool incrementProgress = false;
    ZorvaGameEventKey Key() const override { return ZorvaGameEventKey::MissionCheck; }
};

// Raised by Read for a file that exists but cannot be used (malformed, truncated, wrong version).
class ZorvaHistoryFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ZorvaGameHistory {
public:
    static constexpr std::int32_t CurrentVersion = 5;
    static constexpr const char* LastSavedGameFileName = "zorva-last-saved-game.history";
    static constexpr const char* MatchHistoryFolderName = "Zorva Match History";

    ZorvaGameHistory();
    explicit ZorvaGameHistory(ZorvaGameCore& game);
    ZorvaGameHistory(const ZorvaGameHistory&) = delete;
    ZorvaGameHistory& operator=(const ZorvaGameHistory&) = delete;

    std::int32_t version = CurrentVersion;
    std::optional<ZorvaOptions> options;
    std::int32_t gameSeed = 0;
    // Null entries are events of unknown kinds (or nil) read from a file.
    std::vector<std::unique_ptr<ZorvaGameEvent>> gameEvents;

    void RegisterGameEvents(ZorvaGameCore& game);
    void RegisterMatchEvents(ZorvaGameCore& game);
    void UnregisterEvents() { subscriptions_.Clear(); }

    static std::filesystem::path GetLastSavedGamePath(const std::filesystem::path& saveFolder);
    static std::filesystem::path GetMatchHistoryPath(const std::filesystem::path& saveFolder);
    static bool HasLastSavedGame(const std::filesystem::path& saveFolder);
    // None when there is no saved game or its content is unusable (then it is deleted). A plain I/O
    // error is thrown as std::filesystem::filesystem_error and leaves the file in place.
    static std::shared_ptr<ZorvaGameHistory> ReadLastSavedGame(const std::filesystem::path& saveFolder);
    // Reads any history file: none when missing; throws ZorvaHistoryFormatError for unusable content
    // and std::filesystem::filesystem_error for I/O errors. Never deletes.
    static std::shared_ptr<ZorvaGameHistory> Read(const std::filesystem::path& fileName);
    static void DeleteLastSavedGame(const std::filesystem::path& saveFolder);
    // Renames a saved game that could not be continued to "<name>.failed", so it is not offered again.
    static void MoveLastSavedGameAside(const std::filesystem::path& saveFolder);

    void WriteToLastSavedGame(const std::filesystem::path& saveFolder) const;
    std::filesystem::path WriteToMatchHistory(const std::filesystem::path& saveFolder) const;
    // Writes through a temporary file and a rename, so a failed write never loses the previous file.
    void WriteTo(const std::filesystem::path& path) const;

    std::vector<std::uint8_t> Serialize() const;
    static std::shared_ptr<ZorvaGameHistory> Deserialize(std::span<const std::uint8_t> bytes);
    static void WriteEvent(Core::MsgPackWriter& w, const ZorvaGameEvent* e);
    static std::unique_ptr<ZorvaGameEvent> ReadEvent(Core::MsgPackReader& r);

private:
    Core::SubscriptionBag subscriptions_;
};

}  // namespace Game::Zorva

#pragma once
// The online half of the table scene: what a match of the match server adds to the table that a
// game on the device does not have. The pre-start lobby with ready marks and the vote to start, the
// local debit of the venue's entry cost when the match starts (once per match, also across rejoins),
// the local seat's idle time-out with its popup and the kick, a rejoined match rebuilt with its open
// declaration prompts, mission progress with the completion notice, and at the end the rewards, the
// report panel and the cached profile, wallet and leaderboards marked dirty so that what the table
// showed is replaced by the server's figures. The scene owns it for the life of its match; the match
// client itself belongs to the game client and outlives the scene.
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "api/contracts/ConfigContracts.h"
#include "core/Event.h"
#include "online/match/ZorvaClientMatchScope.h"
#include "ui/views/Template.h"

namespace Velmo::Frontend {

class ZorvaGameScene;
class ZorvaTable;
class ZorvaGameOverPopup;
class PreStartMatchView;
class TimeOutPopup;

struct GameSceneAssets;

class ZorvaOnlineTable {
public:
    // The table's templates, for online matches too: the scene the shell shows when a match is
    // entered, the pre-start view, the time-out popup, the game-over popup and the mission notice.
    static void RegisterTemplates(Engine::World& world, GameSceneAssets& templates);

    ZorvaOnlineTable(ZorvaGameScene& scene, Multiplayer::Client::ZorvaClientMatchScope& match, ZorvaTable& table);
    ~ZorvaOnlineTable();
    ZorvaOnlineTable(const ZorvaOnlineTable&) = delete;
    ZorvaOnlineTable& operator=(const ZorvaOnlineTable&) = delete;

    // After the scene is set up: the pre-start view for a fresh match, else the rebuilt table with
    // the open declaration prompts raised again.
    void Start();
    // No match event reaches the table any more.
    void Detach();

    Multiplayer::Client::ZorvaClientMatchScope& match() const { return match_; }
    bool isLocalPlayerTimedOut() const { return isLocalPlayerTimedOut_; }
    std::set<int>& reportedPlayerIndexes() { return reportedPlayerIndexes_; }
    PreStartMatchView* preStartView() const;
    TimeOutPopup* timeOutPopup() const;
    const std::optional<API::Contracts::Venue>& venue() const { return venue_; }
    int matchId() const { return matchId_; }

    // Game over: the report panel, the rewards of a known venue (none otherwise) and the cached
    // profile, wallet and leaderboards marked dirty.
    void DecorateGameOver(ZorvaGameOverPopup& popup, bool didWin);
    // Leaving: the profile and wallet are fetched again 5 s later (the server has settled the match).
    void OnLeaving();

    // The matches whose entry cost was taken from the cached wallet in this process.
    static std::set<int>& DebitedMatches();
    // The engine time of the frame loop (the pre-start countdown, the kick).
    static constexpr double kRefetchDelay = 5.0;

private:
    void CacheMatchVenueContext();
    void OnMatchStarted();
    void DebitEntryCost();
    void PlayerEnteredTimeout(Game::Zorva::ZorvaPlayer& player);
    void PlayerExitedTimeout(Game::Zorva::ZorvaPlayer& player);
    void ShowTimeOutPopup();
    void ReturnFromTimeout();
    void RestoreLocalPlayTurn();
    void CloseLocalDeclarationIfResolved(bool onlyBeforeFirstTrick);
    void OnMissionProgressIncremented(int userMissionId);
    Game::Zorva::ZorvaPlayer* LocalPlayer() const;

    ZorvaGameScene& scene_;
    Multiplayer::Client::ZorvaClientMatchScope& match_;
    ZorvaTable& table_;
    Core::SubscriptionBag events_;
    Core::Subscription matchStarted_, readied_;
    Engine::Ref<PreStartMatchView> preStart_;
    Engine::Ref<TimeOutPopup> timeOut_;
    std::optional<API::Contracts::Venue> venue_;
    int venueId_ = -1, matchId_ = -1;
    bool enteredFresh_ = false;
    bool isLocalPlayerTimedOut_ = false;
    std::set<int> reportedPlayerIndexes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Velmo::Frontend

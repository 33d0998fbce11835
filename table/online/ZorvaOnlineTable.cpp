/*
 * Runs the online side of a table: it listens to the match scope, shows the lobby, idle time-out
 * and mission popups over the scene, and takes the entry cost off the wallet on display. The
 * constructor subscribes; Start then opens the lobby for a fresh match or rebuilds the table for
 * one already under way. The start event closes the lobby phase and leads, a frame later, to the
 * debit. The time-out handlers share isLocalPlayerTimedOut_, which the table also reads through
 * localTimedOut. Deferred callbacks that use this object check alive_ first, which Detach sets to
 * false.
 */
#include "table/online/ZorvaOnlineTable.h"

#include <algorithm>

#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Loop.h"
#include "core/Log.h"
#include "services/rating/VelmoAppRatingService.h"
#include "table/game/ZorvaGameScene.h"
#include "table/game/ZorvaSinglePlayer.h"
#include "table/game/ZorvaTable.h"
#include "table/online/OnlineMatchPopups.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
using Multiplayer::Client::ZorvaClientMatchScope;

namespace {
const Core::Logger kZorvaOnlineTableLog("[OnlineTable] ");

// An unset reference is falsy and gives way to the built-in template name, so showing a view does
// not depend on the asset set having been filled beforehand.
template <class T>
Template<T> Configured(const TemplateRef& configured, const char* fallback) {
    return Template<T>(configured ? configured : TemplateRef(fallback));
}
}  // namespace

void ZorvaOnlineTable::RegisterTemplates(Engine::World& world, GameSceneAssets& templates) {
    ZorvaSinglePlayer::RegisterTemplates(world);
    // The lobby template stands for all three, which are registered together; a second call for
    // the same world skips them.
    if (!world.HasTemplate(PreStartMatchView::kTemplate)) {
        PreStartMatchView::RegisterTemplate(world);
        TimeOutPopup::RegisterTemplate(world);
        MissionCompletedNotificationPopup::RegisterTemplate(world);
    }
    // Only empty slots are filled, so a template configured in the assets wins over the built-in
    // one.
    if (!templates.Scene) templates.Scene = TemplateRef(ZorvaGameScene::kTemplate);
    if (!templates.GameOverPopup) templates.GameOverPopup = TemplateRef(ZorvaGameOverPopup::kTemplate);
    if (!templates.PreStartMatchView) templates.PreStartMatchView = TemplateRef(PreStartMatchView::kTemplate);
    if (!templates.TimeOutPopup) templates.TimeOutPopup = TemplateRef(TimeOutPopup::kTemplate);
    if (!templates.MissionCompletedNotificationPopup)
        templates.MissionCompletedNotificationPopup = TemplateRef(MissionCompletedNotificationPopup::kTemplate);
}

// One set for the whole process, not per table: a second table built for the same match finds its
// id here and does not debit again.
std::set<int>& ZorvaOnlineTable::DebitedMatches() {
    static std::set<int> matches;
    return matches;
}

ZorvaOnlineTable::ZorvaOnlineTable(ZorvaGameScene& scene, ZorvaClientMatchScope& match, ZorvaTable& table)
    : scene_(scene), match_(match), table_(table) {
    // The table asks back through this object, so Detach must clear the callback before this
    // object goes.
    table_.localTimedOut = [this] { return isLocalPlayerTimedOut_; };
    CacheMatchVenueContext();
    // Fixed at construction and not asked again: DebitEntryCost runs after the start and relies on
    // how the match stood when this table was entered.
    enteredFresh_ = match_.isGameFresh();
    // This subscription and matchStarted_ are kept out of events_ so that OnMatchStarted can drop
    // them alone while the others last the whole match.
    readied_ = match_.OnPlayerReadied.Subscribe([this](ZorvaPlayer& p) {
        if (ZorvaUIPlayer* seat = table_.Seat(p.seatingIndex); seat && seat->readyStatusIndicator)
            seat->readyStatusIndicator->node().SetActive(true);
    });
    matchStarted_ = match_.OnMatchDidStart.Subscribe([this] { OnMatchStarted(); });
    events_ += match_.OnStartGame.Subscribe([this] {
        if (PreStartMatchView* view = preStart_.Get(); view && view->state != ViewState::Hidden && view->state != ViewState::TransitioningOut)
            view->Hide();
    });
    // The lobby seats people and computers after the table is up: each seat shows who sits there.
    events_ += match_.OnPlayerDidSitIn.Subscribe([this](ZorvaPlayer& p) {
        if (ZorvaUIPlayer* seat = table_.Seat(p.seatingIndex)) {
            seat->UpdateTeamColor();
            seat->UpdatePlayerUI();
        }
    });
    events_ += match_.OnPlayerDidSitOut.Subscribe([this](ZorvaPlayer& p) {
        if (ZorvaUIPlayer* seat = table_.Seat(p.seatingIndex)) {
            seat->UpdatePlayerUI();
            // The ready mark belongs to the player who left; the next one to sit here must not
            // inherit it.
            if (seat->readyStatusIndicator) seat->readyStatusIndicator->node().SetActive(false);
        }
    });
    events_ += match_.OnPlayerEnteredTimeout.Subscribe([this](ZorvaPlayer& p) { PlayerEnteredTimeout(p); });
    events_ += match_.OnPlayerExitedTimeout.Subscribe([this](ZorvaPlayer& p) { PlayerExitedTimeout(p); });
    events_ += match_.OnUserMissionProgressIncremented.Subscribe([this](int id) { OnMissionProgressIncremented(id); });
    // A timed-out seat's card, played by the server, closes whatever the seat still had open.
    events_ += match_.OnPlayerDidPlayCard.Subscribe([this](ZorvaPlayer& p, const Game::Common::Card&) {
        if (p.isLocal() && isLocalPlayerTimedOut_) table_.CloseLocalTurnViewsForTimeout();
    });
    if (ZorvaUIPlayerHandler* players = table_.parts().players.Get()) {
        // Seats reported during play are gathered here and handed to the game-over popup by
        // DecorateGameOver.
        players->RegisterPlayerReported([this](const Game::Common::Player& p) { reportedPlayerIndexes_.insert(p.seatingIndex); });
        for (auto& seat : players->players)
            if (seat && seat->player && !seat->player->isLocal()) seat->StartRotatingAvatar();
        for (auto& seat : players->players)
            if (seat && seat->readyStatusIndicator) seat->readyStatusIndicator->node().SetActive(false);
    }
}

ZorvaOnlineTable::~ZorvaOnlineTable() { Detach(); }

// Also run by the destructor, so every step must bear repeating. The flag falls first: a
// next-frame call already queued then returns without touching the table.
void ZorvaOnlineTable::Detach() {
    *alive_ = false;
    events_.Clear();
    matchStarted_.Unsubscribe();
    readied_.Unsubscribe();
    table_.localTimedOut = nullptr;
}

// Null unless Start found a fresh match and showed the lobby.
PreStartMatchView* ZorvaOnlineTable::preStartView() const { return preStart_.Get(); }
TimeOutPopup* ZorvaOnlineTable::timeOutPopup() const { return timeOut_.Get(); }

ZorvaPlayer* ZorvaOnlineTable::LocalPlayer() const {
    for (ZorvaPlayer* p : match_.Players().AllPlayers())
        if (p && p->isLocal()) return p;
    return nullptr;
}

// Called at construction, again a frame after the start, and at game over if the venue is still
// unknown, because the match data and the venue list may arrive late. Without match data nothing
// changes.
void ZorvaOnlineTable::CacheMatchVenueContext() {
    const auto* data = match_.multiplayerMatchData();
    if (!data) return;
    venueId_ = data->venueId;
    // An id that is not yet positive does not overwrite one already known.
    if (data->matchId > 0) matchId_ = data->matchId;
    // Cleared before the search, so a failed lookup leaves no venue rather than that of an earlier
    // call.
    venue_.reset();
    if (auto* api = GameServices::API())
        if (const auto& venues = api->Venues().Venues().value())
            for (const auto& v : *venues)
                if (v.id == venueId_) {
                    venue_ = v;
                    break;
                }
}

void ZorvaOnlineTable::Start() {
    if (match_.isGameFresh()) {
        Engine::Node* parent = &scene_.node();
        PreStartMatchView& view = scene_.ShowSubView(Configured<PreStartMatchView>(GameAssets::Templates.Game.PreStartMatchView,
                                                                                    PreStartMatchView::kTemplate),
                                                     parent);
        preStart_ = &view;
        std::weak_ptr<bool> alive = alive_;
        view.onLocalPlayerReady = [this, alive] {
            // Two cases: the pointer has expired when this object is destroyed, and the flag is
            // false when it was detached but still exists. Expiry is tested first because lock()
            // would then give null.
            if (alive.expired() || !*alive.lock()) return;
            if (ZorvaPlayer* local = LocalPlayer())
                if (ZorvaUIPlayer* seat = table_.Seat(local->seatingIndex); seat && seat->readyStatusIndicator)
                    seat->readyStatusIndicator->node().SetActive(true);
        };
        // Leaving needs the scene and not this object, so the callback holds a node handle, which
        // gives null once the scene is gone.
        Engine::NodeHandle sceneNode = scene_.node().Handle();
        view.onMatchExited = [sceneNode] {
            if (Engine::Node* n = sceneNode.Get())
                if (auto* s = n->GetComponent<ZorvaGameScene>()) s->LeaveGameImmediately();
        };
        view.HideOnMatchStart(match_);
        return;
    }
    // A match already under way has no lobby. The table is rebuilt first so that the replayed
    // declaration lands on one that shows the current state.
    table_.RebuildUIFromGameState();
    match_.ReplayPendingDeclareProjectUiAfterRejoin();
}

// ---- match start

void ZorvaOnlineTable::OnMatchStarted() {
    if (ZorvaUIPlayerHandler* players = table_.parts().players.Get())
        for (auto& seat : players->players)
            if (seat && seat->readyStatusIndicator) seat->readyStatusIndicator->node().SetActive(false);
    if (PreStartMatchView* view = preStart_.Get()) {
        // A lobby that is still closing can no longer mark a seat ready or take the player out of
        // the started match.
        view->onLocalPlayerReady = nullptr;
        view->onMatchExited = nullptr;
    }
    // The server stores the match id after this event: the debit is settled a frame later.
    std::weak_ptr<bool> alive = alive_;
    Core::Loop::Current().NextFrame([this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        // Must precede the debit, which does nothing without a venue and a positive match id.
        CacheMatchVenueContext();
        DebitEntryCost();
    });
    matchStarted_.Unsubscribe();
    readied_.Unsubscribe();
}

void ZorvaOnlineTable::DebitEntryCost() {
    // Only the table that saw the match start fresh takes the cost, and only once per match: a
    // rejoined or reverted table finds it taken.
    if (!enteredFresh_ || !venue_ || matchId_ <= 0) return;
    // insert reports false in second when the id was already there: for match 57 the first call
    // goes on, and a later one returns before the wallet is touched.
    if (!DebitedMatches().insert(matchId_).second) return;
    if (!GameServices::API()) return;
    auto& wallet = UserState::Wallet();
    if (!wallet.value()) return;
    // Works on a copy and then replaces the whole value, so listeners are told once, with coins
    // and gems both changed. With 500 coins and a cost of 100 the wallet shows 400; nothing is
    // sent to the server here.
    API::Contracts::Wallet copy = *wallet.value();
    copy.balance.coins -= venue_->cost.coins;
    copy.balance.gems -= venue_->cost.gems;
    wallet.OverrideValue(std::move(copy));
    wallet.TriggerValueChanged();
}

// ---- idle time-out

void ZorvaOnlineTable::PlayerEnteredTimeout(ZorvaPlayer& player) {
    if (scene_.IsDestroyed() || !player.isLocal()) return;
    // Set before the views close, because the table reads this flag through localTimedOut and
    // RestoreLocalPlayTurn refuses to act while it is set.
    isLocalPlayerTimedOut_ = true;
    table_.CloseLocalTurnViewsForTimeout();
    table_.RestoreLocalHand();
    ShowTimeOutPopup();
}

void ZorvaOnlineTable::ShowTimeOutPopup() {
    // A repeated time-out event keeps the popup already on screen, and with it the running
    // countdown; one that is hidden or closing is replaced.
    if (timeOut_ && timeOut_->state != ViewState::Hidden && timeOut_->state != ViewState::TransitioningOut) return;
    TimeOutPopup& popup = scene_.ShowPopup(Configured<TimeOutPopup>(GameAssets::Templates.Game.TimeOutPopup, TimeOutPopup::kTemplate));
    timeOut_ = &popup;
    std::weak_ptr<bool> alive = alive_;
    Engine::NodeHandle sceneNode = scene_.node().Handle();
    popup.Initialize(
        match_.playTimers().kickAfterSecondsOfIdle,
        [this, alive] {
            if (!alive.expired() && *alive.lock()) ReturnFromTimeout();
        },
        [sceneNode] {
            if (Engine::Node* n = sceneNode.Get())
                if (auto* s = n->GetComponent<ZorvaGameScene>()) s->LeaveGameImmediately();
        });
}

// Closes a declaration view whose choice was settled while the player was away. With the flag true
// it acts only while the round has no tricks; ReturnFromTimeout passes false and so closes it at
// any point.
void ZorvaOnlineTable::CloseLocalDeclarationIfResolved(bool onlyBeforeFirstTrick) {
    ZorvaPlayer* local = LocalPlayer();
    if (!local) return;
    if (onlyBeforeFirstTrick && !match_.roundTricks().empty()) return;
    if (local->hasResolvedOpeningProject) {
        if (ZorvaDeclareProjectView* view = table_.declareView();
            view && view->state != ViewState::Hidden && view->state != ViewState::TransitioningOut)
            view->Hide();
    }
}

// Runs when the player presses return. The flag is cleared at once, without waiting for the
// server's exit event, since the play turn cannot be restored while it is set.
void ZorvaOnlineTable::ReturnFromTimeout() {
    isLocalPlayerTimedOut_ = false;
    CloseLocalDeclarationIfResolved(false);
    table_.RestoreLocalHand();
    // A sender without this interface casts to null and the rejoin is skipped; the local restore
    // still goes on.
    if (auto* sender = dynamic_cast<Multiplayer::Client::IZorvaServerMatchScope*>(&match_.SendToServer())) sender->RejoinAfterTimeout();
    RestoreLocalPlayTurn();
    std::weak_ptr<bool> alive = alive_;
    // Tries once more a frame later, in case the playable cards were not yet pending. If the
    // player has timed out again by then, the turn stays closed.
    Core::Loop::Current().NextFrame([this, alive] {
        if (alive.expired() || !*alive.lock() || scene_.IsDestroyed() || isLocalPlayerTimedOut_) return;
        RestoreLocalPlayTurn();
    });
}

// The event-driven counterpart of ReturnFromTimeout: it sends no rejoin and closes the popup
// itself. Both may run for one time-out.
void ZorvaOnlineTable::PlayerExitedTimeout(ZorvaPlayer& player) {
    if (scene_.IsDestroyed() || !player.isLocal()) return;
    isLocalPlayerTimedOut_ = false;
    CloseLocalDeclarationIfResolved(true);
    table_.RestoreLocalHand();
    if (TimeOutPopup* popup = timeOut_.Get()) popup->HideIfVisible();
    RestoreLocalPlayTurn();
}

// Gives the card choice back only if the local player still owes a card: not timed out, nothing
// played in this trick, a playing state, and playable cards pending. Otherwise it changes nothing,
// so callers need not check first.
void ZorvaOnlineTable::RestoreLocalPlayTurn() {
    if (isLocalPlayerTimedOut_) return;
    if (!LocalPlayer() || table_.HasLocalPlayedInTrick()) return;
    const ZorvaGameState state = match_.state();
    if (state != ZorvaGameState::Playing && state != ZorvaGameState::TrickEnding) return;
    std::optional<Game::Common::CardBundle> playable;
    if (!match_.TryGetLocalPendingPlayableCards(playable) || !playable) return;
    table_.EnableLocalPlayTurn(*playable);
}

// ---- missions

void ZorvaOnlineTable::OnMissionProgressIncremented(int userMissionId) {
    auto* api = GameServices::API();
    if (!api || !api->UserMissions().HasActiveMissions()) return;
    // Edits the cached missions in place, so the progress shows before the next read from the
    // server.
    auto& held = api->UserMissions().EditActiveMissions();
    API::Contracts::UserMissions& missions = *held;
    auto it = std::find_if(missions.missions.begin(), missions.missions.end(),
                           [userMissionId](const API::Contracts::UserMission& m) { return m.id == userMissionId; });
    if (it == missions.missions.end()) return;
    const int max = it->missionSetItem.maxProgress;
    // Only a started mission counts on, so a completed one cannot raise its notice twice.
    if (it->status != API::Contracts::MissionStatus::Started) return;
    // Capped at the maximum: with a maximum of 5, progress 4 becomes 5 and completes the mission,
    // while 3 becomes 4 and the method ends without a notice.
    it->progress = std::min(it->progress + 1, max);
    const bool completed = it->progress == max;
    if (completed) it->status = API::Contracts::MissionStatus::Completed;
    // A copy, so the notice does not depend on the list entry while the popup is being shown.
    const API::Contracts::UserMission mission = *it;
    if (!completed) return;
    MissionCompletedNotificationPopup& notice = scene_.ShowPopup(Configured<MissionCompletedNotificationPopup>(
        GameAssets::Templates.Game.MissionCompletedNotificationPopup, MissionCompletedNotificationPopup::kTemplate));
    notice.Initialize(mission);
    Services::VelmoAppRatingService::TriggerFinishMission(false);
}

// ---- game over and leaving

void ZorvaOnlineTable::DecorateGameOver(ZorvaGameOverPopup& popup, bool didWin) {
    if (!venue_) CacheMatchVenueContext();
    // Read again even when the venue is known, because the popup's reports carry the match id.
    if (const auto* data = match_.multiplayerMatchData(); data && data->matchId > 0) matchId_ = data->matchId;
    const ZorvaPlayer* local = LocalPlayer();
    // Without a local player seat 0 stands in. The reported seats go by pointer to this table's
    // own set.
    popup.Initialize(match_.Players().AllPlayers(), local ? local->seatingIndex : 0, &reportedPlayerIndexes_, matchId_);
    // The reward amounts come from the venue, so without one only the result is animated.
    if (venue_) popup.AnimateRewards(didWin, *venue_);
    else popup.AnimateNoRewards(didWin);
    // What the table showed is display only: the server's figures replace it at the next read.
    if (GameServices::API()) {
        UserState::Profile().SetDirty(false);
        UserState::Wallet().SetDirty(false);
        auto* api = GameServices::API();
        if (venue_) {
            api->VenueLeaderboards().RefreshVenueLeaderboards(venue_->id);
            api->SeasonLeaderboards().RefreshSeasonLeaderboards(api->Seasons().GetActiveSeason());
        }
    }
}

// Marks profile and wallet for a new read after kRefetchDelay seconds, not at once. No callback to
// this table is involved, so it may be gone by then.
void ZorvaOnlineTable::OnLeaving() {
    if (!GameServices::API()) return;
    // Cached objects live with the web API, not with this table.
    UserState::Profile().SetDirtyAfter(Core::TimeSpan::FromSeconds(kRefetchDelay), true);
    UserState::Wallet().SetDirtyAfter(Core::TimeSpan::FromSeconds(kRefetchDelay), true);
}

}  // namespace Velmo::Frontend

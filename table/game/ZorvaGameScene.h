#pragma once
// The card table of one single-player game of Zorva. The scene owns the rules engine from its
// initialisation until the player leaves or the table is torn down, and disposes it then: the
// engine writes the saved game and the match history of an unfinished game on disposal, so
// closing the window keeps the game as leaving does. After each hand it shows the hand summary
// (after the capot splash when one team took every trick) and at the end the game-over popup.
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/CardTableScene.h"
#include "core/Event.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"
#include "online/match/ZorvaClientMatchScope.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "table/game/ZorvaTable.h"
#include "table/scene/GameScene.h"
#include "table/voice/ZorvaVoiceCueHandler.h"
#include "ui/views/Scene.h"
#include "ui/views/Template.h"

namespace Velmo::Frontend {

class ZorvaRoundOverPopup;
class ZorvaGameOverPopup;
class ZorvaOnlineTable;

class ZorvaGameScene : public GameScene, public ICardTableScene, public IZorvaVoiceSeats {
public:
    static constexpr const char* kTemplate = "ZorvaGameScene";
    static void RegisterTemplate(Engine::World& world);

    // Builder-set parts. The missions button serves online matches only.
    Engine::Ref<Engine::Button> exitButton, soundsButton, scoresButton, missionsButton;
    Engine::NodeHandle kabbootSplash;
    Template<ZorvaRoundOverPopup> roundOverPopupTemplate;
    float kabbootSplashDuration = 2;
    // The table's widgets: seats with their hands, pile, card pool, header, previous trick, Ikka.
    ZorvaTableParts tableParts;
    // Where the voice lines find the seats' voice sets (tests give their own before initialising).
    ZorvaVoiceServices voiceServices = ZorvaVoiceServices::Defaults();

    // A new game; the engine is built for the table (computer seats, timers from the options).
    void InitializeSinglePlayerGame(const Game::Zorva::ZorvaOptions& options, std::int32_t seed);
    // The saved game, rebuilt by replaying its record; the pending prompt is raised again.
    void InitializeContinueGame(std::shared_ptr<Game::Zorva::ZorvaGameHistory> history);
    // The same with an engine the caller configured (tests pass scripted computer players).
    void InitializeWithEngine(std::unique_ptr<Game::Zorva::ZorvaGameCore> engine, bool continued);

    // An online match, fresh (the pre-start lobby) or already running (rebuilt). The match client
    // stays the game client's: leaving disposes it (it leaves the match), the scene's end does not.
    void InitializeMultiplayerGame(Multiplayer::Client::IClientMatch* match) override;
    void InitializeMultiplayerGame(std::shared_ptr<NetworkScopes::IClientScope> scope) override;
    bool IsSinglePlayerGame() const override { return game_ && !game_->IsDisposed(); }

    Game::Zorva::ZorvaGameCore* game() const { return game_.get(); }
    // The game the table shows: the engine, or the online match client.
    Game::Zorva::IZorvaHandler* handler() const { return handler_; }
    ZorvaOnlineTable* online() const { return online_.get(); }
    ZorvaVoiceCueHandler* voiceCueHandler() const { return voiceCueHandler_.get(); }
    // The widgets the engine drives (none before a game is set up).
    ZorvaTable* table() const { return table_.get(); }
    int localTeamIndex() const;

    // The exit button: asks first once a hand is dealt.
    void OnLeaveGame();
    // The missions button: the user's active missions, to look at (nothing is claimed at the table).
    void OnToggleMissions();
    // The score sheet, the audio settings and the missions go before a turn view opens, so that
    // they never cover a turn whose clock runs.
    void HideUnimportantViewsAndPopups();
    // Disposes the engine (saving an unfinished game; a failed write is logged and the leave still
    // completes) and shows the main menu.
    void LeaveGameImmediately() override;

    bool enableAnimations() const { return enableAnimations_; }
    void SetEnableAnimations(bool enabled);

    // What the hand-end and game-over steps have done, for the table's own checks.
    bool gameOverPopupShown() const { return gameOverPopupShown_; }
    std::optional<double> roundOverShownRealtime() const { return roundOverShownRealtime_; }
    int kabbootSplashRequestId() const { return kabbootSplashRequestId_; }

    // IZorvaVoiceSeats: a seat's line plays through its widget (with lip sync); without the widget,
    // on the shared speaker.
    void PlayVoiceCue(int seatIndex, ZorvaVoiceCue cue, std::shared_ptr<DynamicVoiceBundle> voiceSet) override;
    Core::Task<void> PlayVoiceCueAsync(int seatIndex, ZorvaVoiceCue cue, std::shared_ptr<DynamicVoiceBundle> voiceSet) override;

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void InitializeSceneElements();
    ZorvaUIPlayer* VoiceSeat(int seatIndex) const;
    void RegisterGameEvents();
    void OnTeamDidWinHand(int winnerTeamIndex);
    void OnHandWillRestart();
    void OnGameOver(int winnerTeamIndex);
    Core::Task<void> HandEnded(int winnerTeamIndex);
    Core::Task<void> PlayKabbootSplashAsync(int requestId);
    void HideKabbootSplash();
    Core::Task<void> GameOver(int winnerTeamIndex);
    void ShowScoreSheet();
    void ShowAudioSettings();
    void DisposeGame();
    static double RealTime();

    std::unique_ptr<Game::Zorva::ZorvaGameCore> game_;
    Game::Zorva::IZorvaHandler* handler_ = nullptr;
    std::shared_ptr<NetworkScopes::IClientScope> matchScopeRef_;
    Multiplayer::Client::ZorvaClientMatchScope* matchScope_ = nullptr;
    std::unique_ptr<ZorvaOnlineTable> online_;
    std::unique_ptr<ZorvaVoiceCueHandler> voiceCueHandler_;
    std::unique_ptr<ZorvaTable> table_;
    Core::SubscriptionBag gameEvents_;
    std::vector<Core::Subscription> clicks_;
    bool enableAnimations_ = true;
    bool gameOverPopupShown_ = false;
    std::optional<double> roundOverShownRealtime_;
    int kabbootSplashRequestId_ = 0;
    Engine::Sequence kabbootSplashSequence_;
    Engine::Vec2 kabbootSplashBasePosition_{};
    Engine::Ref<Popup> audioSettings_, missions_;
    bool leaving_ = false;
};

}  // namespace Velmo::Frontend

/*
 * Puts a single-player game on screen in a fixed order: the templates are registered, the scene
 * host shows an empty table scene, and then that scene builds or replays its engine. Since the
 * scene is already visible when the engine set-up can throw, both starts catch the exception, log
 * it and leave through the scene, so the caller gets either a running table or null. Continuing
 * has an extra duty: a record that cannot be read or replayed is moved aside, so that the menu
 * does not offer it again.
 */
#include "table/game/ZorvaSinglePlayer.h"

#include <exception>

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "core/Log.h"
#include "table/game/ZorvaGameScene.h"
#include "table/game/ZorvaSinglePlayerEngine.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "table/popups/ZorvaRoundOverPopup.h"
#include "table/popups/ZorvaScorePopup.h"
#include "table/scene/TableTemplates.h"
#include "ui/text/Term.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;

namespace {
const Core::Logger kZorvaSinglePlayerLog("[ZorvaSinglePlayer] ");

// A new table scene through the scene host, or none without a host.
ZorvaGameScene* ShowTable() {
    SceneState* host = AppState::scene();
    if (!host || !host->canvas) {
        kZorvaSinglePlayerLog.Warning("No scene host: the table cannot be shown");
        return nullptr;
    }
    // Must come before ShowScene: the registration fills the asset registry's Scene entry when it
    // is empty, and the next statement reads that entry.
    ZorvaSinglePlayer::RegisterTemplates(host->canvas->world());
    return &host->ShowScene(Template<ZorvaGameScene>(GameAssets::Templates.Game.Scene));
}
}  // namespace

void ZorvaSinglePlayer::RegisterTemplates(Engine::World& world) {
    // The scene's own template stands for all four: they are registered together, so finding it
    // means the popups are there too. The turn views have a separate check because they are
    // registered by another class.
    if (!world.HasTemplate(ZorvaGameScene::kTemplate)) {
        ZorvaGameScene::RegisterTemplate(world);
        ZorvaRoundOverPopup::RegisterTemplate(world);
        ZorvaScorePopup::RegisterTemplate(world);
        ZorvaGameOverPopup::RegisterTemplate(world);
    }
    if (!world.HasTemplate(ZorvaTurnViewTemplates::BidView)) ZorvaTurnViewTemplates::Register(world);
    GameSceneAssets& game = GameAssets::Templates.Game;
    // Only empty entries are filled, so a template set earlier in the registry is kept.
    if (!game.Scene) game.Scene = TemplateRef(ZorvaGameScene::kTemplate);
    if (!game.GameOverPopup) game.GameOverPopup = TemplateRef(ZorvaGameOverPopup::kTemplate);
}

const std::vector<int>& ZorvaSinglePlayer::ScoreOptions() {
    static const std::vector<int> options{152};
    return options;
}

bool ZorvaSinglePlayer::HasSavedGame() { return ZorvaGameHistory::HasLastSavedGame(ZorvaSinglePlayerEngine::SaveFolder()); }

ZorvaGameScene* ZorvaSinglePlayer::StartNewGame(int maxScore) {
    ZorvaOptions options;
    options.winningScore = maxScore;
    ZorvaGameScene* scene = ShowTable();
    if (!scene) return nullptr;
    // The table is already on screen here, so a throw (for example from a missing computer
    // player's tree) has to take it down again before null is returned.
    try {
        scene->InitializeSinglePlayerGame(options, ZorvaSinglePlayerEngine::NewSeed());
    } catch (const std::exception& e) {
        kZorvaSinglePlayerLog.Exception(e);
        scene->LeaveGameImmediately();
        return nullptr;
    }
    return scene;
}

ZorvaGameScene* ZorvaSinglePlayer::ContinueGame() {
    const std::filesystem::path folder = ZorvaSinglePlayerEngine::SaveFolder();
    // Asked before reading, because a failed read can remove the record. Asked afterwards, the
    // answer could be no and the user would get no message.
    const bool offered = ZorvaGameHistory::HasLastSavedGame(folder);
    std::shared_ptr<ZorvaGameHistory> history;
    try {
        history = ZorvaGameHistory::ReadLastSavedGame(folder);
    } catch (const std::exception& e) {
        kZorvaSinglePlayerLog.Exception(e);
        // History stays null after this, so the failure goes on into the same branch as a read
        // that returned nothing.
        ZorvaGameHistory::MoveLastSavedGameAside(folder);
    }
    if (!history) {
        // An unreadable record is gone (deleted or set aside): say so rather than do nothing.
        if (offered) TellContinueFailed();
        return nullptr;
    }
    ZorvaGameScene* scene = ShowTable();
    if (!scene) return nullptr;
    try {
        scene->InitializeContinueGame(std::move(history));
    } catch (const std::exception& e) {
        kZorvaSinglePlayerLog.Exception(e);
        // Leaving disposes whatever was rebuilt, which writes a saved game: the record that does
        // not continue is set aside after that, so it is not offered again.
        scene->LeaveGameImmediately();
        ZorvaGameHistory::MoveLastSavedGameAside(folder);
        TellContinueFailed();
        return nullptr;
    }
    return scene;
}

void ZorvaSinglePlayer::TellContinueFailed() {
    SceneState* host = AppState::scene();
    // The message needs a scene to appear on; without one the failure is silent to the user.
    if (!host || !host->currentScene()) return;
    SceneStateExtensions::ShowMessage(*host, Term("Games/Zorva/Continue", "ContinueFailedTitle"),
                                      Term("Games/Zorva/Continue", "ContinueFailedMessage"));
}

}  // namespace Velmo::Frontend

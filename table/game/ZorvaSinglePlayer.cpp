#include "table/game/ZorvaSinglePlayer.h"

#include <exception>

#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "core/Log.h"
#include "table/game/ZorvaGameScene.h"
#include "table/game/ZorvaSinglePlayerEngine.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "table/popups/ZorvaRoundOverPopup.h"
#include "table/popups/ZorvaScorePopup.h"
#include "table/scene/TableTemplates.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;

namespace {
const Core::Logger kLog("[ZorvaSinglePlayer] ");

// A new table scene through the scene host, or none without a host.
ZorvaGameScene* ShowTable() {
    SceneState* host = AppState::scene();
    if (!host || !host->canvas) {
        kLog.Warning("No scene host: the table cannot be shown");
        return nullptr;
    }
    ZorvaSinglePlayer::RegisterTemplates(host->canvas->world());
    return &host->ShowScene(Template<ZorvaGameScene>(GameAssets::Templates.Game.Scene));
}
}  // namespace

void ZorvaSinglePlayer::RegisterTemplates(Engine::World& world) {
    if (!world.HasTemplate(ZorvaGameScene::kTemplate)) {
        ZorvaGameScene::RegisterTemplate(world);
        ZorvaRoundOverPopup::RegisterTemplate(world);
        ZorvaScorePopup::RegisterTemplate(world);
        ZorvaGameOverPopup::RegisterTemplate(world);
    }
    if (!world.HasTemplate(ZorvaTurnViewTemplates::BidView)) ZorvaTurnViewTemplates::Register(world);
    GameSceneAssets& game = GameAssets::Templates.Game;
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
    try {
        scene->InitializeSinglePlayerGame(options, ZorvaSinglePlayerEngine::NewSeed());
    } catch (const std::exception& e) {
        kLog.Exception(e);
        scene->LeaveGameImmediately();
        return nullptr;
    }
    return scene;
}

ZorvaGameScene* ZorvaSinglePlayer::ContinueGame() {
    std::shared_ptr<ZorvaGameHistory> history;
    try {
        history = ZorvaGameHistory::ReadLastSavedGame(ZorvaSinglePlayerEngine::SaveFolder());
    } catch (const std::exception& e) {
        kLog.Exception(e);
    }
    if (!history) return nullptr;
    ZorvaGameScene* scene = ShowTable();
    if (!scene) return nullptr;
    try {
        scene->InitializeContinueGame(std::move(history));
    } catch (const std::exception& e) {
        // A record that does not replay is set aside, so it is not offered again.
        kLog.Exception(e);
        ZorvaGameHistory::MoveLastSavedGameAside(ZorvaSinglePlayerEngine::SaveFolder());
        scene->LeaveGameImmediately();
        return nullptr;
    }
    return scene;
}

}  // namespace Velmo::Frontend

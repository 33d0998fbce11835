#pragma once
// The game as the game program composes it inside a test's client root: the services' platform
// (test senders, in-memory tokens, a manual analytics timer), the launcher with the shell's, the menu's
// and the online table's screens; and the program's order of ending. Window tests that run the whole
// game share it, so their game is the program's game.
#include <memory>
#include <string>

#include "api/client/Persistence.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/Storage.h"
#include "io/BackgroundWorker.h"
#include "kit/Builder.h"
#include "kit/ClientRoot.h"
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuTemplates.h"
#include "services/analytics/FlushTimer.h"
#include "table/online/ZorvaOnlineTable.h"

namespace TestSupport {

struct GameCompositionOptions {
    Services::IHttpSender* analyticsSender = nullptr;
    Services::IAdsSdk* adsSdk = nullptr;
    std::string deviceId;
    std::string adKey;
    std::string analyticsKey;
};

// The services' platform and the launcher on the root's world; the caller's data folders are set.
inline Velmo::Frontend::ZorvaGameLauncher& ComposeGame(Kit::ClientRoot& root, const GameCompositionOptions& o) {
    using namespace Velmo::Frontend;
    ServicePlatform platform;
    platform.mainLoop = &root.loop();
    platform.analyticsSender = o.analyticsSender;
    platform.adsSdk = o.adsSdk;
    platform.focusChanged = &root.world().OnApplicationFocus;
    platform.tokenHandler = std::make_shared<API::Client::MemoryPersistenceHandler>();
    platform.loginDevice.uniqueId = o.deviceId;
    platform.loginDevice.type = "Desktop";
    platform.flushTimer = [] { return std::make_unique<Services::ManualFlushTimer>(); };
    GameServices::SetPlatform(std::move(platform));

    Engine::World& world = root.world();
    auto& launcher = world.CreateNode("Launcher").AddComponent<ZorvaGameLauncher>();
    launcher.appInfo.appVersion = "1.0";
    launcher.appInfo.androidVersion = "1";
    launcher.rootCanvas = Engine::Ref<Engine::Canvas>(Kit::RootCanvas(world).GetComponent<Engine::Canvas>());
    launcher.gameAssetConfig = LoadShippedGameAssets(root.paths().assets);
    launcher.apiEnvironment = API::Contracts::APIEnvironment::Local;
    launcher.adServiceConfig.AppKeyAndroid = o.adKey;
    launcher.analyticsServiceConfig = Services::AnalyticsServiceConfig{o.analyticsKey};
    launcher.UseShellTemplates(world);
    MenuTemplates::Register(world);
    MenuTemplates::Fill(launcher.templates);
    MenuTemplates::RegisterArt(root.sprites(), root.paths().assets / "Static");
    // A match the menu's matchmaking finds is played on the same table.
    ZorvaOnlineTable::RegisterTemplates(world, launcher.templates.Game);
    return launcher;
}

// As the game program ends: the services first; the caller then ends the scene host, the world last.
inline void EndGame() {
    using namespace Velmo::Frontend;
    GameServices::Shutdown();
    GameServices::SetPlatform({});
    MenuHooks::Get().singleplayerGame.reset();
    AppState::Reset();
    GameDb::Reset();
    GameAssets::Reset();
    GameItemCatalog::InitializeGameItemCatalog();
    Io::BackgroundWorker::Shared().WaitIdle();
    API::Client::PersistenceHandlers::SetPersistentDataFolder({});
    Preferences::UseStore(nullptr);
}

}  // namespace TestSupport

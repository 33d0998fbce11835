/*
 * Picks the back-end environment, starts the application's services and views, and handles pause
 * and quit. ChooseEnvironment tests candidates by their base address through IsSafeEnvironment and
 * IsSafeBaseUrl, and Launch hands the result to the services. OnStart subscribes to the
 * notifications before it calls Launch, and OnTeardown ends those subscriptions.
 */
#include "app/shell/GameLauncher.h"

#include "app/shell/StandInVideoOverlay.h"
#include "app/state/AppState.h"
#include "core/Log.h"
#include "engine/World.h"
#include "ui/views/AndroidInputUtility.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using API::Contracts::APIEnvironment;

// An environment for which the provider throws has no usable address, so it counts as refused
// instead of ending the launch.
bool GameLauncher::IsSafeEnvironment(API::Contracts::App app, APIEnvironment environment) {
    std::string url;
    try {
        url = API::Client::ClientAPIConfigProvider::BaseUrlFor(app, environment);
    } catch (const std::exception&) {
        return false;
    }
    return IsSafeBaseUrl(url);
}

// Compares prefixes, case included. The loopback entries end in a colon or slash, so a host whose
// name merely begins with "localhost" does not match.
bool GameLauncher::IsSafeBaseUrl(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return true;
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "http://[::1]:"})
        if (url.rfind(loopback, 0) == 0) return true;
    return false;
}

EnvironmentChoice GameLauncher::ChooseEnvironment(API::Contracts::App app, APIEnvironment configured,
                                                  const Preferences& preferences) {
    // Starts from the configured environment, which stays in place when there is no stored
    // preference or when that preference is refused.
    EnvironmentChoice choice{configured, false};
    if (preferences.allowDeveloperView()) {
        if (auto preferred = preferences.preferredApiEnvironment()) {
            if (IsSafeEnvironment(app, *preferred))
                choice.environment = *preferred;
            else
                Core::Log::Warning("The stored API environment " + Core::EnumNameOrNumber(*preferred) +
                                   " is not used: it would send credentials over plain HTTP to a host that is not loopback");
        }
        // Set for every developer-view run, whether or not the stored environment was accepted.
        choice.enableDeveloperActivator = true;
    }
    // Checks the final choice, so the configured environment meets the same rule as a stored one.
    // Local is the fallback and is not checked again.
    if (!IsSafeEnvironment(app, choice.environment)) {
        Core::Log::Error("The configured API environment " + Core::EnumNameOrNumber(choice.environment) +
                         " would send credentials over plain HTTP to a host that is not loopback; using Local");
        choice.environment = APIEnvironment::Local;
    }
    return choice;
}

std::string GameLauncher::ShownViewPath() {
    SceneState* host = AppState::scene();
    return host && host->currentScene() ? host->GetCurrentViewPath() : std::string();
}

void GameLauncher::OnStart() {
    // Both callbacks capture this object, so the subscriptions are kept in members and ended in
    // OnTeardown.
    pauseSubscription_ = world().OnApplicationPause.Subscribe([this](bool paused) { OnApplicationPause(paused); });
    quitSubscription_ = world().OnApplicationQuit.Subscribe([this] { OnApplicationQuit(); });
    Launch();
}

void GameLauncher::Launch() {
    if (launched_) return;
    // Set before the work starts, so a second call does nothing, even if the first one ended in an
    // exception.
    launched_ = true;
    // 1. The environment.
    const EnvironmentChoice choice = ChooseEnvironment(appInfo.app, apiEnvironment, Preferences::Instance());
    if (choice.enableDeveloperActivator) DeveloperPopupActivator::EnableDeveloperPopupActivator();
    launchedEnvironment_ = choice.environment;
    // 2. The engine's online-services initialisation has no counterpart on the desktop.
    // 3. and 4. The registries. Exception reports name the screen shown when they happened.
    GameAssets::Initialize(gameAssetConfig, GetGameSpecificGameAssets(), GetGameTemplateAssetConfig());
    // Installed before the services are initialised, and only when the platform has not supplied
    // its own function.
    if (!GameServices::Platform().viewPath) GameServices::Platform().viewPath = &ShownViewPath;
    GameServices::Initialize(appInfo.app, choice.environment, apiLogging, adServiceConfig, analyticsServiceConfig, *this,
                             appInfo);
    // 5. and 6. The view system and the scene host over the root canvas.
    ViewSystem::Initialize(viewSystemConfig);
    // AppState::Initialize dereferences the canvas, so a missing one stops the launch here with a
    // clear message.
    if (!rootCanvas) throw std::logic_error("The launcher has no root canvas");
    AppState::Initialize(*rootCanvas);
    // The stand-in ads SDK's videos are drawn over everything while they play.
    if (auto* standIn = dynamic_cast<Services::SimulatedAdsSdk*>(GameServices::Platform().adsSdk); standIn && standIn->PlaysByItself())
        StandInVideoOverlay::Install(rootCanvas->node(), *standIn);
    // 7. The screenshot detector, in development builds (a key stands in for the system's notification).
    if (appInfo.isDevelopmentBuild) ScreenshotDetector::Initialize(world(), screenFrame);
    // 8. The back key.
    if (!node().GetComponent<AndroidInputUtility>()) node().AddComponent<AndroidInputUtility>();
    // 9. The starting scene.
    if (ShowStartingSceneOnLaunch() && ViewSystem::Config.startingScene) {
        // The scene host is reached through the application state, so this has to come after
        // AppState::Initialize.
        AppState::scene()->ShowScene(ViewSystem::Config.startingScene);
        Core::Log::Info("Showing the starting scene " + ViewSystem::Config.startingScene.name() + " (" +
                        Core::EnumNameOrNumber(choice.environment) + " environment)");
    }
}

void GameLauncher::OnApplicationPause(bool paused) {
    // Only going into pause matters; the resume notification is ignored.
    if (!paused) return;
    // The next connection asks the back end for the match server's address again.
    if (auto* api = GameServices::API()) api->GameServer().GameServerAddress().SetDirty(false);
}

void GameLauncher::OnApplicationQuit() {
    // When the application state already reports quitting, neither the quit nor the save below is
    // run.
    if (AppState::isQuitting()) return;
    AppState::Quit();
    Preferences::Instance().Save();
}

void GameLauncher::OnTeardown() {
    pauseSubscription_.Unsubscribe();
    quitSubscription_.Unsubscribe();
    Element::OnTeardown();
}

}  // namespace Velmo::Frontend

#pragma once
// The start-up component of the application's first scene. Launch brings the application up in one
// fixed order: the back-end environment, the asset registry, the service registry, the view system,
// the application state over the root canvas, the development-build screenshot detector, the back
// key, and the starting scene. Afterwards it relays the pause and quit notifications.
#include <memory>
#include <optional>

#include "app/shell/ScreenshotDetector.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "engine/Canvas.h"
#include "services/ads/AdsService.h"
#include "services/analytics/AnalyticsService.h"
#include "ui/views/Element.h"
#include "ui/views/ViewSystem.h"

namespace Velmo::Frontend {

struct EnvironmentChoice {
    API::Contracts::APIEnvironment environment;
    bool enableDeveloperActivator = false;
};

class GameLauncher : public Element, public IGameClientFactory {
public:
    // The authors' settings.
    AppInfo appInfo;
    Engine::Ref<Engine::Canvas> rootCanvas;
    ViewSystemConfig viewSystemConfig;
    GameAssetsConfig gameAssetConfig;
    API::Contracts::APIEnvironment apiEnvironment = API::Contracts::APIEnvironment::Local;
    bool apiLogging = false;
    Services::AdsServiceConfig adServiceConfig;
    Services::AnalyticsServiceConfig analyticsServiceConfig;
    // The drawn screen a development build's screenshot is taken from.
    ScreenshotDetector::FrameSource screenFrame;

    // The environment of this run: the configured one, or with the developer flag (stored 1 only) a
    // stored preferred one. An environment that would send credentials over plain HTTP to a host
    // that is not loopback is never chosen.
    static EnvironmentChoice ChooseEnvironment(API::Contracts::App app, API::Contracts::APIEnvironment configured,
                                               const Preferences& preferences);
    // Plain HTTP goes only to loopback; every other base address must be HTTPS.
    static bool IsSafeEnvironment(API::Contracts::App app, API::Contracts::APIEnvironment environment);
    static bool IsSafeBaseUrl(const std::string& url);
    // The scene host's current view path for exception reports; empty while no scene is shown.
    static std::string ShownViewPath();

    virtual void Launch();
    virtual bool ShowStartingSceneOnLaunch() const { return true; }
    virtual GameSpecificGameAssets GetGameSpecificGameAssets() = 0;
    virtual TemplateAssetsConfig GetGameTemplateAssetConfig() = 0;

    // The engine's notifications.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    bool HasLaunched() const { return launched_; }
    // The environment the services were built for.
    API::Contracts::APIEnvironment LaunchedEnvironment() const { return launchedEnvironment_; }

protected:
    void OnStart() override;
    void OnTeardown() override;

private:
    bool launched_ = false;
    API::Contracts::APIEnvironment launchedEnvironment_ = API::Contracts::APIEnvironment::Local;
    Core::Subscription pauseSubscription_, quitSubscription_;
};

}  // namespace Velmo::Frontend

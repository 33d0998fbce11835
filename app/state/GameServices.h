#pragma once
// The registry of the application's services: the web-API facade, the sign-in service, the
// match-server client, ads, analytics and the diagnostics log, plus the offline-mode flag. Initialize
// builds them in one fixed order; members are read afresh at each use, so a rebuilt registry (the
// developer environment switch) is picked up by every later call. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "api/QzCoreAPI.h"
#include "api/client/AuthenticationService.h"
#include "api/contracts/AuthContracts.h"
#include "core/Event.h"
#include "core/Loop.h"
#include "online/client/GameClient.h"
#include "services/ads/AdsService.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FlushTimer.h"
#include "services/analytics/PostHogClient.h"
#include "services/common/PlayerFacts.h"
#include "services/diagnostics/DiagnosticsService.h"

namespace Services {
class IAdsSdk;
class IHttpSender;
}  // namespace Services

namespace Velmo::Frontend {

// The application's identity, filled by the authors on the launcher.
struct AppInfo {
    API::Contracts::App app = API::Contracts::App::Zorva;
    std::string iOSVersion;
    std::string androidVersion;  // the platform build number
    bool isDevelopmentBuild = false;
    std::string appVersion;      // the version text of the build ("major.minor")

    std::string AppName() const;                // "i" + the app's name: iZorva
    const std::string& AppVersion() const { return appVersion; }
    std::string AppAndPlatformVersion() const;  // "1.4 (57)"
    const std::string& CurrentPlatformVersion() const { return androidVersion; }
    API::Contracts::Platform CurrentPlatform() const { return API::Contracts::Platform::GoogleAndroid; }
};

// Makes the match-server client of one build of the services (the launcher, or a test).
class IGameClientFactory {
public:
    virtual ~IGameClientFactory() = default;
    virtual std::unique_ptr<Multiplayer::Client::GameClient> CreateGameClient(
        Multiplayer::Client::InternetProtocol protocol, Multiplayer::Client::IGameClientAPI& api,
        Multiplayer::Client::IAuthenticationService& authentication) = 0;
};

// What the services need of the platform; the launcher fills it once, tests give their own.
struct ServicePlatform {
    Core::Loop* mainLoop = nullptr;                  // null: the current loop
    Services::IHttpSender* analyticsSender = nullptr;  // must be set before Initialize
    Services::IAdsSdk* adsSdk = nullptr;               // must be set before Initialize
    Core::Event<bool>* focusChanged = nullptr;
    Services::PostHogClientOptions analyticsClient;
    Services::DeviceFacts device;
    API::Contracts::Device loginDevice;
    // Null: the secrets store keeps the tokens.
    std::shared_ptr<API::Client::IPersistenceHandler> tokenHandler;
    std::function<std::unique_ptr<Services::IFlushTimer>()> flushTimer;  // empty: a timer thread
    std::function<std::string()> viewPath;                               // for exception reports
};

// What the shell does on the match-server client's events and when offline mode changes; installed
// once by the shell, read at each event (so a rebuilt client reaches the same handlers).
struct ConnectionHandlers {
    std::function<void(std::uint8_t)> onDisconnected;  // the DisconnectReason byte
    std::function<void()> onEnteredMatch;
    std::function<void(bool)> setOfflineMode;
};

class GameServices {
public:
    static const AppInfo& GetAppInfo();
    // Each is null before Initialize.
    static API::Client::QzCoreAPI* API();
    static Multiplayer::Client::GameClient* GameClient();
    static API::Client::AuthenticationService* AuthenticationService();
    static Services::AdsService* AdsService();
    static Services::AnalyticsService* Analytics();
    static Services::DiagnosticsService* Diagnostics();
    static bool IsOfflineMode();
    // Enters or leaves offline mode through the shell's handler (without one: only the flag).
    static void SetOfflineMode(bool offlineMode);
    // The flag alone (the shell's handler sets it).
    static void SetIsOfflineMode(bool offlineMode);
    // Run once after the next offline loading instead of showing the main menu; empty: none.
    static std::function<void()>& OnOfflineBakedItemsLoaded();
    static void SetConnectionHandlers(ConnectionHandlers handlers);
    // The held profile as the player services read it; none before a profile is fetched.
    static std::optional<Services::ProfileFacts> CurrentProfileFacts();

    static void SetPlatform(ServicePlatform platform);
    static ServicePlatform& Platform();

    // Builds every service in the fixed order. A second call (the environment switch) first
    // disposes the services it replaces, newest first; the replaced facade, sign-in service and
    // (disposed) client are kept until Shutdown, since requests sent through them may still be waiting.
    static void Initialize(API::Contracts::App app, API::Contracts::APIEnvironment apiEnvironment, bool enableAPILogging,
                           const Services::AdsServiceConfig& adServiceConfig,
                           const Services::AnalyticsServiceConfig& analyticsServiceConfig,
                           IGameClientFactory& gameClientFactory, const AppInfo& appInfo);
    static API::Contracts::AppLoginMetadata GetLoginMetadata(const AppInfo& appInfo);

    // Raised after each step of Initialize with the member just set ("AppInfo", "API", ...).
    static Core::Event<std::string_view>& OnInitializeStep();

    // Disposes every service, newest first, and empties the registry and the handlers (the end of
    // the process, tests).
    static void Shutdown();
};

// The developer tools are granted by the stored flag, which a Tester or Admin sign-in sets. The flag is
// re-checked against the current profile wherever it is used and cleared at sign-out.
class DeveloperAccess {
public:
    static bool IsDeveloperUserType(API::Contracts::UserType type);
    // The stored flag, and (once a profile is held) that profile's user type.
    static bool IsGranted();
    // Clears the stored flag and turns the activator off.
    static void Revoke();
};

// The three-touch activator of the developer popup; the start-up enables it for the developer flag.
class DeveloperPopupActivator {
public:
    static void EnableDeveloperPopupActivator();
    // After a sign-in: a Tester or Admin profile stores the developer flag and enables the activator;
    // any other profile changes nothing.
    static void CheckUserThenEnablePopupActivator();
    static bool IsEnabled();
    // Whether the popup may open now: the activator is on and access is still granted.
    static bool CanOpenPopup();
    static void Disable();
};

}  // namespace Velmo::Frontend

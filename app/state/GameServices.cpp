/*
 * Builds, holds and tears down the process-wide services behind static accessors, with all state
 * in one Registry. SetPlatform has to come before Initialize, which retires the previous services
 * and then builds new ones so that each finds what it depends on: the web facade, sign-in, the
 * match client, ads, analytics and diagnostics. A fetched profile flows from the facade through a
 * callback that re-checks developer access and then raises profileFetched, which analytics is
 * given. Sign-out clears the facade's user data and developer access. Shutdown destroys the live
 * services first and the retired ones after them.
 */
#include "app/state/GameServices.h"

#include "api/client/ClientLogger.h"
#include "app/state/AppState.h"
#include "app/state/Preferences.h"
#include "app/state/Storage.h"
#include "core/Log.h"
#include "online/client/QzCoreGameClientAPI.h"
#include "online/client/WebApiAuthentication.h"
#include "online/scopes/DisconnectReason.h"
#include "services/ads/SdkAdsService.h"
#include "services/analytics/PostHogAnalyticsService.h"

namespace Velmo::Frontend {

namespace {

using API::Contracts::UserType;

// The service pointers are null until Initialize sets them and again after DisposeServices. The
// offline flag, the handlers and the activator are not touched by a rebuild; Shutdown resets them.
struct Registry {
    AppInfo appInfo;
    ServicePlatform platform;
    std::unique_ptr<API::Client::QzCoreAPI> api;
    std::unique_ptr<API::Client::AuthenticationService> authentication;
    std::unique_ptr<Multiplayer::Client::QzCoreGameClientAPI> clientApi;
    std::unique_ptr<Multiplayer::Client::WebApiAuthentication> clientAuthentication;
    std::unique_ptr<Multiplayer::Client::GameClient> gameClient;
    std::unique_ptr<Services::AdsService> ads;
    std::unique_ptr<Services::AnalyticsService> analytics;
    std::unique_ptr<Services::DiagnosticsService> diagnostics;
    // The cached profile as the services see it (the analytics user id); outlives the analytics service.
    Core::Event<const Services::ProfileFacts&> profileFetched;
    std::vector<Core::Subscription> subscriptions;
    // Replaced by the environment switch while requests may still wait inside them: suspended
    // coroutines of the facade, the sign-in service and the client resume into these later, so they
    // stay (inert, the client disposed) until the process ends.
    struct Retired {
        std::unique_ptr<API::Client::QzCoreAPI> api;
        std::unique_ptr<API::Client::AuthenticationService> authentication;
        std::unique_ptr<Multiplayer::Client::QzCoreGameClientAPI> clientApi;
        std::unique_ptr<Multiplayer::Client::WebApiAuthentication> clientAuthentication;
        std::unique_ptr<Multiplayer::Client::GameClient> gameClient;
    };
    std::vector<Retired> retired;
    bool isOfflineMode = false;
    std::function<void()> onOfflineBakedItemsLoaded;
    ConnectionHandlers handlers;
    Core::Event<std::string_view> onInitializeStep;
    bool developerActivator = false;
};

// Created at the first call, so the static accessors do not depend on the order in which globals
// are initialised.
Registry& R() {
    static Registry registry;
    return registry;
}

void Step(std::string_view member) { R().onInitializeStep.Raise(member); }

Services::ProfileFacts FactsOf(const API::Contracts::UserProfile& profile) {
    Services::ProfileFacts facts;
    facts.userId = profile.userId;
    facts.email = profile.email;
    facts.userName = profile.username;
    facts.userType = Core::EnumNameOrNumber(profile.userType);
    facts.level = profile.level;
    facts.avatarId = profile.avatarId;
    facts.cardBackId = profile.cardBackId;
    facts.cardFrontId = profile.cardFrontId;
    // A profile without a language is reported with an empty text.
    facts.language = profile.language.value_or("");
    return facts;
}

// Newest first: the analytics service follows the facade's profile, the client uses the facade. With
// `retire`, what pending requests may still resume into is kept instead of destroyed.
void DisposeServices(bool retire) {
    Registry& r = R();
    // The subscriptions go first, while the client and the sign-in service they were made on still
    // exist.
    r.subscriptions.clear();
    if (r.diagnostics) r.diagnostics->Dispose();
    r.diagnostics.reset();
    r.analytics.reset();
    r.ads.reset();
    if (r.gameClient) r.gameClient->Dispose();
    // The facade tells whether anything was built: at the first Initialize it is null and the
    // resets below do nothing. Moving the pointers out leaves the registry's own ones null, so the
    // accessors return null until the new services are set.
    if (retire && r.api) {
        r.retired.push_back({std::move(r.api), std::move(r.authentication), std::move(r.clientApi),
                             std::move(r.clientAuthentication), std::move(r.gameClient)});
        return;
    }
    // Reverse of the build order: the client was given clientApi and clientAuthentication, and
    // those were given the facade and the sign-in service. Each user goes before what it uses.
    r.gameClient.reset();
    r.clientAuthentication.reset();
    r.clientApi.reset();
    r.authentication.reset();
    r.api.reset();
}

void DisposeRetired() {
    auto& retired = R().retired;
    while (!retired.empty()) {
        // Each set is moved out of the list before its members are destroyed, so the list never
        // holds a half-destroyed entry. The newest set goes first, and within it the order is that
        // of DisposeServices.
        Registry::Retired last = std::move(retired.back());
        retired.pop_back();
        last.gameClient.reset();
        last.clientAuthentication.reset();
        last.clientApi.reset();
        last.authentication.reset();
        last.api.reset();
    }
}

void OnDisconnected(std::uint8_t reason) {
    // The handler is copied before the call, so it stays alive even if it installs other handlers
    // while running. An installed handler replaces the diagnostics entry below; it does not add to
    // it.
    if (auto handler = R().handlers.onDisconnected) return handler(reason);
    if (auto* diagnostics = GameServices::Diagnostics())
        diagnostics->AddEvent("Client disconnected",
                              NetworkScopes::ToString(static_cast<NetworkScopes::DisconnectReason>(reason)), std::nullopt);
}

void OnEnteredMatch() {
    if (auto handler = R().handlers.onEnteredMatch) return handler();
    // Diagnostics is the last service Initialize builds, so it can still be null when an event
    // arrives.
    if (auto* diagnostics = GameServices::Diagnostics())
        diagnostics->AddEvent("EnteredMatch", "", std::string("Player entered an online match scope"));
}

}  // namespace

std::string AppInfo::AppName() const { return "i" + Core::EnumNameOrNumber(app); }

std::string AppInfo::AppAndPlatformVersion() const { return appVersion + " (" + androidVersion + ")"; }

const AppInfo& GameServices::GetAppInfo() { return R().appInfo; }
// The accessors lend raw pointers; the registry keeps ownership. Fetch them anew after Initialize,
// since an old facade or client pointer then refers to a retired object.
API::Client::QzCoreAPI* GameServices::API() { return R().api.get(); }
Multiplayer::Client::GameClient* GameServices::GameClient() { return R().gameClient.get(); }
API::Client::AuthenticationService* GameServices::AuthenticationService() { return R().authentication.get(); }
// Ads, analytics and diagnostics are destroyed on a rebuild, not retired, so a pointer kept from
// these accessors dangles after the next Initialize.
Services::AdsService* GameServices::AdsService() { return R().ads.get(); }
Services::AnalyticsService* GameServices::Analytics() { return R().analytics.get(); }
Services::DiagnosticsService* GameServices::Diagnostics() { return R().diagnostics.get(); }
bool GameServices::IsOfflineMode() { return R().isOfflineMode; }
void GameServices::SetIsOfflineMode(bool offlineMode) { R().isOfflineMode = offlineMode; }
void GameServices::SetOfflineMode(bool offlineMode) {
    // With a handler installed the flag is not set here. The handler sets it through
    // SetIsOfflineMode; calling SetOfflineMode from inside it would come straight back to the
    // handler.
    if (auto handler = R().handlers.setOfflineMode) return handler(offlineMode);
    R().isOfflineMode = offlineMode;
}
std::function<void()>& GameServices::OnOfflineBakedItemsLoaded() { return R().onOfflineBakedItemsLoaded; }
void GameServices::SetConnectionHandlers(ConnectionHandlers handlers) { R().handlers = std::move(handlers); }

std::optional<Services::ProfileFacts> GameServices::CurrentProfileFacts() {
    auto* api = API();
    // Covers both the time before Initialize and the time before a profile is held.
    if (!api || !api->Profile().UserProfile().value()) return std::nullopt;
    return FactsOf(*api->Profile().UserProfile().value());
}

void GameServices::SetPlatform(ServicePlatform platform) { R().platform = std::move(platform); }
ServicePlatform& GameServices::Platform() { return R().platform; }

Core::Event<std::string_view>& GameServices::OnInitializeStep() { return R().onInitializeStep; }

API::Contracts::AppLoginMetadata GameServices::GetLoginMetadata(const AppInfo& appInfo) {
    API::Contracts::AppLoginMetadata metadata;
    metadata.app = Core::EnumNameOrNumber(appInfo.app);
    metadata.appVersionNumber = appInfo.CurrentPlatformVersion();
    metadata.platform = appInfo.CurrentPlatform();
    // The device comes from the platform record, not from appInfo, so the platform must be filled
    // in before the sign-in service is built with this metadata.
    metadata.device = R().platform.loginDevice;
    return metadata;
}

void GameServices::Initialize(API::Contracts::App app, API::Contracts::APIEnvironment apiEnvironment,
                              bool enableAPILogging, const Services::AdsServiceConfig& adServiceConfig,
                              const Services::AnalyticsServiceConfig& analyticsServiceConfig,
                              IGameClientFactory& gameClientFactory, const AppInfo& appInfo) {
    Registry& r = R();
    ServicePlatform& p = r.platform;
    // Checked before anything is disposed, so a failed call leaves the current services running.
    // The registry holds both as raw pointers and does not free them; their owner must keep them
    // alive while the services use them.
    if (!p.analyticsSender || !p.adsSdk) throw std::logic_error("GameServices needs the platform's HTTP sender and ads SDK");
    Core::Loop& loop = p.mainLoop ? *p.mainLoop : Core::Loop::Current();
    // Retires instead of destroying, because requests sent through the old facade may still be
    // waiting.
    DisposeServices(true);

    // The caller may pass GetAppInfo() itself: disposing the services does not touch the stored
    // record, so the reference is still good here.
    r.appInfo = appInfo;
    Step("AppInfo");
    r.api = std::make_unique<API::Client::QzCoreAPI>(app, apiEnvironment, appInfo.CurrentPlatform(), p.tokenHandler);
    Step("API");
    if (enableAPILogging) API::Client::APIClient::SetLogger(std::make_shared<API::Client::EngineClientLogger>());
    Step("Logger");

    r.authentication = std::make_unique<API::Client::AuthenticationService>(
        r.api->apiConfigProvider(), r.api->Authentication(), GetLoginMetadata(appInfo));
    // Captures this build's facade instead of looking up the current one, so a sign-out resets the
    // facade that its sign-in service was built with. The subscription is dropped in
    // DisposeServices before that facade is destroyed.
    auto* api = r.api.get();
    r.subscriptions.push_back(r.authentication->OnSignedOut.Subscribe([api] {
        api->ResetUserData();
        DeveloperAccess::Revoke();
    }));
    Step("AuthenticationService");

    // The client parts are built on references to the facade and the sign-in service. Retiring
    // moves the owning pointers but not the objects, so those references stay valid afterwards.
    r.clientApi = std::make_unique<Multiplayer::Client::QzCoreGameClientAPI>(*r.api);
    r.clientAuthentication =
        std::make_unique<Multiplayer::Client::WebApiAuthentication>(*r.authentication, r.api->apiConfigProvider());
    r.gameClient = gameClientFactory.CreateGameClient(Multiplayer::Client::InternetProtocol::TCP, *r.clientApi,
                                                      *r.clientAuthentication);
    // The factory may return null. The registry then has no client and no connection events, and
    // the remaining services are built as usual.
    if (r.gameClient) {
        r.subscriptions.push_back(r.gameClient->OnDisconnected.Subscribe(&OnDisconnected));
        if (auto scope = r.gameClient->GetMatchScope())
            r.subscriptions.push_back(scope->OnEnterScopeEvent().Subscribe(&OnEnteredMatch));
    }
    Step("GameClient");

    r.ads = std::make_unique<Services::SdkAdsService>(adServiceConfig, *p.adsSdk, loop, appInfo.isDevelopmentBuild);
    Step("AdsService");

    // The profile as the services read it, and the re-check of the developer flag against it.
    auto onProfile = std::make_shared<const std::function<void(const API::Contracts::UserProfile&)>>(
        [](const API::Contracts::UserProfile& profile) {
            // Withdraws a stored flag that the fetched profile no longer supports: an account
            // changed from Admin to an ordinary type loses developer access at its next fetch.
            // This runs before the profile is passed on.
            if (Preferences::Instance().allowDeveloperView() && !DeveloperAccess::IsDeveloperUserType(profile.userType))
                DeveloperAccess::Revoke();
            // Goes through the registry's event, so the callback captures nothing that belongs to
            // one build of the services.
            R().profileFetched.Raise(FactsOf(profile));
        });
    r.api->Profile().UserProfile().AddOnFetched(onProfile);
    Services::AppFacts facts;
    facts.app = Core::EnumNameOrNumber(appInfo.app);
    facts.appVersion = appInfo.AppVersion();
    facts.platformVersion = appInfo.CurrentPlatformVersion();
    facts.platform = Core::EnumNameOrNumber(appInfo.CurrentPlatform());
    Services::PostHogAnalyticsService::Platform analyticsPlatform{*p.analyticsSender, loop, p.focusChanged,
                                                                  &AppState::OnApplicationQuit(), p.viewPath};
    // The factory is called at each Initialize, giving every analytics service its own timer.
    // Without a factory the timer keeps its default.
    if (p.flushTimer) analyticsPlatform.timer = p.flushTimer();
    // Analytics receives the event itself, so profileFetched must exist for as long as this
    // service does. DisposeServices destroys the service and leaves the event in the registry.
    r.analytics = std::make_unique<Services::PostHogAnalyticsService>(
        analyticsServiceConfig, p.analyticsClient, r.profileFetched, facts, p.device, std::move(analyticsPlatform));
    Step("Analytics");

    r.diagnostics = std::make_unique<Services::DiagnosticsService>(GameDb::diagEvents(), Services::DiagnosticsService::DefaultMaxEvents);
    Step("Diagnostics");
}

// The platform record, the app info and the step event are kept, so Initialize can run again
// without another SetPlatform.
void GameServices::Shutdown() {
    DisposeServices(false);
    DisposeRetired();
    R().isOfflineMode = false;
    R().onOfflineBakedItemsLoaded = nullptr;
    R().handlers = {};
    R().developerActivator = false;
}

bool DeveloperAccess::IsDeveloperUserType(API::Contracts::UserType type) {
    return type == UserType::Tester || type == UserType::Admin;
}

// With the flag off the answer is false whatever the profile says. With it on, a missing facade or
// profile gives true, a Tester profile gives true and an ordinary one gives false.
bool DeveloperAccess::IsGranted() {
    if (!Preferences::Instance().allowDeveloperView()) return false;
    auto* api = GameServices::API();
    if (!api) return true;
    const auto& profile = api->Profile().UserProfile().value();
    return !profile || IsDeveloperUserType(profile->userType);
}

void DeveloperAccess::Revoke() {
    // The preference is written when it is actually set, which spares a write at an ordinary
    // sign-out. The activator is turned off either way.
    if (Preferences::Instance().allowDeveloperView()) Preferences::Instance().SetAllowDeveloperView(false);
    DeveloperPopupActivator::Disable();
}

// Checks nothing itself; CanOpenPopup tests access when the popup is about to open.
void DeveloperPopupActivator::EnableDeveloperPopupActivator() { R().developerActivator = true; }
void DeveloperPopupActivator::CheckUserThenEnablePopupActivator() {
    auto* api = GameServices::API();
    if (!api) return;
    const auto& profile = api->Profile().UserProfile().value();
    // Stricter than IsGranted: without a held profile nothing is granted here, because this path
    // can store the flag.
    if (!profile || !DeveloperAccess::IsDeveloperUserType(profile->userType)) return;
    // Stored before the activator goes on, so CanOpenPopup finds both conditions met from then on.
    if (!Preferences::Instance().allowDeveloperView()) Preferences::Instance().SetAllowDeveloperView(true);
    EnableDeveloperPopupActivator();
}
bool DeveloperPopupActivator::IsEnabled() { return R().developerActivator; }
// Access is tested again at each opening, so an activator left on does not open the popup for a
// profile that is no longer a developer's.
bool DeveloperPopupActivator::CanOpenPopup() { return IsEnabled() && DeveloperAccess::IsGranted(); }
void DeveloperPopupActivator::Disable() { R().developerActivator = false; }

}  // namespace Velmo::Frontend

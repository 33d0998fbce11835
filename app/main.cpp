#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "api/client/Persistence.h"
#include "app/shell/AuthenticationScene.h"
#include "app/shell/LauncherSettings.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/Storage.h"
#include "core/Log.h"
#include "core/Loop.h"
#include "engine/Canvas.h"
#include "engine/World.h"
#include "io/AppPaths.h"
#include "io/BackgroundWorker.h"
#include "io/DeviceInfo.h"
#include "io/Http.h"
#include "io/Settings.h"
#include "kit/Builder.h"
#include "kit/ClientRoot.h"
#include "media/DesktopHost.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#ifdef ZORVA_WITH_MENU
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuTemplates.h"
#include "menu/settings/RatingDialogs.h"
#include "menu/support/SupportPlayer.h"
#ifdef ZORVA_WITH_TABLE
#include "table/game/ZorvaSinglePlayer.h"
#include "table/seats/UIPlayer.h"
#include "menu/friends/SocialTemplates.h"
#include "table/online/ZorvaOnlineTable.h"
#define ZORVA_WITH_TABLE_GAME 1
#endif
#endif
#include "services/ads/SimulatedAdsSdk.h"
#include "services/helpdesk/ZendeskService.h"
#include "services/net/IoHttpSender.h"
#include "ui/text/Language.h"

// Under the leak checker of a sanitized build: the system's D-Bus and OpenGL driver libraries that
// SDL loads keep a few allocations until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\n";
}

// The game's entry point: builds the window and the world, hands the world's root canvas to the
// launcher, runs the frame loop until the window is closed, then takes the services down.
namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The world set-up of the game (the composition root with its window), with the root canvas every
// screen lives under; null, with the reason printed, when no window can be opened.
std::unique_ptr<Kit::ClientRoot> BuildGameWorld(Engine::Canvas*& rootCanvas) {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "zorva: cannot open the game window: no display is available (DISPLAY or WAYLAND_DISPLAY is not set)\n");
        return nullptr;
    }
    Kit::ClientOptions options;
    options.display = Kit::Display::Window;
    std::unique_ptr<Kit::ClientRoot> root;
    try {
        root = std::make_unique<Kit::ClientRoot>(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorva: cannot open the game window (no display available?): %s\n", e.what());
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; only an explicit choice counts.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !Set("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "zorva: cannot open the game window: no display is available\n");
        return nullptr;
    }
    rootCanvas = Kit::RootCanvas(root->world()).GetComponent<Engine::Canvas>();
    return root;
}

#ifdef ZORVA_WITH_TABLE_GAME
// The single-player set-up of the menu starts its games on the card table.
class TableSingleplayerGame final : public Velmo::Frontend::ISingleplayerGame {
public:
    std::vector<int> ScoreOptions() const override { return Velmo::Frontend::ZorvaSinglePlayer::ScoreOptions(); }
    bool HasSavedGame() const override { return Velmo::Frontend::ZorvaSinglePlayer::HasSavedGame(); }
    void StartNewGame(int maxScore) override { Velmo::Frontend::ZorvaSinglePlayer::StartNewGame(maxScore); }
    void ContinueGame() override { Velmo::Frontend::ZorvaSinglePlayer::ContinueGame(); }
};
#endif

}  // namespace

int main() {
    using namespace Velmo::Frontend;
    const Io::AppPaths& paths = Io::AppPaths::Current();
    LauncherSettings settings;
    try {
        settings = LauncherSettings::Load(LauncherSettings::DefaultFile());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorva: %s\n", e.what());
        return 1;
    }
    Engine::Canvas* rootCanvas = nullptr;
    auto game = BuildGameWorld(rootCanvas);
    if (!game) return 1;
    paths.EnsureCreated();

    // Stored settings (the root's settings file) and the separate secrets file of the tokens.
    const std::shared_ptr<Io::ISettingsStore> settingsStore = game->settingsStore();
    Io::SecretStore secrets(Io::SecretStore::DefaultFile());
    Preferences::UseStore(settingsStore);
    API::Client::PersistenceHandlers::SetStoredSettings(settingsStore.get());
    API::Client::PersistenceHandlers::SetSecrets(&secrets);

    Io::CurlHttpService& curl = Io::CurlHttpService::Shared();
    Services::IoHttpSender analyticsSender(curl, &curl);
    Services::SimulatedAdsSdk adsSdk;
    const Io::DeviceInfo device = Io::DeviceInfo::Read(Io::DeviceInfo::DefaultIdFile());
    ServicePlatform platform;
    platform.mainLoop = &game->loop();
    platform.analyticsSender = &analyticsSender;
    platform.adsSdk = &adsSdk;
    platform.focusChanged = &game->world().OnApplicationFocus;
    platform.analyticsClient = settings.analyticsClient;
    platform.device.uniqueId = device.deviceUniqueIdentifier;
    platform.device.model = device.deviceModel;
    platform.device.operatingSystem = device.operatingSystem;
    platform.device.systemLanguage = device.systemLanguage;
    platform.loginDevice.uniqueId = device.deviceUniqueIdentifier;
    platform.loginDevice.name = device.deviceName;
    platform.loginDevice.model = device.deviceModel;
    platform.loginDevice.os = device.operatingSystem;
    platform.loginDevice.type = "Desktop";
    Services::ZendeskEnvironment helpDesk;
    helpDesk.http = &analyticsSender;
    helpDesk.diagEvents = &GameDb::diagEvents();
    helpDesk.profile = &GameServices::CurrentProfileFacts;
    helpDesk.uiLanguageName = [] { return Language::Current() == LanguageName::Arabic ? std::string("Arabic") : std::string("English"); };
    helpDesk.device = platform.device;
    helpDesk.app.appVersion = settings.appInfo.AppVersion();
    helpDesk.app.platformVersion = settings.appInfo.CurrentPlatformVersion();
    Services::ZendeskService::Configure(settings.helpDesk, std::move(helpDesk));
    GameServices::SetPlatform(std::move(platform));

    Engine::Node& launcherNode = game->world().CreateNode("Launcher");
    auto& launcher = launcherNode.AddComponent<ZorvaGameLauncher>();
    launcher.appInfo = settings.appInfo;
    AuthenticationScene::SetLegalLinks(settings.privacyPolicyUrl, settings.termsOfServiceUrl);
    launcher.rootCanvas = Engine::Ref<Engine::Canvas>(rootCanvas);
    launcher.gameAssetConfig = LoadShippedGameAssets(game->paths().assets);
    launcher.apiEnvironment = settings.apiEnvironment;
    launcher.apiLogging = settings.apiLogging;
    launcher.adServiceConfig = settings.adServiceConfig;
    launcher.analyticsServiceConfig = settings.analyticsServiceConfig;
    launcher.UseShellTemplates(game->world());
#ifdef ZORVA_WITH_MENU
    // The main menu and the screens it leads to.
    MenuTemplates::Register(game->world());
    MenuTemplates::Fill(launcher.templates);
    // The rating prompt's counters in the stored settings, its popups on the menu; the support agents.
    MenuRatingDialogs::ConfigureRatingPrompt();
    SupportPlayer::AgentIds() = settings.helpDeskAgentIds;
    MenuTemplates::RegisterArt(game->sprites(), game->paths().assets / "Static");
#ifdef ZORVA_WITH_TABLE_GAME
    MenuHooks::Get().singleplayerGame = std::make_shared<TableSingleplayerGame>();
    UIPlayer::OpenProfile() = &SocialTemplates::OpenSeatProfile;
    // A match the menu's matchmaking finds is played on the same table.
    ZorvaOnlineTable::RegisterTemplates(game->world(), launcher.templates.Game);
#endif
#endif
    launcher.screenFrame = [root = game.get()]() -> const Media::Frame* { return root->window() ? &root->window()->frame() : nullptr; };

    int status = 0;
    try {
        game->Run();
    } catch (const std::exception& e) {
        Core::Log::Exception(e, "zorva stopped");
        status = 1;
    }
    // Nothing keeps running after the window: the services (the analytics timer thread among them)
    // go first, then the file worker finishes its queued writes and the settings reach the disk.
    GameServices::Shutdown();
    AppState::Reset();
    GameDb::Reset();
    Io::BackgroundWorker::Shared().WaitIdle();
    settingsStore->Save();
    Preferences::UseStore(nullptr);
    API::Client::PersistenceHandlers::SetStoredSettings(nullptr);
    API::Client::PersistenceHandlers::SetSecrets(nullptr);
    return status;
}

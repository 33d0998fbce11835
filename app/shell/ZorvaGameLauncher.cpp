/*
 * Sets up the card game's side of the shell around the base launcher. UseShellTemplates registers
 * the view templates with the world and records their names in templates and viewSystemConfig; the
 * getters hand out copies of templates and assets, so it must run before they are read. Launch
 * installs the score resolver and the connection handling ahead of the base start-up, and
 * CreateGameClient supplies the match client.
 */
#include "app/shell/ZorvaGameLauncher.h"

#include <nlohmann/json.hpp>

#include "app/shell/AccountPopups.h"
#include "app/shell/AuthenticationScene.h"
#include "app/shell/ConnectionHandling.h"
#include "app/shell/DeveloperPopup.h"
#include "app/shell/DownloadingContentPopup.h"
#include "app/shell/DialogPopup.h"
#include "app/shell/ReconnectingPopup.h"
#include "app/shell/SharedTemplates.h"
#include "app/shell/SignInViews.h"
#include "media/Sprites.h"
#include "online/client/ZorvaGameClient.h"
#include "ui/views/LoadingView.h"
#include "ui/views/ViewSystemAssets.h"

namespace Velmo::Frontend {

// Falls back to DefaultWinningScore for whatever cannot be used: no options, text that is not a
// JSON object, a missing key, a non-integer such as 152.5, or a value outside 1 to 10000. So 200
// is taken as it is, while 0 and 10001 both give 152.
int ZorvaGameLauncher::GetVenueMaxScore(const API::Contracts::Venue& venue) {
    if (!venue.gameOptionsJson) return DefaultWinningScore;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the is_object
    // test below turns away.
    const auto options = nlohmann::json::parse(*venue.gameOptionsJson, nullptr, false);
    if (!options.is_object()) return DefaultWinningScore;
    auto it = options.find("winningScore");
    if (it == options.end() || !it->is_number_integer()) return DefaultWinningScore;
    const auto score = it->get<long long>();
    return score > 0 && score <= 10000 ? static_cast<int>(score) : DefaultWinningScore;
}

// A view needs both halves here: its template registered with the world, and its template name put
// in the matching slot of the configuration.
void ZorvaGameLauncher::RegisterSignInTemplates(Engine::World& world, TemplateAssetsConfig& templates) {
    WelcomeView::RegisterTemplate(world);
    LoginView::RegisterTemplate(world);
    SignUpView::RegisterTemplate(world);
    ForgotPasswordView::RegisterTemplate(world);
    ChangePasswordPopup::RegisterTemplate(world);
    ChangeUsernamePopup::RegisterTemplate(world);
    DeleteAccountPopup::RegisterTemplate(world);
    UpgradeGuestAccountPopup::RegisterTemplate(world);
    SetUsernamePopup::RegisterTemplate(world);
    DownloadingContentPopup::RegisterTemplate(world);
    templates.Authentication.WelcomeView = TemplateRef(WelcomeView::kTemplate);
    templates.Authentication.LoginView = TemplateRef(LoginView::kTemplate);
    templates.Authentication.SignUpView = TemplateRef(SignUpView::kTemplate);
    templates.Authentication.ForgotPasswordView = TemplateRef(ForgotPasswordView::kTemplate);
    templates.Authentication.ChangePasswordPopup = TemplateRef(ChangePasswordPopup::kTemplate);
    templates.Authentication.ChangeUsernamePopup = TemplateRef(ChangeUsernamePopup::kTemplate);
    templates.Authentication.DeleteAccountPopup = TemplateRef(DeleteAccountPopup::kTemplate);
    templates.Authentication.UpgradeGuestAccountPopup = TemplateRef(UpgradeGuestAccountPopup::kTemplate);
    templates.Authentication.SetUsernamePopup = TemplateRef(SetUsernamePopup::kTemplate);
    templates.Shared.DownloadingContentPopup = TemplateRef(DownloadingContentPopup::kTemplate);
}

void ZorvaGameLauncher::UseShellTemplates(Engine::World& world) {
    ViewSystemAssets::RegisterTemplates(world);
    SharedTemplates::Register(world);
    AuthenticationScene::RegisterTemplate(world);
    DialogPopup::RegisterTemplate(world);
    RegisterSignInTemplates(world, templates);
    ReconnectingPopup::RegisterTemplate(world);
    DeveloperPopup::RegisterTemplate(world);
    ReportScreenshotPopup::RegisterTemplate(world);
    // This replaces the whole configuration, so the loading view has to be set after it.
    viewSystemConfig = ViewSystemAssets::DefaultConfig();
    viewSystemConfig.loadingView = Template<LoadingView>(SharedTemplates::kLoadingView);
    // The whole Shared group is replaced here, so the single slots below are set afterwards; the
    // download popup's slot was filled by RegisterSignInTemplates and goes in with the argument.
    templates.Shared = SharedTemplates::WithSharedTemplates(templates.Shared);
    templates.Shared.LoadingView = viewSystemConfig.loadingView;
    templates.Shared.DialogPopup = TemplateRef(DialogPopup::kTemplate);
    templates.Authentication.Scene = TemplateRef(ViewSystemAssets::kStartingScene);
    templates.Shared.ReconnectingPopup = TemplateRef(ReconnectingPopup::kTemplate);
    templates.Shared.DeveloperPopup = TemplateRef(DeveloperPopup::kTemplate);
    templates.Shared.ReportScreenshotPopup = TemplateRef(ReportScreenshotPopup::kTemplate);
    // The menu background: night blue, lighter towards the top.
    if (!assets.gameBackground)
        assets.gameBackground = Media::MakeSprite(
            Media::Shapes::Gradient(480, 270, {0x1E / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 1},
                                    {0x12 / 255.0f, 0x1A / 255.0f, 0x2B / 255.0f, 1}),
            "GameBackground");
}

void ZorvaGameLauncher::Launch() {
    GameAssets::SetVenueMaxScoreResolver(&ZorvaGameLauncher::GetVenueMaxScore);
    ConnectionHandling::Install();
    // Read before the base Launch runs, so it tells of earlier launches and not of this one.
    const bool first = !HasLaunched();
    GameLauncher::Launch();
    if (!first) return;
    // A relaunch returns above, and the check leaves alone a node that already has the hotkey.
    if (!node().GetComponent<DeveloperPopupHotkey>()) node().AddComponent<DeveloperPopupHotkey>();
}

std::unique_ptr<Multiplayer::Client::GameClient> ZorvaGameLauncher::CreateGameClient(
    Multiplayer::Client::InternetProtocol protocol, Multiplayer::Client::IGameClientAPI& api,
    Multiplayer::Client::IAuthenticationService& authentication) {
    // Each call makes a new client, which the caller owns.
    return std::make_unique<Multiplayer::Client::ZorvaGameClient>(protocol, api, authentication, ClientVersion);
}

}  // namespace Velmo::Frontend

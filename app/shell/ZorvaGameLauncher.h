#pragma once
// The card game's launcher: installs the venue winning-score resolver, supplies the game's assets,
// the view templates and the match-server client, then runs the shell's start-up.
#include "app/shell/GameLauncher.h"

namespace Velmo::Frontend {

class ZorvaGameLauncher : public GameLauncher {
public:
    static constexpr const char* ClientVersion = "1.0";
    static constexpr int DefaultWinningScore = 152;

    GameSpecificGameAssets assets;
    TemplateAssetsConfig templates;

    // The winning score in a venue's game options ("winningScore"), else the default.
    static int GetVenueMaxScore(const API::Contracts::Venue& venue);
    // Registers the shell's templates with the world and fills the view-system configuration, the
    // template groups and the game's own sprites the launcher hands over.
    void UseShellTemplates(Engine::World& world);
    // The sign-in views, the account popups and the content download, registered and named.
    static void RegisterSignInTemplates(Engine::World& world, TemplateAssetsConfig& templates);

    void Launch() override;
    GameSpecificGameAssets GetGameSpecificGameAssets() override { return assets; }
    TemplateAssetsConfig GetGameTemplateAssetConfig() override { return templates; }
    std::unique_ptr<Multiplayer::Client::GameClient> CreateGameClient(
        Multiplayer::Client::InternetProtocol protocol, Multiplayer::Client::IGameClientAPI& api,
        Multiplayer::Client::IAuthenticationService& authentication) override;
};

}  // namespace Velmo::Frontend

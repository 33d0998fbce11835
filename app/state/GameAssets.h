#pragma once
// The registry of the configuration assets the authors prepared: static sprites, the view
// templates every screen opens, the named sounds and the game's own sprites. Filled once at
// start-up; main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "api/contracts/ConfigContracts.h"
#include "api/contracts/ProfileContracts.h"
#include "engine/Graphics.h"
#include "media/Audio.h"
#include "ui/views/Template.h"

namespace Velmo::Frontend {

class InfoPanel;
class StagingIndicator;
class LoadingView;
class Scene;

using SpriteRef = std::shared_ptr<Engine::Sprite>;
using ClipRef = std::shared_ptr<Media::AudioClip>;

struct RankBadges {
    std::vector<SpriteRef> rankBadges;
    // The badge at rank - 1, clamped to the list (none for an empty list).
    SpriteRef GetBadgeSprite(int rank) const;
};

struct GameItemTypeSprites {
    SpriteRef avatarSprite, cardBackSprite, cardFrontSprite, gameThemeSprite;
    SpriteRef GetSpriteForItemType(std::optional<API::Contracts::VirtualGameItemType> type) const;
};

struct StaticGameAssets {
    SpriteRef coinSprite, gemSprite;
    std::vector<SpriteRef> cardSuits, cardSuitsWhite;
    RankBadges rankBadges;
    GameItemTypeSprites gameItemTypeSprites;
};

struct GameSpecificGameAssets {
    SpriteRef gameLogo, gameLogoHand, gameBackground;
};

struct GameSFX {
    ClipRef buttonClick, alert, matchInviteReceived, matchInviteAccepted, matchFound, coinReward, cardDeal;
    std::vector<ClipRef> cardPlay;
    ClipRef pileEat, pileCardLeaving, turnIndicator, turnTimerTicking, playerExit, roundWin, roundLoss, matchWin,
        matchLoss;
};

struct GameAssetsConfig {
    StaticGameAssets staticAssets;
    GameSFX gameSFX;
};

// The view templates, by group. Templates of screens that are not part of this build yet are
// untyped references to their builders' names.
struct AuthenticationAssets {
    TemplateRef Scene, LoginView, WelcomeView, SignUpView, ChangeUsernamePopup, ChangePasswordPopup,
        UpgradeGuestAccountPopup, SetUsernamePopup, ForgotPasswordView, DeleteAccountPopup;
};
struct MainMenuAssets {
    TemplateRef Scene, PlayView, StoreView, FriendsView, SingleplayerView, VenueView, SettingsPopup, InboxPopup,
        AudioSettingsPopup, MissionsPopup, MissionSetsPopup, VenueLeaderboardPopup, SeasonLeaderboardPopup,
        SeasonStartedPopup, ClaimSeasonRewardPopup, SupportTicketsView, SupportChatPopup, MoreGamesView, RatingPopup,
        SeasonView;
};
struct GameSceneAssets {
    TemplateRef Scene, TimeOutPopup, GameOverPopup, MissionCompletedNotificationPopup, PreStartMatchView,
        ReportPlayerButtonsPopup;
};
struct SharedAssets {
    TemplateRef ProfilePopup;
    Template<::Velmo::Frontend::LoadingView> LoadingView;
    TemplateRef MatchmakingPopup, DialogPopup, DownloadingContentPopup, ReconnectingPopup, FriendVenueView,
        FriendVenuePopup, InvitePlayerPopup, ReportScreenshotPopup;
    Template<::Velmo::Frontend::InfoPanel> InfoPanel;
    TemplateRef DeveloperPopup;
    Template<::Velmo::Frontend::StagingIndicator> StagingIndicator;
};
struct TemplateAssetsConfig {
    AuthenticationAssets Authentication;
    MainMenuAssets MainMenu;
    GameSceneAssets Game;
    SharedAssets Shared;
};

class GameAssets {
public:
    static GameSpecificGameAssets GameSpecificAssets;
    static StaticGameAssets StaticAssets;
    static TemplateAssetsConfig Templates;
    static std::optional<GameSFX> SFX;  // none until Initialize: players treat that as no clip
    // The winning score of a venue, installed by the game before the start-up runs.
    static std::function<int(const API::Contracts::Venue&)> GetVenueMaxScore;

    static void Initialize(GameAssetsConfig gameAssetConfig, GameSpecificGameAssets gameSpecificGameAssets,
                           TemplateAssetsConfig gameTemplateAssetConfig);
    static void SetVenueMaxScoreResolver(std::function<int(const API::Contracts::Venue&)> resolver);
    static void Reset();
};

// The shipped static sprites (Static/static-assets.json) and sound effects (Sounds/sounds.json) under
// an asset folder. A file that is missing or unreadable leaves its entry empty with a warning, so the
// screens draw nothing there (and play nothing) rather than fail.
GameAssetsConfig LoadShippedGameAssets(const std::filesystem::path& assets);

}  // namespace Velmo::Frontend

#pragma once
// The dialog catalogue: one operation per error or confirmation a screen can raise, each fixing its
// title and message keys, its buttons and what they do, and the diagnostics record it leaves. Screens
// pass the failed result's error here and never compose an error dialog themselves. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "api/contracts/APIError.h"
#include "api/contracts/ConfigContracts.h"
#include "api/contracts/MissionContracts.h"
#include "api/contracts/ProfileContracts.h"
#include "app/shell/DialogPopup.h"
#include "online/client/MatchmakingTypes.h"
#include "online/scopes/DisconnectReason.h"
#include "online/shared/TeamPreferenceUtility.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

class SceneStateExtensions {
public:
    using Action = std::function<void()>;
    // A new dialog from the shared template, as a popup of the current scene.
    static DialogPopup& ShowMessage(SceneState& sceneState, const ITerm& title, const ITerm& message, Action onConfirm = nullptr,
                                    const ITerm* confirmButtonText = nullptr, bool showCancel = false,
                                    const ITerm* cancelButtonText = nullptr);
    // The same with the cancel button and both default captions.
    static DialogPopup& ShowConfirmation(SceneState& sceneState, const ITerm& title, const ITerm& message, Action onConfirm);
    // The offer to open a support ticket with a screenshot, on the current scene (it closes itself
    // after a few seconds).
    static class ReportScreenshotPopup& ShowReportScreenshotMessage(SceneState& sceneState, const std::string& message,
                                                                    Action onConfirm);
    // The guest-upgrade popup of the shared template, on the current scene.
    static class UpgradeGuestAccountPopup& ShowUpgradeGuestAccountPopup(SceneState& sceneState);
};

// What the dialogs do outside themselves; the shell's connection handling fills them.
struct DialogHooks {
    // Enters offline mode (the offline loading of the connection handling).
    std::function<void()> enterOfflineMode;
    // Starts a new match-server connection ("Play here").
    std::function<void()> reconnectGameClient;
    // The friendly-match lobby of an accepted invitation (the venue is none when the list lacks it),
    // and the hiding of a lobby already open; the lobby screen fills them.
    std::function<void(const std::optional<API::Contracts::Venue>& venue, const API::Contracts::PublicUserProfile& inviter,
                       Multiplayer::Shared::TeamPreference team)>
        showReceivedInviteLobby;
    std::function<void()> hideFriendlyLobby;
    // The answers to an invitation; the match-server client's matchmaker when not set.
    std::function<void(std::int32_t inviterUserId, Multiplayer::Shared::TeamPreference team)> acceptMatchInvite;
    std::function<void(std::int32_t inviterUserId)> rejectMatchInvite;
};

class LocalizationExtensions {
public:
    using Action = std::function<void()>;
    using APIError = API::Contracts::APIError;

    static DialogHooks& Hooks();

    // Display text of an API error (validation lines, the not-connected text, or the error's message).
    static std::string GetErrorMessage(const APIError& error);

    static DialogPopup& ShowError(SceneState& scene, const APIError& error);
    static DialogPopup& ShowSignInError(SceneState& scene, const APIError& error);
    static DialogPopup& ShowSignInError_NotConnected(SceneState& scene, Action retryAction, Action cancelAction);
    static DialogPopup& ShowSignInError_FailedToLoadData(SceneState& scene, Action onConfirm);
    // The catalogue of items (the shipped copy among it) failed after the data came in: Retry, Cancel
    // and Play offline, as for an unreachable server.
    static DialogPopup& ShowSignInError_FailedToLoadContent(SceneState& scene, Action retryAction, Action cancelAction);
    static DialogPopup& ShowSignUpError_PasswordsDontMatch(SceneState& scene);
    static DialogPopup& ShowSignUpError(SceneState& scene, const APIError& error);
    static DialogPopup& ShowDeleteUserError(SceneState& scene, const APIError& error);
    static DialogPopup& ShowChangePasswordError(SceneState& scene, const APIError& error);
    static DialogPopup& ShowChangeUsernameError(SceneState& scene,
                                                const API::Contracts::APIErrorOf<API::Contracts::WalletDeductError>& error);
    static DialogPopup& ShowProfileUpdateError(SceneState& scene,
                                               const API::Contracts::APIErrorOf<API::Contracts::UpdateProfileError>& error);
    static DialogPopup& ShowSearchProfilesNotFoundError(SceneState& scene, const APIError& error);
    static DialogPopup& ShowFriendsConfirmation(SceneState& scene, const ITerm& message, Action confirmAction);
    // An invitation to a friendly match: confirm accepts it and opens the lobby, cancel declines it.
    static DialogPopup& ShowInviteReceivedPopup(SceneState& scene, const std::string& userName, std::int32_t userId,
                                                std::int32_t avatarId, std::int32_t level, std::int32_t venueId,
                                                Multiplayer::Shared::TeamPreference teamPreference);
    static DialogPopup& ShowInvitePlayerErrorPopup(SceneState& scene, Multiplayer::Client::InviteResult error);
    static DialogPopup& ShowPurchaseItemConfirmation(SceneState& scene, const API::Contracts::VirtualStoreItem& storeItem,
                                                     const API::Contracts::VirtualGameItem& gameItem, Action onPurchase);
    static DialogPopup& ShowPurchaseCoinsConfirmation(SceneState& scene, const API::Contracts::VirtualStoreCoins& storeCoins,
                                                      Action onPurchase);
    static DialogPopup& ShowPurchaseItemError(SceneState& scene, const API::Contracts::VirtualStoreItem& storeItem,
                                              API::Contracts::StorePurchaseError error);
    static DialogPopup& ShowPurchaseCoinsError(SceneState& scene, API::Contracts::PurchaseCoinsError error);
    static DialogPopup& ShowDailyRewardError(SceneState& scene,
                                             const API::Contracts::APIErrorOf<API::Contracts::WalletRewardError>& error);
    static DialogPopup& ShowVideoRewardError(SceneState& scene,
                                             const API::Contracts::APIErrorOf<API::Contracts::WalletRewardError>& error);
    static DialogPopup& ShowRejoinMatchConfirmation(SceneState& scene, const API::Contracts::Venue& venue, Action onRejoin,
                                                    Action onAbandon);
    static DialogPopup& ShowMatchNoLongerExists(SceneState& scene, Action onConfirm);
    template <Core::NamedEnum TErr>
    static DialogPopup& ShowMissionsError(SceneState& scene, const API::Contracts::APIErrorOf<TErr>& error) {
        return ShowMissionsErrorText(scene, error, MissionsErrorTerm(Core::Detail::ShortTypeName(typeid(TErr)),
                                                                     Core::EnumNameOrNumber(error.errorEnum)));
    }
    // The dialog for a match-server disconnect reason; none for reasons the user need not act on.
    static DialogPopup* ShowDisconnectedError(SceneState& scene, NetworkScopes::DisconnectReason reason);
    static DialogPopup& ShowUpdateRequiredDialog(SceneState& scene);

private:
    static Term MissionsErrorTerm(const std::string& enumName, const std::string& valueName);
    static DialogPopup& ShowMissionsErrorText(SceneState& scene, const APIError& error, const Term& message);
};

}  // namespace Velmo::Frontend

#pragma once
// What the shell does when the match-server connection goes or a match begins, and offline mode:
// playing against computer players with a local profile and the shipped cosmetic items. Install()
// hands the handlers to the service registry and the dialog catalogue. Main thread only.
#include <cstdint>
#include <functional>

#include "api/contracts/APIError.h"
#include "core/Task.h"
#include "online/scopes/DisconnectReason.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

class ConnectionHandling {
public:
    static void Install();

    // Records the loss; then nothing while offline or on the sign-in scene, the reason's dialog for
    // an incompatible version, invalid credentials or a login elsewhere, and otherwise one
    // reconnecting popup (a second loss opens no second one).
    static void OnDisconnected(std::uint8_t reason);
    // The match scope opens the table each time its game is initialised or reverted.
    static void OnEnteredMatch();

    // True: the local "Player" profile and the offline loading. False: the overridden profile and
    // item list marked dirty, an empty catalogue, and the sign-in scene, which loads everything again.
    static void SetOfflineMode(bool offlineMode);
    // Shows the loading view over the shipped catalogue, repairs the selections, then runs the
    // pending action, keeps a single-player table, leaves an online one through its own path, or
    // shows the main menu. A failure leaves offline mode for the sign-in scene and says so there.
    static Core::Task<void> RunOfflineLoading();

    // The failure dialog of a sign-in, log-in or sign-up request: without a connection to the back
    // end the not-connected dialog (Retry sends the same request again, Play offline), otherwise
    // `fallback` (the view's own error dialog).
    static void ShowRequestFailure(SceneState& host, const API::Contracts::APIError& error, std::function<void()> retry,
                                   const std::function<void()>& fallback);
    static bool IsNotConnected(const API::Contracts::APIError& error);
};

}  // namespace Velmo::Frontend

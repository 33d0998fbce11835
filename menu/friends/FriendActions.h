#pragma once
// The friend requests a row or a profile sends: the confirmation each action asks first, the web
// call, the typed error dialog of a refusal and, after a success, the notice that tells the other
// player's client to reload its friends list. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Task.h"
#include "ui/text/Term.h"

namespace Velmo::Frontend {

enum class FriendAction : std::int32_t { Add = 0, Remove = 1, Accept = 2, Reject = 3, Cancel = 4 };

struct FriendActions {
    // The confirmation message of an action about `displayName`; none for accepting.
    static std::optional<TermWithArgs> Confirmation(FriendAction action, const std::string& displayName);
    // Sends the request; on success notifies the target through the match server when the
    // matchmaker scope is active and returns true; on failure shows the action's error dialog,
    // records the error and returns false.
    static Core::Task<bool> Send(FriendAction action, std::int32_t targetUserId);
    // Confirms when the action asks for it (or at once), then calls `started` and sends; `done`
    // gets the outcome. A cancelled confirmation calls neither.
    static void ConfirmAndSend(FriendAction action, std::int32_t targetUserId, const std::string& displayName,
                               std::function<void()> started, std::function<void(bool)> done);
};

}  // namespace Velmo::Frontend

/*
 * Carries one friend request from the question to its outcome. ConfirmAndSend words the question
 * and, once it is accepted or when there is none, starts Send as a detached task. Send chooses the
 * web call by action and ends either in a recorded error with a dialog or in a notice to the other
 * player. The web API, the current scene and the matchmaker are looked up at the moment of use and
 * may each be absent.
 */
#include "menu/friends/FriendActions.h"

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "menu/friends/FriendsUtilities.h"
#include "ui/text/Localizations.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using L = Localizations;
using API::Contracts::FriendRequest;

// The name is inserted as given, so a caller showing the result as rich text must escape it first,
// as ConfirmAndSend does.
std::optional<TermWithArgs> FriendActions::Confirmation(FriendAction action, const std::string& displayName) {
    using M = L::Friends::Messages;
    switch (action) {
        case FriendAction::Add: return M::ConfirmAddFriendX().WithArgs(displayName);
        case FriendAction::Remove: return M::ConfirmRemoveFriendX().WithArgs(displayName);
        case FriendAction::Reject: return M::ConfirmRejectFriendRequestX().WithArgs(displayName);
        case FriendAction::Cancel: return M::ConfirmDeletePendingFriendRequestX().WithArgs(displayName);
        case FriendAction::Accept: return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// The refusal dialog of an action: its own title and the key of the error's value name.
template <class TErr>
void ShowRefusal(const Term& title, const Term& message, const API::Contracts::APIErrorOf<TErr>& error) {
    // Recording does not depend on the dialog: the error is kept even when no scene is there to
    // show it.
    if (auto* diagnostics = GameServices::Diagnostics()) diagnostics->AddErrorEvent(error);
    if (SceneState* host = AppState::scene()) SceneStateExtensions::ShowMessage(*host, title, message);
}

}  // namespace

Core::Task<bool> FriendActions::Send(FriendAction action, std::int32_t targetUserId) {
    using M = L::Friends::Messages;
    auto* api = GameServices::API();
    // Without an API the answer is false with no dialog and nothing recorded.
    if (!api) co_return false;
    const FriendRequest request{targetUserId};
    bool ok = false;
    if (action == FriendAction::Add) {
        auto result = co_await api->Friends().AddFriend(request);
        ok = result.IsSuccess();
        if (!ok) ShowRefusal(M::AddFriendFailed(), M::AddFriendError_Format(Core::EnumNameOrNumber(result.Error()->errorEnum)), *result.Error());
    } else if (action == FriendAction::Accept) {
        auto result = co_await api->Friends().AcceptFriendRequest(request);
        ok = result.IsSuccess();
        if (!ok)
            ShowRefusal(M::AcceptFriendFailed(), M::AcceptFriendError_Format(Core::EnumNameOrNumber(result.Error()->errorEnum)),
                        *result.Error());
    } else {
        // Remove, Reject and Cancel share this call, so a refusal of any of the three shows the
        // remove texts.
        auto result = co_await api->Friends().RemoveFriend(request);
        ok = result.IsSuccess();
        if (!ok)
            ShowRefusal(M::RemoveFriendFailed(), M::RemoveFriendError_Format(Core::EnumNameOrNumber(result.Error()->errorEnum)),
                        *result.Error());
    }
    if (!ok) co_return false;
    // Looked up only after the web call, since the connection may have changed during the wait.
    // The result stays true when no notice can be sent.
    if (auto* mm = FriendsUtilities::Matchmaker(); mm && mm->IsActive())
        mm->SendToServer().NotifyVelmioEvent(Multiplayer::Client::RemotePlayerEvent::FriendStatusChanged, targetUserId);
    co_return true;
}

void FriendActions::ConfirmAndSend(FriendAction action, std::int32_t targetUserId, const std::string& displayName,
                                   std::function<void()> started, std::function<void(bool)> done) {
    // Captures copies, because the dialog may be answered long after this function has returned.
    auto run = [action, targetUserId, started, done] {
        if (started) started();
        // The coroutine takes its values as parameters, which are copied into its frame. Captures
        // would live in the temporary lambda, which is gone when the task resumes after its first
        // wait.
        Core::FireAndForget(
            [](FriendAction a, std::int32_t id, std::function<void(bool)> then) -> Core::Task<void> {
                const bool ok = co_await Send(a, id);
                if (then) then(ok);
            }(action, targetUserId, done),
            "friend request");
    };
    // The name goes into rich text: markup in it is shown, never applied.
    auto message = Confirmation(action, TextUtility::EscapeRichText(displayName));
    if (!message) return run();
    SceneState* host = AppState::scene();
    // With no scene to ask in, nothing is sent and neither callback runs.
    if (!host) return;
    LocalizationExtensions::ShowFriendsConfirmation(*host, *message, run);
}

}  // namespace Velmo::Frontend

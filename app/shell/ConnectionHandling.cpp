/*
 * Reacts to three events passed on by the service registry: the connection going, a match being
 * entered and offline mode being switched. The handlers keep no state of their own: they look up
 * the scene host in AppState when they run and show nothing when there is none. Switching offline
 * mode on starts a coroutine that loads the shipped items and then decides which screen follows. A
 * failure there and a switch back to online mode both end in LeaveOfflineMode, which resets the
 * services and brings up the sign-in scene.
 */
#include "app/shell/ConnectionHandling.h"

#include "api/QzCoreAPI.h"
#include "app/shell/AuthenticationScene.h"
#include "app/shell/CardTableScene.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/shell/ReconnectingPopup.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "online/match/ClientMatchScope.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

namespace {

using L = Localizations;
using API::Contracts::APIErrorType;

// Diagnostics are optional: with no such service the event is dropped, so callers need no test of
// their own.
void Record(std::string key, std::string value, std::optional<std::string> message) {
    if (auto* diagnostics = GameServices::Diagnostics()) diagnostics->AddEvent(std::move(key), std::move(value), std::move(message));
}

// Null in three cases: no scene host, no current scene, or a current scene that does not implement
// the table interface. A null result therefore means "not at a table" to the caller.
ICardTableScene* CurrentTable() {
    SceneState* host = AppState::scene();
    return host ? dynamic_cast<ICardTableScene*>(host->currentScene()) : nullptr;
}

void ShowMainMenu() {
    SceneState* host = AppState::scene();
    if (!host) return;
    // A missing template leaves the present scene up and only logs.
    if (!GameAssets::Templates.MainMenu.Scene) {
        Core::Log::Error("The main menu is not part of this build");
        return;
    }
    host->ShowScene(Template<Scene>(GameAssets::Templates.MainMenu.Scene));
}

// The sign-in scene of the next loading; `failure`, when given, is said on it.
void ShowSignInScene(const std::optional<std::string>& failure) {
    SceneState* host = AppState::scene();
    if (!host) return;
    if (GameAssets::Templates.Authentication.Scene)
        host->ShowScene(Template<Scene>(GameAssets::Templates.Authentication.Scene));
    else
        Core::Log::Error("The sign-in scene is not part of this build");
    // Comes after ShowScene so that the message belongs to the new scene. Only the presence of
    // `failure` counts here: its text goes to the log in RunOfflineLoading, while the user reads
    // the fixed localised message.
    if (failure && host->currentScene())
        SceneStateExtensions::ShowMessage(*host, L::OfflineMode::OfflineLoadingFailedTitle(),
                                          L::OfflineMode::OfflineLoadingFailedMessage());
}

// Leaving offline mode: whatever stood in for the server's objects is fetched again, and no item
// made from a shipped record survives into the next loading.
void LeaveOfflineMode(const std::optional<std::string>& failure) {
    // Cleared before the sign-in scene shows, so a connection lost from then on takes the online
    // path of OnDisconnected again.
    GameServices::SetIsOfflineMode(false);
    // An action still waiting for the offline items is dropped, or a later offline loading would
    // run it.
    GameServices::OnOfflineBakedItemsLoaded() = nullptr;
    if (auto* api = GameServices::API()) {
        api->Profile().UserProfile().SetDirty(false);
        api->GameItems().VirtualGameItems().SetDirty(false);
    }
    GameItemCatalog::InitializeGameItemCatalog();
    ShowSignInScene(failure);
}

// Takes a handle and resolves it on each call: a progress report that arrives after the loading
// view is gone does nothing.
void SetBar(const Engine::NodeHandle& view, float value) {
    if (Engine::Node* n = view.Get())
        if (auto* loading = n->GetComponent<LoadingView>()) loading->SetProgress(value);
}

}  // namespace

void ConnectionHandling::Install() {
    GameServices::SetConnectionHandlers({&ConnectionHandling::OnDisconnected, &ConnectionHandling::OnEnteredMatch,
                                         &ConnectionHandling::SetOfflineMode});
    // The dialogs switch offline mode on through the registry, not by calling SetOfflineMode of
    // this class directly.
    LocalizationExtensions::Hooks().enterOfflineMode = [] { GameServices::SetOfflineMode(true); };
}

void ConnectionHandling::OnDisconnected(std::uint8_t reason) {
    using NetworkScopes::DisconnectReason;
    // A reason that the switch below does not name falls to its default and is treated as a loss
    // that reconnecting may cure.
    const auto named = static_cast<DisconnectReason>(reason);
    Record("Client disconnected", NetworkScopes::ToString(named), std::nullopt);
    // Offline, a late attempt of the client must not bring the popup back over the offline screens.
    if (GameServices::IsOfflineMode()) {
        if (auto* client = GameServices::GameClient()) client->CancelReconnect();
        return;
    }
    SceneState* host = AppState::scene();
    if (!host || !host->currentScene()) return;
    if (dynamic_cast<AuthenticationScene*>(host->currentScene())) return;
    switch (named) {
        case DisconnectReason::IncompatibleVersion:
        case DisconnectReason::InvalidCredentials:
        case DisconnectReason::LoginFromAnotherDevice: LocalizationExtensions::ShowDisconnectedError(*host, named); return;
        default: break;
    }
    Scene& scene = *host->currentScene();
    if (scene.IsPopupActive<ReconnectingPopup>()) return;
    // An empty asset slot falls back to the template name that the popup class itself carries.
    const TemplateRef& tmpl = GameAssets::Templates.Shared.ReconnectingPopup;
    scene.ShowPopup(Template<ReconnectingPopup>(tmpl ? tmpl : TemplateRef(ReconnectingPopup::kTemplate)));
}

void ConnectionHandling::OnEnteredMatch() {
    auto* client = GameServices::GameClient();
    if (!client) return;
    auto scope = client->GetMatchScope();
    auto* match = dynamic_cast<Multiplayer::Client::IClientMatch*>(scope.get());
    if (!match) return;
    std::weak_ptr<NetworkScopes::IClientScope> weak = scope;  // the scope keeps the callback
    // The callback may run many times for one match. A strong pointer captured here would form a
    // cycle and keep the scope alive for good; locking it inside holds the scope just for the run,
    // and the table is given shared ownership.
    match->SetOnInitializedOrReverted([weak] {
        auto scope = weak.lock();
        SceneState* host = AppState::scene();
        if (!scope || !host) return;
        if (!GameAssets::Templates.Game.Scene) {
            Core::Log::Error("The card table is not part of this build");
            return;
        }
        Scene& scene = host->ShowScene(Template<Scene>(GameAssets::Templates.Game.Scene));
        if (auto* table = dynamic_cast<ICardTableScene*>(&scene)) table->InitializeMultiplayerGame(scope);
        // The reference cast throws on a mismatch, but this is the same scope that passed the
        // pointer cast in OnEnteredMatch. Without match data the event is still recorded, with an
        // empty venue.
        const auto* data = dynamic_cast<Multiplayer::Client::IClientMatch&>(*scope).multiplayerMatchData();
        Record("VenueID", data ? std::to_string(data->venueId) : std::string(), std::string("Player entered an online match"));
    });
}

void ConnectionHandling::SetOfflineMode(bool offlineMode) {
    if (offlineMode) {
        // Set before the client is told to stop, so a disconnect reported from here on meets the
        // offline branch of OnDisconnected and opens no popup.
        GameServices::SetIsOfflineMode(true);
        if (auto* client = GameServices::GameClient()) client->CancelReconnect();
        if (GameServices::API()) {
            API::Contracts::UserProfile profile;
            profile.username = "Player";
            profile.userType = API::Contracts::UserType::User;
            profile.level = 1;
            UserState::Profile().OverrideValue(std::move(profile));
        }
        Record("IsOfflineMode", "True", std::nullopt);
        // Not awaited: the caller gets control back while the items may still be loading. Work
        // that needs them belongs in OnOfflineBakedItemsLoaded.
        Core::FireAndForget(RunOfflineLoading(), "offline loading");
    } else {
        Record("IsOfflineMode", "False", std::nullopt);
        LeaveOfflineMode(std::nullopt);
    }
}

Core::Task<void> ConnectionHandling::RunOfflineLoading() {
    SceneState* host = AppState::scene();
    if (!host) co_return;
    LoadingView* loading = host->ShowLoading(false);
    // The view may be destroyed while the coroutine is suspended, so the progress callback gets
    // its handle, not the pointer.
    const Engine::NodeHandle loadingNode = loading ? loading->node().Handle() : Engine::NodeHandle{};
    std::optional<std::string> failure;
    try {
        co_await GameItemCatalog::InitializeBakedGameItems([loadingNode](float p) { SetBar(loadingNode, p); });
        UserState::EnsureValidGameItemsSelected();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Read again because the scene host may have changed or gone during the await; the pointer
    // taken at the start must not be used past this point.
    host = AppState::scene();
    if (!host) co_return;
    host->HideLoading();
    if (failure) {
        Core::Log::Error("Offline loading failed: " + *failure);
        Record("IsOfflineMode", "False", "Offline loading failed");
        LeaveOfflineMode(failure);
        co_return;
    }
    Core::Log::Info("Offline mode: " + std::to_string(GameItemCatalog::Shared().gameItems().size()) + " shipped items loaded");
    // The exchange empties the slot before the action runs, so it runs once and may itself store a
    // new one. A pending action takes precedence: the table and the main menu are then not
    // considered.
    if (auto pending = std::exchange(GameServices::OnOfflineBakedItemsLoaded(), nullptr)) {
        pending();
    } else if (ICardTableScene* table = CurrentTable()) {
        // A game against computer players goes on; an online match is left the table's own way.
        if (!table->IsSinglePlayerGame()) table->LeaveGameImmediately();
    } else {
        ShowMainMenu();
    }
}

// A bad gateway counts as no connection too: something answered, but the back end behind it could
// not be reached.
bool ConnectionHandling::IsNotConnected(const API::Contracts::APIError& error) {
    return error.errorType() == APIErrorType::NotConnected || error.errorType() == APIErrorType::BadGateway;
}

// `retry` is used only on the not-connected branch. For other errors an empty `fallback` means
// that nothing is shown.
void ConnectionHandling::ShowRequestFailure(SceneState& host, const API::Contracts::APIError& error,
                                            std::function<void()> retry, const std::function<void()>& fallback) {
    if (IsNotConnected(error))
        LocalizationExtensions::ShowSignInError_NotConnected(host, std::move(retry), nullptr);
    else if (fallback)
        fallback();
}

}  // namespace Velmo::Frontend

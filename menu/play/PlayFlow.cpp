/*
 * Takes a player from a ranked venue's play button to a matchmaking request. Run is a chain of
 * early exits: rank style, balance, needed services and, if the matchmaker is idle, a connection
 * awaited behind an open popup. The client, the popup and the scene are looked at again after that
 * await, since each may have changed meanwhile. Play wraps Run to catch its exceptions, and is
 * also what the retry of the not-connected dialog starts.
 */
#include "menu/play/PlayFlow.h"

#include <exception>
#include <memory>

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "menu/main/MainMenuScene.h"
#include "menu/main/MenuPages.h"
#include "menu/play/MatchmakingPopup.h"
#include "menu/play/VenueRules.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend::PlayFlow {

using L = Localizations;

// Not a pure test: a false result also puts a dialog on screen when there is a scene host. Without
// a host the answer is still false, only silent.
bool UserHasEnoughBalance(const API::Contracts::CurrencyAmount& venueCost) {
    const auto& wallet = UserState::Wallet().value();
    // A wallet that is not loaded holds nothing.
    const API::Contracts::CurrencyAmount balance = wallet ? wallet->balance : API::Contracts::CurrencyAmount{};
    const VenueRules::Balance check = VenueRules::Check(balance, venueCost);
    if (check == VenueRules::Balance::Enough) return true;
    SceneState* host = AppState::scene();
    if (!host) return false;
    if (check == VenueRules::Balance::CoinsShort) {
        const Term more = L::Store::GetMoreCoins();
        SceneStateExtensions::ShowMessage(*host, L::Venue::InsufficientBalanceTitle(), L::Venue::InsufficientCoinsMessage(),
                                          &NavigateToStore, &more, true);
    } else {
        // Reached for a result that is neither Enough nor CoinsShort; unlike the coins dialog it
        // is given no store action.
        SceneStateExtensions::ShowMessage(*host, L::Venue::InsufficientBalanceTitle(), L::Venue::InsufficientGemsMessage());
    }
    return false;
}

void NavigateToStore() {
    SceneState* host = AppState::scene();
    auto* menu = host ? dynamic_cast<MainMenuScene*>(host->currentScene()) : nullptr;
    if (!menu) return;
    BaseView* store = menu->NavigateToTab(MainMenuScene::NavigationTab::Store);
    if (auto* page = dynamic_cast<IStoreTabView*>(store)) page->ShowCoinsPage();
}

namespace {

// The venue is taken by value because the coroutine still needs it after suspending, when a
// caller's reference could be gone.
Core::Task<void> Run(API::Contracts::Venue venue) {
    if (venue.rankStyle != API::Contracts::VenueRankStyle::Ranked) co_return;
    if (!UserHasEnoughBalance(venue.cost)) co_return;
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    auto* client = GameServices::GameClient();
    const TemplateRef& popupTemplate = GameAssets::Templates.Shared.MatchmakingPopup;
    if (!scene || !client || !client->Matchmaker || !popupTemplate) {
        Core::Log::Warning("Matchmaking is not available in this build");
        co_return;
    }
    Engine::Ref<MatchmakingPopup> popup(&scene->ShowPopup(Template<MatchmakingPopup>(popupTemplate)));
    // Closed (the player's cancel, or the scope's exit) from the moment its hide starts: a hide asked
    // while the popup still enters leaves its state reading Visible for a while.
    auto closed = std::make_shared<bool>(false);
    // The flag is shared with the handler, so it does not depend on the coroutine's own locals.
    // The subscription must stay a named local to live until Run ends.
    Core::Subscription closing = popup->OnWillHide.Subscribe([closed](BaseView&) { *closed = true; });
    if (!client->Matchmaker->IsActive()) {
        const bool connected = co_await client->ConnectAsync(true);
        if (!connected) {
            if (popup) popup->Hide();
            if (SceneState* h = AppState::scene())
                LocalizationExtensions::ShowSignInError_NotConnected(
                    *h, [venue] { Core::FireAndForget(Play(venue), "play flow retry"); }, nullptr);
            co_return;
        }
        // The pointer from before the await may be stale, so it is fetched anew.
        client = GameServices::GameClient();
        if (!client || !client->Matchmaker) co_return;
        // The player may have closed the popup (cancel) while the client connected: a search asked
        // for now would seat a match nobody waits for and take its entry cost.
        if (*closed || !popup || popup->IsDestroyed()) co_return;
    }
    client->Matchmaker->StartMatchmaking(venue.id);
    if (auto* diagnostics = GameServices::Diagnostics())
        diagnostics->AddEvent("Matchmaking", std::to_string(venue.id), std::string("Joining Ranked match"));
}

}  // namespace

// Callers start this with FireAndForget and await no result, so a standard exception is logged
// here and goes no further.
Core::Task<void> Play(API::Contracts::Venue venue) {
    try {
        co_await Run(std::move(venue));
    } catch (const std::exception& e) {
        Core::Log::Exception(e, "The play flow ended");
    }
}

}  // namespace Velmo::Frontend::PlayFlow

/*
 * Turns presence data into a coloured chip and keeps that data arriving.
 * StartTrackingPlayerStatuses subscribes a handler on the matchmaker scope, replays the last
 * statuses to it and starts a polling coroutine for the screen if it has none. The coroutine only
 * sends requests; the answers come back through the subscribed event. A static set of element
 * addresses, shared by the functions here, records which screens already have a loop.
 */
#include "menu/friends/FriendsUtilities.h"

#include <set>

#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/Node.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

using L = Localizations;

void PlayerStatusIndicator::SetPlayerStatus(PlayerOnlineStatus status) {
    currentStatus_ = status;
    // Red and offline are the defaults, so a status other than the two tested below also shows as
    // offline.
    std::shared_ptr<Engine::Sprite> chip = redChipSprite;
    Engine::Color color = redColor;
    Term text = L::PlayerStatus::PlayerOffline();
    if (status == PlayerOnlineStatus::InMatchmaker) {
        chip = greenChipSprite;
        color = greenColor;
        text = L::PlayerStatus::PlayerOnline();
    } else if (status == PlayerOnlineStatus::InGame) {
        chip = yellowChipSprite;
        color = yellowColor;
        text = L::PlayerStatus::InGame();
    }
    if (playerStatusChipImage) playerStatusChipImage->SetSprite(chip);
    if (playerStatusLabel) {
        LanguageExtensions::SetPreTranslatedText(*playerStatusLabel, text);
        playerStatusLabel->color = color;
    }
}

namespace {

// The executors that have a polling loop, so that enabling a screen again starts no second one.
std::set<const Element*>& Polling() {
    static std::set<const Element*> executors;
    return executors;
}

}  // namespace

std::function<Multiplayer::Client::ClientMatchmakerScope*()>& FriendsUtilities::MatchmakerSource() {
    static std::function<Multiplayer::Client::ClientMatchmakerScope*()> source;
    return source;
}

Multiplayer::Client::ClientMatchmakerScope* FriendsUtilities::Matchmaker() {
    // A source that is set decides alone: if it returns null, the game client is not tried.
    if (MatchmakerSource()) return MatchmakerSource()();
    auto* client = GameServices::GameClient();
    return client ? client->Matchmaker.get() : nullptr;
}

Core::Subscription FriendsUtilities::StartTrackingPlayerStatuses(Element& executor, StatusHandler handler) {
    Core::Subscription tracking;
    if (auto* mm = Matchmaker()) {
        // Without a matchmaker the returned subscription stays empty, yet the loop below is still
        // started.
        tracking = mm->OnPlayerStatusesReceived.Subscribe(handler);
        if (handler) handler(mm->lastPlayerStatusesReceived);
    }
    if (!HasPollingLoop(executor) && !executor.IsDestroyed()) {
        Polling().insert(&executor);
        // The address serves only as a key. It must leave the set with the element, or a later
        // element at the same address would count as already polling.
        executor.OnDispose.Subscribe([key = &executor] { Polling().erase(key); }).Release();
        Core::FireAndForget(GetPlayerStatusesPeriodically(executor), "presence polling");
    }
    return tracking;
}

bool FriendsUtilities::HasPollingLoop(const Element& executor) { return Polling().count(&executor) != 0; }

Core::Task<void> FriendsUtilities::GetPlayerStatusesPeriodically(Element& executor) {
    // The coroutine outlives its caller, so the element is checked through this reference after
    // each wait.
    Engine::Ref<Element> self(&executor);
    std::vector<std::int32_t> ids;
    auto* api = GameServices::API();
    if (api && !api->UserFriends().UserFriends().HasValue()) co_await api->UserFriends().UserFriends().Fetch(false);
    while (self && !self->IsDestroyed()) {
        // Looked up again each round, because the client or its matchmaker may have changed during
        // the delay.
        auto* mm = Matchmaker();
        // A disabled screen keeps its loop but asks nothing until it is shown again.
        if (self->isActiveAndEnabled() && mm && mm->IsActive()) {
            // The ids are rebuilt from the cached list each round, so a friend added between two
            // polls is asked for in the next one.
            ids.clear();
            if (api)
                if (const auto& friends = api->UserFriends().UserFriends().value())
                    for (const auto& f : *friends) ids.push_back(f.profile.userId);
            mm->SendToServer().GetPlayerStatuses(ids);
        }
        co_await self->Delay(PollSeconds);
    }
}

}  // namespace Velmo::Frontend

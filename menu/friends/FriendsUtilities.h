#pragma once
// Presence of the players a screen lists: the chip that shows one player's online status, and the
// tracking that asks the match server every 5 s for the statuses of every friend record while a
// tracking screen is enabled. A screen has at most one polling loop: enabling it again reuses the
// loop it already has, and the loop sends nothing while its screen is disabled. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Event.h"
#include "core/Task.h"
#include "api/contracts/SocialContracts.h"
#include "engine/Graphics.h"
#include "engine/Node.h"
#include "online/client/ClientMatchmakerScope.h"
#include "online/shared/PlayerStatusCollection.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

using Multiplayer::Shared::PlayerOnlineStatus;
using Multiplayer::Shared::PlayerStatusCollection;

class PlayerStatusIndicator : public Engine::Component {
public:
    Engine::Ref<Engine::Image> playerStatusChipImage;
    Engine::Ref<Engine::TextLabel> playerStatusLabel;
    std::shared_ptr<Engine::Sprite> greenChipSprite, yellowChipSprite, redChipSprite;
    Engine::Color greenColor{0.20f, 0.82f, 0.45f, 1}, yellowColor{0.96f, 0.77f, 0.25f, 1}, redColor{0.90f, 0.33f, 0.33f, 1};

    PlayerOnlineStatus currentStatus() const { return currentStatus_; }
    void SetPlayerStatus(PlayerOnlineStatus status);

private:
    PlayerOnlineStatus currentStatus_ = PlayerOnlineStatus::Offline;
};

// A row that shows one friend record with its presence (the friends tab's and the invite popup's).
class BaseFriendCell : public Element {
public:
    Engine::Ref<PlayerStatusIndicator> statusIndicator;
    const API::Contracts::UserFriend& friendRecord() const { return friend_; }

protected:
    API::Contracts::UserFriend friend_;
};

struct FriendsUtilities {
    using StatusHandler = std::function<void(const PlayerStatusCollection&)>;
    static constexpr double PollSeconds = 5.0;

    // The matchmaker scope the social screens talk to: the game client's, unless a caller set
    // another (a second client in a test); none when there is no game client.
    static std::function<Multiplayer::Client::ClientMatchmakerScope*()>& MatchmakerSource();
    static Multiplayer::Client::ClientMatchmakerScope* Matchmaker();

    // Subscribes the handler, calls it at once with the last statuses received and makes sure the
    // executor has its polling loop. The subscription is what StopTracking ends.
    [[nodiscard]] static Core::Subscription StartTrackingPlayerStatuses(Element& executor, StatusHandler handler);
    static void StopTrackingPlayerStatuses(Core::Subscription& tracking) { tracking.Unsubscribe(); }
    // The polling loop of one executor; ends when the executor is destroyed.
    static Core::Task<void> GetPlayerStatusesPeriodically(Element& executor);
    // Whether the executor has a polling loop running.
    static bool HasPollingLoop(const Element& executor);

    template <class Cells>
    static void UpdateFriendOnlineStatuses(const Cells& cells, const PlayerStatusCollection& statuses) {
        for (BaseFriendCell* cell : cells)
            if (cell && cell->statusIndicator)
                cell->statusIndicator->SetPlayerStatus(statuses.GetPlayerStatus(cell->friendRecord().profile.userId));
    }
};

}  // namespace Velmo::Frontend

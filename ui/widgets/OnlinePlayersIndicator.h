#pragma once
// The label of the play screens with the number of players online: it asks the matchmaker every
// 5 seconds while the client is inside the matchmaker scope and counts the label to each new value.
#include <cstdint>
#include <functional>

#include "core/Event.h"
#include "engine/Routine.h"
#include "ui/widgets/NumberWidgets.h"

namespace Velmo::Frontend {

// What the indicator uses of the match server's matchmaker scope.
class IMatchmakerScope {
public:
    virtual ~IMatchmakerScope() = default;
    virtual bool IsActive() const = 0;
    virtual Core::Event<>& OnEnterScopeEvent() = 0;
    virtual Core::Event<>& OnExitScopeEvent() = 0;
    virtual Core::Event<std::int32_t, std::uint16_t>& OnOnlinePlayerCountReceived() = 0;
    virtual std::int32_t OnlinePlayerCount() const = 0;
    // Sends the online-player-count request (no result; the answer raises the count event).
    virtual void GetOnlinePlayerCount() = 0;
};

// Adapts the online client's matchmaker scope (or anything shaped like it).
template <class Scope>
class MatchmakerScopeAdapter final : public IMatchmakerScope {
public:
    explicit MatchmakerScopeAdapter(Scope& scope) : scope_(scope) {}
    bool IsActive() const override { return scope_.IsActive(); }
    Core::Event<>& OnEnterScopeEvent() override { return scope_.OnEnterScopeEvent(); }
    Core::Event<>& OnExitScopeEvent() override { return scope_.OnExitScopeEvent(); }
    Core::Event<std::int32_t, std::uint16_t>& OnOnlinePlayerCountReceived() override { return scope_.OnOnlinePlayerCountReceived; }
    std::int32_t OnlinePlayerCount() const override { return scope_.OnlinePlayerCount; }
    void GetOnlinePlayerCount() override { scope_.SendToServer().GetOnlinePlayerCount(); }

private:
    Scope& scope_;
};

class OnlinePlayersIndicator : public Engine::Component {
public:
    static constexpr double PollInterval = 5.0;
    static constexpr double IdleCheckInterval = 1.0;

    // The matchmaker scope of the service registry's match-server client; none while there is none.
    static std::function<IMatchmakerScope*()>& MatchmakerScopeSource();

    Engine::Ref<TextNumberAnimator> onlinePlayersLabel;
    std::int32_t lastPlayerCount = 0;
    IMatchmakerScope* matchmakerScope = nullptr;
    bool IsPolling() const;

protected:
    void OnStart() override;
    void OnTeardown() override;

private:
    Engine::Routine Poll();
    void StartPolling();
    void StopPolling();
    void OnCountReceived(std::int32_t count);
    Engine::RoutineId routine_ = 0;
    Core::SubscriptionBag subscriptions_;
};

}  // namespace Velmo::Frontend

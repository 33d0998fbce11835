/*
 * Connects a matchmaker scope to an animated label. Scope events start and stop a polling routine,
 * the routine sends requests, and the answers come back separately through the count event. The
 * last count filters out repeats and is the starting point of the next animation.
 */
#include "ui/widgets/OnlinePlayersIndicator.h"

#include "engine/World.h"

namespace Velmo::Frontend {

// One source for the whole process, returned by reference so that it can be assigned. Assign it
// before OnStart, which gives up when it yields no scope.
std::function<IMatchmakerScope*()>& OnlinePlayersIndicator::MatchmakerScopeSource() {
    static std::function<IMatchmakerScope*()> source;
    return source;
}

bool OnlinePlayersIndicator::IsPolling() const { return routine_ != 0 && world().routines().IsRunning(routine_); }

void OnlinePlayersIndicator::OnStart() {
    auto& source = MatchmakerScopeSource();
    matchmakerScope = source ? source() : nullptr;
    if (!matchmakerScope) return;
    subscriptions_ += matchmakerScope->OnEnterScopeEvent().Subscribe([this] { StartPolling(); });
    subscriptions_ += matchmakerScope->OnExitScopeEvent().Subscribe([this] { StopPolling(); });
    subscriptions_ += matchmakerScope->OnOnlinePlayerCountReceived().Subscribe(
        [this](std::int32_t count, std::uint16_t) { OnCountReceived(count); });
    lastPlayerCount = matchmakerScope->OnlinePlayerCount();
    if (TextNumberAnimator* label = onlinePlayersLabel.Get()) label->Set(lastPlayerCount);
    // The enter event may have fired before the subscription, so a scope that is already active is
    // picked up here.
    if (matchmakerScope->IsActive() && !IsPolling()) StartPolling();
}

void OnlinePlayersIndicator::OnTeardown() {
    subscriptions_.Clear();
    StopPolling();
}

void OnlinePlayersIndicator::StartPolling() {
    // Stopping first keeps a repeated enter event from leaving two routines running.
    StopPolling();
    routine_ = Engine::StartRoutine(*this, Poll());
}

void OnlinePlayersIndicator::StopPolling() {
    if (routine_ != 0) world().routines().Stop(routine_);
    routine_ = 0;
}

Engine::Routine OnlinePlayersIndicator::Poll() {
    for (;;) {
        if (matchmakerScope && matchmakerScope->IsActive()) {
            matchmakerScope->GetOnlinePlayerCount();
            co_await Engine::WaitSeconds{PollInterval};
        } else {
            co_await Engine::WaitSeconds{IdleCheckInterval};
        }
    }
}

void OnlinePlayersIndicator::OnCountReceived(std::int32_t count) {
    if (count == lastPlayerCount) return;
    // Animates from the old count, so the field may be overwritten only afterwards: 120 then 135
    // counts from 120 to 135.
    if (TextNumberAnimator* label = onlinePlayersLabel.Get()) label->Animate(lastPlayerCount, count, false, 1.2, false);
    lastPlayerCount = count;
}

}  // namespace Velmo::Frontend

/*
 * Calls a listener once per loop frame by means of a timer that schedules itself again after each
 * tick. The timer callbacks hold only a weak reference to the shared State, so a pending timer
 * neither keeps a dispatcher alive nor touches a destroyed one. Dispatchers that tick by the loop
 * are also kept in a registry under a mutex, which ApplicationQuit walks to stop each one and tell
 * its listener.
 */
#include "online/transport/NetworkDispatcher.h"

#include <mutex>
#include <set>

#include "core/Loop.h"

namespace NetworkScopes {

struct NetworkDispatcher::State {
    INetworkDispatcher* listener = nullptr;
    Core::Loop* loop = nullptr;
    Core::TimerId timer = 0;
    // Cleared once by DestroyDispatcher and never set again; Tick checks it before and after
    // calling the listener.
    bool alive = true;
};

namespace {
void Schedule(const std::weak_ptr<NetworkDispatcher::State>& weak);

void Tick(const std::weak_ptr<NetworkDispatcher::State>& weak) {
    auto s = weak.lock();
    if (!s || !s->alive) return;
    if (s->listener) s->listener->TickNetwork();
    // The listener may have destroyed its dispatcher during the tick: only the state is read.
    if (s->alive && s->loop) Schedule(weak);
}

// Needs a State that the caller keeps alive and whose loop is set, as neither is checked here.
void Schedule(const std::weak_ptr<NetworkDispatcher::State>& weak) {
    auto s = weak.lock();
    // A loop that goes first abandons its timers: the dispatcher then stops touching it.
    s->timer = s->loop->Schedule(0.0, [weak] { Tick(weak); }, Core::TimeKind::Unscaled, [weak] {
        if (auto st = weak.lock()) st->loop = nullptr;
    });
}

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::set<NetworkDispatcher*>& Registry() {
    static std::set<NetworkDispatcher*> r;
    return r;
}
// Kept per thread, and read only when a dispatcher is constructed: a later change leaves existing
// dispatchers as they are.
thread_local bool manualTicking = false;

}  // namespace

NetworkDispatcher::NetworkDispatcher(std::string name, INetworkDispatcher* listener)
    : name_(std::move(name)), state_(std::make_shared<State>()) {
    state_->listener = listener;
    auto* loop = Core::Loop::CurrentOrNull();
    // A thread that ticks its transports itself also tells them when to quit.
    if (!loop || manualTicking) return;
    {
        std::lock_guard lock(RegistryMutex());
        Registry().insert(this);
    }
    // The loop must be set before Schedule, which uses it at once.
    state_->loop = loop;
    Schedule(state_);
}

NetworkDispatcher::~NetworkDispatcher() { DestroyDispatcher(); }

std::unique_ptr<NetworkDispatcher> NetworkDispatcher::CreateDispatcher(INetworkDispatcher* listener, const std::string& listenerClassName) {
    return std::unique_ptr<NetworkDispatcher>(new NetworkDispatcher("NetworkDispatcher_" + listenerClassName, listener));
}

void NetworkDispatcher::Initialize(INetworkDispatcher* listener) { state_->listener = listener; }

void NetworkDispatcher::DestroyDispatcher() {
    if (!state_->alive) return;
    state_->alive = false;
    // The timer is cancelled only on the loop's own thread. From another thread it stays pending,
    // and its Tick then returns because alive is false or the State is gone.
    if (state_->loop && state_->loop->IsLoopThread()) state_->loop->Cancel(state_->timer);
    std::lock_guard lock(RegistryMutex());
    Registry().erase(this);
}

bool NetworkDispatcher::IsDestroyed() const { return !state_->alive; }
bool NetworkDispatcher::TicksEveryFrame() const { return state_->alive && state_->loop != nullptr; }

void NetworkDispatcher::ApplicationQuit() {
    std::vector<NetworkDispatcher*> live;
    {
        std::lock_guard lock(RegistryMutex());
        live.assign(Registry().begin(), Registry().end());
    }
    // Listeners are called without the registry lock, since one may destroy dispatchers and
    // DestroyDispatcher takes that same lock. For the same reason each pointer in the snapshot is
    // looked up again before use: an earlier listener may have removed it.
    for (auto* d : live) {
        bool stillLive;
        {
            std::lock_guard lock(RegistryMutex());
            stillLive = Registry().count(d) != 0;
        }
        if (!stillLive) continue;
        auto state = d->state_;
        // The listener is copied out first because its quit handler may delete the dispatcher.
        auto* listener = state->listener;
        d->DestroyDispatcher();
        if (listener) listener->ApplicationWillQuit();
    }
}

std::size_t NetworkDispatcher::LiveCount() {
    std::lock_guard lock(RegistryMutex());
    return Registry().size();
}

void NetworkDispatcher::SetManualTickingOnThisThread(bool manual) { manualTicking = manual; }

namespace {
std::mutex& ReachMutex() {
    static std::mutex m;
    return m;
}
std::function<bool()>& ReachCheck() {
    static std::function<bool()> check;
    return check;
}
}  // namespace

bool NetworkAccess::IsNetworkReachable() {
    std::function<bool()> check;
    {
        std::lock_guard lock(ReachMutex());
        // The check is copied under the lock and called outside it, so it may itself install
        // another check without a deadlock.
        check = ReachCheck();
    }
    return check ? check() : true;
}

void NetworkAccess::SetReachabilityCheck(std::function<bool()> check) {
    std::lock_guard lock(ReachMutex());
    ReachCheck() = std::move(check);
}

}  // namespace NetworkScopes

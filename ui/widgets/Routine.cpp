/*
 * Separates posting from running: Execute touches just the locked queue and works with no
 * dispatcher present, while g_instance names the one component that may take actions out. Enabling
 * a component claims that role, and disabling it gives the role up and schedules a successor.
 */
#include "ui/widgets/Routine.h"

#include <deque>
#include <mutex>

#include "core/Log.h"
#include "engine/World.h"

namespace Velmo::Frontend {

namespace {

class DispatchQueue {
public:
    void Push(std::function<void()> action) {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
    }
    // Moves the action out and removes it under the lock, so the caller can run it with the lock
    // released. On an empty queue, out is left untouched.
    bool TryPop(std::function<void()>& out) {
        std::lock_guard lock(mutex_);
        if (actions_.empty()) return false;
        out = std::move(actions_.front());
        actions_.pop_front();
        return true;
    }
    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return actions_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        actions_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> actions_;
};

// Constructed during static initialisation, on the main thread, before any callback thread exists.
DispatchQueue g_queue;
// Main thread only.
Routine* g_instance = nullptr;

bool OnMainThread() {
    // Without a current world the answer is false, so no dispatcher can be created then.
    Engine::World* world = Engine::World::CurrentOrNull();
    return world && world->loop().IsLoopThread();
}

}  // namespace

void Routine::Execute(std::function<void()> action) {
    // An empty function is dropped here, since calling it later would throw.
    if (action) g_queue.Push(std::move(action));
}

Routine& Routine::Instance() {
    if (!g_instance) Initialize();
    // Initialize only logs when called off the main thread, so a second test is needed before the
    // dereference.
    if (!g_instance) throw std::logic_error("Routine.Instance needs the main thread and its world");
    return *g_instance;
}

void Routine::Initialize() {
    if (g_instance) return;
    if (!OnMainThread()) {
        Core::Log::Error("Routine: the dispatcher can only be created on the main thread");
        return;
    }
    CreateRoutine();
}

Routine& Routine::CreateRoutine() {
    Engine::Node& node = Engine::World::Current().CreateNode("Routine");
    Routine& routine = node.AddComponent<Routine>();
    g_instance = &routine;
    return routine;
}

bool Routine::initialized() { return g_instance != nullptr; }

std::size_t Routine::PendingCount() { return g_queue.Size(); }

void Routine::ClearQueue() { g_queue.Clear(); }

// The latest component enabled wins; an earlier one stays alive but its OnUpdate returns at once.
void Routine::OnEnable() { g_instance = this; }

void Routine::OnDisable() {
    if (g_instance != this) return;
    g_instance = nullptr;
    // Keep the queue flowing: a fresh dispatcher takes over next frame in the same world.
    Engine::World* world = &this->world();
    world->loop().NextFrame([world] {
        // The captured pointer is only compared, never dereferenced, and a different current world
        // gets no dispatcher from here. If another component has claimed the role meanwhile,
        // Initialize does nothing.
        if (Engine::World::CurrentOrNull() == world) Initialize();
    });
}

void Routine::OnUpdate() {
    if (g_instance != this) return;
    std::function<void()> action;
    if (!g_queue.TryPop(action)) return;
    // The action has already left the queue, so one that throws is logged and not retried, and the
    // next frame goes on with the following action.
    try {
        action();  // outside the lock, so an action may post further actions
    } catch (const std::exception& e) {
        Core::Log::Exception(e, "Routine");
    } catch (...) {
        Core::Log::Error("Routine: an action failed with an unknown error");
    }
}

}  // namespace Velmo::Frontend

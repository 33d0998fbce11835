#pragma once
// The main-thread dispatcher: any thread queues parameterless actions, and one queued action runs
// per frame on the main thread, first in first out. The queue is process-wide and exists from
// start-up, so posting never creates engine objects and a dispatcher object that is disabled or
// destroyed loses nothing: a fresh one takes over the same queue the next frame.
#include <cstddef>
#include <functional>

#include "engine/Component.h"

namespace Velmo::Frontend {

class Routine : public Engine::Component {
public:
    // Thread-safe; returns at once. The action runs later on the main thread.
    static void Execute(std::function<void()> action);
    // Main thread only: the dispatcher, created first when none is active.
    static Routine& Instance();
    // Main thread only (start-up): creates the dispatcher when none is active; otherwise nothing.
    static void Initialize();
    // Main thread only: a new object "Routine" in the current world with the dispatcher on it.
    static Routine& CreateRoutine();
    static bool initialized();

    // Actions waiting in the process-wide queue.
    static std::size_t PendingCount();
    // Drops every queued action (tests start from an empty queue).
    static void ClearQueue();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
};

}  // namespace Velmo::Frontend

#pragma once
// Frame-stepped routines hosted on a component: a coroutine that waits a frame, some seconds or
// until a condition holds, resumed by the frame loop after the updates. A routine stops (its
// frame is destroyed) when its host's node is deactivated or destroyed, or when stopped.
//
//   Engine::Routine Blink(Image* img) { for (;;) { img->enabled(...); co_await WaitSeconds{0.5}; } }
//   StartRoutine(*this, Blink(img));
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "core/Loop.h"
#include "engine/Node.h"

namespace Engine {

class World;
class Component;

struct WaitFrame {};
struct WaitSeconds {
    double seconds = 0;
    Core::TimeKind kind = Core::TimeKind::Scaled;
};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Frame, Seconds, Until, Child };
        Wait wait = Wait::None;
        double until = 0;
        Core::TimeKind kind = Core::TimeKind::Scaled;
        std::uint64_t frame = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;
        World* world = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }

        struct FrameAwaiter {
            promise_type* p;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        struct SecondsAwaiter {
            promise_type* p;
            WaitSeconds w;
            bool await_ready() const noexcept { return !(w.seconds > 0); }
            void await_suspend(std::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        struct UntilAwaiter {
            promise_type* p;
            WaitUntil w;
            bool await_ready() const { return !w.condition || w.condition(); }
            void await_suspend(std::coroutine_handle<>) noexcept {
                p->wait = Wait::Until;
                p->condition = std::move(w.condition);
            }
            void await_resume() const noexcept {}
        };
        struct ChildAwaiter {
            promise_type* p;
            std::coroutine_handle<promise_type> child;
            bool await_ready() const noexcept { return !child; }
            bool await_suspend(std::coroutine_handle<>);
            void await_resume();
        };
        FrameAwaiter await_transform(WaitFrame) { return {this}; }
        SecondsAwaiter await_transform(WaitSeconds w) { return {this, w}; }
        UntilAwaiter await_transform(WaitUntil w) { return {this, std::move(w)}; }
        ChildAwaiter await_transform(Routine&& r) { return {this, r.Release()}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, nullptr); }

private:
    Handle h_;
};

using RoutineId = std::uint64_t;

class RoutineRunner {
public:
    explicit RoutineRunner(World& world) : world_(world) {}
    ~RoutineRunner() { StopAll(); }

    // Runs the routine at once up to its first wait; 0 when it finished (or failed) there.
    RoutineId Start(Component& host, Routine routine);
    bool Stop(RoutineId id);
    void StopAll(const Component& host);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const { return entries_.size(); }

    // Called by the frame loop.
    void Step();

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        NodeHandle node;
        const Component* host;
    };
    // Advances one routine; true when it has finished.
    bool Advance(Routine::Handle h);
    bool HostRuns(const Entry& e) const;
    World& world_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
};

// Starts a routine hosted on `host` in its world.
RoutineId StartRoutine(Component& host, Routine routine);

}  // namespace Engine

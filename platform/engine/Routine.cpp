/*
 * Runs coroutines one wait at a time. An awaiter records in the promise what the routine waits
 * for, and Step compares that record with the world's clock or condition and resumes the routine
 * through Advance. The runner's entries hold the outermost handles, while a waiting parent's
 * promise owns its nested routine, so destroying an outer frame takes the nested ones with it.
 */
#include "engine/Routine.h"

#include <algorithm>

#include "engine/World.h"

namespace Engine {

void Routine::promise_type::FrameAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    p->wait = Wait::Frame;
    // Step asks for a frame count above this one, so a routine that suspends in frame 10 goes on
    // in frame 11 at the earliest.
    p->frame = p->world ? p->world->clock().FrameCount() : 0;
}

void Routine::promise_type::SecondsAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    p->wait = Wait::Seconds;
    p->kind = w.kind;
    const auto& clock = p->world->clock();
    // The deadline is absolute on the chosen clock: waiting 0.5 seconds at time 5 stores 5.5.
    p->until = (w.kind == Core::TimeKind::Scaled ? clock.Time() : clock.UnscaledTime()) + w.seconds;
}

bool Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
    // The world must be set before the first resume, because the nested routine's own waits read
    // the clock through it.
    child.promise().world = p->world;
    child.resume();  // the nested routine starts at once
    // Returning false lets the parent continue without suspending. The awaiter still holds the
    // child, so await_resume can collect its error and destroy it.
    if (child.done()) return false;
    p->wait = Wait::Child;
    p->child = child;
    // The promise owns the child from here on. Clearing this copy keeps await_resume from
    // destroying the same frame again.
    child = nullptr;
    return true;
}

void Routine::promise_type::ChildAwaiter::await_resume() {
    // A nested routine that failed at once fails its parent.
    if (child) {
        // The error lives in the child's frame, so it is copied out before that frame is
        // destroyed.
        auto error = child.promise().error;
        child.destroy();
        child = nullptr;
        if (error) std::rethrow_exception(error);
    }
}

RoutineId RoutineRunner::Start(Component& host, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    h.promise().world = &world_;
    const RoutineId id = nextId_++;
    if (Advance(h)) {
        h.destroy();
        return 0;
    }
    // An entry is made just for a routine that is still waiting; one that ends in its first run is
    // destroyed above and reported as 0.
    entries_.push_back({id, h, host.nodeHandle(), &host});
    return id;
}

bool RoutineRunner::Advance(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::None;
    world_.Guard("routine", [&] { h.resume(); });
    // An exception in the body is stored by unhandled_exception rather than leaving resume, so it
    // has to be looked for here. A failed routine counts as finished.
    if (p.error) {
        world_.LogFailure(p.error, "routine");
        return true;
    }
    return h.done();
}

bool RoutineRunner::HostRuns(const Entry& e) const {
    Node* n = e.node.Get();
    return n && n->activeInHierarchy() && !n->IsDestroyPending();
}

bool RoutineRunner::Stop(RoutineId id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    it->handle.destroy();
    entries_.erase(it);
    return true;
}

void RoutineRunner::StopAll(const Component& host) {
    std::vector<Routine::Handle> dead;
    std::erase_if(entries_, [&](const Entry& e) {
        if (e.host != &host) return false;
        dead.push_back(e.handle);
        return true;
    });
    // The frames are destroyed after their entries are gone, so destructors that run in them no
    // longer find those routines listed.
    for (auto h : dead) h.destroy();
}

void RoutineRunner::StopAll() {
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& e : entries) e.handle.destroy();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
}

void RoutineRunner::Step() {
    using Wait = Routine::promise_type::Wait;
    const auto& clock = world_.clock();
    // Resumed code may start or stop routines, which invalidates iterators, so the step works from
    // a copy of the ids and looks each one up again. Routines started meanwhile have their turn in
    // the next step.
    std::vector<RoutineId> ids;
    ids.reserve(entries_.size());
    for (auto& e : entries_) ids.push_back(e.id);
    for (RoutineId id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        if (!HostRuns(*it)) {
            Stop(id);
            continue;
        }
        // The innermost waiting routine decides.
        Routine::Handle h = it->handle;
        std::vector<Routine::Handle> chain{h};
        while (chain.back().promise().wait == Wait::Child && chain.back().promise().child)
            chain.push_back(chain.back().promise().child);
        Routine::Handle leaf = chain.back();
        auto& p = leaf.promise();
        bool ready = false;
        switch (p.wait) {
            case Wait::None: ready = true; break;
            case Wait::Frame: ready = clock.FrameCount() > p.frame; break;
            case Wait::Seconds:
                // The small tolerance keeps rounding in the summed clock from delaying a due
                // routine by a frame.
                ready = (p.kind == Core::TimeKind::Scaled ? clock.Time() : clock.UnscaledTime()) >= p.until - 1e-9;
                break;
            case Wait::Until: {
                world_.Guard("routine condition", [&] { ready = !p.condition || p.condition(); });
                break;
            }
            case Wait::Child: ready = true; break;
        }
        if (!ready) continue;
        bool finished = Advance(leaf);
        // Finished nested routines hand control back to their parents in the same step.
        while (finished && chain.size() > 1) {
            chain.pop_back();
            Routine::Handle parent = chain.back();
            auto& pp = parent.promise();
            auto error = leaf.promise().error;
            // The parent's link is cleared before the leaf is destroyed; otherwise the parent's
            // promise would destroy that frame a second time.
            pp.child = nullptr;
            leaf.destroy();
            if (error) {  // logged by Advance; the failure ends the parents too
                finished = true;
                leaf = parent;
                continue;
            }
            finished = Advance(parent);
            leaf = parent;
        }
        if (finished) {
            // The entries may have moved while routine code ran, so the earlier iterator can't be
            // used.
            auto again = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
            if (again != entries_.end()) {
                again->handle.destroy();
                entries_.erase(again);
            }
        }
    }
}

RoutineId StartRoutine(Component& host, Routine routine) { return host.world().routines().Start(host, std::move(routine)); }

}  // namespace Engine

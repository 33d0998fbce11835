/*
 * Shares one mutex-guarded state between a source, its tokens and, weakly, the registrations.
 * Registering stores a callback under an id, disposing of the registration removes it, and the
 * first cancel takes the whole list and runs it. Callbacks run with the mutex released, so they
 * may register, dispose or query on the same state.
 */
#include "Cancellation.h"

#include <mutex>

#include "Log.h"
#include "Loop.h"

namespace Core {
namespace detail {
struct CancelState {
    std::mutex mutex;
    bool cancelled = false;
    // Starts at 1 because a registration with id 0 holds nothing.
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;

    void Cancel() {
        std::vector<std::pair<std::uint64_t, std::function<void()>>> toRun;
        {
            std::lock_guard lock(mutex);
            if (cancelled) return;
            cancelled = true;
            // Taking the list in the same locked step that sets the flag means a later Register
            // sees the flag and runs its callback itself, so none is left waiting in the list.
            toRun.swap(callbacks);
        }
        for (auto& [id, cb] : toRun) {
            try {
                cb();
            } catch (const std::exception& e) {
                Log::Exception(e, "cancellation callback");
            } catch (...) {
                Log::Error("cancellation callback: unknown exception");
            }
        }
    }
};
}  // namespace detail

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& o) noexcept {
    if (this != &o) {
        // Removes the callback held so far, which would otherwise stay registered with no handle
        // to remove it.
        Dispose();
        state_ = std::move(o.state_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    if (id_ == 0) return;
    if (auto s = state_.lock()) {
        std::lock_guard lock(s->mutex);
        auto& v = s->callbacks;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it->first == id_) { v.erase(it); break; }
        }
    }
    id_ = 0;
    state_.reset();
}

bool CancellationToken::IsCancellationRequested() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_) return {};
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled) {
            auto id = state_->nextId++;
            state_->callbacks.emplace_back(id, std::move(callback));
            return CancellationRegistration(state_, id);
        }
    }
    // Reached only when already cancelled, so the callback has not been moved from. An exception
    // it throws reaches the caller, whereas Cancel logs it.
    callback();
    return {};
}

CancellationSource::CancellationSource() : state_(std::make_shared<detail::CancelState>()) {}
CancellationSource::~CancellationSource() = default;

CancellationSource CancellationSource::CreateLinked(std::initializer_list<CancellationToken> tokens) {
    return CreateLinked(std::vector<CancellationToken>(tokens));
}

CancellationSource CancellationSource::CreateLinked(const std::vector<CancellationToken>& tokens) {
    CancellationSource source;
    std::weak_ptr<detail::CancelState> weak = source.state_;
    for (const auto& t : tokens) {
        // The weak pointer stops a long-lived token from keeping the linked state alive. If a
        // token is already cancelled, this runs inside Register and the source is returned
        // cancelled.
        source.links_.push_back(t.Register([weak] {
            if (auto s = weak.lock()) s->Cancel();
        }));
    }
    return source;
}

bool CancellationSource::IsCancellationRequested() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

void CancellationSource::Cancel() { state_->Cancel(); }

void CancellationSource::CancelAfter(double seconds) {
    // A pending timer does not keep the state alive; if it is gone when the time comes, nothing
    // happens.
    std::weak_ptr<detail::CancelState> weak = state_;
    Loop::Current().Schedule(seconds, [weak] {
        if (auto s = weak.lock()) s->Cancel();
    });
}

}  // namespace Core

#pragma once
// Multicast events with scoped subscriptions. Main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Core {

// Ends one subscription when destroyed or when Unsubscribe() is called. Move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : unsubscribe_(std::exchange(other.unsubscribe_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            unsubscribe_ = std::exchange(other.unsubscribe_, nullptr);
        }
        return *this;
    }
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (auto fn = std::exchange(unsubscribe_, nullptr)) fn();
    }
    // Keeps the handler subscribed for the life of the event.
    void Release() { unsubscribe_ = nullptr; }
    bool Active() const { return static_cast<bool>(unsubscribe_); }

private:
    std::function<void()> unsubscribe_;
};

// Holds many subscriptions; ends them all together (a component's or screen's scope).
class SubscriptionBag {
public:
    void Add(Subscription s) { items_.push_back(std::move(s)); }
    SubscriptionBag& operator+=(Subscription s) { Add(std::move(s)); return *this; }
    void Clear() { items_.clear(); }
    std::size_t Size() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
};

template <class... Args>
class Event {
    struct Slot {
        std::function<void(Args...)> handler;
        bool alive = true;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
    };

public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
        state_->slots.push_back(slot);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Slot> weakSlot = slot;
        return Subscription([weakState, weakSlot] {
            auto s = weakSlot.lock();
            if (!s) return;
            s->alive = false;
            if (auto st = weakState.lock()) {
                auto& v = st->slots;
                for (auto it = v.begin(); it != v.end(); ++it) {
                    if (*it == s) { v.erase(it); break; }
                }
            }
        });
    }

    // Subscribes for the life of the event (for owners that live as long as the event itself).
    void SubscribeForever(Handler handler) { Subscribe(std::move(handler)).Release(); }

    // Calls the handlers subscribed when the raise began. A handler removed during the raise is
    // not called afterwards (its owner may be gone); one added during the raise waits for the next.
    template <class... A>
    void Raise(A&&... args) const {
        if (!state_ || state_->slots.empty()) return;
        auto snapshot = state_->slots;
        for (auto& slot : snapshot) {
            if (slot->alive) slot->handler(args...);
        }
    }
    template <class... A>
    void operator()(A&&... args) const { Raise(std::forward<A>(args)...); }

    bool HasSubscribers() const { return state_ && !state_->slots.empty(); }
    std::size_t SubscriberCount() const { return state_ ? state_->slots.size() : 0; }

    void Clear() {
        if (!state_) return;
        for (auto& s : state_->slots) s->alive = false;
        state_->slots.clear();
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace Core

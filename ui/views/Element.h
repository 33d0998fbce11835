#pragma once
// Base of every screen component that owns work tied to its lifetime: a dispose notification and a
// cancellation token cancelled at teardown, so delays, requests and cached-object bindings started
// by a screen end with it.
#include <chrono>
#include <functional>
#include <memory>

#include "api/client/IObjectBindTarget.h"
#include "core/Cancellation.h"
#include "core/Event.h"
#include "core/Task.h"
#include "engine/Component.h"

namespace Velmo::Frontend {

class Element : public Engine::Component, public API::Client::IObjectBindTarget {
public:
    Element();
    ~Element() override;

    // Raised once at teardown, before the token is cancelled.
    Core::Event<> OnDispose;
    [[nodiscard]] Core::Subscription SubscribeOnDispose(std::function<void()> handler) override;

    Core::CancellationToken CancellationToken() const { return token_; }
    // True from teardown on.
    bool IsDestroyed() const { return token_.IsCancellationRequested(); }

    // A delay on the frame clock that ends cancelled when the element is torn down first.
    Core::Task<void> Delay(double seconds);
    Core::Task<void> Delay(std::chrono::duration<double> span) { return Delay(span.count()); }

protected:
    void OnTeardown() override;

private:
    std::unique_ptr<Core::CancellationSource> source_;
    Core::CancellationToken token_;
};

}  // namespace Velmo::Frontend

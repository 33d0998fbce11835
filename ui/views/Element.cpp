/*
 * Ties work to an element's life: teardown raises OnDispose, then cancels the token that Delay
 * waits on.
 */
#include "ui/views/Element.h"

namespace Velmo::Frontend {

// token_ is taken from source_, so source_ must stay declared before it.
Element::Element() : source_(std::make_unique<Core::CancellationSource>()), token_(source_->Token()) {}

Element::~Element() = default;

Core::Subscription Element::SubscribeOnDispose(std::function<void()> handler) {
    return OnDispose.Subscribe(std::move(handler));
}

Core::Task<void> Element::Delay(double seconds) { return Core::Delay(seconds, token_); }

void Element::OnTeardown() {
    OnDispose.Raise();
    if (source_) {
        source_->Cancel();
        source_.reset();
    }
}

}  // namespace Velmo::Frontend

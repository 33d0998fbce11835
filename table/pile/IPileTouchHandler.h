#pragma once
// What the local hand needs of the trick pile: the area a dragged card counts as dropped on, and
// the pile's tap.
#include <functional>

#include "core/Event.h"
#include "engine/RectTransform.h"

namespace Velmo::Frontend {

class IPileTouchHandler {
public:
    virtual ~IPileTouchHandler() = default;
    virtual Engine::RectTransform* pileAreaTransform() = 0;
    // Raised when the pile is tapped; the subscription ends the handler.
    [[nodiscard]] virtual Core::Subscription SubscribePileTouched(std::function<void()> handler) = 0;
};

}  // namespace Velmo::Frontend

#pragma once
// The target whose destruction unbinds a cached object's callback: it raises its dispose
// notification once when it is torn down. Screen elements implement it.
#include <functional>

#include "core/Event.h"

namespace API::Client {

class IObjectBindTarget {
public:
    virtual ~IObjectBindTarget() = default;
    // The handler runs once, when the target is torn down; ending the subscription removes it.
    [[nodiscard]] virtual Core::Subscription SubscribeOnDispose(std::function<void()> handler) = 0;
};

}  // namespace API::Client

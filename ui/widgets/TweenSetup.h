#pragma once
// Configures the tweening library once at start: the default update phase, then recycling, safe
// mode and what the library logs.
#include "engine/Component.h"
#include "engine/Tween.h"

namespace Velmo::Frontend {

class TweenSetup : public Engine::Component {
public:
    enum class LogBehaviour { Default, Verbose, ErrorsOnly };
    bool recycleAllByDefault = true;
    bool useSafeMode = true;
    LogBehaviour logBehaviour = LogBehaviour::ErrorsOnly;
    Engine::TweenUpdatePhase updateType = Engine::TweenUpdatePhase::Late;

protected:
    void OnCreate() override;
};

}  // namespace Velmo::Frontend

#include "ui/widgets/TweenSetup.h"

#include "core/Log.h"

namespace Velmo::Frontend {

void TweenSetup::OnCreate() {
    // The engine's tweens advance in the late phase unless a tween asks otherwise, stop quietly
    // when their target is destroyed, report only failures, and are released once finished; these
    // are the settings the client relies on, so only a different choice needs a word.
    if (updateType != Engine::TweenUpdatePhase::Late)
        Core::Log::Warning("TweenSetup: tweens advance in the late phase; set the phase per tween instead");
    if (!useSafeMode) Core::Log::Warning("TweenSetup: tweens on destroyed targets always stop quietly");
    (void)recycleAllByDefault;
    (void)logBehaviour;
}

}  // namespace Velmo::Frontend

#pragma once
// Three small development aids: the badge of a non-production server environment, a tween-count
// readout and the editor's tween preview hook.
#include <string>
#include <vector>

#include "api/contracts/AuthContracts.h"
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Tween.h"

namespace Velmo::Frontend {

class StagingIndicator : public Engine::Component {
public:
    Engine::Ref<Engine::TextLabel> envLabel;

    // Any environment but Production: one badge (from the shared template) under `parent`,
    // labelled with the environment's name. Production: the badge goes.
    static void ShowOrHide(API::Contracts::APIEnvironment currentEnv, Engine::Node& parent);
    static StagingIndicator* Current() { return current_.Get(); }

protected:
    // The badge forgets itself as it goes, so the static never outlives its world.
    void OnTeardown() override;

private:
    static Engine::Ref<StagingIndicator> current_;
};

// Four lines for a development overlay: playing, paused, active and playing tweens.
class TweenDiagnostics : public Engine::Component {
public:
    std::vector<std::string> Lines() const;
};

struct EditorTween {
    // The hook through which editor tools preview a tween; nothing at run time.
    static Engine::Tween RunInEditor(Engine::Tween tween, const void* undoTarget) {
        (void)undoTarget;
        return tween;
    }
};

}  // namespace Velmo::Frontend

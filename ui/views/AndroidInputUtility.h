#pragma once
// Answers the back key (Escape on the desktop) for the whole application: it closes the newest
// popup of the current scene, else steps back in the scene's navigation stack, else returns the
// main menu to its play tab.
#include "engine/Component.h"

namespace Velmo::Frontend {

class SceneState;

class AndroidInputUtility : public Engine::Component {
public:
    // The on-screen keyboard switch of the mobile engine; there is none on the desktop, which
    // is reported as the documented failure line.
    void FixInputKeyboardEditing();
    // One back-key press against a scene host (what each frame does when Escape went down).
    static void HandleBackKey(SceneState& host);

protected:
    void OnStart() override { FixInputKeyboardEditing(); }
    void OnUpdate() override;
};

}  // namespace Velmo::Frontend

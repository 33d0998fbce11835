/*
 * Turns one back-key press into at most one navigation step: OnUpdate hands it to the current
 * scene host, and HandleBackKey returns after the first case that applies.
 */
#include "ui/views/AndroidInputUtility.h"

#include "app/state/AppState.h"
#include "core/Log.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "ui/views/MainMenuNavigation.h"
#include "ui/views/NavigationRootView.h"
#include "ui/views/Popup.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

void AndroidInputUtility::FixInputKeyboardEditing() {
    // The desktop has no on-screen keyboard with in-place editing to turn off.
    Core::Log::Error("Failed to apply android input fix");
}

void AndroidInputUtility::OnUpdate() {
    if (!world().input().BackKeyPressedThisFrame()) return;
    if (SceneState* host = AppState::scene()) HandleBackKey(*host);
}

void AndroidInputUtility::HandleBackKey(SceneState& host) {
    Scene* scene = host.currentScene();
    if (!scene) return;
    if (scene->CountActivePopups() > 0) {
        scene->ActivePopups().back()->Hide();
        return;
    }
    // A scene without a navigation root, or one already at its root view, falls through to the tab
    // case.
    if (auto* root = scene->FindSubView<NavigationRootView>(); root && !root->IsInRootView()) {
        root->NavigateBackOnce();
        return;
    }
    // The cast gives null for a scene without the main menu interface, and the press then does
    // nothing.
    if (auto* mainMenu = dynamic_cast<IMainMenuScene*>(scene)) mainMenu->NavigateToTab(IMainMenuScene::NavigationTab::Play);
}

}  // namespace Velmo::Frontend

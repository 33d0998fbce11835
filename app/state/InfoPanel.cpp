/*
 * Places the bubble above or below a control and carries it from fade-in to destruction. The
 * placement calls touch just the rect and the panel image, while start, update and hide share
 * hiding_, startFrame_ and the canvas group. Both fades carry this as their id, so teardown can
 * kill whichever is still running.
 */
#include "app/state/InfoPanel.h"

#include "engine/Input.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "ui/views/ViewHelpers.h"

namespace Velmo::Frontend {

void InfoPanel::ShowAtTransform(Engine::Node& control, DisplayPosition position, bool withShadow) {
    if (withShadow) panelImageSwitcher.ActivateSecondObject();
    else panelImageSwitcher.ActivateFirstObject();
    ShowAtPosition(control.rect().rect().height, position);
}

void InfoPanel::ShowAtPosition(float rectHeight, DisplayPosition position) {
    auto& rt = node().rect();
    const bool over = position == DisplayPosition::Over;
    const Engine::Vec2 anchor{0.5f, over ? 0.0f : 1.0f};
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    // The pivot is the bubble edge facing the control, so kMargin is the gap between them: a
    // height of 100 gives y = 120 for Over and -120 for Under.
    const float y = over ? rectHeight + kMargin : -(rectHeight + kMargin);
    rt.SetAnchoredPosition({rt.anchoredPosition().x, y});
}

void InfoPanel::OnStart() {
    if (!canvasGroup) canvasGroup = Engine::Ref<Engine::CanvasGroup>(&EnsureCanvasGroup(node()));
    canvasGroup->alpha = 0;
    Engine::Tweens::Fade(*canvasGroup, 1, kFadeDuration).SetId(this);
    // The press that opened the bubble may fall in this very frame; only later presses close it.
    startFrame_ = world().clock().FrameCount();
}

void InfoPanel::OnUpdate() {
    if (hiding_ || world().clock().FrameCount() == startFrame_) return;
    if (world().input().AnyPointerPressedThisFrame()) BeginHide();
}

void InfoPanel::BeginHide() {
    // Set before the event is raised, so listeners already see IsHiding() as true and later
    // presses cannot start a second hide.
    hiding_ = true;
    OnWillHide.Raise();
    // The fade's callback looks the node up through this handle, because the node may be gone by
    // then.
    Engine::NodeHandle self = node().Handle();
    if (!canvasGroup) {
        node().Destroy();
        return;
    }
    Engine::Tweens::Fade(*canvasGroup, 0, kFadeDuration).SetId(this).OnComplete([self] {
        if (Engine::Node* n = self.Get()) n->Destroy();
    });
}

void InfoPanel::OnTeardown() { world().tweens().Kill(this); }

}  // namespace Velmo::Frontend

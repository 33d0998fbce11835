/*
 * Fits rectangles to their content, to the screen or to a target. The two child fitters share
 * MeasureChildren and rerun Fit before each canvas render while enabled, one writing its own size
 * and the other a layout element's preferred size. The canvas scaler blends between tablet and
 * phone proportions and publishes the blend as a static ratio. The spotlight has no separate fade
 * state: the window image's alpha is the state, which the tween from Fade changes and Show reads,
 * while LayoutBorders fits four black panels round the window.
 */
#include "ui/widgets/LayoutFitters.h"

#include <algorithm>

#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "engine/World.h"

namespace Velmo::Frontend {

// Dead handles are skipped and an empty list measures 0 by 0. Children of 100x20 and 60x40,
// additive on x only, give 160x40. A maximum never drops below 0, whereas a sum takes negative
// size deltas as they are.
Engine::Vec2 MeasureChildren(const std::vector<Engine::NodeHandle>& children, bool ignoreInactive, bool additiveX,
                             bool additiveY) {
    Engine::Vec2 m{0, 0};
    for (const Engine::NodeHandle& h : children) {
        Engine::Node* child = h.Get();
        if (!child || (ignoreInactive && !child->activeInHierarchy())) continue;
        const Engine::Vec2 s = child->rect().sizeDelta();
        m.x = additiveX ? m.x + s.x : std::max(m.x, s.x);
        m.y = additiveY ? m.y + s.y : std::max(m.y, s.y);
    }
    return m;
}

namespace {
// A bound of 0 or less means no bound. With min 200 and max 150, a total of 100 is raised to 200
// and then cut to 150.
float Limit(float total, float min, float max) {
    if (min > 0) total = std::max(total, min);
    if (max > 0) total = std::min(total, max);  // the maximum wins a conflict
    return total;
}
}  // namespace

void ChildContentFitter::OnEnable() {
    renderSubscription_ = world().OnWillRenderCanvases.Subscribe([this] { Fit(); });
}
// The subscribed lambda holds a bare this and would go on resizing a disabled fitter if it were
// not dropped here.
void ChildContentFitter::OnDisable() { renderSubscription_.Unsubscribe(); }

void ChildContentFitter::Fit() {
    const Engine::Vec2 m = MeasureChildren(targetChildren, ignoreInactiveChildren, additiveHorizontalSize, additiveVerticalSize);
    // The margin is added once per axis, not per side, and before the limits, so these bound the
    // final size.
    rectTransform().SetSizeDelta({Limit(m.x + margin.x, transformMinSize.x, transformMaxSize.x),
                                  Limit(m.y + margin.y, transformMinSize.y, transformMaxSize.y)});
}

void ChildElementFitter::OnCreate() {
    // An element assigned beforehand is kept; otherwise the one on the same node is used.
    if (!layoutElem) layoutElem = GetComponent<Engine::LayoutElement>();
}
void ChildElementFitter::OnEnable() {
    renderSubscription_ = world().OnWillRenderCanvases.Subscribe([this] { Fit(); });
}
void ChildElementFitter::OnDisable() { renderSubscription_.Unsubscribe(); }

void ChildElementFitter::Fit() {
    const Engine::Vec2 m = MeasureChildren(targetChildren, ignoreInactiveChildren, horizontalSizeStyle == SizeStyle::Additive,
                                           verticalSizeStyle == SizeStyle::Additive);
    // Unlike in ChildContentFitter, the margin comes on top of the minimum: content 30, minimum 50
    // and margin 10 give 60.
    const float width = margin.x + std::max(m.x, minimumWidth);
    const float height = margin.y + std::max(m.y, minimumHeight);
    // An axis set to None is still measured, but its preferred size is left alone.
    const bool w = horizontalSizeStyle != SizeStyle::None, h = verticalSizeStyle != SizeStyle::None;
    if (w && h) SetPreferredWidthAndHeight(width, height);
    else if (w) SetPreferredWidth(width);
    else if (h) SetPreferredHeight(height);
}

void ChildElementFitter::SetPreferredWidthAndHeight(float preferredWidth, float preferredHeight) {
    SetPreferredWidth(preferredWidth);
    SetPreferredHeight(preferredHeight);
}
void ChildElementFitter::SetPreferredWidth(float preferredWidth) {
    // Fit comes here before every render, so an unchanged width isn't set again.
    if (Engine::LayoutElement* e = layoutElem.Get())
        if (e->preferredWidthValue != preferredWidth) e->SetPreferredWidth(preferredWidth);
}
void ChildElementFitter::SetPreferredHeight(float preferredHeight) {
    if (Engine::LayoutElement* e = layoutElem.Get())
        if (e->preferredHeightValue != preferredHeight) e->SetPreferredHeight(preferredHeight);
}

// Lets the base class fit the width, then cuts it to the target's width less the padding: with a
// target of 1080 and padding 80, a fitted 1200 becomes 1000 and a fitted 600 stays.
void ContentSizeFitterEx::SetLayoutHorizontal() {
    HandleSelfFittingAlongAxis(0);
    Engine::Node* target = targetSizeTransform.Get();
    if (!target) {
        // With no target given, climbs to the topmost ancestor and remembers it. A node without a
        // parent finds none and keeps the fitted width.
        Engine::Node* n = node().parent();
        while (n && n->parent()) n = n->parent();
        target = n;
        if (target) targetSizeTransform = target->Handle();
    }
    if (!target) return;
    const float cap = target->rect().size().x - paddingXFromTargetEdge;
    const float fitted = rectTransform().size().x;
    rectTransform().SetSizeWithCurrentAnchors(Engine::Axis::Horizontal, std::min(fitted, cap));
}

// Linear between the two proportions and clamped beyond them: 1.5 gives 0.166 / 0.444, about 0.37,
// and 2.1 gives 1.
float AspectCanvasScaler::MatchFor(float aspectRatio) {
    if (iPhoneAspectRatio == iPadAspectRatio) return 0;
    return std::clamp((aspectRatio - iPadAspectRatio) / (iPhoneAspectRatio - iPadAspectRatio), 0.0f, 1.0f);
}

// Grows from 1 at phone proportions to 1.15 at tablet ones; a ratio of 0.5 gives 1.075. The clamp
// covers values put in through SetPhoneToTabletRatio.
float AspectCanvasScaler::DeviceSpecificScale() {
    return 1 + (TableScaleFactor - 1) * std::clamp(phoneToTabletRatio_, 0.0f, 1.0f);
}

void AspectCanvasScaler::HandleScaleWithScreenSize() {
    SceneState* scene = AppState::scene();
    if (!scene || !scene->IsInitialized()) return;
    Engine::Canvas* camera = scene->canvasCamera();
    aspect = camera ? camera->cameraAspect() : world().screen().aspect();
    // Set before the base class runs, so that it scales with the new weight. The ratio below is
    // static: the scaler that ran last decides it for DeviceSpecificScale.
    matchWidthOrHeight = MatchFor(aspect);
    phoneToTabletRatio_ = 1 - matchWidthOrHeight;
    Engine::CanvasScaler::HandleScaleWithScreenSize();
}

// ---- spotlight

float SpotlightFadeLayer::alpha() const { return spotlightImage ? spotlightImage->color.a : 0.0f; }

// The window image keeps its own tint, while the borders are forced to black. alpha() reads back
// from the window image alone, so without one it reports 0.
void SpotlightFadeLayer::SetAlpha(float value) {
    if (Engine::Image* img = spotlightImage.Get()) img->color.a = value;
    for (auto& border : spotlightBorders)
        if (Engine::Image* b = border.Get()) b->color = Engine::Color{0, 0, 0, value};
}

void SpotlightFadeLayer::MoveTo(Engine::RectTransform& target, float sizeOffsetX, float sizeOffsetY) {
    Engine::Image* window = spotlightImage.Get();
    if (!window) return;
    Engine::RectTransform& rt = window->rectTransform();
    const Engine::Vec2 screen = target.PivotScreenPoint();
    Engine::Node* parent = rt.node().parent();
    Engine::Vec2 desired = screen;
    if (parent) parent->rect().ScreenPointToLocalPoint(screen, desired);
    const Engine::Vec3 current = rt.localPosition();
    // Shifts by the difference in local space instead of setting a position, because the window's
    // anchors offset its anchored position from its local one. The two pivots end up on the same
    // point.
    rt.SetAnchoredPosition(rt.anchoredPosition() + Engine::Vec2{desired.x - current.x, desired.y - current.y});
    rt.SetSizeDelta(target.sizeDelta() + Engine::Vec2{sizeOffsetX, sizeOffsetY});
    LayoutBorders();
}

void SpotlightFadeLayer::LayoutBorders() {
    Engine::Image* window = spotlightImage.Get();
    if (!window) return;
    const Engine::Vec2 layer = rectTransform().size();
    const Engine::RectTransform& w = window->rectTransform();
    const float W = layer.x, H = layer.y, p = w.pivot().y;
    const Engine::Vec2 size = w.sizeDelta(), pos = w.anchoredPosition();
    // The sizes follow the order of BorderPosition. In a 1000x800 layer, a 200x100 window with
    // pivot 0.5 at (50, 100) gives a = 350, top 1000x250, left 450x100, right 350x100 and bottom
    // 1000x450; with the window, the heights add up to 800 and the widths to 1000.
    const float a = (1 - p) * (H - size.y);
    const Engine::Vec2 sizes[4] = {{W, a - pos.y}, {(W - size.x) / 2 + pos.x, size.y}, {(W - size.x) / 2 - pos.x, size.y}, {W, a + pos.y}};
    for (int i = 0; i < 4; ++i) {
        Engine::Image* border = spotlightBorders[static_cast<std::size_t>(i)].Get();
        if (!border) continue;
        // A negative size means the window reaches past that edge of the layer, so there is
        // nothing to cover there.
        const bool visible = sizes[i].x >= 0 && sizes[i].y >= 0;
        border->node().SetActive(visible);
        if (!visible) continue;
        border->rectTransform().SetSizeDelta(sizes[i]);
        // The side panels are only as tall as the window and must follow it vertically; the other
        // two just change size.
        if (i == static_cast<int>(BorderPosition::Left) || i == static_cast<int>(BorderPosition::Right))
            border->rectTransform().SetAnchoredPosition({0, pos.y});
    }
}

// Starts from the alpha of the moment, so a fade can begin half way. The callbacks check self
// because the layer may go while the tween runs, and the id lets OnTeardown kill it.
Engine::Tween SpotlightFadeLayer::Fade(float to) {
    Engine::Ref<SpotlightFadeLayer> self(this);
    return world()
        .tweens()
        .To([self] { return self ? self->alpha() : 0.0f; },
            [self](float v) {
                if (self) self->SetAlpha(v);
            },
            to, 0.3)
        .SetId(this);
}

void SpotlightFadeLayer::Show(Engine::RectTransform& target, float sizeOffsetX, float sizeOffsetY) {
    if (alpha() >= 1) {
        Engine::Ref<SpotlightFadeLayer> self(this);
        // A fully shown layer fades out first and then calls Show again at alpha 0, so the window
        // isn't seen jumping. The target is held by handle because it may be destroyed meanwhile;
        // the layer then stays faded out.
        const Engine::NodeHandle t = target.node().Handle();
        Fade(0).OnComplete([self, t, sizeOffsetX, sizeOffsetY] {
            if (self && t.Get()) self->Show(t.Get()->rect(), sizeOffsetX, sizeOffsetY);
        });
        return;
    }
    MoveTo(target, sizeOffsetX, sizeOffsetY);
    if (alpha() < 1) Fade(1);
}

void SpotlightFadeLayer::ShowAndFollow(Engine::RectTransform& target, float sizeOffsetX, float sizeOffsetY) {
    Show(target, sizeOffsetX, sizeOffsetY);
    followTarget = target.node().Handle();
    followTargetSizeOffsetX = sizeOffsetX;
    followTargetSizeOffsetY = sizeOffsetY;
}

void SpotlightFadeLayer::Hide() {
    // Stops following first, so the window stays put while it fades. The node is destroyed at the
    // end, so a hidden layer can't be reused.
    followTarget = {};
    const Engine::NodeHandle self = node().Handle();
    Fade(0).OnComplete([self] {
        if (Engine::Node* n = self.Get()) n->Destroy();
    });
}

void SpotlightFadeLayer::OnLateUpdate() {
    if (Engine::Node* t = followTarget.Get()) MoveTo(t->rect(), followTargetSizeOffsetX, followTargetSizeOffsetY);
}

void SpotlightFadeLayer::OnTeardown() { world().tweens().Kill(this); }

}  // namespace Velmo::Frontend

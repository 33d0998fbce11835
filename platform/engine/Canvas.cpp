/*
 * Turns the screen size into root canvas transforms, and resolves the sort order and group state a
 * node inherits. CanvasScaler writes the scale factor and optional fixed size into the Canvas
 * beside it; UpdateRootCanvases later reads both, so a scaler must run first for a resize to show
 * in the same pass. The node lookups walk the parent chain on each call and cache nothing.
 */
#include "engine/Canvas.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Engine {

void Screen::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The clamped size is compared, so a repeated 0 x 0 stays at 1 x 1 and raises no second event.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    OnResized.Raise(width_, height_);
}

bool Canvas::isRootCanvas() const {
    for (const Node* p = node().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Node* p = node().parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::cameraAspect() const { return node().world().screen().aspect(); }

Camera& Canvas::worldCamera() const { return node().world().mainCamera(); }

std::optional<Rect> Canvas::ViewportRect() const {
    if (!referenceSize_) return std::nullopt;
    const Screen& screen = node().world().screen();
    // For a 1600 x 1200 screen and a 1920 x 1080 reference the letterbox scale is 0.8333, so the
    // area is 1600 x 900 with its origin at (0, 150).
    const Vec2 size = *referenceSize_ * scaleFactor_;
    return Rect{(static_cast<float>(screen.width()) - size.x) / 2, (static_cast<float>(screen.height()) - size.y) / 2,
                size.x, size.y};
}

int Canvas::SortOrderOf(const Node& node) {
    for (const Node* n = &node; n; n = n->parent()) {
        if (auto* c = n->GetComponent<Canvas>()) {
            // A disabled canvas is passed over and the search continues upwards; one on a root
            // node counts even without overrideSorting.
            if (c->isActiveAndEnabled() && (c->overrideSorting || !n->parent())) return c->sortingOrder;
        }
    }
    return 0;
}

void Canvas::UpdateRootCanvases(World& world) {
    const Screen& screen = world.screen();
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    for (Node* root : world.roots()) {
        auto* canvas = root->GetComponent<Canvas>();
        if (!canvas || !root->activeInHierarchy()) continue;
        // SetScaleFactor keeps this above zero, so it can divide below. A 1920 x 1080 screen with
        // s = 1.5 gives 1280 x 720 units centred on pixel (960, 540).
        const float s = canvas->scaleFactor();
        RectTransform& rt = root->rect();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0.5f, 0.5f});
        if (const auto& fixed = canvas->referenceSize()) rt.SetSizeDelta(*fixed);
        else rt.SetSizeDelta({w / s, h / s});
        if (rt.anchoredPosition() != Vec2{w / 2, h / 2}) rt.SetAnchoredPosition({w / 2, h / 2});
        rt.SetLocalScale({s, s, s});
        rt.SetLocalRotation(Quat::Identity());
    }
}

float CanvasScaler::ScaleForScreen(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // A 3840 x 1080 screen against 1920 x 1080 gives logarithms 1 and 0; match 0.5 then yields
    // 2^0.5, about 1.41.
    const float lw = std::log2(screen.x / reference.x);
    const float lh = std::log2(screen.y / reference.y);
    return std::pow(2.0f, Lerp(lw, lh, Clamp01(match)));
}

float CanvasScaler::LetterboxScale(Vec2 screen, Vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

void CanvasScaler::Handle() {
    auto* canvas = GetComponent<Canvas>();
    // Cleared first so that switching away from Letterbox does not leave the canvas at its fixed
    // size.
    if (canvas) canvas->SetReferenceSize(std::nullopt);
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        SetScaleFactor(constantScaleFactor);
    } else if (uiScaleMode == ScaleMode::Letterbox) {
        const Screen& s = world().screen();
        SetScaleFactor(LetterboxScale({float(s.width()), float(s.height())}, referenceResolution));
        if (canvas) canvas->SetReferenceSize(referenceResolution);
    } else {
        HandleScaleWithScreenSize();
    }
}

void CanvasScaler::HandleScaleWithScreenSize() {
    const Screen& s = world().screen();
    SetScaleFactor(ScaleForScreen({float(s.width()), float(s.height())}, referenceResolution, matchWidthOrHeight));
}

void CanvasScaler::SetScaleFactor(float f) {
    if (auto* c = GetComponent<Canvas>()) c->SetScaleFactor(f);
}

GroupState EffectiveGroupState(const Node& node) {
    GroupState s;
    for (const Node* n = &node; n; n = n->parent()) {
        bool stop = false;
        for (auto& c : n->components()) {
            CanvasGroup* g = c->roles().canvasGroup;
            if (!g || !g->isActiveAndEnabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            if (g->ignoreParentGroups) stop = true;
        }
        // Tested after the whole component list, so other groups on this node still count,
        // whatever their order.
        if (stop) break;
    }
    return s;
}

}  // namespace Engine

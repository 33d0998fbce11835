/*
 * Answers questions about the visible screen area and forwards the rectangle helpers to
 * RectTransform, whose own methods do the conversion without the camera argument.
 */
#include "engine/Camera.h"

#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Engine {

float Camera::aspect() const { return world_->screen().aspect(); }

Rect Camera::pixelRect() const {
    for (Node* root : world_->roots()) {
        auto* canvas = root->GetComponent<Canvas>();
        // Inactive roots are passed over, and testing referenceSize first guarantees that
        // ViewportRect holds a value to dereference.
        if (canvas && root->activeInHierarchy() && canvas->referenceSize()) return *canvas->ViewportRect();
    }
    const Screen& s = world_->screen();
    return {0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())};
}

namespace RectTransformUtility {
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera&, Vec2& local) {
    return rect.ScreenPointToLocalPoint(screen, local);
}
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen, const Camera&) {
    return rect.ContainsScreenPoint(screen);
}
}  // namespace RectTransformUtility

}  // namespace Engine

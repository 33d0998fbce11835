/*
 * Sizes graphic components from their content and rectangle, and tells the world when that content
 * changes. Setters store the value and then call SetLayoutDirty, which marks the node; those for
 * sprite, text and font size skip this when the value is unchanged. Preferred sizes and the
 * auto-sized font are computed afresh at each call, so nothing here can go stale.
 */
#include "engine/Graphics.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/TextMeasurer.h"
#include "engine/World.h"

namespace Engine {

bool Graphic::IsRaycastHit(Vec2 screen) const { return rectTransform().ContainsScreenPoint(screen); }

void Graphic::SetLayoutDirty() { node().world().MarkLayoutDirty(node()); }

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetLayoutDirty();
}

void Image::SetNativeSize() {
    if (const auto& s = activeSprite()) rectTransform().SetSizeDelta(s->size());
}

Rect Image::DrawRect() const {
    const Rect r = rectTransform().rect();
    const auto& s = activeSprite();
    if (!preserveAspect || !s || s->size().x <= 0 || s->size().y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteAspect = s->size().x / s->size().y;
    const float rectAspect = r.width / r.height;
    const Vec2 pivot = rectTransform().pivot();
    // A sprite wider in proportion than the rectangle keeps the full width and loses height;
    // otherwise the width shrinks. The pivot shares out the spare room: a square sprite in a 200
    // by 100 rectangle draws 100 wide, shifted 50 right at pivot x 0.5.
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
    }
    const float w = r.height * spriteAspect;
    return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
}

float Image::preferredWidth() const {
    const auto& s = activeSprite();
    return s ? s->size().x : 0;
}

float Image::preferredHeight() const {
    const auto& s = activeSprite();
    return s ? s->size().y : 0;
}

void TextLabel::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetLayoutDirty();
}

void TextLabel::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    SetLayoutDirty();
}

void TextLabel::SetFont(std::shared_ptr<Font> f) {
    font_ = std::move(f);
    SetLayoutDirty();
}

void TextLabel::SetMargins(float left, float top, float right, float bottom) {
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    SetLayoutDirty();
}

float TextLabel::ResolvedFontSize() const {
    if (!autoSize) return fontSize_;
    const Rect r = rectTransform().rect();
    const float w = r.width - marginLeft - marginRight;
    const float h = r.height - marginTop - marginBottom;
    const ITextMeasurer& m = node().world().textMeasurer();
    const float lo = std::min(fontSizeMin, fontSizeMax);
    // With limits 18 and 72 this measures 72, 71 and so on down to 19. The lower limit is returned
    // unmeasured, so text may still overflow there.
    for (float size = std::floor(fontSizeMax); size > lo; size -= 1) {
        const Vec2 sz = m.Measure(text_, Style(size), wordWrap ? w : 0);
        if (sz.x <= w + 1e-3f && sz.y <= h + 1e-3f) return size;
    }
    return lo;
}

Vec2 TextLabel::PreferredSize() const {
    // Auto-sized text is measured at its maximum size, because the resolved size would make the
    // answer depend on the current rectangle.
    return node().world().textMeasurer().Measure(text_, Style(autoSize ? fontSizeMax : fontSize_), 0);
}

float TextLabel::preferredWidth() const { return PreferredSize().x + marginLeft + marginRight; }

float TextLabel::preferredHeight() const {
    // Height at the current width, as wrapping gives it.
    const float w = rectTransform().rect().width - marginLeft - marginRight;
    // A label narrower than its margins gives a negative width, which is raised to 0.
    const Vec2 sz = node().world().textMeasurer().Measure(text_, Style(autoSize ? fontSizeMax : fontSize_),
                                                          wordWrap ? std::max(w, 0.0f) : 0);
    return sz.y + marginTop + marginBottom;
}

}  // namespace Engine

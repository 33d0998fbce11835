#pragma once
// Graphic components: their data only. The renderer (platform/media) reads them from the draw
// list; pictures, fonts and textures come from the media layer, which may subclass the handles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/LayoutInterfaces.h"
#include "engine/Math.h"

namespace Engine {

// How a texture is sampled when drawn at another size or angle.
enum class FilterMode { Bilinear, Point };

// A picture in memory. `pixels` is RGBA8 (straight alpha), row 0 at the top, or empty when the
// pixels live elsewhere (a renderer's texture). Bump `version` when the pixels change.
struct Texture {
    virtual ~Texture() = default;
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t version = 0;
    FilterMode filterMode = FilterMode::Bilinear;
    // The renderer's premultiplied copy of `pixels`, made on the main thread for `renderedVersion`.
    mutable std::vector<std::uint32_t> premultiplied;
    mutable std::uint64_t renderedVersion = ~std::uint64_t{0};
    mutable bool premultipliedOpaque = false;  // every texel of the copy has full alpha
    // A rectangle of texels (columns x0..x1 and rows y0..y1 from the top, ends excluded) that all have
    // full alpha; empty when none was found. What the renderer draws under it cannot show.
    mutable int opaqueX0 = 0, opaqueY0 = 0, opaqueX1 = 0, opaqueY1 = 0;
};

// A region of a texture with nine-slice borders (left, bottom, right, top in pixels).
struct Sprite {
    virtual ~Sprite() = default;
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect textureRect;
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    float pixelsPerUnit = 100;
    Vec2 size() const { return textureRect.size(); }
    bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

struct Font {
    virtual ~Font() = default;
    std::string name;
};

enum class GraphicKind { Image, RawImage, Text, RaycastOnly };

class Graphic : public Component, public ILayoutElement {
public:
    Color color = Color::White();
    // Multiplied into the drawn colour by state transitions (selectables), so `color` stays authored.
    Color stateTint = Color::White();
    bool raycastTarget = true;

    virtual GraphicKind kind() const = 0;
    // Whether a screen point hits this graphic (its rectangle by default).
    virtual bool IsRaycastHit(Vec2 screen) const;
    // Layout-relevant data changed: the enclosing layout rebuilds this frame.
    void SetLayoutDirty();
    // Alpha of the colour (what fades tween).
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    int layoutPriority() const override { return 0; }
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A soft drop shadow under an image's shape; a clear colour draws none. Local units.
struct ShadowStyle {
    Color color = Color::Clear();
    Vec2 offset{0, -8};
    float blur = 24;    // width over which the shadow's edge fades out
    float spread = 0;   // grows (or, negative, shrinks) the shadow's shape
    bool visible() const { return color.a > 0; }
};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> overrideSprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    // The drawn shape: corners rounded by `cornerRadius` (sprite or plain colour alike), an outline
    // of `outlineWidth` just inside the edge, a shadow beneath. Local units; 0 is a plain rectangle.
    float cornerRadius = 0;
    float outlineWidth = 0;
    Color outlineColor = Color::Clear();
    ShadowStyle shadow;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    // The sprite drawn: the override when set.
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite_; }
    void SetFillAmount(float v) { fillAmount = Clamp01(v); }
    // Size delta set to the sprite's pixel size.
    void SetNativeSize();
    // The drawn rectangle in local space (narrowed to the sprite's aspect when preserveAspect).
    Rect DrawRect() const;

    GraphicKind kind() const override { return GraphicKind::Image; }
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    std::shared_ptr<Sprite> sprite_;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    GraphicKind kind() const override { return GraphicKind::RawImage; }
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// Draws nothing; catches pointer rays over its rectangle (blockers, hit areas).
class RaycastGraphic : public Graphic {
public:
    GraphicKind kind() const override { return GraphicKind::RaycastOnly; }
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

enum class HorizontalAlignment { Left, Center, Right, Justified, Flush, Geometry };
enum class VerticalAlignment { Top, Middle, Bottom, Baseline, Midline, Capline };

struct TextStyle {
    float fontSize = 36;
    bool bold = false;
    bool richText = true;
    const Font* font = nullptr;
};

// What an editing input field shows in its label: a caret, a selection and the part of the text
// still being composed (an input method's pending characters, underlined). Positions count code
// points of the label's text.
struct TextEditView {
    bool active = false;
    int caret = 0;
    bool caretVisible = true;
    float caretWidth = 2;                     // local units
    Color caretColor = Color::Clear();        // clear: the label's colour
    int selectionStart = 0, selectionEnd = 0;  // empty when equal
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
    int compositionStart = 0, compositionEnd = 0;
    bool operator==(const TextEditView&) const = default;
};

// Text label data. Changing text, size or font through the setters re-lays the label out.
class TextLabel : public Graphic {
public:
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    // Left, top, right, bottom insets inside the rectangle.
    float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    bool richText = true;
    bool rightToLeft = false;
    bool bold = false;
    bool wordWrap = true;
    bool autoSize = false;
    float fontSizeMin = 18, fontSizeMax = 72;
    // Set by an input field that edits this label; drawn over and under the text.
    TextEditView editView;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f);
    void SetMargins(float left, float top, float right, float bottom);
    TextStyle Style(float size) const { return {size, bold, richText, font_.get()}; }
    // The size the text is drawn at: fontSize, or with autoSize the largest size in
    // [fontSizeMin, fontSizeMax] (whole steps, at least fontSizeMin) whose text fits the rectangle.
    float ResolvedFontSize() const;
    // The text's measured size at its font size, unwrapped.
    Vec2 PreferredSize() const;

    GraphicKind kind() const override { return GraphicKind::Text; }
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    std::string text_;
    float fontSize_ = 36;
    std::shared_ptr<Font> font_;
};

}  // namespace Engine

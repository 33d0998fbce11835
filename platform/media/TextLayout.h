#pragma once
// Lays rich text out in lines (wrapping in logical order, then each line put into display order),
// measures it for the layout system, and renders whole labels into cached bitmaps so that a label
// that did not change costs one lookup per frame. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Graphics.h"
#include "engine/TextMeasurer.h"
#include "media/FontLibrary.h"
#include "media/RichText.h"

namespace Media {

struct PlacedItem {
    char32_t c = 0;
    int style = 0;
    int sprite = -1;
    float x = 0;      // pixels from the line's left edge
    float width = 0;  // advance
    int source = -1;  // code-point index in the text
};

struct TextLine {
    std::vector<PlacedItem> items;  // display order, left to right
    float width = 0;
    float ascent = 0;
    float height = 0;
    int spaces = 0;
};

struct TextLayoutResult {
    RichText rich;
    std::vector<TextLine> lines;
    float width = 0, height = 0;
};

// `scale` is pixels per text unit; `maxWidth` in pixels (<= 0: no wrapping).
TextLayoutResult LayOutText(std::string_view text, const Engine::TextStyle& style, float scale, float maxWidth,
                            bool rightToLeft, FontLibrary& fonts);

// Measurement backed by the real fonts, for World::SetTextMeasurer.
class FontTextMeasurer : public Engine::ITextMeasurer {
public:
    explicit FontTextMeasurer(FontLibrary& fonts = FontLibrary::Shared()) : fonts_(fonts) {}
    Engine::Vec2 Measure(std::string_view text, const Engine::TextStyle& style, float maxWidth) const override;

private:
    FontLibrary& fonts_;
    mutable std::unordered_map<std::string, Engine::Vec2> cache_;
};

// Finds the sprite of an inline <sprite name=X> tag.
using SpriteLookup = std::function<std::shared_ptr<Engine::Sprite>(const std::string& name)>;

// Renders labels into RGBA bitmaps of their rectangle's pixel size, cached by everything that
// changes the picture. Entries not drawn for `keepFrames` frames are dropped. A label whose scale
// changes from frame to frame (a scale tween) is rendered at the next of a few fixed scales and
// drawn scaled, so it is not rendered again every frame; once still, it is rendered at its size.
class LabelRenderer {
public:
    explicit LabelRenderer(FontLibrary& fonts = FontLibrary::Shared()) : fonts_(fonts) {}
    void SetSpriteLookup(SpriteLookup lookup) { sprites_ = std::move(lookup); }

    // The label's bitmap at `scale` pixels per unit, colours baked, alpha 1 (the caller applies the
    // label's alpha); `scaleUsed` receives the scale it was rendered at. Null for an empty label.
    std::shared_ptr<Engine::Texture> Render(const Engine::TextLabel& label, float scale, float* scaleUsed = nullptr);
    void EndFrame();
    std::size_t CachedLabels() const { return cache_.size(); }
    std::uint64_t RenderCount() const { return renders_; }
    int keepFrames = 120;

private:
    struct Entry {
        std::shared_ptr<Engine::Texture> texture;
        std::uint64_t lastUsed = 0;
    };
    std::shared_ptr<Engine::Texture> Draw(const Engine::TextLabel& label, float scale, int width, int height);
    void DrawEditView(const Engine::TextLabel& label, const TextLayoutResult& layout, float scale, Engine::Texture& tex,
                      const std::vector<float>& lineX, float top, bool underlay);
    float ReferenceRow(Engine::VerticalAlignment a, const TextLayoutResult& layout, float scale, const Engine::TextStyle& style);
    FontLibrary& fonts_;
    SpriteLookup sprites_;
    struct Motion {
        float scale = 0;
        std::uint64_t lastFrame = 0, changedFrame = 0;
        bool moved = false;
    };
    float ScaleFor(const Engine::TextLabel& label, float scale);
    std::unordered_map<std::string, Entry> cache_;
    std::unordered_map<const Engine::TextLabel*, Motion> motion_;
    std::uint64_t frame_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace Media

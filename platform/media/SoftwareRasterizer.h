#pragma once
// Draws the engine's draw list into an RGBA frame: textured quads under any rotation of the tree
// (orthographic: the local plane maps affinely to the screen), tint and alpha, sliced and filled
// images, rectangular clips and label bitmaps. Both renderers use it. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Renderer.h"
#include "media/TextLayout.h"

namespace Media {

// RGBA8 pixels, row 0 at the top of the screen.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    void Resize(int w, int h);
    void Clear(Engine::Color color);
    const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Which part of a quad a radial fill keeps: pixels whose angle about `center` (in 0..1 quad
// coordinates) lies within `amount` of the sweep from `startDegrees`.
struct RadialFill {
    Engine::Vec2 center;
    float startDegrees = 0;
    float sweepDegrees = 360;
    bool clockwise = true;
    float amount = 1;
};

struct QuadDraw {
    Engine::Mat4 world;                 // local → screen pixels, y up
    Engine::Rect local;                 // the part of the local plane to fill
    const Engine::Texture* texture = nullptr;  // null: a plain colour
    Engine::Rect uv{0, 0, 1, 1};        // texture region, normalised, v up
    Engine::Color tint = Engine::Color::White();
    std::optional<Engine::Rect> clip;   // screen pixels, y up
    std::optional<RadialFill> radial;
};

class SoftwareRasterizer {
public:
    explicit SoftwareRasterizer(LabelRenderer& labels) : labels_(labels) {}
    Engine::Color clearColor{0.1f, 0.1f, 0.12f, 1};

    void Render(const Engine::DrawList& list, Frame& frame);
    static void DrawQuad(Frame& frame, const QuadDraw& quad);

private:
    void DrawImage(Frame& frame, const Engine::DrawItem& item, const Engine::Image& image);
    void DrawText(Frame& frame, const Engine::DrawItem& item, const Engine::TextLabel& label);
    LabelRenderer& labels_;
};

}  // namespace Media

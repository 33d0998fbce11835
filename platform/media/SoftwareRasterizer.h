#pragma once
// Draws the engine's draw list into an RGBA frame: textured quads under any rotation of the tree
// (orthographic: the local plane maps affinely to the screen) with anti-aliased edges and bilinear
// sampling, tint and alpha, sliced, tiled and filled images, rounded corners, outlines and soft
// shadows, rectangular clips and label bitmaps. Both renderers use it.
//
// The frame is cut into fixed tiles that worker threads draw in parallel; every pixel is computed
// from the same operations in the same order whatever the number of threads, so pictures do not
// depend on it. Only the tiles that a change between two frames touches are drawn again; a frame
// in which nothing changed draws nothing. While the first operations of the list stay the same
// (the screen under a popup that fades or moves), the tiles as those alone draw them are kept, and
// a redrawn tile starts from its kept copy. Render is called on the main thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Renderer.h"
#include "media/TextLayout.h"

namespace Media {

class TilePool;

// RGBA8 pixels, row 0 at the top of the screen.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    void Resize(int w, int h);
    void Clear(Engine::Color color);
    const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// A rectangle of whole pixels, x from the left and y from the top, end exclusive.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool operator==(const PixelRect&) const = default;
};

// Which part of a quad a radial fill keeps: pixels whose angle about `center` (in 0..1 quad
// coordinates) lies within `amount` of the sweep from `startDegrees`.
struct RadialFill {
    Engine::Vec2 center;
    float startDegrees = 0;
    float sweepDegrees = 360;
    bool clockwise = true;
    float amount = 1;
    bool operator==(const RadialFill&) const = default;
};

// Edges of a quad that are smoothed (bits: left, bottom, right, top). The inner seams of a sliced
// image are hard, so that neighbouring parts meet without a visible line.
enum QuadEdge : std::uint8_t { kEdgeLeft = 1, kEdgeBottom = 2, kEdgeRight = 4, kEdgeTop = 8, kAllEdges = 15 };

struct QuadDraw {
    Engine::Mat4 world;                 // local → screen pixels, y up
    Engine::Rect local;                 // the part of the local plane to fill
    const Engine::Texture* texture = nullptr;  // null: a plain colour
    Engine::Rect uv{0, 0, 1, 1};        // texture region, normalised, v up
    Engine::Color tint = Engine::Color::White();
    std::optional<Engine::Rect> clip;   // screen pixels, y up
    std::optional<RadialFill> radial;
    Engine::Vec2 repeat{1, 1};          // the texture region repeats this often across the quad
    float cornerRadius = 0;             // local units
    float blur = 0;                     // local units: a soft edge of this width (shadows)
    std::uint8_t smoothEdges = kAllEdges;
    // Put texel centres on pixel centres when the quad maps its texture 1:1 onto the screen
    // (labels), so that text stays sharp.
    bool pixelSnap = false;
};

class SoftwareRasterizer {
public:
    // `threads` counts the drawing threads including the caller's; 0 picks one per core (at most 8).
    explicit SoftwareRasterizer(LabelRenderer& labels, int threads = 0);
    ~SoftwareRasterizer();
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    Engine::Color clearColor{0.1f, 0.1f, 0.12f, 1};
    static constexpr int kTileWidth = 128, kTileHeight = 64;

    // Draws what changed since the last call and returns the redrawn areas (the changed part of each
    // tile, joined where they meet); empty when the frame is unchanged.
    const std::vector<PixelRect>& Render(const Engine::DrawList& list, Frame& frame);
    // The next Render draws the whole frame.
    void Invalidate() { valid_ = false; }
    // Called on the drawing thread after each tile is finished (the window copies it out there).
    std::function<void(const PixelRect&)> onTileDrawn;
    // Counters for tests and benchmarks.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t tilesDrawn() const { return tilesDrawn_; }
    // The last Render drew every tile of the frame.
    bool drewWholeFrame() const { return drewWholeFrame_; }
    // Quads drawn into tiles (one quad over three tiles counts three), over all frames.
    std::uint64_t opsDrawn() const { return opsDrawn_.load(); }
    int threads() const;

    // Draws one quad, limited to `area` when given (the frame otherwise).
    static void DrawQuad(Frame& frame, const QuadDraw& quad, const PixelRect* area = nullptr);
    // Makes the premultiplied copy of a texture that drawing reads (main thread).
    static void PrepareTexture(const Engine::Texture& texture);

    struct Op {
        QuadDraw quad;
        PixelRect bounds;
        // Pixels the quad paints with full, opaque coverage (empty when none is certain): whatever was
        // drawn under them is hidden, so a tile inside starts drawing at this operation.
        PixelRect opaque;
        std::uint64_t hash = 0;
        std::shared_ptr<Engine::Texture> keep;  // a label bitmap kept alive until the next frame
    };

private:
    void BuildOps(const Engine::DrawList& list, std::vector<Op>& ops);
    void AddImage(const Engine::DrawItem& item, const Engine::Image& image, std::vector<Op>& ops);
    void AddText(const Engine::DrawItem& item, const Engine::TextLabel& label, std::vector<Op>& ops);
    void Add(std::vector<Op>& ops, const QuadDraw& q, std::shared_ptr<Engine::Texture> keep = nullptr);
    // Marks the tiles to draw again; returns how many leading operations stayed the same.
    std::size_t MarkDamage(const std::vector<Op>& before, const std::vector<Op>& after);
    void DrawTiles(Frame& frame);
    // Marks the part of each tile that a rectangle covers to be drawn again.
    void MarkDirty(const PixelRect& r);
    PixelRect TileRect(int tile, const Frame& frame) const;
    void UpdateUnderlay(std::size_t unchangedHead, const Frame& frame);

    LabelRenderer& labels_;
    std::unique_ptr<TilePool> pool_;
    std::vector<Op> ops_, previous_;
    std::vector<PixelRect> dirty_;       // per tile, the part to draw again (empty: none)
    std::vector<int> tileList_;          // the tiles with a part to draw, in order
    std::vector<PixelRect> drawnAreas_;  // per entry of tileList_, what was drawn
    std::vector<PixelRect> damage_;
    int tilesX_ = 0, tilesY_ = 0;
    bool valid_ = false;
    std::uint64_t framesDrawn_ = 0, tilesDrawn_ = 0;
    bool drewWholeFrame_ = false;
    std::atomic<std::uint64_t> opsDrawn_{0};
    // The tiles as the first `ops` operations alone draw them, while those stay the same from frame
    // to frame (what lies under a fading popup): a redrawn tile starts from its copy there.
    struct Underlay {
        std::size_t ops = 0;
        Frame frame;
        std::vector<std::uint8_t> tileKept;
        std::uint32_t clear = 0;
        int unusedRenders = 0;
    };
    Underlay underlay_;
};

}  // namespace Media

#pragma once
// The drawing surface of the art generator: vector paths scan-converted into coverage masks (16
// sub-rows per pixel row, exact horizontal coverage), masks combined and filled with colours or
// gradients onto a premultiplied RGBA canvas, text from the installed fonts, blur for soft shadows.
// Everything is plain arithmetic in a fixed order, so the same build draws the same bytes every run.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Media {
class FontLibrary;
}

namespace Art {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    Color WithAlpha(float alpha) const { return {r, g, b, a * alpha}; }
};
// "#RRGGBB" (or "#RRGGBBAA").
Color Hex(std::string_view hex, float alpha = 1);
Color Mix(Color a, Color b, float t);
Color Lighter(Color c, float amount);  // towards white
Color Darker(Color c, float amount);   // towards black

struct Vec {
    float x = 0, y = 0;
};

// x' = a·x + c·y + e, y' = b·x + d·y + f (y down, like the pixels).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotate(float degrees);
    // This transform applied after `inner`.
    Affine operator*(const Affine& inner) const;
    Vec Apply(Vec p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};

// Closed contours of straight segments; curves are flattened when added.
class Path {
public:
    Path& MoveTo(float x, float y);
    Path& LineTo(float x, float y);
    Path& QuadTo(float cx, float cy, float x, float y);
    Path& CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    Path& Close();
    Path& Ellipse(float cx, float cy, float rx, float ry);
    Path& Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }
    Path& Rect(float x, float y, float w, float h);
    Path& RoundRect(float x, float y, float w, float h, float radius);
    Path& Polygon(const std::vector<Vec>& points);
    // A regular star of `points` tips between two radii, first tip at `startDegrees` (0 = up).
    Path& Star(float cx, float cy, int points, float outer, float inner, float startDegrees = 0);
    Path Transformed(const Affine& t) const;
    // Every contour wound the same way, so a nonzero fill is the union of overlapping pieces.
    Path& MakeUnion();
    Path& Append(const Path& other);

    const std::vector<std::vector<Vec>>& Contours() const { return contours_; }

private:
    std::vector<Vec>& Current();
    std::vector<std::vector<Vec>> contours_;
    bool open_ = false;
};

// The outline of a thick polyline (segment quads and round joins), to fill nonzero.
Path StrokeOutline(const std::vector<Vec>& line, float width, bool closed = false);

// Coverage 0..1 per pixel.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height) : w_(width), h_(height), a_(static_cast<std::size_t>(width) * height, 0.0f) {}
    int Width() const { return w_; }
    int Height() const { return h_; }
    float At(int x, int y) const { return a_[static_cast<std::size_t>(y) * w_ + x]; }
    float& At(int x, int y) { return a_[static_cast<std::size_t>(y) * w_ + x]; }
    std::vector<float>& Data() { return a_; }
    const std::vector<float>& Data() const { return a_; }

    Mask& Union(const Mask& other);      // max
    Mask& Intersect(const Mask& other);  // product
    Mask& Subtract(const Mask& other);   // this · (1 − other)
    Mask& Scale(float factor);
    Mask Rotated180() const;
    Mask Blurred(int radius) const;      // three box passes (close to a Gaussian)
    Mask Shifted(int dx, int dy) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<float> a_;
};

using Paint = std::function<Color(float x, float y)>;
Paint Solid(Color c);
Paint LinearGradient(Vec from, Vec to, Color c0, Color c1);
Paint RadialGradient(Vec center, float radius, Color inner, Color outer);

class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return w_; }
    int Height() const { return h_; }

    Mask Fill(const Path& path) const;                          // nonzero winding
    Mask Stroke(const std::vector<Vec>& line, float width, bool closed = false) const;
    Mask StrokePath(const Path& path, float width) const;       // every contour closed
    Mask Full() const;

    void Draw(const Mask& mask, const Paint& paint, float opacity = 1);
    void Draw(const Mask& mask, Color color, float opacity = 1) { Draw(mask, Solid(color), opacity); }
    void Fill(const Path& path, Color color) { Draw(Fill(path), color); }
    void Fill(const Path& path, const Paint& paint) { Draw(Fill(path), paint); }
    // Source over, with `other` placed at (x, y).
    void Composite(const Canvas& other, int x = 0, int y = 0, float opacity = 1);
    // `other` resampled into the rectangle (area average when shrinking, bilinear when enlarging).
    void CompositeScaled(const Canvas& other, float x, float y, float w, float h);
    // Adds a signed brightness noise (deterministic from the seed) where the canvas is opaque.
    void Noise(float amplitude, std::uint32_t seed, int cell = 1);
    void Clear(Color c);
    // Turned half a turn about the centre (pixel for pixel).
    Canvas Rotated180() const;

    // Straight-alpha RGBA8, row 0 at the top.
    std::vector<std::uint8_t> ToRgba8() const;
    std::vector<std::uint8_t> EncodePng() const;
    static Canvas FromRgba8(int width, int height, const std::vector<std::uint8_t>& rgba);

private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

// Text drawn from the installed fonts (Noto Sans, then Noto Sans Arabic and DejaVu Sans).
struct TextMask {
    Mask mask;                        // tight around the ink
    float inkLeft = 0, inkTop = 0;    // offset of the mask inside the laid-out line box
};
class TextPainter {
public:
    explicit TextPainter(Media::FontLibrary& fonts) : fonts_(fonts) {}
    // The ink of one line of text (left to right as given) at a font pixel size.
    Mask Ink(std::u32string_view text, int pixelSize, bool bold) const;
    // The pixel size whose ink of `probe` is `inkHeight` pixels tall.
    int SizeForInkHeight(std::u32string_view probe, float inkHeight, bool bold) const;
    // `text` centred on (cx, cy) of a canvas-sized mask (ink box centred), optionally squeezed to `maxWidth`.
    Mask Centered(std::u32string_view text, int pixelSize, bool bold, int width, int height, float cx, float cy,
                  float maxWidth = 0) const;

private:
    Media::FontLibrary& fonts_;
};

}  // namespace Art

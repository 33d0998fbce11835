/*
 * Turns outlines into soft-edged masks and blends colours through them onto a canvas of floats.
 * Path stores curves as points; Canvas::Fill rasterises its contours to a Mask of coverage from 0
 * to 1, masks are combined in place, and Draw blends a Paint where the mask is not empty. Canvas
 * pixels are kept with colour already multiplied by alpha, while Color and the byte formats carry
 * plain colour, so conversion happens in Draw, Clear, FromRgba8 and ToRgba8. Overlapping contours
 * merge reliably only when wound the same way, which MakeUnion arranges. TextPainter builds the
 * same kind of mask from font glyphs.
 */
#include "tools/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "media/FontLibrary.h"
#include "media/Renderers.h"

namespace Art {

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
// Sample lines per pixel row in Fill. Vertical coverage moves in steps of 1/16, while horizontal
// coverage is measured exactly.
constexpr int SubRows = 16;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("bad colour");
}

// Mixes high bits into the low ones, because Noise reads only the lowest 16. Unsigned overflow
// wraps by definition, so a given input yields the same value on each platform.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
}  // namespace

// Takes six or eight digits with an optional '#' and throws on other input. The alpha argument
// multiplies the alpha in the string: "#FF000080" with 0.5 gives 128 / 255 * 0.5, about 0.25.
Color Hex(std::string_view hex, float alpha) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) throw std::invalid_argument("bad colour");
    auto byte = [&](std::size_t i) { return (HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f; };
    return {byte(0), byte(2), byte(4), (hex.size() == 8 ? byte(6) : 1.0f) * alpha};
}

// t is not clamped; values outside 0..1 run past the two colours. Alpha is mixed too, which is why
// Lighter and Darker pass the colour's own alpha for the white or black end.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Lighter(Color c, float amount) { return Mix(c, {1, 1, 1, c.a}, amount); }
Color Darker(Color c, float amount) { return Mix(c, {0, 0, 0, c.a}, amount); }

Affine Affine::Rotate(float degrees) {
    const float r = degrees * Pi / 180.0f, c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// The product applies o first and this one second: o's offset goes through this matrix before this
// offset is added.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.e + c * o.f + e,
            b * o.e + d * o.f + f};
}

// ---- Path

std::vector<Vec>& Path::Current() {
    // After Close, or on an empty path, the next point starts a contour of its own and does not
    // continue from the closed one.
    if (!open_ || contours_.empty()) {
        contours_.emplace_back();
        open_ = true;
    }
    return contours_.back();
}

Path& Path::MoveTo(float x, float y) {
    contours_.push_back({{x, y}});
    open_ = true;
    return *this;
}

Path& Path::LineTo(float x, float y) {
    Current().push_back({x, y});
    return *this;
}

Path& Path::QuadTo(float cx, float cy, float x, float y) {
    auto& c = Current();
    const Vec p0 = c.empty() ? Vec{x, y} : c.back();
    // About one step for two pixels of the straight distance, within 8 to 64: a distance of 100
    // gives 50 steps. The loop starts at 1 because the start point is already in the contour.
    const int n = std::clamp(static_cast<int>(std::hypot(x - p0.x, y - p0.y) / 2), 8, 64);
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / n, u = 1 - t;
        c.push_back({u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y});
    }
    return *this;
}

Path& Path::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    auto& c = Current();
    const Vec p0 = c.empty() ? Vec{x, y} : c.back();
    // The control polygon is at least as long as the curve, so strongly bent curves get more steps
    // even when their ends lie close together.
    const float len = std::hypot(c1x - p0.x, c1y - p0.y) + std::hypot(c2x - c1x, c2y - c1y) + std::hypot(x - c2x, y - c2y);
    const int n = std::clamp(static_cast<int>(len / 2), 8, 96);
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / n, u = 1 - t;
        const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        c.push_back({w0 * p0.x + w1 * c1x + w2 * c2x + w3 * x, w0 * p0.y + w1 * c1y + w2 * c2y + w3 * y});
    }
    return *this;
}

Path& Path::Close() {
    // No closing point is added, because Fill and a closed StrokeOutline join the last point to
    // the first.
    open_ = false;
    return *this;
}

Path& Path::Ellipse(float cx, float cy, float rx, float ry) {
    const int n = std::clamp(static_cast<int>((rx + ry) * 1.2f), 16, 256);
    std::vector<Vec> c;
    c.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = 2 * Pi * static_cast<float>(i) / n;
        c.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    contours_.push_back(std::move(c));
    open_ = false;
    return *this;
}

Path& Path::Rect(float x, float y, float w, float h) { return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }

Path& Path::RoundRect(float x, float y, float w, float h, float r) {
    // A radius beyond half the shorter side would make the corners cross; 100 on a 44 by 48 box
    // becomes 22.
    r = std::clamp(r, 0.0f, std::min(w, h) / 2);
    std::vector<Vec> c;
    const int n = std::clamp(static_cast<int>(r), 4, 48);
    const Vec centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= n; ++i) {
            const float t = (-90.0f + 90.0f * k + 90.0f * static_cast<float>(i) / n) * Pi / 180.0f;
            c.push_back({centres[k].x + r * std::cos(t), centres[k].y + r * std::sin(t)});
        }
    contours_.push_back(std::move(c));
    open_ = false;
    return *this;
}

Path& Path::Polygon(const std::vector<Vec>& points) {
    contours_.push_back(points);
    open_ = false;
    return *this;
}

Path& Path::Star(float cx, float cy, int points, float outer, float inner, float startDegrees) {
    std::vector<Vec> c;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 ? inner : outer;
        // Outer and inner points alternate; subtracting 90 puts the first outer one straight up
        // when startDegrees is 0.
        const float t = (startDegrees - 90.0f + 180.0f * static_cast<float>(i) / points) * Pi / 180.0f;
        c.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return Polygon(c);
}

Path Path::Transformed(const Affine& t) const {
    Path out;
    for (const auto& c : contours_) {
        std::vector<Vec> m;
        m.reserve(c.size());
        for (const auto& p : c) m.push_back(t.Apply(p));
        out.contours_.push_back(std::move(m));
    }
    return out;
}

// Gives the contours the same direction, so that overlaps add up instead of cancelling to zero in
// Fill. A contour meant as a hole by its opposite direction becomes solid too.
Path& Path::MakeUnion() {
    for (auto& c : contours_) {
        // Twice the signed area: the square (0, 0), (2, 0), (2, 2), (0, 2) gives 8. The opposite
        // direction gives -8 and is reversed.
        float area = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Vec p = c[i], q = c[(i + 1) % c.size()];
            area += p.x * q.y - q.x * p.y;
        }
        if (area < 0) std::reverse(c.begin(), c.end());
    }
    return *this;
}

Path& Path::Append(const Path& other) {
    contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
    open_ = false;
    return *this;
}

// ---- Mask

Mask& Mask::Union(const Mask& o) {
    // Takes the larger coverage, so joining equal soft edges does not thicken them. Pixels are
    // matched by index in the buffer, so both masks must have the same width; the bound only stops
    // at the shorter one.
    for (std::size_t i = 0; i < a_.size() && i < o.a_.size(); ++i) a_[i] = std::max(a_[i], o.a_[i]);
    return *this;
}
// Multiplies coverages, so a half-covered edge cut by another leaves 0.25. Cutting twice with the
// same mask therefore thins its edge.
Mask& Mask::Intersect(const Mask& o) {
    for (std::size_t i = 0; i < a_.size() && i < o.a_.size(); ++i) a_[i] *= o.a_[i];
    return *this;
}
Mask& Mask::Subtract(const Mask& o) {
    for (std::size_t i = 0; i < a_.size() && i < o.a_.size(); ++i) a_[i] *= 1 - o.a_[i];
    return *this;
}
Mask& Mask::Scale(float f) {
    for (auto& v : a_) v = std::clamp(v * f, 0.0f, 1.0f);
    return *this;
}

Mask Mask::Rotated180() const {
    Mask m(w_, h_);
    // Pixels are stored row by row, so reversing the whole buffer flips both axes.
    std::reverse_copy(a_.begin(), a_.end(), m.a_.begin());
    return m;
}

Mask Mask::Shifted(int dx, int dy) const {
    Mask m(w_, h_);
    for (int y = 0; y < h_; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= h_) continue;
        for (int x = 0; x < w_; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < w_) m.At(x, y) = At(sx, sy);
        }
    }
    return m;
}

// Three box blurs in a row come close to a Gaussian and spread up to three times the radius.
// Running sums keep the cost nearly independent of the radius, and pixels beyond the border count
// as copies of the border pixel.
Mask Mask::Blurred(int radius) const {
    if (radius <= 0) return *this;
    Mask cur = *this, tmp(w_, h_);
    const float inv = 1.0f / static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y) {
            float sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += cur.At(std::clamp(x, 0, w_ - 1), y);
            for (int x = 0; x < w_; ++x) {
                tmp.At(x, y) = sum * inv;
                // Slides the window one pixel on. With radius 2 at x = 5, column 8 comes in and
                // column 3 goes out.
                sum += cur.At(std::min(x + radius + 1, w_ - 1), y) - cur.At(std::max(x - radius, 0), y);
            }
        }
        for (int x = 0; x < w_; ++x) {
            float sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += tmp.At(x, std::clamp(y, 0, h_ - 1));
            for (int y = 0; y < h_; ++y) {
                cur.At(x, y) = sum * inv;
                sum += tmp.At(x, std::min(y + radius + 1, h_ - 1)) - tmp.At(x, std::max(y - radius, 0));
            }
        }
    }
    return cur;
}

// ---- Paints

Paint Solid(Color c) {
    return [c](float, float) { return c; };
}

Paint LinearGradient(Vec from, Vec to, Color c0, Color c1) {
    // The lower bound avoids a division by zero when both points coincide; t is then 0 and the
    // paint is c0 throughout.
    const float dx = to.x - from.x, dy = to.y - from.y, len2 = std::max(1e-6f, dx * dx + dy * dy);
    return [=](float x, float y) {
        // Position along the line from start to end. From y 188 to 256, y 222 gives 34 * 68 / 4624
        // = 0.5.
        const float t = std::clamp(((x - from.x) * dx + (y - from.y) * dy) / len2, 0.0f, 1.0f);
        return Mix(c0, c1, t);
    };
}

Paint RadialGradient(Vec center, float radius, Color inner, Color outer) {
    return [=](float x, float y) {
        const float t = std::clamp(std::hypot(x - center.x, y - center.y) / std::max(1e-3f, radius), 0.0f, 1.0f);
        return Mix(inner, outer, t);
    };
}

// ---- Canvas

Canvas::Canvas(int width, int height)
    : w_(std::max(1, width)), h_(std::max(1, height)), px_(static_cast<std::size_t>(w_) * h_ * 4, 0.0f) {}

Mask Canvas::Full() const {
    Mask m(w_, h_);
    std::fill(m.Data().begin(), m.Data().end(), 1.0f);
    return m;
}

// Scans the contours row by row under the nonzero rule, closing each contour implicitly. A row is
// sampled on 16 lines, and on each line the spans inside the shape add their exact horizontal
// share to the pixels they touch.
Mask Canvas::Fill(const Path& path) const {
    Mask mask(w_, h_);
    struct Edge {
        float x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    for (const auto& c : path.Contours()) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Vec p = c[i], q = c[(i + 1) % c.size()];
            // A level edge never crosses a sample line and would divide by zero below; edges with
            // infinite or NaN points are dropped.
            if (p.y == q.y || !std::isfinite(p.x + p.y + q.x + q.y)) continue;
            if (p.y < q.y) edges.push_back({p.x, p.y, q.x, q.y, 1});
            else edges.push_back({q.x, q.y, p.x, p.y, -1});
        }
    }
    if (edges.empty()) return mask;
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    const int rowFirst = std::max(0, static_cast<int>(std::floor(edges.front().y0)));
    // The spare entries are needed because a span ending at the right border writes to index w_.
    std::vector<float> cover(static_cast<std::size_t>(w_) + 2), diff(static_cast<std::size_t>(w_) + 2);
    std::vector<std::pair<float, int>> crossings;
    // Pointers into edges, which must not grow from here on.
    std::vector<const Edge*> active;
    std::size_t nextEdge = 0;
    const float weight = 1.0f / SubRows;
    for (int row = rowFirst; row < h_; ++row) {
        const float rowTop = static_cast<float>(row), rowBottom = rowTop + 1;
        while (nextEdge < edges.size() && edges[nextEdge].y0 < rowBottom) active.push_back(&edges[nextEdge++]);
        std::erase_if(active, [&](const Edge* e) { return e->y1 <= rowTop; });
        // A gap between contours is skipped; the scan ends once no edge is left to start.
        if (active.empty()) {
            if (nextEdge == edges.size()) break;
            continue;
        }
        std::fill(cover.begin(), cover.end(), 0.0f);
        std::fill(diff.begin(), diff.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < SubRows; ++s) {
            const float sy = rowTop + (static_cast<float>(s) + 0.5f) / SubRows;
            // An edge counts from its top inclusive to its bottom exclusive, so a vertex where one
            // downward edge follows another is counted once.
            crossings.clear();
            for (const Edge* e : active)
                if (sy >= e->y0 && sy < e->y1) crossings.push_back({e->x0 + (sy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
            if (crossings.size() < 2) continue;
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            float start = 0;
            for (const auto& [x, dir] : crossings) {
                // A span opens when the winding leaves zero and closes when it returns. Two
                // overlapping shapes of the same direction run 0, 1, 2, 1, 0 and give a single
                // span.
                const int before = winding;
                winding += dir;
                if (before == 0 && winding != 0) start = x;
                else if (before != 0 && winding == 0) {
                    const float xa = std::clamp(start, 0.0f, static_cast<float>(w_));
                    const float xb = std::clamp(x, 0.0f, static_cast<float>(w_));
                    if (xb <= xa) continue;
                    any = true;
                    const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
                    if (ia == ib) {
                        cover[static_cast<std::size_t>(ia)] += (xb - xa) * weight;
                    } else {
                        // Partly covered end pixels go to cover, the full ones between to diff as
                        // a start and a stop. A span from 3.25 to 6.5 adds 0.75 to cover[3] and
                        // 0.5 to cover[6], and diff makes pixels 4 and 5 full, each times weight.
                        cover[static_cast<std::size_t>(ia)] += (static_cast<float>(ia + 1) - xa) * weight;
                        diff[static_cast<std::size_t>(ia + 1)] += weight;
                        diff[static_cast<std::size_t>(ib)] -= weight;
                        cover[static_cast<std::size_t>(ib)] += (xb - static_cast<float>(ib)) * weight;
                    }
                }
            }
        }
        if (!any) continue;
        // The running sum turns the starts and stops in diff into full coverage per pixel.
        float run = 0;
        for (int x = 0; x < w_; ++x) {
            run += diff[static_cast<std::size_t>(x)];
            mask.At(x, row) = std::clamp(run + cover[static_cast<std::size_t>(x)], 0.0f, 1.0f);
        }
    }
    return mask;
}

// Builds a thick line from a rectangle per segment and a disc per point, which gives round joins
// and ends. A single point becomes a dot.
Path StrokeOutline(const std::vector<Vec>& line, float width, bool closed) {
    // Every piece wound the same way, so the nonzero fill is their union.
    Path path;
    const float h = width / 2;
    const std::size_t n = line.size();
    // The check for zero points matters because n - 1 would wrap on an unsigned type.
    const std::size_t segments = closed ? n : (n ? n - 1 : 0);
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec p = line[i], q = line[(i + 1) % n];
        const float dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
        // Points on top of each other have no direction and would divide by zero; their discs are
        // still drawn.
        if (len < 1e-4f) continue;
        const float nx = -dy / len * h, ny = dx / len * h;
        path.Polygon({{p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny}});
    }
    const int k = std::clamp(static_cast<int>(h * 2), 8, 48);
    for (const auto& p : line) {
        std::vector<Vec> c;
        for (int i = 0; i < k; ++i) {
            const float t = 2 * Pi * static_cast<float>(i) / k;
            c.push_back({p.x + h * std::cos(t), p.y + h * std::sin(t)});
        }
        path.Polygon(c);
    }
    return path.MakeUnion();
}

Mask Canvas::Stroke(const std::vector<Vec>& line, float width, bool closed) const {
    return Fill(StrokeOutline(line, width, closed));
}

// Strokes each contour as closed, even without Close, with half the width on either side of the
// outline.
Mask Canvas::StrokePath(const Path& path, float width) const {
    Path outline;
    for (const auto& c : path.Contours()) outline.Append(StrokeOutline(c, width, true));
    return Fill(outline);
}

// Normal source-over blending. The paint returns plain colour, so it is multiplied by its final
// alpha here; white at coverage 0.5 over opaque black gives 0.5 with alpha 1. Only the area shared
// by mask and canvas is touched.
void Canvas::Draw(const Mask& mask, const Paint& paint, float opacity) {
    for (int y = 0; y < h_ && y < mask.Height(); ++y)
        for (int x = 0; x < w_ && x < mask.Width(); ++x) {
            const float cov = mask.At(x, y) * opacity;
            if (cov <= 0) continue;
            const Color c = paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float a = std::clamp(c.a * cov, 0.0f, 1.0f);
            if (a <= 0) continue;
            float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
            p[0] = c.r * a + p[0] * (1 - a);
            p[1] = c.g * a + p[1] * (1 - a);
            p[2] = c.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
}

// Source pixels are already multiplied by their alpha, so only opacity is applied to them;
// multiplying again would darken soft edges. Parts outside this canvas are cut off, so negative
// offsets are allowed.
void Canvas::Composite(const Canvas& o, int ox, int oy, float opacity) {
    for (int y = 0; y < o.h_; ++y) {
        const int dy = y + oy;
        if (dy < 0 || dy >= h_) continue;
        for (int x = 0; x < o.w_; ++x) {
            const int dx = x + ox;
            if (dx < 0 || dx >= w_) continue;
            const float* s = &o.px_[(static_cast<std::size_t>(y) * o.w_ + x) * 4];
            float* d = &px_[(static_cast<std::size_t>(dy) * w_ + dx) * 4];
            const float a = s[3] * opacity;
            for (int k = 0; k < 3; ++k) d[k] = s[k] * opacity + d[k] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
    }
}

void Canvas::CompositeScaled(const Canvas& o, float x, float y, float w, float h) {
    if (w <= 0 || h <= 0) return;
    // Source pixels per target pixel: a 256-wide canvas drawn 64 wide gives 4, and with it 4
    // samples across each target pixel.
    const float sx = static_cast<float>(o.w_) / w, sy = static_cast<float>(o.h_) / h;
    const int x0 = std::max(0, static_cast<int>(std::floor(x))), x1 = std::min(w_, static_cast<int>(std::ceil(x + w)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y))), y1 = std::min(h_, static_cast<int>(std::ceil(y + h)));
    auto sample = [&](float u, float v, float* out) {  // bilinear, premultiplied
        // Source values sit at pixel centres, hence the half pixel; clamping repeats the border
        // instead of fading it.
        u = std::clamp(u - 0.5f, 0.0f, static_cast<float>(o.w_ - 1));
        v = std::clamp(v - 0.5f, 0.0f, static_cast<float>(o.h_ - 1));
        const int iu = static_cast<int>(u), iv = static_cast<int>(v);
        const int ju = std::min(iu + 1, o.w_ - 1), jv = std::min(iv + 1, o.h_ - 1);
        const float fu = u - static_cast<float>(iu), fv = v - static_cast<float>(iv);
        for (int k = 0; k < 4; ++k) {
            auto at = [&](int a, int b) { return o.px_[(static_cast<std::size_t>(b) * o.w_ + a) * 4 + static_cast<std::size_t>(k)]; };
            out[k] = (at(iu, iv) * (1 - fu) + at(ju, iv) * fu) * (1 - fv) + (at(iu, jv) * (1 - fu) + at(ju, jv) * fu) * fv;
        }
    };
    for (int dy = y0; dy < y1; ++dy)
        for (int dx = x0; dx < x1; ++dx) {
            float acc[4] = {0, 0, 0, 0};
            // Area average when shrinking: a grid of bilinear samples over the pixel's footprint.
            const int nx = std::max(1, static_cast<int>(std::ceil(sx))), ny = std::max(1, static_cast<int>(std::ceil(sy)));
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const float px = static_cast<float>(dx) + (static_cast<float>(i) + 0.5f) / nx;
                    const float py = static_cast<float>(dy) + (static_cast<float>(j) + 0.5f) / ny;
                    // Samples outside the target rectangle add nothing but still count in the
                    // divisor, so a border pixel only partly inside gets a proportional share.
                    if (px < x || px >= x + w || py < y || py >= y + h) continue;
                    float s[4];
                    sample((px - x) * sx, (py - y) * sy, s);
                    for (int k = 0; k < 4; ++k) acc[k] += s[k];
                }
            const float inv = 1.0f / static_cast<float>(nx * ny);
            float* d = &px_[(static_cast<std::size_t>(dy) * w_ + dx) * 4];
            const float a = acc[3] * inv;
            for (int k = 0; k < 3; ++k) d[k] = acc[k] * inv + d[k] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
}

// Adds the same grey offset to the three colours of a pixel. The cell's position and the seed
// choose it, so repeated runs give the same grain, and pixels of one cell share a value before
// alpha is applied.
void Canvas::Noise(float amplitude, std::uint32_t seed, int cell) {
    cell = std::max(1, cell);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
            if (p[3] <= 0) continue;
            const std::uint32_t hsh = Hash(static_cast<std::uint32_t>(x / cell) * 73856093U ^
                                           static_cast<std::uint32_t>(y / cell) * 19349663U ^ seed * 83492791U);
            // Maps 0..65535 to -1..1, then scales by alpha because the colours are stored
            // multiplied. The clamp to p[3] keeps a colour from exceeding its alpha.
            const float n = (static_cast<float>(hsh & 0xffff) / 65535.0f * 2 - 1) * amplitude * p[3];
            for (int k = 0; k < 3; ++k) p[k] = std::clamp(p[k] + n, 0.0f, p[3]);
        }
}

void Canvas::Clear(Color c) {
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

Canvas Canvas::Rotated180() const {
    Canvas out(w_, h_);
    const std::size_t n = static_cast<std::size_t>(w_) * h_;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < 4; ++k) out.px_[(n - 1 - i) * 4 + k] = px_[i * 4 + k];
    return out;
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
    std::vector<std::uint8_t> out(px_.size());
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        const float a = std::clamp(px_[i + 3], 0.0f, 1.0f);
        const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        out[i + 3] = byte(a);
        // Alpha that rounds to 0 leaves no colour worth keeping; skipping here also keeps the
        // division below away from zero.
        if (out[i + 3] == 0) {
            out[i] = out[i + 1] = out[i + 2] = 0;
            continue;
        }
        // Divides alpha back out: a stored 0.25 at alpha 0.5 becomes 0.5, written as 128.
        for (int k = 0; k < 3; ++k) out[i + static_cast<std::size_t>(k)] = byte(px_[i + static_cast<std::size_t>(k)] / a);
    }
    return out;
}

std::vector<std::uint8_t> Canvas::EncodePng() const { return Media::EncodePng(w_, h_, ToRgba8()); }

// The inverse of ToRgba8 apart from rounding. rgba must hold whole groups of four bytes; when it
// is too short, the remaining pixels stay transparent.
Canvas Canvas::FromRgba8(int width, int height, const std::vector<std::uint8_t>& rgba) {
    Canvas c(width, height);
    for (std::size_t i = 0; i < c.px_.size() && i < rgba.size(); i += 4) {
        const float a = rgba[i + 3] / 255.0f;
        for (int k = 0; k < 3; ++k) c.px_[i + static_cast<std::size_t>(k)] = rgba[i + static_cast<std::size_t>(k)] / 255.0f * a;
        c.px_[i + 3] = a;
    }
    return c;
}

// ---- Text

Mask TextPainter::Ink(std::u32string_view text, int pixelSize, bool bold) const {
    // Lay the glyphs on one line box, then crop to the ink.
    int width = 0, height = 0, pen0 = 0;
    // The first pass only measures. A glyph's ink can reach beyond its advance, so both ends are
    // compared.
    for (char32_t c : text) {
        const auto& g = fonts_.GetGlyph(c, pixelSize, bold);
        width = std::max({width, pen0 + g.advance, pen0 + g.offsetX + g.width});
        height = std::max(height, g.height);
        pen0 += g.advance;
    }
    Mask line(std::max(1, width + pixelSize), std::max(1, height));
    int pen = 0;
    for (char32_t c : text) {
        const auto g = fonts_.GetGlyph(c, pixelSize, bold);  // a copy: the reference lives until the next call
        for (int y = 0; y < g.height && y < line.Height(); ++y)
            for (int x = 0; x < g.width; ++x) {
                const int lx = pen + g.offsetX + x;
                if (lx < 0 || lx >= line.Width()) continue;
                float& v = line.At(lx, y);
                v = std::min(1.0f, v + g.coverage[static_cast<std::size_t>(y) * g.width + x] / 255.0f);
            }
        pen += g.advance;
    }
    // Starts inverted, so maxX stays -1 when nothing is inked, as with spaces; the result is then
    // an empty mask of one pixel.
    int minX = line.Width(), maxX = -1, minY = line.Height(), maxY = -1;
    for (int y = 0; y < line.Height(); ++y)
        for (int x = 0; x < line.Width(); ++x)
            if (line.At(x, y) > 0.02f) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return Mask(1, 1);
    Mask ink(maxX - minX + 1, maxY - minY + 1);
    for (int y = 0; y < ink.Height(); ++y)
        for (int x = 0; x < ink.Width(); ++x) ink.At(x, y) = line.At(x + minX, y + minY);
    return ink;
}

// Measures the probe at size 100 and scales in proportion: ink 70 high with 35 wanted gives 50.
// The result is at least 4, and a probe without ink counts as one pixel high.
int TextPainter::SizeForInkHeight(std::u32string_view probe, float inkHeight, bool bold) const {
    const Mask m = Ink(probe, 100, bold);
    return std::max(4, static_cast<int>(std::lround(100.0f * inkHeight / std::max(1, m.Height()))));
}

// Centres the visible ink and not the glyphs' line box, because Ink crops it. With maxWidth above
// 0, wider text is squeezed horizontally only; narrower text is not stretched.
Mask TextPainter::Centered(std::u32string_view text, int pixelSize, bool bold, int width, int height, float cx, float cy,
                           float maxWidth) const {
    Mask ink = Ink(text, pixelSize, bold);
    Mask out(width, height);
    float scaleX = 1;
    if (maxWidth > 0 && static_cast<float>(ink.Width()) > maxWidth) scaleX = maxWidth / static_cast<float>(ink.Width());
    const float drawnW = static_cast<float>(ink.Width()) * scaleX;
    const int left = static_cast<int>(std::lround(cx - drawnW / 2));
    const int top = static_cast<int>(std::lround(cy - static_cast<float>(ink.Height()) / 2));
    const int outW = std::max(1, static_cast<int>(std::ceil(drawnW)));
    for (int y = 0; y < ink.Height(); ++y) {
        const int dy = top + y;
        if (dy < 0 || dy >= height) continue;
        for (int x = 0; x < outW; ++x) {
            const int dx = left + x;
            if (dx < 0 || dx >= width) continue;
            // Area average over the squeezed footprint.
            const float s0 = static_cast<float>(x) / scaleX, s1 = static_cast<float>(x + 1) / scaleX;
            // At a scale of 0.75, output column 1 covers source 1.33 to 2.67 and so takes two
            // thirds of column 1 and two thirds of column 2.
            float acc = 0, wsum = 0;
            for (int sx = static_cast<int>(s0); sx < ink.Width() && static_cast<float>(sx) < s1; ++sx) {
                const float wgt = std::min(s1, static_cast<float>(sx + 1)) - std::max(s0, static_cast<float>(sx));
                acc += ink.At(sx, y) * wgt;
                wsum += wgt;
            }
            if (wsum > 0) out.At(dx, dy) = std::max(out.At(dx, dy), acc / wsum);
        }
    }
    return out;
}

}  // namespace Art

/*
 * Draws the menu's icons from signed distance functions. Each glyph function takes a point in the
 * unit square, with y growing downwards, and returns a distance that is negative inside the shape;
 * Union, Cut and Both combine simple shapes into a glyph. Rasterize evaluates such a function at
 * the centre of each pixel and turns the distance into opacity. Draw picks the function by tab.
 */
#include "menu/main/MenuGlyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace Velmo::Frontend::MenuGlyphs {

namespace {

struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }

float Circle(P p, P c, float r) { return Length(p - c) - r; }

// `half` includes the rounding: the box is shrunk by `radius` and the distance is then reduced by
// it, so `radius` must not exceed the smaller half. When they are equal the ends are round, as for
// the checklist's lines with 0.035 and 0.035.
float Box(P p, P c, P half, float radius) {
    const float qx = std::fabs(p.x - c.x) - (half.x - radius), qy = std::fabs(p.y - c.y) - (half.y - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Exact distance to a convex or concave polygon (negative inside).
template <std::size_t N>
float Polygon(P p, const std::array<P, N>& v) {
    // Squared distances are compared throughout, so one square root at the end is enough.
    float d = Dot(p - v[0], p - v[0]);
    float sign = 1;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        // Limits the nearest point to the edge between its two corners. Two equal neighbouring
        // corners would divide by zero here.
        const float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        const P b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // All three true or all three false means that a ray from the point crosses this edge.
        // Each crossing flips the sign, so an odd number of them means inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// The point seen from a frame turned by `degrees` about `c`.
P Turned(P p, P c, float degrees) {
    // With y pointing down, positive degrees turn the drawn shape clockwise: at 90, a point to the
    // right of `c` is looked up above it.
    const float a = degrees * 3.14159265f / 180, s = std::sin(a), k = std::cos(a);
    const P d = p - c;
    return {c.x + d.x * k + d.y * s, c.y - d.x * s + d.y * k};
}

float Union(float a, float b) { return std::min(a, b); }
// Negating `b` swaps its inside and outside. With a = -0.2 and b = -0.05 the result is 0.05, so
// the point is cut out.
float Cut(float a, float b) { return std::max(a, -b); }
float Both(float a, float b) { return std::max(a, b); }

float Bubble(P p) {
    const float body = Union(Box(p, {0.5f, 0.44f}, {0.39f, 0.29f}, 0.13f),
                             Polygon(p, std::array<P, 3>{P{0.25f, 0.66f}, P{0.47f, 0.66f}, P{0.2f, 0.9f}}));
    // Starts above any distance to the dots within the unit square, so the first Union replaces
    // it.
    float dots = 1;
    for (float x : {0.31f, 0.5f, 0.69f}) dots = Union(dots, Circle(p, {x, 0.44f}, 0.06f));
    return Cut(body, dots);
}

float Bag(P p) {
    // Subtracting 0.02 grows the outline by that much and rounds its corners.
    const float body = Polygon(p, std::array<P, 4>{P{0.19f, 0.36f}, P{0.81f, 0.36f}, P{0.87f, 0.9f}, P{0.13f, 0.9f}}) - 0.02f;
    // The absolute value turns the circle into a ring 0.09 thick, and the second term keeps the
    // part above y = 0.37.
    const float handle = Both(std::fabs(Circle(p, {0.5f, 0.36f}, 0.17f)) - 0.045f, p.y - 0.37f);
    float eyelets = Union(Circle(p, {0.33f, 0.47f}, 0.045f), Circle(p, {0.67f, 0.47f}, 0.045f));
    return Union(Cut(body, eyelets), handle);
}

float Spade(P p, P c, float s) {
    const P q{(p.x - c.x) / s, (p.y - c.y) / s};
    const float lobes = Union(Circle(q, {-0.5f, 0.12f}, 0.5f), Circle(q, {0.5f, 0.12f}, 0.5f));
    const float top = Polygon(q, std::array<P, 3>{P{0, -1.0f}, P{-0.96f, 0.0f}, P{0.96f, 0.0f}});
    const float stem = Polygon(q, std::array<P, 3>{P{0, 0.1f}, P{-0.42f, 1.0f}, P{0.42f, 1.0f}});
    // The shape is measured in units of `s`; multiplying brings the distance back to the glyph's
    // scale, which the edge smoothing depends on.
    return Union(Union(lobes, top), stem) * s;
}

float Cards(P p) {
    const float front = Box(Turned(p, {0.6f, 0.52f}, 12), {0.6f, 0.52f}, {0.22f, 0.32f}, 0.06f);
    const float back = Box(Turned(p, {0.38f, 0.48f}, -14), {0.38f, 0.48f}, {0.22f, 0.32f}, 0.06f);
    // Both cards are white, so the back one is cut by the front one grown by 0.045, which leaves a
    // clear gap. The spade turns about the front card's centre to tilt with it.
    return Union(Cut(back, front - 0.045f), Cut(front, Spade(Turned(p, {0.6f, 0.52f}, 12), {0.6f, 0.5f}, 0.15f)));
}

// A five-pointed star, first tip up.
float Star(P p, P c, float outer, float inner) {
    std::array<P, 10> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Steps of 36 degrees, with even corners on the outer radius and odd ones on the inner.
        const float a = static_cast<float>(i) * 3.14159265f / 5, r = i % 2 ? inner : outer;
        v[i] = {c.x + r * std::sin(a), c.y - r * std::cos(a)};
    }
    return Polygon(p, v);
}

float Trophy(P p) {
    const float cup = Union(Box(p, {0.5f, 0.25f}, {0.25f, 0.12f}, 0.02f), Both(Circle(p, {0.5f, 0.3f}, 0.25f), 0.22f - p.y));
    const float cupTop = Both(cup, 0.12f - p.y);
    // Each handle is the outer half of a ring; the inner half would show up against the cup.
    const float handles = Union(Both(std::fabs(Circle(p, {0.26f, 0.32f}, 0.11f)) - 0.035f, p.x - 0.26f),
                                Both(std::fabs(Circle(p, {0.74f, 0.32f}, 0.11f)) - 0.035f, 0.74f - p.x));
    const float stem = Polygon(p, std::array<P, 4>{P{0.45f, 0.54f}, P{0.55f, 0.54f}, P{0.58f, 0.74f}, P{0.42f, 0.74f}});
    const float base = Box(p, {0.5f, 0.81f}, {0.21f, 0.07f}, 0.03f);
    const float star = Star(p, {0.5f, 0.29f}, 0.1f, 0.045f);
    return Union(Union(Cut(cupTop, star), handles), Union(stem, base));
}

float Person(P p, P head, float r) {
    // All sizes scale with the head's radius. The rounded box reaches down to 4.65 r but is cut
    // flat at 3.4 r, which forms the shoulders.
    const float shoulders = Both(Box(p, {head.x, head.y + r * 3.1f}, {r * 1.9f, r * 1.55f}, r * 1.5f), p.y - (head.y + r * 3.4f));
    return Union(Circle(p, head, r), shoulders);
}

float People(P p) {
    const float front = Person(p, {0.4f, 0.36f}, 0.145f);
    const float back = Person(p, {0.66f, 0.3f}, 0.12f);
    return Union(Cut(back, front - 0.045f), front);
}

float Checklist(P p) {
    float sheet = Box(p, {0.5f, 0.5f}, {0.34f, 0.42f}, 0.08f);
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 0.28, 0.5 and 0.72. Ticks and lines are cut out of the sheet, so they
        // appear as clear gaps.
        const float y = 0.28f + static_cast<float>(i) * 0.22f;
        const float tick = Union(Polygon(p, std::array<P, 4>{P{0.25f, y}, P{0.3f, y - 0.045f}, P{0.36f, y + 0.015f}, P{0.31f, y + 0.06f}}),
                                 Polygon(p, std::array<P, 4>{P{0.31f, y + 0.06f}, P{0.27f, y + 0.02f}, P{0.45f, y - 0.09f}, P{0.49f, y - 0.05f}}));
        const float line = Box(p, {0.64f, y}, {0.14f, 0.035f}, 0.035f);
        sheet = Cut(sheet, Union(tick, line));
    }
    return sheet;
}

std::shared_ptr<Engine::Texture> Rasterize(const std::string& name, int size, float (*distance)(P)) {
    auto t = std::make_shared<Engine::Texture>();
    t->name = name;
    t->width = t->height = std::max(8, size);
    t->pixels.assign(static_cast<std::size_t>(t->width) * t->height * 4, 0);
    const float side = static_cast<float>(t->width);
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            // Sampled at the pixel's centre and multiplied by the side, so the distance is in
            // pixels and edges are equally soft at any size.
            const float d = distance(P{(static_cast<float>(x) + 0.5f) / side, (static_cast<float>(y) + 0.5f) / side}) * side;
            // An edge through the centre (d = 0) gives 0.5, stored as 128; half a pixel inside is
            // opaque, half a pixel outside is clear.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            std::uint8_t* px = &t->pixels[(static_cast<std::size_t>(y) * t->width + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(cover * 255));
        }
    return t;
}

}  // namespace

std::shared_ptr<Engine::Texture> DrawChecklist(int size) { return Rasterize("checklist", size, Checklist); }

std::shared_ptr<Engine::Texture> Draw(Tab tab, int size) {
    // In the order of the tab enum, whose value is the index.
    static constexpr float (*kGlyphs[])(P) = {Bubble, Bag, Cards, Trophy, People};
    // Keeps the lookup inside the table: a value of 7 would draw the last glyph.
    const int index = std::clamp(static_cast<int>(tab), 0, 4);
    return Rasterize("tab-icon-" + std::to_string(index), size, kGlyphs[index]);
}

}  // namespace Velmo::Frontend::MenuGlyphs

/*
 * Supplies the arithmetic for positions, colours, rectangles and transforms as plain values that
 * are copied freely. Defaults are usable as they stand: vectors and rectangles start at zero,
 * colours at opaque white, rotations and matrices at identity. Angles are passed in degrees and
 * turned into radians inside the methods. Nothing here checks or normalises its input, so a unit
 * quaternion or a non-negative size is up to the caller.
 */
#pragma once
// Small value types for the UI tree: vectors, colours, rectangles, a rotation and a 4x4 matrix.
// Floats, as the canvas works in single precision; game time stays in double seconds.
#include <algorithm>
#include <cmath>

namespace Engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact float comparison: two results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    // Index 0 is x and any other index is y, which suits code that takes an axis number, 0 for
    // horizontal and 1 for vertical.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
    float Length() const { return std::sqrt(x * x + y * y); }
    static constexpr Vec2 Zero() { return {0, 0}; }
    static constexpr Vec2 One() { return {1, 1}; }
};
// Component-wise product (anchors times sizes).
constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Each component has its own factor: from (0, 0) to (100, 50) with t = (0.5, 1) gives (50, 50).
constexpr Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
// t is not clamped, so values outside 0 to 1 extrapolate: Lerp(10, 20, 1.5) is 25. Wrap t in
// Clamp01 where that is unwanted.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected, with z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Tints channel by channel: white leaves the other colour unchanged, and the alphas multiply
    // too.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the colour channels; use WithAlpha to change the opacity alone.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, not transparent white: halfway from Clear() to White() is (0.5, 0.5, 0.5,
    // 0.5), a grey. To fade a colour without darkening it, start from its own WithAlpha(0).
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Axis-aligned rectangle: position is the minimum corner.
struct Rect {
    // Width and height are expected to be non-negative; with a negative one, Contains() is false
    // for every point.
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // All four edges count as inside, so a point on the border between two touching rectangles is
    // in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
    // The corners are not sorted: if mx lies below mn, the size comes out negative.
    static Rect MinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    Rect Intersect(const Rect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        // Without overlap a side is held at 0 rather than going negative. (0, 0, 10, 10) and (20,
        // 0, 10, 10) give (20, 0, 0, 10), so test for emptiness by either side being zero, not by
        // comparing with Rect().
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
};

// Unit quaternion. Euler angles are degrees applied z first, then x, then y (the usual engine
// convention, so a card's tilt about x and its flip about y compose the way the tables expect).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    static Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(Vec3 degrees);
    Vec3 EulerAngles() const;  // each in [0, 360)
    Quat operator*(const Quat& o) const;
    Vec3 Rotate(Vec3 v) const;
    // The conjugate, which equals the inverse only while the quaternion has unit length.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    // Compares components, not rotations: q and its negation turn a vector the same way but are
    // unequal.
    bool operator==(const Quat&) const = default;
};

// Column-major affine 4x4 matrix (m[col][row]).
struct Mat4 {
    // Each inner list is a column, so m[3] holds the translation and the last entry of each column
    // forms the bottom row 0, 0, 0, 1.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, const Quat& r, Vec3 s);
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;
    // Applies rotation and scale without the translation, for directions and offsets.
    Vec3 MultiplyVector(Vec3 v) const;
    Vec3 Translation() const { return {m[3][0], m[3][1], m[3][2]}; }
    // Inverse of an affine matrix; false when it is singular (zero scale).
    bool InverseAffine(Mat4& out) const;
};

}  // namespace Engine

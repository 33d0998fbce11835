/*
 * Converts rotations between degrees, axis and angle, and quaternions, and builds, multiplies,
 * applies and inverts affine matrices. Euler() is composed from AngleAxis() and EulerAngles()
 * undoes it, so both must keep the same axis order. Matrices act on column vectors, so in a
 * product the right-hand factor is applied first, as with quaternions.
 */
#include "engine/Math.h"

namespace Engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const float len = axis.Length();
    // A zero axis has no direction, so the result is the identity rotation instead of a division
    // by zero.
    if (len <= 0) return {};
    const float half = degrees * kDegToRad * 0.5f;
    // Dividing by the length normalises the axis here: {0, 0, 2} gives the same rotation as {0, 0,
    // 1}.
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
    // z, then x, then y: q = qy * qx * qz
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign, so -90 is still -90 here and becomes 270.
    if (r < 0) r += 360.0f;
    // Snaps rounding noise just below a full turn to 0, so -0.00001 does not read as almost 360.
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz, so R[1][2] (row 1, col 2) = -sin(x).
    const float r12 = 2 * (y * z - w * x);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float ax, ay, az;
    // With x at 90 or -90 degrees, y and z turn about the same line and cannot be told apart. z is
    // set to 0 and y takes the whole turn: Euler({90, 30, 10}) reads back as (90, 20, 0).
    if (std::fabs(sx) > 0.99999f) {
        ax = sx > 0 ? 90.0f : -90.0f;
        ay = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kRadToDeg;
        az = 0;
    } else {
        ax = std::asin(sx) * kRadToDeg;
        ay = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kRadToDeg;
        az = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kRadToDeg;
    }
    return {Wrap360(ax), Wrap360(ay), Wrap360(az)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
    // Equals q * v * inverse(q) for a unit quaternion, without building a matrix.
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Mat4 Mat4::TRS(Vec3 t, const Quat& q, Vec3 s) {
    Mat4 r;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each column is a rotated axis times that axis's scale, so points are scaled, then rotated,
    // then moved.
    r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[0][1] = (2 * (xy + wz)) * s.x;
    r.m[0][2] = (2 * (xz - wy)) * s.x;
    r.m[1][0] = (2 * (xy - wz)) * s.y;
    r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    r.m[1][2] = (2 * (yz + wx)) * s.y;
    r.m[2][0] = (2 * (xz + wy)) * s.z;
    r.m[2][1] = (2 * (yz - wx)) * s.z;
    r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c][row] = m[0][row] * o.m[c][0] + m[1][row] * o.m[c][1] + m[2][row] * o.m[c][2] + m[3][row] * o.m[c][3];
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

bool Mat4::InverseAffine(Mat4& out) const {
    const float a = m[0][0], b = m[1][0], c = m[2][0];
    const float d = m[0][1], e = m[1][1], f = m[2][1];
    const float g = m[0][2], h = m[1][2], i = m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Returns before out is written, so the caller's matrix keeps its value.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    Mat4 r;
    r.m[0][0] = (e * i - f * h) * inv;
    r.m[1][0] = (c * h - b * i) * inv;
    r.m[2][0] = (b * f - c * e) * inv;
    r.m[0][1] = (f * g - d * i) * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[2][1] = (c * d - a * f) * inv;
    r.m[0][2] = (d * h - e * g) * inv;
    r.m[1][2] = (b * g - a * h) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    const Vec3 t{m[3][0], m[3][1], m[3][2]};
    // The offset must be undone in the inverted space: scale 2 with offset 10 inverts to scale 0.5
    // with offset -5.
    const Vec3 it = r.MultiplyVector(t);
    r.m[3][0] = -it.x;
    r.m[3][1] = -it.y;
    r.m[3][2] = -it.z;
    out = r;
    return true;
}

}  // namespace Engine

#include "media/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Media {

using Engine::Color;
using Engine::Rect;
using Engine::Vec2;

void Frame::Resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
}

void Frame::Clear(Color c) {
    const std::uint8_t px[4] = {static_cast<std::uint8_t>(std::lround(Engine::Clamp01(c.r) * 255)),
                                static_cast<std::uint8_t>(std::lround(Engine::Clamp01(c.g) * 255)),
                                static_cast<std::uint8_t>(std::lround(Engine::Clamp01(c.b) * 255)),
                                static_cast<std::uint8_t>(std::lround(Engine::Clamp01(c.a) * 255))};
    std::uint32_t word;
    std::memcpy(&word, px, 4);
    auto* p = reinterpret_cast<std::uint32_t*>(pixels.data());
    std::fill(p, p + static_cast<std::size_t>(width) * height, word);
}

namespace {

// The x range of pixel centres on one row where a linear function f(x) = f0 + x·df lies in [0, 1].
void Narrow(float f0, float df, float& lo, float& hi) {
    if (std::fabs(df) < 1e-9f) {
        if (f0 < 0 || f0 > 1) hi = lo - 1;
        return;
    }
    float a = (0 - f0) / df, b = (1 - f0) / df;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

inline std::uint8_t Mul(int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

inline void Blend(std::uint8_t* d, int r, int g, int b, int a) {
    if (a <= 0) return;
    if (a >= 255) {
        d[0] = static_cast<std::uint8_t>(r);
        d[1] = static_cast<std::uint8_t>(g);
        d[2] = static_cast<std::uint8_t>(b);
        d[3] = 255;
        return;
    }
    const int ia = 255 - a;
    d[0] = static_cast<std::uint8_t>((r * a + d[0] * ia + 127) / 255);
    d[1] = static_cast<std::uint8_t>((g * a + d[1] * ia + 127) / 255);
    d[2] = static_cast<std::uint8_t>((b * a + d[2] * ia + 127) / 255);
    d[3] = static_cast<std::uint8_t>(a + (d[3] * ia + 127) / 255);
}

bool InRadial(const RadialFill& f, float u, float v) {
    if (f.amount >= 1) return true;
    if (f.amount <= 0) return false;
    float angle = std::atan2(v - f.center.y, u - f.center.x) * Engine::kRadToDeg;  // counter-clockwise from +x
    float rel = f.clockwise ? f.startDegrees - angle : angle - f.startDegrees;
    rel = std::fmod(rel, 360.0f);
    if (rel < 0) rel += 360.0f;
    return rel <= f.amount * f.sweepDegrees;
}

}  // namespace

void SoftwareRasterizer::DrawQuad(Frame& frame, const QuadDraw& q) {
    if (q.local.width <= 0 || q.local.height <= 0 || q.tint.a <= 0 || frame.width == 0) return;
    const auto& m = q.world.m;
    // screen = A·local + t, with the z column dropped (orthographic).
    const float a00 = m[0][0], a01 = m[1][0], a10 = m[0][1], a11 = m[1][1];
    const float tx = m[3][0], ty = m[3][1];
    const float det = a00 * a11 - a01 * a10;
    if (!std::isfinite(det) || !std::isfinite(tx) || !std::isfinite(ty)) return;
    if (std::fabs(det) < 1e-6f) return;  // seen edge-on
    const float i00 = a11 / det, i01 = -a01 / det, i10 = -a10 / det, i11 = a00 / det;

    // Screen bounds of the quad, clipped.
    const Vec2 corners[4] = {q.local.min(), {q.local.xMax(), q.local.y}, q.local.max(), {q.local.x, q.local.yMax()}};
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const auto& c : corners) {
        const float sx = a00 * c.x + a01 * c.y + tx, sy = a10 * c.x + a11 * c.y + ty;
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    }
    Rect bounds{0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)};
    if (q.clip) bounds = bounds.Intersect(*q.clip);
    minX = std::max(minX, bounds.x);
    maxX = std::min(maxX, bounds.xMax());
    minY = std::max(minY, bounds.y);
    maxY = std::min(maxY, bounds.yMax());
    if (!(minX < maxX) || !(minY < maxY)) return;  // also false for NaN

    const int tintR = static_cast<int>(std::lround(Engine::Clamp01(q.tint.r) * 255));
    const int tintG = static_cast<int>(std::lround(Engine::Clamp01(q.tint.g) * 255));
    const int tintB = static_cast<int>(std::lround(Engine::Clamp01(q.tint.b) * 255));
    const int tintA = static_cast<int>(std::lround(Engine::Clamp01(q.tint.a) * 255));
    const Engine::Texture* tex = q.texture && !q.texture->pixels.empty() &&
                                         q.texture->pixels.size() >= static_cast<std::size_t>(q.texture->width) * q.texture->height * 4
                                     ? q.texture
                                     : nullptr;
    const bool plainOpaque = !tex && tintA == 255;

    // Quad coordinates (0..1 over q.local) as linear functions of the screen position.
    const float invW = 1.0f / q.local.width, invH = 1.0f / q.local.height;
    const float duDx = i00 * invW, dvDx = i10 * invH;
    const int rowFirst = std::max(0, static_cast<int>(std::floor(frame.height - maxY)));
    const int rowLast = std::min(frame.height - 1, static_cast<int>(std::ceil(frame.height - minY)) - 1);
    for (int row = rowFirst; row <= rowLast; ++row) {
        const float sy = static_cast<float>(frame.height - row) - 0.5f;
        if (sy < minY || sy > maxY) continue;
        // Local position of (x = 0, sy).
        const float lx0 = i00 * (0 - tx) + i01 * (sy - ty);
        const float ly0 = i10 * (0 - tx) + i11 * (sy - ty);
        const float u0 = (lx0 - q.local.x) * invW, v0 = (ly0 - q.local.y) * invH;
        // Pixel centres are at x + 0.5.
        float lo = minX - 0.5f, hi = maxX - 0.5f;
        Narrow(u0 + 0.5f * duDx, duDx, lo, hi);
        Narrow(v0 + 0.5f * dvDx, dvDx, lo, hi);
        const int xFirst = std::max(0, static_cast<int>(std::ceil(lo)));
        const int xLast = std::min(frame.width - 1, static_cast<int>(std::floor(hi)));
        if (xFirst > xLast) continue;
        std::uint8_t* d = &frame.pixels[(static_cast<std::size_t>(row) * frame.width + xFirst) * 4];
        if (plainOpaque && !q.radial) {
            for (int x = xFirst; x <= xLast; ++x, d += 4) {
                d[0] = static_cast<std::uint8_t>(tintR);
                d[1] = static_cast<std::uint8_t>(tintG);
                d[2] = static_cast<std::uint8_t>(tintB);
                d[3] = 255;
            }
            continue;
        }
        float u = u0 + (xFirst + 0.5f) * duDx, v = v0 + (xFirst + 0.5f) * dvDx;
        // Fixed point below holds texture sizes up to 16384.
        if (q.radial || !tex || tex->width > 16384 || tex->height > 16384) {
            for (int x = xFirst; x <= xLast; ++x, d += 4, u += duDx, v += dvDx) {
                const float cu = Engine::Clamp01(u), cv = Engine::Clamp01(v);
                if (q.radial && !InRadial(*q.radial, cu, cv)) continue;
                if (!tex) {
                    Blend(d, tintR, tintG, tintB, tintA);
                    continue;
                }
                const int tx2 = std::clamp(static_cast<int>((q.uv.x + cu * q.uv.width) * tex->width), 0, tex->width - 1);
                const int ty2 = std::clamp(static_cast<int>((1 - (q.uv.y + cv * q.uv.height)) * tex->height), 0, tex->height - 1);
                const std::uint8_t* s = &tex->pixels[(static_cast<std::size_t>(ty2) * tex->width + tx2) * 4];
                const int a = Mul(s[3], tintA);
                if (a) Blend(d, Mul(s[0], tintR), Mul(s[1], tintG), Mul(s[2], tintB), a);
            }
            continue;
        }
        // Texel coordinates step linearly along the row: 16.16 fixed point.
        const float texU = (q.uv.x + u * q.uv.width) * tex->width;
        const float texV = (1 - (q.uv.y + v * q.uv.height)) * tex->height;
        const float stepU = duDx * q.uv.width * tex->width, stepV = -dvDx * q.uv.height * tex->height;
        auto fu = static_cast<std::int32_t>(texU * 65536.0f), fv = static_cast<std::int32_t>(texV * 65536.0f);
        const auto dfu = static_cast<std::int32_t>(stepU * 65536.0f), dfv = static_cast<std::int32_t>(stepV * 65536.0f);
        const std::int32_t maxU = tex->width - 1, maxV = tex->height - 1;
        const std::uint8_t* texels = tex->pixels.data();
        const bool plainTint = tintR == 255 && tintG == 255 && tintB == 255 && tintA == 255;
        if (plainTint && dfv == 0) {
            // Upright quads (the common case): one texture row for the whole span.
            const std::uint8_t* rowTexels = texels + static_cast<std::size_t>(std::clamp(fv >> 16, 0, maxV)) * tex->width * 4;
            for (int x = xFirst; x <= xLast; ++x, d += 4, fu += dfu) {
                const std::uint8_t* s = rowTexels + std::clamp(fu >> 16, 0, maxU) * 4;
                if (s[3] == 255) std::memcpy(d, s, 4);
                else if (s[3]) Blend(d, s[0], s[1], s[2], s[3]);
            }
            continue;
        }
        for (int x = xFirst; x <= xLast; ++x, d += 4, fu += dfu, fv += dfv) {
            const std::int32_t iu = std::clamp(fu >> 16, 0, maxU), iv = std::clamp(fv >> 16, 0, maxV);
            const std::uint8_t* s = texels + (static_cast<std::size_t>(iv) * tex->width + iu) * 4;
            if (plainTint) {
                if (s[3] == 255) std::memcpy(d, s, 4);
                else if (s[3]) Blend(d, s[0], s[1], s[2], s[3]);
                continue;
            }
            const int a = Mul(s[3], tintA);
            if (a) Blend(d, Mul(s[0], tintR), Mul(s[1], tintG), Mul(s[2], tintB), a);
        }
    }
}

void SoftwareRasterizer::Render(const Engine::DrawList& list, Frame& frame) {
    if (frame.width != list.screenWidth || frame.height != list.screenHeight) frame.Resize(list.screenWidth, list.screenHeight);
    frame.Clear(clearColor);
    for (const auto& item : list.items) {
        if (!item.graphic) continue;
        switch (item.graphic->kind()) {
            case Engine::GraphicKind::Image:
                DrawImage(frame, item, static_cast<const Engine::Image&>(*item.graphic));
                break;
            case Engine::GraphicKind::RawImage: {
                const auto& raw = static_cast<const Engine::RawImage&>(*item.graphic);
                DrawQuad(frame, {item.world, item.rect, raw.texture.get(), raw.uvRect, item.color, item.clip, std::nullopt});
                break;
            }
            case Engine::GraphicKind::Text:
                DrawText(frame, item, static_cast<const Engine::TextLabel&>(*item.graphic));
                break;
            case Engine::GraphicKind::RaycastOnly: break;
        }
    }
    labels_.EndFrame();
}

void SoftwareRasterizer::DrawImage(Frame& frame, const Engine::DrawItem& item, const Engine::Image& image) {
    const auto& sprite = image.activeSprite();
    const Engine::Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    Rect uv{0, 0, 1, 1};
    if (tex && tex->width > 0 && tex->height > 0 && sprite->textureRect.width > 0) {
        const Rect& tr = sprite->textureRect;
        uv = {tr.x / tex->width, tr.y / tex->height, tr.width / tex->width, tr.height / tex->height};
    }
    Rect r = image.DrawRect();
    QuadDraw q{item.world, r, tex, uv, item.color, item.clip, std::nullopt};

    if (image.type == Engine::ImageType::Sliced && sprite && sprite->hasBorder() && tex) {
        // Nine parts: the borders keep their size, the middle stretches.
        const float unit = 100.0f / std::max(1.0f, sprite->pixelsPerUnit);
        float bl = sprite->borderLeft * unit, br = sprite->borderRight * unit;
        float bb = sprite->borderBottom * unit, bt = sprite->borderTop * unit;
        const float shrinkX = bl + br > r.width ? r.width / (bl + br) : 1.0f;
        const float shrinkY = bb + bt > r.height ? r.height / (bb + bt) : 1.0f;
        bl *= shrinkX, br *= shrinkX, bb *= shrinkY, bt *= shrinkY;
        const float xs[4] = {r.x, r.x + bl, r.xMax() - br, r.xMax()};
        const float ys[4] = {r.y, r.y + bb, r.yMax() - bt, r.yMax()};
        const Rect& tr = sprite->textureRect;
        const float us[4] = {tr.x / tex->width, (tr.x + sprite->borderLeft) / tex->width,
                             (tr.xMax() - sprite->borderRight) / tex->width, tr.xMax() / tex->width};
        const float vs[4] = {tr.y / tex->height, (tr.y + sprite->borderBottom) / tex->height,
                             (tr.yMax() - sprite->borderTop) / tex->height, tr.yMax() / tex->height};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                QuadDraw part = q;
                part.local = {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                part.uv = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
                DrawQuad(frame, part);
            }
        return;
    }
    if (image.type == Engine::ImageType::Filled) {
        const float amount = Engine::Clamp01(image.fillAmount);
        switch (image.fillMethod) {
            case Engine::FillMethod::Horizontal:
            case Engine::FillMethod::Vertical: {
                const bool horizontal = image.fillMethod == Engine::FillMethod::Horizontal;
                const bool fromEnd = image.fillOrigin == 1;  // right or top
                if (horizontal) {
                    const float w = r.width * amount;
                    q.local = {fromEnd ? r.xMax() - w : r.x, r.y, w, r.height};
                    q.uv = {fromEnd ? uv.x + uv.width * (1 - amount) : uv.x, uv.y, uv.width * amount, uv.height};
                } else {
                    const float h = r.height * amount;
                    q.local = {r.x, fromEnd ? r.yMax() - h : r.y, r.width, h};
                    q.uv = {uv.x, fromEnd ? uv.y + uv.height * (1 - amount) : uv.y, uv.width, uv.height * amount};
                }
                break;
            }
            case Engine::FillMethod::Radial90: {
                static const Vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom-left, top-left, top-right, bottom-right
                const int o = std::clamp(image.fillOrigin, 0, 3);
                // Clockwise from the edge that leaves the corner upwards or sideways.
                static const float start[4] = {90, 0, 270, 180};
                RadialFill f{corner[o], start[o], 90, image.fillClockwise, amount};
                if (!image.fillClockwise) f.startDegrees -= 90;
                q.radial = f;
                break;
            }
            case Engine::FillMethod::Radial180: {
                static const Vec2 centre[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
                static const float start[4] = {180, 90, 0, 270};
                const int o = std::clamp(image.fillOrigin, 0, 3);
                RadialFill f{centre[o], start[o], 180, image.fillClockwise, amount};
                if (!image.fillClockwise) f.startDegrees -= 180;
                q.radial = f;
                break;
            }
            case Engine::FillMethod::Radial360: {
                static const float start[4] = {270, 0, 90, 180};  // bottom, right, top, left
                const int o = std::clamp(image.fillOrigin, 0, 3);
                q.radial = RadialFill{{0.5f, 0.5f}, start[o], 360, image.fillClockwise, amount};
                break;
            }
        }
    }
    DrawQuad(frame, q);
}

void SoftwareRasterizer::DrawText(Frame& frame, const Engine::DrawItem& item, const Engine::TextLabel& label) {
    const auto& m = item.world.m;
    // Pixels per local unit along x: the labels are rendered at their on-screen size.
    const float scale = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2]);
    auto bitmap = labels_.Render(label, std::max(0.01f, scale));
    if (!bitmap) return;
    const Color tint{1, 1, 1, item.color.a};
    DrawQuad(frame, {item.world, item.rect, bitmap.get(), {0, 0, 1, 1}, tint, item.clip, std::nullopt});
}

}  // namespace Media

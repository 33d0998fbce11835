#include "media/SoftwareRasterizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_map>

#if defined(__SSSE3__)
#include <tmmintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Media {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian RGBA words");

using Engine::Color;
using Engine::Rect;
using Engine::Vec2;

void Frame::Resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
}

namespace {

inline std::uint32_t Byte(float v) { return static_cast<std::uint32_t>(std::lround(Engine::Clamp01(v) * 255)); }

inline std::uint32_t Word(Color c) { return Byte(c.r) | Byte(c.g) << 8 | Byte(c.b) << 16 | Byte(c.a) << 24; }

}  // namespace

void Frame::Clear(Color c) {
    const std::uint32_t word = Word(c);
    for (std::size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &word, 4);
}

// ---- worker threads ------------------------------------------------------------------------

// Runs `count` jobs on the caller and the workers; returns when all are done.
class TilePool {
public:
    explicit TilePool(int threads) {
        for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    }
    ~TilePool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }
    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    void Run(int count, const std::function<void(int)>& job) {
        if (workers_.empty() || count <= 1) {
            for (int i = 0; i < count; ++i) job(i);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            count_ = count;
            next_.store(0);
            busy_ = static_cast<int>(workers_.size());
            ++generation_;
        }
        wake_.notify_all();
        Drain(job, count);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void Drain(const std::function<void(int)>& job, int count) {
        for (int i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) job(i);
    }
    void Work() {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            int count;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_) return;
                seen = generation_;
                job = job_;
                count = count_;
            }
            Drain(*job, count);
            {
                std::lock_guard lock(mutex_);
                --busy_;
            }
            done_.notify_one();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0, busy_ = 0;
    std::atomic<int> next_{0};
    std::uint64_t generation_ = 0;
    bool stop_ = false;
};

// ---- pixel arithmetic on RGBA words (premultiplied) ------------------------------------------

namespace {

// a·(256 − f) + b·f over 256, per channel; f in 0..256.
inline std::uint32_t Lerp2(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const std::uint32_t ga = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ga;
}

// Bilinear blend of four texels (a b over c d) with weights in 0..256; the same arithmetic as
// Lerp2 of Lerp2s, in SSE2 where there is SSE2.
inline std::uint32_t Bilinear(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t wx,
                              std::uint32_t wy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i texels = _mm_set_epi32(static_cast<int>(d), static_cast<int>(c), static_cast<int>(b), static_cast<int>(a));
    // (256 − w) in the low four lanes, w in the high four.
    const __m128i wX = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - wx)), _mm_set1_epi16(static_cast<short>(wx)));
    __m128i top = _mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), wX);     // a·(256−wx), b·wx
    __m128i bottom = _mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), wX);  // c·(256−wx), d·wx
    top = _mm_srli_epi16(_mm_add_epi16(top, _mm_srli_si128(top, 8)), 8);
    bottom = _mm_srli_epi16(_mm_add_epi16(bottom, _mm_srli_si128(bottom, 8)), 8);
    const __m128i wY = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - wy)), _mm_set1_epi16(static_cast<short>(wy)));
    __m128i both = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), wY);
    both = _mm_srli_epi16(_mm_add_epi16(both, _mm_srli_si128(both, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(both, zero)));
#else
    return Lerp2(Lerp2(a, b, wx), Lerp2(c, d, wx), wy);
#endif
}

// Every channel times k/256, k in 0..256.
inline std::uint32_t Scale(std::uint32_t c, std::uint32_t k) {
    return ((((c & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) | ((((c >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u);
}

// Every channel times k/255 with rounding, k in 0..255.
inline std::uint32_t Scale255(std::uint32_t c, std::uint32_t k) {
    std::uint32_t rb = (c & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ga = ((c >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ga;
}

// Channel-wise factors of a tint with the coverage (0..256 each).
struct Modulate {
    std::uint32_t r = 256, g = 256, b = 256, a = 256;
    bool identity() const { return r == 256 && g == 256 && b == 256 && a == 256; }
    std::uint32_t Apply(std::uint32_t c) const {
        if (r == g && g == b && b == a) return Scale(c, a);
        return (((c & 0xFFu) * r) >> 8) | (((((c >> 8) & 0xFFu) * g) >> 8) << 8) | (((((c >> 16) & 0xFFu) * b) >> 8) << 16) |
               (((((c >> 24) & 0xFFu) * a) >> 8) << 24);
    }
};

Modulate TintFactors(Color t, float coverage) {
    const float a = Engine::Clamp01(t.a) * coverage;
    auto k = [](float v) { return static_cast<std::uint32_t>(Engine::Clamp01(v) * 256 + 0.5f); };
    return {k(Engine::Clamp01(t.r) * a), k(Engine::Clamp01(t.g) * a), k(Engine::Clamp01(t.b) * a), k(a)};
}

// Source over an opaque destination.
inline void Over(std::uint8_t* d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return;
    if (a == 255) {
        std::memcpy(d, &s, 4);
        return;
    }
    std::uint32_t dst;
    std::memcpy(&dst, d, 4);
    dst = s + Scale255(dst, 255 - a);
    std::memcpy(d, &dst, 4);
}

#if defined(__SSE2__)
// Four premultiplied pixels over four destination pixels, the arithmetic of Over (without its
// shortcuts, which give the same result): d·(255 − a)/255 rounded, plus the source.
inline __m128i Over4(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
    auto half = [&](__m128i s, __m128i d) {
        // (255 − a) in every lane of its pixel.
        __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(k255, a)), k128);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(s, t);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
    return _mm_packus_epi16(lo, hi);
}
#endif

// Texels a blended row keeps past the last one a span reaches, so that four-texel loads from any
// texel the span reaches stay inside it.
constexpr std::size_t kRowSpanPadding = 4;

// A run of pixels from one blended texel row `b` (b[0] is texel `first`; the row holds every texel
// the run reaches and the one after, then kRowSpanPadding more) at 16.16 positions px, px + sx, ...:
// each pixel is one lerp along x, tinted, then drawn over. `opaque`: every result has full alpha,
// so it replaces the pixel.
void RowSpan(std::uint8_t* d, int n, const std::uint32_t* b, int first, std::int32_t px, std::int32_t sx, const Modulate& tint,
             bool opaque) {
    const bool white = tint.identity();
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i factors = _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.b), static_cast<short>(tint.g),
                                          static_cast<short>(tint.r), static_cast<short>(tint.a), static_cast<short>(tint.b),
                                          static_cast<short>(tint.g), static_cast<short>(tint.r));
    const __m128i steps = _mm_set_epi32(3 * sx, 2 * sx, sx, 0), byteMask = _mm_set1_epi32(0xFF);
    // Two pixels' channels (16 bits each) times the tint.
    auto tinted = [&](__m128i v) { return white ? v : _mm_srli_epi16(_mm_mullo_epi16(v, factors), 8); };
    if (sx == 65536 && ((px >> 8) & 0xFF) == 0) {
        // One texel a pixel on the texel grid: every weight is 0, so each pixel is its texel.
        for (const std::uint32_t* t = b + ((px >> 16) - first); x + 4 <= n; x += 4, d += 16, t += 4) {
            __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
            if (!white) src = _mm_packus_epi16(tinted(_mm_unpacklo_epi8(src, zero)), tinted(_mm_unpackhi_epi8(src, zero)));
            if (!opaque) src = Over4(src, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
        }
        px += x * sx;
    }
#if defined(__SSSE3__)
    // Magnified (less than a texel a pixel): four pixels reach at most five neighbouring texels, so
    // two loads and a byte shuffle gather their left and right texels.
    const bool magnified = sx > -65536 && sx < 65536;
    const __m128i lanes = _mm_set1_epi32(0x03020100), four = _mm_set1_epi16(0x0404);
#endif
    for (; x + 4 <= n; x += 4, d += 16, px += 4 * sx) {
        const __m128i positions = _mm_add_epi32(_mm_set1_epi32(px), steps);
        // The four weights, each in the four lanes of its pixel.
        __m128i w = _mm_and_si128(_mm_srli_epi32(positions, 8), byteMask);
        w = _mm_packs_epi32(w, w);      // w0 w1 w2 w3 w0 w1 w2 w3
        w = _mm_unpacklo_epi16(w, w);   // w0 w0 w1 w1 w2 w2 w3 w3
        const __m128i w01 = _mm_unpacklo_epi32(w, w), w23 = _mm_unpackhi_epi32(w, w);
        __m128i l, r;
#if defined(__SSSE3__)
        if (magnified) {
            // Texel offsets 0..3 from the lowest of the four, as byte indices 4·o .. 4·o + 3 per lane.
            const int base = std::min(px, px + 3 * sx) >> 16;
            __m128i offsets = _mm_sub_epi32(_mm_srai_epi32(positions, 16), _mm_set1_epi32(base));
            offsets = _mm_or_si128(offsets, _mm_slli_epi32(offsets, 16));
            const __m128i pick = _mm_add_epi8(_mm_mullo_epi16(offsets, four), lanes);
            const std::uint32_t* t = b + (base - first);
            l = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)), pick);
            r = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 1)), pick);
        } else
#endif
        {
            const int i0 = (px >> 16) - first, i1 = ((px + sx) >> 16) - first, i2 = ((px + 2 * sx) >> 16) - first,
                      i3 = ((px + 3 * sx) >> 16) - first;
            l = _mm_set_epi32(static_cast<int>(b[i3]), static_cast<int>(b[i2]), static_cast<int>(b[i1]), static_cast<int>(b[i0]));
            r = _mm_set_epi32(static_cast<int>(b[i3 + 1]), static_cast<int>(b[i2 + 1]), static_cast<int>(b[i1 + 1]),
                              static_cast<int>(b[i0 + 1]));
        }
        auto lerp = [&](__m128i a, __m128i c, __m128i wt) {
            return tinted(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(k256, wt)), _mm_mullo_epi16(c, wt)), 8));
        };
        const __m128i lo = lerp(_mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(r, zero), w01);
        const __m128i hi = lerp(_mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(r, zero), w23);
        __m128i src = _mm_packus_epi16(lo, hi);
        if (!opaque) src = Over4(src, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
    }
#endif
    for (; x < n; ++x, d += 4, px += sx) {
        const int ix = (px >> 16) - first;
        const auto w = static_cast<std::uint32_t>((px >> 8) & 0xFF);
        const std::uint32_t s = w ? Lerp2(b[ix], b[ix + 1], w) : b[ix];
        Over(d, white ? s : tint.Apply(s));
    }
}

// out[t - first] = the two texel rows blended by wy (0..256) at texel t, for t in first..last, each
// t clamped to the region's columns lo..hi.
void BlendRows(std::uint32_t* out, int first, int last, const std::uint32_t* rowA, const std::uint32_t* rowB, int lo, int hi,
               std::uint32_t wy) {
    int t = first;
    auto one = [&](int at) {
        const int c = std::clamp(at, lo, hi);
        out[at - first] = wy ? Lerp2(rowA[c], rowB[c], wy) : rowA[c];
    };
    for (; t <= last && t < lo; ++t) one(t);
    const int inner = std::min(last, hi);  // t..inner need no clamp
    if (wy == 0) {
        if (t <= inner) std::memcpy(out + (t - first), rowA + t, static_cast<std::size_t>(inner - t + 1) * 4);
        t = std::max(t, inner + 1);
    } else {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i wB = _mm_set1_epi16(static_cast<short>(wy)), wA = _mm_set1_epi16(static_cast<short>(256 - wy));
        for (; t + 3 <= inner; t += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA + t));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB + t));
            auto half = [&](__m128i x, __m128i y) {
                return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wA), _mm_mullo_epi16(y, wB)), 8);
            };
            const __m128i lo8 = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
            const __m128i hi8 = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (t - first)), _mm_packus_epi16(lo8, hi8));
        }
#endif
    }
    for (; t <= last; ++t) one(t);
}

// Narrows [kLo, kHi) to the k where texel (p + k·s) >> 16 and the one after both lie in lo..hi.
void InsideRun(std::int32_t p, std::int32_t s, int lo, int hi, int& kLo, int& kHi) {
    // lo·2^16 ≤ p + k·s < hi·2^16 (then floor + 1 ≤ hi).
    const std::int64_t a = static_cast<std::int64_t>(lo) * 65536 - p, b = static_cast<std::int64_t>(hi) * 65536 - p;
    if (s == 0) {
        if (a > 0 || b <= 0) kHi = kLo;
        return;
    }
    auto floorDiv = [](std::int64_t x, std::int64_t y) { return x / y - ((x % y != 0) && ((x < 0) != (y < 0))); };
    auto ceilDiv = [&](std::int64_t x, std::int64_t y) { return -floorDiv(-x, y); };
    std::int64_t first, last;  // inclusive
    if (s > 0) first = ceilDiv(a, s), last = floorDiv(b - 1, s);
    else first = ceilDiv(b - 1, s), last = floorDiv(a, s);
    kLo = static_cast<int>(std::max<std::int64_t>(kLo, first));
    kHi = static_cast<int>(std::min<std::int64_t>(kHi, last + 1));
    if (kHi < kLo) kHi = kLo;
}

// A run of n pixels sampled bilinearly at 16.16 texel positions (px, py) + k·(sx, sy), every
// texel of every sample inside the texture (no clamps), tinted and drawn over; four pixels at a
// time where there is SSE2, with the arithmetic of Bilinear.
void BilinearSpan(std::uint8_t* d, int n, const std::uint32_t* texels, int stride, std::int32_t px, std::int32_t py,
                  std::int32_t sx, std::int32_t sy, const Modulate& tint, bool opaque) {
    const bool white = tint.identity();
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), byteMask = _mm_set1_epi32(0xFF);
    const __m128i factors = _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.b), static_cast<short>(tint.g),
                                          static_cast<short>(tint.r), static_cast<short>(tint.a), static_cast<short>(tint.b),
                                          static_cast<short>(tint.g), static_cast<short>(tint.r));
    const __m128i stepX = _mm_set_epi32(3 * sx, 2 * sx, sx, 0), stepY = _mm_set_epi32(3 * sy, 2 * sy, sy, 0);
    // The four pixels' weights, each in the four lanes of its pixel: (w0 w1) and (w2 w3).
    auto spread = [&](__m128i positions, __m128i& w01, __m128i& w23) {
        __m128i w = _mm_and_si128(_mm_srli_epi32(positions, 8), byteMask);
        w = _mm_packs_epi32(w, w);
        w = _mm_unpacklo_epi16(w, w);
        w01 = _mm_unpacklo_epi32(w, w);
        w23 = _mm_unpackhi_epi32(w, w);
    };
    auto lerp = [&](__m128i a, __m128i b, __m128i w) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(k256, w)), _mm_mullo_epi16(b, w)), 8);
    };
    for (; k + 4 <= n; k += 4, d += 16, px += 4 * sx, py += 4 * sy) {
        __m128i wx01, wx23, wy01, wy23;
        spread(_mm_add_epi32(_mm_set1_epi32(px), stepX), wx01, wx23);
        spread(_mm_add_epi32(_mm_set1_epi32(py), stepY), wy01, wy23);
        const std::uint32_t* t[4];
        for (int j = 0; j < 4; ++j)
            t[j] = texels + static_cast<std::size_t>((py + j * sy) >> 16) * stride + ((px + j * sx) >> 16);
        const __m128i a = _mm_set_epi32(static_cast<int>(t[3][0]), static_cast<int>(t[2][0]), static_cast<int>(t[1][0]), static_cast<int>(t[0][0]));
        const __m128i b = _mm_set_epi32(static_cast<int>(t[3][1]), static_cast<int>(t[2][1]), static_cast<int>(t[1][1]), static_cast<int>(t[0][1]));
        const __m128i c = _mm_set_epi32(static_cast<int>(t[3][stride]), static_cast<int>(t[2][stride]), static_cast<int>(t[1][stride]),
                                        static_cast<int>(t[0][stride]));
        const __m128i e = _mm_set_epi32(static_cast<int>(t[3][stride + 1]), static_cast<int>(t[2][stride + 1]),
                                        static_cast<int>(t[1][stride + 1]), static_cast<int>(t[0][stride + 1]));
        auto half = [&](__m128i a8, __m128i b8, __m128i c8, __m128i e8, __m128i wx, __m128i wy) {
            __m128i v = lerp(lerp(a8, b8, wx), lerp(c8, e8, wx), wy);
            if (!white) v = _mm_srli_epi16(_mm_mullo_epi16(v, factors), 8);
            return v;
        };
        const __m128i lo = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero),
                                _mm_unpacklo_epi8(e, zero), wx01, wy01);
        const __m128i hi = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero),
                                _mm_unpackhi_epi8(e, zero), wx23, wy23);
        __m128i src = _mm_packus_epi16(lo, hi);
        if (!opaque) src = Over4(src, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
    }
#endif
    for (; k < n; ++k, d += 4, px += sx, py += sy) {
        const std::uint32_t* t = texels + static_cast<std::size_t>(py >> 16) * stride + (px >> 16);
        const std::uint32_t s = Bilinear(t[0], t[1], t[stride], t[stride + 1], static_cast<std::uint32_t>((px >> 8) & 0xFF),
                                         static_cast<std::uint32_t>((py >> 8) & 0xFF));
        Over(d, white ? s : tint.Apply(s));
    }
}

// A run of one premultiplied colour drawn over n pixels.
void PlainSpan(std::uint8_t* d, int n, std::uint32_t colour) {
    if (colour == 0) return;  // over anything, nothing changes
    int x = 0;
#if defined(__SSE2__)
    const bool opaque = (colour >> 24) == 255;
    const __m128i src = _mm_set1_epi32(static_cast<int>(colour));
    for (; x + 4 <= n; x += 4, d += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), opaque ? src : Over4(src, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d))));
#endif
    for (; x < n; ++x, d += 4) Over(d, colour);  // an opaque colour is copied
}

// Whether the n (≥ 1) words from t are all the same.
bool AllSame(const std::uint32_t* t, int n) {
    int k = 1;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi32(static_cast<int>(t[0]));
    for (; k + 4 <= n; k += 4)
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k)), first)) != 0xFFFF) return false;
#endif
    for (; k < n; ++k)
        if (t[k] != t[0]) return false;
    return true;
}

// The x range of pixel indices on a row where f(x) = f0 + x·df lies in [lo, hi].
void Narrow(float f0, float df, float lo, float hi, float& xLo, float& xHi) {
    if (std::fabs(df) < 1e-12f) {
        if (f0 < lo || f0 > hi) xHi = xLo - 1;
        return;
    }
    float a = (lo - f0) / df, b = (hi - f0) / df;
    if (a > b) std::swap(a, b);
    xLo = std::max(xLo, a);
    xHi = std::min(xHi, b);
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

inline float SmoothStep(float e0, float e1, float x) {
    const float t = Engine::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Distance (pixels, negative inside) from a point to a rounded box centred on the origin.
inline float RoundedBoxDistance(float px, float py, float hx, float hy, float r) {
    const float qx = std::fabs(px) - (hx - r), qy = std::fabs(py) - (hy - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Texture reads of one quad: the region in texels, clamped (or wrapped when tiled) at its edges
// so that neighbours in an atlas never bleed in.
struct Sampler {
    const std::uint32_t* texels = nullptr;
    int stride = 0;
    int xLo = 0, xHi = 0, yLo = 0, yHi = 0;  // inclusive texel bounds of the region
    float x0 = 0, w = 0, yTop = 0, h = 0;    // region origin and size in texels (y down)
    bool point = false;

    std::uint32_t At(int x, int y) const { return texels[static_cast<std::size_t>(y) * stride + x]; }

    // Texel-space position (centre-relative), bilinear, clamped.
    std::uint32_t Clamped(float tx, float ty) const {
        if (point) return At(std::clamp(static_cast<int>(std::floor(tx + 0.5f)), xLo, xHi),
                             std::clamp(static_cast<int>(std::floor(ty + 0.5f)), yLo, yHi));
        const float fx = std::floor(tx), fy = std::floor(ty);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const auto wx = static_cast<std::uint32_t>((tx - fx) * 256), wy = static_cast<std::uint32_t>((ty - fy) * 256);
        const int xa = std::clamp(ix, xLo, xHi), xb = std::clamp(ix + 1, xLo, xHi);
        const int ya = std::clamp(iy, yLo, yHi), yb = std::clamp(iy + 1, yLo, yHi);
        return Bilinear(At(xa, ya), At(xb, ya), At(xa, yb), At(xb, yb), wx, wy);
    }

    // Region coordinates 0..1 repeating, bilinear across the seam.
    std::uint32_t Wrapped(float u, float v) const {
        u -= std::floor(u);
        v -= std::floor(v);
        const int nx = xHi - xLo + 1, ny = yHi - yLo + 1;
        const float tx = u * static_cast<float>(nx) - 0.5f, ty = (1 - v) * static_cast<float>(ny) - 0.5f;
        auto wrap = [](int i, int n) { return ((i % n) + n) % n; };
        if (point) return At(xLo + wrap(static_cast<int>(std::floor(tx + 0.5f)), nx), yLo + wrap(static_cast<int>(std::floor(ty + 0.5f)), ny));
        const float fx = std::floor(tx), fy = std::floor(ty);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const auto wx = static_cast<std::uint32_t>((tx - fx) * 256), wy = static_cast<std::uint32_t>((ty - fy) * 256);
        const int xa = xLo + wrap(ix, nx), xb = xLo + wrap(ix + 1, nx), ya = yLo + wrap(iy, ny), yb = yLo + wrap(iy + 1, ny);
        return Bilinear(At(xa, ya), At(xb, ya), At(xa, yb), At(xb, yb), wx, wy);
    }
};

}  // namespace

namespace {

// The larger of two opaque rectangles through the texture's centre: the opaque run of the middle
// row grown up and down while those columns stay opaque, and the same from the middle column. A card
// with rounded corners gets its whole body but for the corner rows (or columns).
void FindOpaqueCore(const Engine::Texture& t) {
    t.opaqueX0 = t.opaqueY0 = t.opaqueX1 = t.opaqueY1 = 0;
    const int w = t.width, h = t.height;
    if (w <= 0 || h <= 0 || t.premultiplied.size() != static_cast<std::size_t>(w) * h) return;
    if (t.premultipliedOpaque) {
        t.opaqueX1 = w, t.opaqueY1 = h;
        return;
    }
    auto solid = [&](int x, int y) { return (t.premultiplied[static_cast<std::size_t>(y) * w + x] >> 24) == 255; };
    if (!solid(w / 2, h / 2)) return;
    struct Box {
        int x0, y0, x1, y1;
        long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
    };
    // Across the middle row, then down the columns.
    Box a{w / 2, h / 2, w / 2 + 1, h / 2 + 1};
    while (a.x0 > 0 && solid(a.x0 - 1, h / 2)) --a.x0;
    while (a.x1 < w && solid(a.x1, h / 2)) ++a.x1;
    auto rowSolid = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (!solid(x, y)) return false;
        return true;
    };
    while (a.y0 > 0 && rowSolid(a.y0 - 1, a.x0, a.x1)) --a.y0;
    while (a.y1 < h && rowSolid(a.y1, a.x0, a.x1)) ++a.y1;
    // Down the middle column, then across the rows.
    Box b{w / 2, h / 2, w / 2 + 1, h / 2 + 1};
    while (b.y0 > 0 && solid(w / 2, b.y0 - 1)) --b.y0;
    while (b.y1 < h && solid(w / 2, b.y1)) ++b.y1;
    auto columnSolid = [&](int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            if (!solid(x, y)) return false;
        return true;
    };
    while (b.x0 > 0 && columnSolid(b.x0 - 1, b.y0, b.y1)) --b.x0;
    while (b.x1 < w && columnSolid(b.x1, b.y0, b.y1)) ++b.x1;
    const Box& best = a.area() >= b.area() ? a : b;
    t.opaqueX0 = best.x0, t.opaqueY0 = best.y0, t.opaqueX1 = best.x1, t.opaqueY1 = best.y1;
}

}  // namespace

void SoftwareRasterizer::PrepareTexture(const Engine::Texture& t) {
    if (t.renderedVersion == t.version && t.premultiplied.size() == static_cast<std::size_t>(t.width) * t.height) return;
    const std::size_t n = static_cast<std::size_t>(std::max(0, t.width)) * std::max(0, t.height);
    t.premultiplied.assign(n, 0);
    bool opaque = n > 0;
    if (t.pixels.size() >= n * 4) {
        // Whole texels and those without alpha are most of them (shapes' insides, labels'
        // background): their premultiplied value is the texel itself, or nothing.
        auto one = [&](std::size_t i) {
            const std::uint8_t* p = &t.pixels[i * 4];
            const std::uint32_t a = p[3];
            opaque = opaque && a == 255;
            if (a == 255) {
                std::memcpy(&t.premultiplied[i], p, 4);
                return;
            }
            if (a == 0) return;
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            t.premultiplied[i] = pm(p[0]) | pm(p[1]) << 8 | pm(p[2]) << 16 | a << 24;
        };
        std::size_t i = 0;
#if defined(__SSE2__)
        // Four at a time where they are all whole or all without alpha.
        const __m128i whole = _mm_set1_epi8(static_cast<char>(0xFF)), zero = _mm_setzero_si128();
        constexpr int kAlphaBytes = 0x8888;  // bytes 3, 7, 11 and 15
        for (; i + 4 <= n; i += 4) {
            const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&t.pixels[i * 4]));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(texels, whole)) & kAlphaBytes) == kAlphaBytes) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&t.premultiplied[i]), texels);
                continue;
            }
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(texels, zero)) & kAlphaBytes) == kAlphaBytes) {
                opaque = false;
                continue;
            }
            for (std::size_t k = i; k < i + 4; ++k) one(k);
        }
#endif
        for (; i < n; ++i) one(i);
    } else {
        opaque = false;
    }
    t.premultipliedOpaque = opaque;
    FindOpaqueCore(t);
    t.renderedVersion = t.version;
}

// ---- one quad --------------------------------------------------------------------------------

void SoftwareRasterizer::DrawQuad(Frame& frame, const QuadDraw& q, const PixelRect* area) {
    if (!(q.local.width > 0) || !(q.local.height > 0) || !(q.tint.a > 0) || frame.width == 0 || frame.height == 0) return;
    const auto& m = q.world.m;
    // screen = A·local + t, with the z column dropped (orthographic).
    const float a00 = m[0][0], a01 = m[1][0], a10 = m[0][1], a11 = m[1][1];
    float tx = m[3][0], ty = m[3][1];
    const float det = a00 * a11 - a01 * a10;
    if (!std::isfinite(det) || !std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(a00 + a01 + a10 + a11)) return;
    if (std::fabs(det) < 1e-6f) return;  // seen edge-on

    const Engine::Texture* tex = q.texture && q.texture->width > 0 && q.texture->height > 0 && q.texture->width <= 16384 &&
                                         q.texture->height <= 16384 &&
                                         q.texture->premultiplied.size() == static_cast<std::size_t>(q.texture->width) * q.texture->height
                                     ? q.texture
                                     : nullptr;
    Sampler sampler;
    if (tex) {
        const float W = static_cast<float>(tex->width), H = static_cast<float>(tex->height);
        sampler.texels = tex->premultiplied.data();
        sampler.stride = tex->width;
        sampler.point = tex->filterMode == Engine::FilterMode::Point;
        sampler.x0 = q.uv.x * W;
        sampler.w = q.uv.width * W;
        sampler.yTop = (1 - (q.uv.y + q.uv.height)) * H;
        sampler.h = q.uv.height * H;
        sampler.xLo = std::clamp(static_cast<int>(std::floor(sampler.x0 + 1e-3f)), 0, tex->width - 1);
        sampler.xHi = std::clamp(static_cast<int>(std::ceil(sampler.x0 + sampler.w - 1e-3f)) - 1, sampler.xLo, tex->width - 1);
        sampler.yLo = std::clamp(static_cast<int>(std::floor(sampler.yTop + 1e-3f)), 0, tex->height - 1);
        sampler.yHi = std::clamp(static_cast<int>(std::ceil(sampler.yTop + sampler.h - 1e-3f)) - 1, sampler.yLo, tex->height - 1);
        // A texture drawn 1:1 and upright: move it by less than a pixel so texels sit on pixels.
        if (q.pixelSnap && std::fabs(a01) < 1e-4f && std::fabs(a10) < 1e-4f && a00 > 0 && a11 > 0 &&
            std::fabs(a00 * q.local.width - sampler.w) < 1e-3f * sampler.w + 1e-3f &&
            std::fabs(a11 * q.local.height - sampler.h) < 1e-3f * sampler.h + 1e-3f) {
            const float left = a00 * q.local.x + tx, top = a11 * q.local.yMax() + ty;
            tx += std::round(left) - left;
            ty += std::round(top) - top;
        }
    }
    const float i00 = a11 / det, i01 = -a01 / det, i10 = -a10 / det, i11 = a00 / det;
    const float invW = 1.0f / q.local.width, invH = 1.0f / q.local.height;
    // Quad coordinates u, v (0..1 over q.local) change linearly across the screen.
    const float dudx = i00 * invW, dudy = i01 * invW, dvdx = i10 * invH, dvdy = i11 * invH;
    const float gu = std::hypot(dudx, dudy), gv = std::hypot(dvdx, dvdy);  // quad units per pixel
    const float Wu = 1 / gu, Wv = 1 / gv;                                   // the quad's extent in pixels
    const float pixelScale = std::sqrt(std::fabs(det));
    const bool soft = q.blur > 0;
    const float blurPx = soft ? q.blur * pixelScale : 0;
    const float radius = std::clamp(q.cornerRadius, 0.0f, std::min(q.local.width, q.local.height) / 2);
    const float ru = radius * invW, rv = radius * invH;  // corner radius in quad units
    const float margin = soft ? blurPx / 2 + 1 : 1;       // pixels outside the edge that may be touched

    // Screen bounds (y up), expanded by the margin and limited by the area and clip.
    const Vec2 corners[4] = {q.local.min(), {q.local.xMax(), q.local.y}, q.local.max(), {q.local.x, q.local.yMax()}};
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const auto& c : corners) {
        const float sx = a00 * c.x + a01 * c.y + tx, sy = a10 * c.x + a11 * c.y + ty;
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    }
    minX -= margin, maxX += margin, minY -= margin, maxY += margin;
    const float fh = static_cast<float>(frame.height);
    Rect bounds{0, 0, static_cast<float>(frame.width), fh};
    if (q.clip) bounds = bounds.Intersect(*q.clip);
    // A pixel's colour must not depend on the area drawn (a redrawn part of a tile gives the pixels
    // a whole redraw gives): rows are worked out over the quad's full extent, then limited to it.
    const float fullMinX = std::max(minX, bounds.x), fullMaxX = std::min(maxX, bounds.xMax());
    if (area) bounds = bounds.Intersect(Rect{static_cast<float>(area->x0), fh - area->y1, static_cast<float>(area->width()),
                                             static_cast<float>(area->height())});
    minX = std::max(minX, bounds.x);
    maxX = std::min(maxX, bounds.xMax());
    minY = std::max(minY, bounds.y);
    maxY = std::min(maxY, bounds.yMax());
    if (!(minX < maxX) || !(minY < maxY)) return;  // also false for NaN
    const int areaFirst = static_cast<int>(std::ceil(minX - 0.5f)), areaLast = static_cast<int>(std::floor(maxX - 0.5f));

    // How far outside [0, 1] a pixel may lie and still be touched, and the inner range where
    // coverage is whole.
    const float expandU = soft ? (blurPx / 2 + 0.5f) * gu : 0.5f * gu, expandV = soft ? (blurPx / 2 + 0.5f) * gv : 0.5f * gv;
    const float uLo = (q.smoothEdges & kEdgeLeft) ? 0.5f * gu : 0, uHi = 1 - ((q.smoothEdges & kEdgeRight) ? 0.5f * gu : 0);
    const float vLo = (q.smoothEdges & kEdgeBottom) ? 0.5f * gv : 0, vHi = 1 - ((q.smoothEdges & kEdgeTop) ? 0.5f * gv : 0);
    const float spanULo = (q.smoothEdges & kEdgeLeft) || soft ? -expandU : 0, spanUHi = (q.smoothEdges & kEdgeRight) || soft ? 1 + expandU : 1;
    const float spanVLo = (q.smoothEdges & kEdgeBottom) || soft ? -expandV : 0, spanVHi = (q.smoothEdges & kEdgeTop) || soft ? 1 + expandV : 1;

    // Where coverage is whole: inside the smoothed edges (or the soft edge), away from corners.
    const float innerULo = soft ? blurPx / 2 * gu : uLo, innerUHi = soft ? 1 - blurPx / 2 * gu : uHi;
    const float innerVLo = soft ? blurPx / 2 * gv : vLo, innerVHi = soft ? 1 - blurPx / 2 * gv : vHi;
    const float cornerU = soft ? std::min(radius * pixelScale, std::min(Wu, Wv) / 2) * gu : ru;
    const float cornerV = soft ? std::min(radius * pixelScale, std::min(Wu, Wv) / 2) * gv : rv;
    const Modulate whole = TintFactors(q.tint, 1);
    const bool whiteTint = whole.identity();
    const std::uint32_t plain = Word({q.tint.r * q.tint.a, q.tint.g * q.tint.a, q.tint.b * q.tint.a, q.tint.a});
    const bool repeat = q.repeat.x != 1 || q.repeat.y != 1;
    // Fixed-point texel steps along a row (16.16).
    const float texDx = dudx * sampler.w, texDy = -dvdx * sampler.h;

    // How deep a quad coordinate lies into a corner's band (0 between the corners), and the corner
    // radius in pixels.
    auto intoCorner = [](float t, float r) { return t < r ? r - t : (t > 1 - r ? t - (1 - r) : 0); };
    const float cornerPx = std::min(ru * Wu, rv * Wv);
    // A row at depth cv into a corner meets the circle `pixels` beyond (+) or within (−) the arc at
    // u = ru·(1 − √s) from the quad's edge, with s as returned; it misses the circle when s ≤ 0.
    auto arcSquare = [&](float cv, float pixels) {
        const float k = 1 + pixels / cornerPx, t = cv / rv;
        return k * k - t * t;
    };

    // Coverage of one pixel at quad coordinates (u, v): edges, rounded corners, soft edge.
    auto coverage = [&](float u, float v) -> float {
        const float pu = u * Wu, pv = v * Wv;
        if (soft) {
            const float d = RoundedBoxDistance(pu - Wu / 2, pv - Wv / 2, Wu / 2, Wv / 2, std::min(radius * pixelScale, std::min(Wu, Wv) / 2));
            return 1 - SmoothStep(-blurPx / 2, blurPx / 2, d);
        }
        const float l = (q.smoothEdges & kEdgeLeft) ? Engine::Clamp01(pu + 0.5f) : (pu >= 0 ? 1.0f : 0.0f);
        const float r = (q.smoothEdges & kEdgeRight) ? Engine::Clamp01(Wu - pu + 0.5f) : (pu < Wu ? 1.0f : 0.0f);
        const float b = (q.smoothEdges & kEdgeBottom) ? Engine::Clamp01(pv + 0.5f) : (pv >= 0 ? 1.0f : 0.0f);
        const float t = (q.smoothEdges & kEdgeTop) ? Engine::Clamp01(Wv - pv + 0.5f) : (pv < Wv ? 1.0f : 0.0f);
        float c = std::max(0.0f, l + r - 1) * std::max(0.0f, b + t - 1);
        if (radius > 0 && c > 0) {
            const float cu = intoCorner(u, ru), cv = intoCorner(v, rv);
            if (cu > 0 && cv > 0) {
                const float nu = cu / ru, nv = cv / rv;
                const float n = std::sqrt(nu * nu + nv * nv);  // hypot's overflow care is not needed here
                c *= Engine::Clamp01(0.5f - (n - 1) * cornerPx);
            }
        }
        return c;
    };
    auto sample = [&](float u, float v) -> std::uint32_t {
        if (!tex) return plain;
        if (repeat) return sampler.Wrapped(u * q.repeat.x, v * q.repeat.y);
        return sampler.Clamped(sampler.x0 + u * sampler.w - 0.5f, sampler.yTop + (1 - v) * sampler.h - 0.5f);
    };

    // An upright, untextured soft quad (a shadow): u changes along rows only, v down columns only.
    const bool shadowBands = soft && !tex && !q.radial && dudy == 0 && dvdx == 0;
    const float shadowRadius = std::min(radius * pixelScale, std::min(Wu, Wv) / 2);
    // Its sides: where a pixel's distance to the rounded box is the distance to its left or right
    // edge (qy ≤ 0 and qx ≥ qy), its coverage depends on its column alone (u does not change down a
    // column), so each column's colour is worked out once for all such rows.
    thread_local std::vector<std::uint32_t> sideColour;
    thread_local std::vector<std::uint8_t> sideKnown;
    const int sideFirst = std::max(0, areaFirst);
    if (shadowBands) {
        const auto columns = static_cast<std::size_t>(std::max(0, areaLast - sideFirst + 1));
        sideColour.resize(columns);
        sideKnown.assign(columns, 0);
    }
    // An upright rounded quad that is not soft: in a corner's rows, pixels beyond its arc (a pixel
    // further out, for rounding) have no coverage and are not visited.
    const bool arcBounds = !soft && radius > 0 && dudy == 0 && dvdx == 0;

    const int rowFirst = std::max(0, static_cast<int>(std::floor(fh - maxY)));
    const int rowLast = std::min(frame.height - 1, static_cast<int>(std::ceil(fh - minY)) - 1);
    // A row's pixels: those the quad touches on the whole row, those of them in the area, and its
    // inner run (whole coverage, no corner, no radial or tiling: the fast loops), which starts at
    // `runFirst` on the whole row and may start later in the area. `drawn` is false when the area
    // holds none of the row's pixels.
    struct RowRange {
        bool drawn = false;
        int xFirst = 0, xLast = 0, inFirst = 0, inLast = 0, runFirst = 0;
    };
    auto rowRange = [&](float u0, float v0, float rowCv) {
        RowRange r;
        float lo = std::ceil(fullMinX - 0.5f), hi = std::floor(fullMaxX - 0.5f);
        Narrow(u0, dudx, spanULo, spanUHi, lo, hi);
        Narrow(v0, dvdx, spanVLo, spanVHi, lo, hi);
        if (rowCv > 0 && cornerPx > 0) {
            const float outset = ru * (1 - std::sqrt(arcSquare(rowCv, 1.5f)));
            if (outset > 0) Narrow(u0, dudx, outset, 1 - outset, lo, hi);
        }
        const int fullFirst = std::max(0, static_cast<int>(std::ceil(lo)));
        const int fullLast = std::min(frame.width - 1, static_cast<int>(std::floor(hi)));
        const int xFirst = std::max(fullFirst, areaFirst), xLast = std::min(fullLast, areaLast);
        if (xFirst > xLast) return r;
        r = {true, xFirst, xLast, xLast + 1, xLast, xLast + 1};
        if (!q.radial && !repeat && innerULo <= innerUHi && innerVLo <= innerVHi) {
            float a = static_cast<float>(fullFirst), b = static_cast<float>(fullLast);
            Narrow(u0, dudx, innerULo, innerUHi, a, b);
            Narrow(v0, dvdx, innerVLo, innerVHi, a, b);
            if (radius > 0 || soft) {
                // Outside the corners: the middle band of u or of v, whichever is longer here.
                float a1 = a, b1 = b, a2 = a, b2 = b;
                float bandLo = innerULo + cornerU, bandHi = innerUHi - cornerU;
                // An upright quad's row within a corner's height: whole coverage reaches into the
                // corners as far as their arcs (a pixel in from them, for rounding).
                if (const float inside = rowCv > 0 && cornerPx > 1.5f ? arcSquare(rowCv, -1.5f) : 0; inside > 0) {
                    const float inset = ru * (1 - std::sqrt(inside));
                    bandLo = std::max(innerULo, inset), bandHi = std::min(innerUHi, 1 - inset);
                }
                Narrow(u0, dudx, bandLo, bandHi, a1, b1);
                Narrow(v0, dvdx, innerVLo + cornerV, innerVHi - cornerV, a2, b2);
                if (b1 - a1 >= b2 - a2) a = a1, b = b1;
                else a = a2, b = b2;
            }
            // Pixel centres exactly on a boundary may fall either side; shrink by a hair.
            const int f = a <= static_cast<float>(fullFirst) ? fullFirst : static_cast<int>(std::ceil(a + 1e-4f));
            const int l = b >= static_cast<float>(fullLast) ? fullLast : static_cast<int>(std::floor(b - 1e-4f));
            if (f <= l && std::max(f, xFirst) <= std::min(l, xLast)) {
                r.runFirst = std::max(f, fullFirst);
                r.inFirst = std::max(f, xFirst), r.inLast = std::min(l, xLast);
            }
        }
        return r;
    };
    // Along an upright quad u does not change down a column, so rows outside its corners differ
    // only in which of v's ranges they lie in: such a row takes the last one's pixels when those
    // are the same.
    const bool upright = dudy == 0 && dvdx == 0;
    RowRange lastRange;
    int lastKey = -1;
    for (int row = rowFirst; row <= rowLast; ++row) {
        const float sy = fh - static_cast<float>(row) - 0.5f;
        if (sy < minY || sy > maxY) continue;
        // u, v at the centre of pixel x: f0 + x·df.
        const float lx0 = i00 * (0.5f - tx) + i01 * (sy - ty), ly0 = i10 * (0.5f - tx) + i11 * (sy - ty);
        const float u0 = (lx0 - q.local.x) * invW, v0 = (ly0 - q.local.y) * invH;
        const float rowCv = arcBounds ? intoCorner(v0, rv) : 0;  // v is v0 along an upright quad's row
        RowRange range;
        if (upright && rowCv == 0) {
            auto within = [&](float lo, float hi) { return !(v0 < lo || v0 > hi); };
            const int key = within(spanVLo, spanVHi) | within(innerVLo, innerVHi) << 1 | within(innerVLo + cornerV, innerVHi - cornerV) << 2;
            if (key != lastKey) lastRange = rowRange(u0, v0, rowCv), lastKey = key;
            range = lastRange;
        } else {
            range = rowRange(u0, v0, rowCv);
        }
        if (!range.drawn) continue;
        const int xFirst = range.xFirst, xLast = range.xLast, inFirst = range.inFirst, inLast = range.inLast, runFirst = range.runFirst;
        std::uint8_t* rowPixels = &frame.pixels[static_cast<std::size_t>(row) * frame.width * 4];
        // This row's qy of an upright shadow; its sides' columns are kept only while qy ≤ 0.
        const float shadowQy = shadowBands ? std::fabs(v0 * Wv - Wv / 2) - (Wv / 2 - shadowRadius) : 0;
        const bool sideRow = shadowBands && shadowQy <= 0;
        auto generic = [&](int from, int to) {
            for (int x = from; x <= to; ++x) {
                const float u = u0 + static_cast<float>(x) * dudx, v = v0 + static_cast<float>(x) * dvdx;
                if (sideRow && std::fabs(u * Wu - Wu / 2) - (Wu / 2 - shadowRadius) >= shadowQy) {
                    const auto column = static_cast<std::size_t>(x - sideFirst);
                    if (!sideKnown[column]) {
                        const float c = coverage(u, v);
                        sideColour[column] = c <= 0 ? 0 : c < 1 ? Scale(plain, static_cast<std::uint32_t>(c * 256 + 0.5f)) : plain;
                        sideKnown[column] = 1;
                    }
                    Over(rowPixels + static_cast<std::size_t>(x) * 4, sideColour[column]);
                    continue;
                }
                const float c = coverage(u, v);
                if (c <= 0) continue;
                std::uint32_t s = sample(u, v);
                if (s == 0) continue;  // draws nothing (a ring's empty middle): spares the angle
                if (q.radial && !InRadial(*q.radial, Engine::Clamp01(u), Engine::Clamp01(v))) continue;
                if (tex && !whiteTint) s = (c >= 1 ? whole : TintFactors(q.tint, c)).Apply(s);
                else if (c < 1) s = Scale(s, static_cast<std::uint32_t>(c * 256 + 0.5f));
                Over(rowPixels + static_cast<std::size_t>(x) * 4, s);
            }
        };
        // Outside the whole-coverage run. An upright shadow's band above or below it has one coverage
        // wherever the distance to the rounded box is the distance to its top or bottom edge:
        // |pu − Wu/2| ≤ Wu/2 − r + min(qy, 0) (a pixel in from there, for rounding), drawn as a span.
        auto edges = [&](int from, int to) {
            if (shadowBands && from <= to) {
                const float qy = shadowQy;
                const float reach = Wu / 2 - shadowRadius + std::min(qy, 0.0f) - 1;
                float a = static_cast<float>(from), b = static_cast<float>(to);
                if (reach > 0) Narrow(u0 * Wu, dudx * Wu, Wu / 2 - reach, Wu / 2 + reach, a, b);
                const int f = static_cast<int>(std::ceil(a)), l = static_cast<int>(std::floor(b));
                if (reach > 0 && f <= l) {
                    const float c = coverage(u0 + static_cast<float>(f) * dudx, v0 + static_cast<float>(f) * dvdx);
                    generic(from, f - 1);
                    if (c > 0) PlainSpan(rowPixels + static_cast<std::size_t>(f) * 4, l - f + 1,
                                         c < 1 ? Scale(plain, static_cast<std::uint32_t>(c * 256 + 0.5f)) : plain);
                    generic(l + 1, to);
                    return;
                }
            }
            generic(from, to);
        };
        if (inFirst > inLast) {
            edges(xFirst, xLast);
            continue;
        }
        edges(xFirst, inFirst - 1);
        if (!tex) {
            PlainSpan(rowPixels + static_cast<std::size_t>(inFirst) * 4, inLast - inFirst + 1, plain);
        } else {
            const auto sx = static_cast<std::int32_t>(texDx * 65536.0f), sy2 = static_cast<std::int32_t>(texDy * 65536.0f);
            const bool white = whole.identity();
            // Texel positions are worked out afresh where the run enters each column of tiles (or at
            // its own start) and stepped from there: a pixel's position depends on its place alone,
            // whatever area is drawn, and the steps' rounding does not drift along a wide quad.
            for (int segFirst = inFirst; segFirst <= inLast;) {
                const int column = segFirst / kTileWidth * kTileWidth;
                const int segLast = std::min(inLast, column + kTileWidth - 1), origin = std::max(runFirst, column);
                const float fu = static_cast<float>(origin);
                const float tx0 = sampler.x0 + (u0 + fu * dudx) * sampler.w - 0.5f;
                const float ty0 = sampler.yTop + (1 - (v0 + fu * dvdx)) * sampler.h - 0.5f;
                auto px = static_cast<std::int32_t>(std::floor(tx0 * 65536.0f)) + sx * (segFirst - origin);
                auto py = static_cast<std::int32_t>(std::floor(ty0 * 65536.0f)) + sy2 * (segFirst - origin);
                std::uint8_t* d = rowPixels + static_cast<std::size_t>(segFirst) * 4;
                if (sampler.point) {
                    px += 0x8000, py += 0x8000;
                    for (int x = segFirst; x <= segLast; ++x, d += 4, px += sx, py += sy2) {
                        std::uint32_t s = sampler.At(std::clamp(px >> 16, sampler.xLo, sampler.xHi), std::clamp(py >> 16, sampler.yLo, sampler.yHi));
                        Over(d, white ? s : whole.Apply(s));
                    }
                } else if (const std::int64_t end = px + static_cast<std::int64_t>(sx) * (segLast - segFirst),
                                               firstTexel = std::min<std::int64_t>(px, end) >> 16,
                                               lastTexel = (std::max<std::int64_t>(px, end) >> 16) + 1;
                           sy2 == 0 && firstTexel >= sampler.xLo - 2 && lastTexel <= sampler.xHi + 2) {
                    // Upright: the two texel rows are blended once for the span, then each pixel is one
                    // lerp along x. The blended row covers every texel the span reaches (clamped to the
                    // region), so no pixel needs a clamp.
                    const int iy = py >> 16;
                    const auto wy = static_cast<std::uint32_t>((py >> 8) & 0xFF);
                    const std::uint32_t* rowA = sampler.texels + static_cast<std::size_t>(std::clamp(iy, sampler.yLo, sampler.yHi)) * sampler.stride;
                    const std::uint32_t* rowB = sampler.texels + static_cast<std::size_t>(std::clamp(iy + 1, sampler.yLo, sampler.yHi)) * sampler.stride;
                    const int first = static_cast<int>(firstTexel), last = static_cast<int>(lastTexel);
                    thread_local std::vector<std::uint32_t> blended;
                    blended.resize(static_cast<std::size_t>(last - first + 1) + kRowSpanPadding);
                    BlendRows(blended.data(), first, last, rowA, rowB, sampler.xLo, sampler.xHi, wy);
                    const std::uint32_t* texels = blended.data();
                    if (AllSame(texels, last - first + 1))
                        // One colour along the row (a vertical gradient's): each pixel's lerp gives it back.
                        PlainSpan(d, segLast - segFirst + 1, white ? texels[0] : whole.Apply(texels[0]));
                    else
                        RowSpan(d, segLast - segFirst + 1, texels, first, px, sx, whole, tex->premultipliedOpaque && whole.a == 256);
                } else {
                    const int n = segLast - segFirst + 1;
                    auto clamped = [&](int from, int to) {
                        std::int32_t x = px + sx * from, y = py + sy2 * from;
                        std::uint8_t* out = d + static_cast<std::size_t>(from) * 4;
                        for (int k = from; k < to; ++k, out += 4, x += sx, y += sy2) {
                            const int ix = x >> 16, iy = y >> 16;
                            const auto wx = static_cast<std::uint32_t>((x >> 8) & 0xFF), wy = static_cast<std::uint32_t>((y >> 8) & 0xFF);
                            const int xa = std::clamp(ix, sampler.xLo, sampler.xHi), xb = std::clamp(ix + 1, sampler.xLo, sampler.xHi);
                            const int ya = std::clamp(iy, sampler.yLo, sampler.yHi), yb = std::clamp(iy + 1, sampler.yLo, sampler.yHi);
                            const std::uint32_t s =
                                Bilinear(sampler.At(xa, ya), sampler.At(xb, ya), sampler.At(xa, yb), sampler.At(xb, yb), wx, wy);
                            Over(out, white ? s : whole.Apply(s));
                        }
                    };
                    // Pixels whose four texels all lie inside the region need no clamp: a run in the middle.
                    int kLo = 0, kHi = n;
                    InsideRun(px, sx, sampler.xLo, sampler.xHi, kLo, kHi);
                    InsideRun(py, sy2, sampler.yLo, sampler.yHi, kLo, kHi);
                    if (kLo >= kHi) {
                        clamped(0, n);
                    } else {
                        clamped(0, kLo);
                        BilinearSpan(d + static_cast<std::size_t>(kLo) * 4, kHi - kLo, sampler.texels, sampler.stride, px + sx * kLo,
                                     py + sy2 * kLo, sx, sy2, whole, tex->premultipliedOpaque && whole.a == 256);
                        clamped(kHi, n);
                    }
                }
                segFirst = segLast + 1;
            }
        }
        edges(inLast + 1, xLast);
    }
}

// ---- the draw list as operations ---------------------------------------------------------------

namespace {

struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Bits(std::uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 1099511628211ull;
    }
    void F(float f) { Bits(std::bit_cast<std::uint32_t>(f)); }
    void R(const Rect& r) { F(r.x), F(r.y), F(r.width), F(r.height); }
};

std::uint64_t HashOf(const QuadDraw& q) {
    Hasher h;
    for (const auto& col : q.world.m)
        for (float f : col) h.F(f);
    h.R(q.local);
    h.Bits(reinterpret_cast<std::uintptr_t>(q.texture));
    h.Bits(q.texture ? q.texture->version : 0);
    h.Bits(q.texture ? static_cast<std::uint64_t>(q.texture->filterMode) : 0);
    h.R(q.uv);
    h.F(q.tint.r), h.F(q.tint.g), h.F(q.tint.b), h.F(q.tint.a);
    h.Bits(q.clip.has_value());
    if (q.clip) h.R(*q.clip);
    h.Bits(q.radial.has_value());
    if (q.radial) h.F(q.radial->center.x), h.F(q.radial->center.y), h.F(q.radial->startDegrees), h.F(q.radial->sweepDegrees),
        h.Bits(q.radial->clockwise), h.F(q.radial->amount);
    h.F(q.repeat.x), h.F(q.repeat.y), h.F(q.cornerRadius), h.F(q.blur);
    h.Bits(q.smoothEdges), h.Bits(q.pixelSnap);
    return h.h;
}

// Pixels the quad may touch, x from the left and y from the top.
PixelRect BoundsOf(const QuadDraw& q, int width, int height) {
    const auto& m = q.world.m;
    const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float margin = (q.blur > 0 ? q.blur * std::sqrt(std::fabs(det)) / 2 : 0) + 2;
    const Vec2 corners[4] = {q.local.min(), {q.local.xMax(), q.local.y}, q.local.max(), {q.local.x, q.local.yMax()}};
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const auto& c : corners) {
        const float sx = m[0][0] * c.x + m[1][0] * c.y + m[3][0], sy = m[0][1] * c.x + m[1][1] * c.y + m[3][1];
        minX = std::min(minX, sx), maxX = std::max(maxX, sx), minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
    if (q.clip) {
        minX = std::max(minX, q.clip->x - margin), maxX = std::min(maxX, q.clip->xMax() + margin);
        minY = std::max(minY, q.clip->y - margin), maxY = std::min(maxY, q.clip->yMax() + margin);
    }
    if (!std::isfinite(minX + maxX + minY + maxY) || minX > maxX || minY > maxY) return {};
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    PixelRect r;
    r.x0 = static_cast<int>(std::clamp(std::floor(minX - margin), 0.0f, fw));
    r.x1 = static_cast<int>(std::clamp(std::ceil(maxX + margin), 0.0f, fw));
    r.y0 = static_cast<int>(std::clamp(std::floor(fh - maxY - margin), 0.0f, fh));
    r.y1 = static_cast<int>(std::clamp(std::ceil(fh - minY + margin), 0.0f, fh));
    return r;
}

QuadDraw Quad(const Engine::Mat4& world, Rect local, const Engine::Texture* texture, Rect uv, Color tint,
              const std::optional<Rect>& clip) {
    QuadDraw q;
    q.world = world;
    q.local = local;
    q.texture = texture;
    q.uv = uv;
    q.tint = tint;
    q.clip = clip;
    return q;
}

// Pixels an upright quad of opaque colour or texture covers whole (of a rounded one, a band clear of
// its corners), x from the left and y from the top; empty when none is certain (turned, soft,
// radial, translucent).
PixelRect OpaqueOf(const QuadDraw& q, int width, int height) {
    const auto& m = q.world.m;
    if (m[1][0] != 0 || m[0][1] != 0 || !(m[0][0] > 0) || !(m[1][1] > 0)) return {};
    if (q.blur > 0 || q.radial || !(q.tint.a >= 1)) return {};
    // The part of the quad (0..1 in u and v) whose samples are certainly opaque.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (const Engine::Texture* t = q.texture; t && !t->premultipliedOpaque) {
        if (q.repeat.x != 1 || q.repeat.y != 1 || t->opaqueX1 <= t->opaqueX0 || t->opaqueY1 <= t->opaqueY0) return {};
        // A bilinear sample at texel position p reads texels floor(p) and floor(p) + 1; both lie in
        // the core for p in [x0, x1 − 1). Texel x = regionX + u·regionW − 0.5, rows from the top.
        const float W = static_cast<float>(t->width), H = static_cast<float>(t->height);
        const float rx = q.uv.x * W, rw = q.uv.width * W, ry = (1 - (q.uv.y + q.uv.height)) * H, rh = q.uv.height * H;
        if (!(rw > 0) || !(rh > 0)) return {};
        u0 = std::max(0.0f, (static_cast<float>(t->opaqueX0) + 0.5f - rx) / rw);
        u1 = std::min(1.0f, (static_cast<float>(t->opaqueX1) - 0.5f - rx) / rw);
        const float top = (static_cast<float>(t->opaqueY0) + 0.5f - ry) / rh, bottom = (static_cast<float>(t->opaqueY1) - 0.5f - ry) / rh;
        v0 = std::max(0.0f, 1 - bottom);
        v1 = std::min(1.0f, 1 - top);
        if (!(u0 < u1) || !(v0 < v1)) return {};
    }
    if (q.cornerRadius > 0) {
        // Rounded: the band between the left and right corners or the one between the top and
        // bottom corners (whichever is larger) has no corner in it.
        const float radius = std::min(q.cornerRadius, std::min(q.local.width, q.local.height) / 2);
        const float ru = radius / q.local.width, rv = radius / q.local.height;
        const float au0 = std::max(u0, ru), au1 = std::min(u1, 1 - ru), bv0 = std::max(v0, rv), bv1 = std::min(v1, 1 - rv);
        const float across = std::max(0.0f, au1 - au0) * (v1 - v0), down = (u1 - u0) * std::max(0.0f, bv1 - bv0);
        if (!(across > 0) && !(down > 0)) return {};
        if (across >= down) u0 = au0, u1 = au1;
        else v0 = bv0, v1 = bv1;
    }
    const float lx0 = q.local.x + u0 * q.local.width, lx1 = q.local.x + u1 * q.local.width;
    const float ly0 = q.local.y + v0 * q.local.height, ly1 = q.local.y + v1 * q.local.height;
    const float minX = m[0][0] * lx0 + m[3][0], maxX = m[0][0] * lx1 + m[3][0];
    const float minY = m[1][1] * ly0 + m[3][1], maxY = m[1][1] * ly1 + m[3][1];
    float x0 = minX, x1 = maxX, y0 = minY, y1 = maxY;  // y up
    if (q.clip) {
        x0 = std::max(x0, q.clip->x), x1 = std::min(x1, q.clip->xMax());
        y0 = std::max(y0, q.clip->y), y1 = std::min(y1, q.clip->yMax());
    }
    if (!std::isfinite(x0 + x1 + y0 + y1)) return {};
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    // A pixel is covered whole when its centre lies half a pixel or more inside every edge (a hard
    // edge covers it from its centre on; one pixel more keeps the clip's own rounding out of it).
    PixelRect r;
    r.x0 = static_cast<int>(std::clamp(std::ceil(x0) + 1, 0.0f, fw));
    r.x1 = static_cast<int>(std::clamp(std::floor(x1) - 1, 0.0f, fw));
    r.y0 = static_cast<int>(std::clamp(std::ceil(fh - y1) + 1, 0.0f, fh));
    r.y1 = static_cast<int>(std::clamp(std::floor(fh - y0) - 1, 0.0f, fh));
    // Edges at the frame's border need no margin: nothing lies beyond them.
    if (x0 <= 0) r.x0 = 0;
    if (x1 >= fw) r.x1 = width;
    if (y1 >= fh) r.y0 = 0;
    if (y0 <= 0) r.y1 = height;
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return {};
    return r;
}

bool Overlaps(const PixelRect& a, const PixelRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return !outer.empty() && outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 && inner.y1 <= outer.y1;
}

int DefaultThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 8u));
}

}  // namespace

SoftwareRasterizer::SoftwareRasterizer(LabelRenderer& labels, int threads)
    : labels_(labels), pool_(std::make_unique<TilePool>(threads > 0 ? threads : DefaultThreads())) {}

SoftwareRasterizer::~SoftwareRasterizer() = default;

int SoftwareRasterizer::threads() const { return pool_->threads(); }

void SoftwareRasterizer::Add(std::vector<Op>& ops, const QuadDraw& q, std::shared_ptr<Engine::Texture> keep) {
    if (!(q.local.width > 0) || !(q.local.height > 0) || !(q.tint.a > 0)) return;
    Op op{q, {}, {}, 0, std::move(keep)};
    if (q.texture) PrepareTexture(*q.texture);
    op.hash = HashOf(q);
    ops.push_back(std::move(op));
}

void SoftwareRasterizer::BuildOps(const Engine::DrawList& list, std::vector<Op>& ops) {
    ops.clear();
    for (const auto& item : list.items) {
        if (!item.graphic) continue;
        switch (item.graphic->kind()) {
            case Engine::GraphicKind::Image: AddImage(item, static_cast<const Engine::Image&>(*item.graphic), ops); break;
            case Engine::GraphicKind::RawImage: {
                const auto& raw = static_cast<const Engine::RawImage&>(*item.graphic);
                QuadDraw q = Quad(item.world, item.rect, raw.texture.get(), raw.uvRect, item.color, item.clip);
                Add(ops, q, raw.texture);
                break;
            }
            case Engine::GraphicKind::Text: AddText(item, static_cast<const Engine::TextLabel&>(*item.graphic), ops); break;
            case Engine::GraphicKind::RaycastOnly: break;
        }
    }
    for (auto& op : ops) {
        op.bounds = BoundsOf(op.quad, list.screenWidth, list.screenHeight);
        op.opaque = OpaqueOf(op.quad, list.screenWidth, list.screenHeight);
    }
    std::erase_if(ops, [](const Op& op) { return op.bounds.empty(); });
    labels_.EndFrame();
}

void SoftwareRasterizer::AddImage(const Engine::DrawItem& item, const Engine::Image& image, std::vector<Op>& ops) {
    const auto& sprite = image.activeSprite();
    const std::shared_ptr<Engine::Texture> texture = sprite ? sprite->texture : nullptr;
    const Engine::Texture* tex = texture.get();
    Rect uv{0, 0, 1, 1};
    if (tex && tex->width > 0 && tex->height > 0 && sprite->textureRect.width > 0) {
        const Rect& tr = sprite->textureRect;
        uv = {tr.x / tex->width, tr.y / tex->height, tr.width / tex->width, tr.height / tex->height};
    }
    Rect r = image.DrawRect();
    const float radius = std::max(0.0f, image.cornerRadius);

    if (image.shadow.visible()) {
        const auto& s = image.shadow;
        Rect sr{r.x + s.offset.x - s.spread, r.y + s.offset.y - s.spread, r.width + 2 * s.spread, r.height + 2 * s.spread};
        Color c = s.color;
        c.a *= item.color.a;
        QuadDraw shadow = Quad(item.world, sr, nullptr, {0, 0, 1, 1}, c, item.clip);
        shadow.cornerRadius = std::max(0.0f, radius + s.spread);
        shadow.blur = std::max(s.blur, 0.01f);
        Add(ops, shadow);
    }
    if (image.outlineWidth > 0 && image.outlineColor.a > 0) {
        Color c = image.outlineColor * image.stateTint;
        c.a *= item.groupAlpha;
        QuadDraw outline = Quad(item.world, r, nullptr, {0, 0, 1, 1}, c, item.clip);
        outline.cornerRadius = radius;
        Add(ops, outline);
        const float w = std::min(image.outlineWidth, std::min(r.width, r.height) / 2);
        r = {r.x + w, r.y + w, r.width - 2 * w, r.height - 2 * w};
    }
    const float innerRadius = image.outlineWidth > 0 ? std::max(0.0f, radius - image.outlineWidth) : radius;
    QuadDraw q = Quad(item.world, r, tex, uv, item.color, item.clip);
    q.cornerRadius = innerRadius;

    const float unit = sprite ? 100.0f / std::max(1.0f, sprite->pixelsPerUnit) : 1.0f;
    if (image.type == Engine::ImageType::Sliced && sprite && sprite->hasBorder() && tex) {
        // Nine parts: the borders keep their size, the middle stretches. Seams stay hard.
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
                part.cornerRadius = 0;
                part.local = {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                part.uv = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
                part.smoothEdges = static_cast<std::uint8_t>((i == 0 ? kEdgeLeft : 0) | (i == 2 ? kEdgeRight : 0) |
                                                             (j == 0 ? kEdgeBottom : 0) | (j == 2 ? kEdgeTop : 0));
                Add(ops, part, texture);
            }
        return;
    }
    if (image.type == Engine::ImageType::Tiled && sprite && tex && sprite->size().x > 0 && sprite->size().y > 0) {
        // The sprite repeats at its own size (pixels per unit as for slicing), from the bottom left.
        q.repeat = {r.width / (sprite->size().x * unit), r.height / (sprite->size().y * unit)};
    }
    if (image.type == Engine::ImageType::Filled) {
        q.cornerRadius = 0;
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
        // A whole sweep keeps every pixel (the plain quad, drawn by its fast loops); none keeps none.
        if (q.radial && amount >= 1) q.radial.reset();
        if (q.radial && amount <= 0) return;
    }
    Add(ops, q, texture);
}

void SoftwareRasterizer::AddText(const Engine::DrawItem& item, const Engine::TextLabel& label, std::vector<Op>& ops) {
    const auto& m = item.world.m;
    // Pixels per local unit along x: labels are rendered at their on-screen size.
    const float scale = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2]);
    float used = scale;
    auto bitmap = labels_.Render(label, std::max(0.01f, scale), &used);
    if (!bitmap) return;
    // The bitmap covers whole pixels from the rectangle's top left.
    const Rect r = item.rect;
    const float w = static_cast<float>(bitmap->width) / used, h = static_cast<float>(bitmap->height) / used;
    QuadDraw q = Quad(item.world, {r.x, r.yMax() - h, w, h}, bitmap.get(), {0, 0, 1, 1}, {1, 1, 1, item.color.a}, item.clip);
    q.pixelSnap = true;
    Add(ops, q, std::move(bitmap));
}

// ---- what changed ------------------------------------------------------------------------------

PixelRect SoftwareRasterizer::TileRect(int t, const Frame& frame) const {
    const int tx = t % tilesX_, ty = t / tilesX_;
    return {tx * kTileWidth, ty * kTileHeight, std::min(frame.width, (tx + 1) * kTileWidth), std::min(frame.height, (ty + 1) * kTileHeight)};
}

void SoftwareRasterizer::MarkDirty(const PixelRect& r) {
    if (r.empty()) return;
    const int tx0 = r.x0 / kTileWidth, tx1 = std::min(tilesX_ - 1, (r.x1 - 1) / kTileWidth);
    const int ty0 = r.y0 / kTileHeight, ty1 = std::min(tilesY_ - 1, (r.y1 - 1) / kTileHeight);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            // The part of the tile to draw again: what the rectangles marked in it span.
            const PixelRect part{std::max(r.x0, tx * kTileWidth), std::max(r.y0, ty * kTileHeight), std::min(r.x1, (tx + 1) * kTileWidth),
                                 std::min(r.y1, (ty + 1) * kTileHeight)};
            PixelRect& d = dirty_[static_cast<std::size_t>(ty) * tilesX_ + tx];
            d = d.empty() ? part : PixelRect{std::min(d.x0, part.x0), std::min(d.y0, part.y0), std::max(d.x1, part.x1), std::max(d.y1, part.y1)};
        }
}

std::size_t SoftwareRasterizer::MarkDamage(const std::vector<Op>& before, const std::vector<Op>& after) {
    // A pixel keeps its colour when the operations touching it are the same, in the same order. The
    // two lists are matched in order (equal operations at equal bounds); only the bounds of the
    // operations left unmatched on either side need drawing again. Matching in order keeps that
    // sound: an unmarked pixel sees the same matched operations in the same order.
    auto same = [](const Op& a, const Op& b) { return a.hash == b.hash && a.bounds == b.bounds; };
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && same(before[head], after[head])) ++head;
    std::size_t tailB = before.size(), tailA = after.size();
    while (tailB > head && tailA > head && same(before[tailB - 1], after[tailA - 1])) --tailB, --tailA;
    if (head == tailB || head == tailA) {
        // Only insertions or only removals.
        for (std::size_t i = head; i < tailB; ++i) MarkDirty(before[i].bounds);
        for (std::size_t i = head; i < tailA; ++i) MarkDirty(after[i].bounds);
        return head;
    }
    // Where each operation of the old middle stands, by hash; walked forward as matches are taken.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> matchIndex;
    for (std::size_t i = head; i < tailB; ++i) matchIndex[before[i].hash].push_back(i);
    std::vector<std::uint8_t> matched(tailB - head, 0);
    std::size_t next = head;  // old operations before this one can no longer be matched
    for (std::size_t j = head; j < tailA; ++j) {
        std::size_t found = tailB;
        if (auto it = matchIndex.find(after[j].hash); it != matchIndex.end())
            for (std::size_t i : it->second)
                if (i >= next && same(before[i], after[j])) {
                    found = i;
                    break;
                }
        if (found == tailB) {
            MarkDirty(after[j].bounds);
            continue;
        }
        matched[found - head] = 1;
        next = found + 1;
    }
    for (std::size_t i = head; i < tailB; ++i)
        if (!matched[i - head]) MarkDirty(before[i].bounds);
    return head;
}

namespace {
// Fewer leading operations than this are cheaper to draw again than to copy, unless they paint
// the frame's area at least once over (a textured backdrop costs many times a copy).
constexpr std::size_t kMinUnderlayOps = 8;
// Renders without a kept tile used, after which the underlay's memory is given back.
constexpr int kUnderlayIdleRenders = 120;
}  // namespace

void SoftwareRasterizer::UpdateUnderlay(std::size_t unchangedHead, const Frame& frame) {
    Underlay& u = underlay_;
    const std::size_t tiles = static_cast<std::size_t>(tilesX_) * tilesY_;
    const bool sized = u.frame.width == frame.width && u.frame.height == frame.height && u.tileKept.size() == tiles;
    // The kept tiles hold the first u.ops operations of an earlier frame, all unchanged since only
    // while each frame's unchanged head reached that far.
    const std::uint32_t clear = Word(clearColor);
    if (u.ops > unchangedHead || !sized || u.clear != clear) {
        u.ops = 0;
        std::fill(u.tileKept.begin(), u.tileKept.end(), 0);
    }
    if (++u.unusedRenders > kUnderlayIdleRenders) {
        u = Underlay{};
        return;
    }
    auto worthKeeping = [&] {
        if (unchangedHead >= kMinUnderlayOps) return true;
        std::int64_t painted = 0;
        for (std::size_t i = 0; i < unchangedHead; ++i)
            painted += static_cast<std::int64_t>(std::max(0, ops_[i].bounds.width())) * std::max(0, ops_[i].bounds.height());
        return painted >= static_cast<std::int64_t>(frame.width) * frame.height;
    };
    if (u.ops == 0 && unchangedHead > 0 && unchangedHead < ops_.size() && !tileList_.empty() && worthKeeping()) {
        if (!sized) u.frame.Resize(frame.width, frame.height);
        u.tileKept.assign(tiles, 0);
        u.ops = unchangedHead;
        u.clear = clear;
        u.unusedRenders = 0;
    }
}

namespace {

void Fill(Frame& frame, const PixelRect& r, std::uint32_t colour) {
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(y) * frame.width + r.x0) * 4];
        for (int x = r.x0; x < r.x1; ++x, p += 4) std::memcpy(p, &colour, 4);
    }
}

// The parts of a tile's area that its operations show, found from the last operation back: an
// operation shows what the opaque pixels of those after it leave of the area, as rectangles.
class VisibleParts {
public:
    void Begin(const PixelRect& area) {
        left_.assign(1, area);
        shown_.clear();
        parts_.clear();
    }
    bool empty() const { return left_.empty(); }
    // The operation `op`, within `bounds`, shows what is left there.
    void Show(std::size_t op, const PixelRect& bounds) {
        const std::size_t first = parts_.size();
        for (const PixelRect& p : left_)
            if (Overlaps(p, bounds)) parts_.push_back(p);
        if (parts_.size() > first) shown_.push_back({op, first, parts_.size() - first});
    }
    // Takes `r` out of what is left. Past a few rectangles a cover is not taken out: what it hides
    // is then drawn and painted over, which gives the same pixels.
    void Hide(const PixelRect& r) {
        if (r.empty()) return;
        next_.clear();
        for (const PixelRect& p : left_) {
            if (!Overlaps(p, r)) {
                next_.push_back(p);
                continue;
            }
            const int y0 = std::max(p.y0, r.y0), y1 = std::min(p.y1, r.y1);
            if (p.y0 < y0) next_.push_back({p.x0, p.y0, p.x1, y0});
            if (p.x0 < r.x0) next_.push_back({p.x0, y0, r.x0, y1});
            if (r.x1 < p.x1) next_.push_back({r.x1, y0, p.x1, y1});
            if (y1 < p.y1) next_.push_back({p.x0, y1, p.x1, p.y1});
        }
        if (next_.size() <= kMostParts) left_.swap(next_);
    }
    const std::vector<PixelRect>& left() const { return left_; }
    std::size_t shown() const { return shown_.size(); }
    // The k-th operation shown (from the last back) and its parts.
    std::pair<std::size_t, std::span<const PixelRect>> Shown(std::size_t k) const {
        const Entry& e = shown_[k];
        return {e.op, std::span<const PixelRect>(parts_).subspan(e.first, e.count)};
    }

private:
    static constexpr std::size_t kMostParts = 12;
    struct Entry {
        std::size_t op, first, count;
    };
    std::vector<PixelRect> left_, next_, parts_;
    std::vector<Entry> shown_;
};

}  // namespace

void SoftwareRasterizer::DrawTiles(Frame& frame) {
    const std::uint32_t clear = Word(clearColor);
    pool_->Run(static_cast<int>(tileList_.size()), [&](int job) {
        const int t = tileList_[static_cast<std::size_t>(job)];
        const PixelRect tile = TileRect(t, frame);
        // The part of the tile that changed; the rest of its pixels stay as they are.
        PixelRect area = dirty_[static_cast<std::size_t>(t)];
        // The last operation that hides the whole area: nothing under it (the clear colour
        // included) can show. Returns the operation to start from and whether to clear first.
        auto start = [&](const PixelRect& r) {
            std::size_t first = ops_.size();
            while (first > 0 && !Contains(ops_[first - 1].opaque, r)) --first;
            return first == 0 ? std::pair{std::size_t{0}, true} : std::pair{first - 1, false};
        };
        auto [first, clearFirst] = start(area);
        const std::size_t under = underlay_.ops;
        const bool kept = under > first && underlay_.tileKept[static_cast<std::size_t>(t)] != 0;
        // A tile taken into the underlay is drawn whole, so that its kept copy is whole.
        if (under > first && !kept && area != tile) {
            area = tile;
            std::tie(first, clearFirst) = start(area);
        }
        std::uint64_t drawn = 0;
        auto copy = [&](const PixelRect& r, const Frame& from, Frame& to) {
            const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
            for (int y = r.y0; y < r.y1; ++y) {
                const std::size_t at = (static_cast<std::size_t>(y) * frame.width + r.x0) * 4;
                std::memcpy(&to.pixels[at], &from.pixels[at], bytes);
            }
        };
        if (under > first && !kept) {
            // The kept copy is taken of the whole tile as the operations under `under` draw it.
            if (clearFirst) Fill(frame, tile, clear);
            for (std::size_t i = first; i < under; ++i)
                if (Overlaps(ops_[i].bounds, tile)) DrawQuad(frame, ops_[i].quad, &tile), ++drawn;
            copy(tile, frame, underlay_.frame);
            underlay_.tileKept[static_cast<std::size_t>(t)] = 1;
        }
        // Walking back from the last operation, the part of the area each one shows: what the
        // opaque pixels of the operations after it leave.
        thread_local VisibleParts visible;
        visible.Begin(area);
        const std::size_t from = std::max(first, under);
        for (std::size_t i = ops_.size(); i-- > from && !visible.empty();) {
            if (!Overlaps(ops_[i].bounds, area)) continue;
            visible.Show(i, ops_[i].bounds);
            visible.Hide(ops_[i].opaque);
        }
        // What is left lies under all of them: the clear colour or the kept copy.
        for (const PixelRect& r : visible.left()) {
            if (kept) copy(r, underlay_.frame, frame);
            else if (clearFirst && under <= first) Fill(frame, r, clear);
        }
        for (std::size_t k = visible.shown(); k-- > 0;) {
            const auto [op, parts] = visible.Shown(k);
            for (const PixelRect& r : parts) DrawQuad(frame, ops_[op].quad, &r);
            ++drawn;
        }
        opsDrawn_.fetch_add(drawn, std::memory_order_relaxed);
        drawnAreas_[static_cast<std::size_t>(job)] = area;
        if (onTileDrawn) onTileDrawn(area);
    });
}

const std::vector<PixelRect>& SoftwareRasterizer::Render(const Engine::DrawList& list, Frame& frame) {
    damage_.clear();
    drewWholeFrame_ = false;
    const bool resized = frame.width != list.screenWidth || frame.height != list.screenHeight;
    if (resized) frame.Resize(list.screenWidth, list.screenHeight);
    BuildOps(list, ops_);
    if (frame.width == 0 || frame.height == 0) {
        previous_.swap(ops_);
        return damage_;
    }
    tilesX_ = (frame.width + kTileWidth - 1) / kTileWidth;
    tilesY_ = (frame.height + kTileHeight - 1) / kTileHeight;
    const std::size_t tiles = static_cast<std::size_t>(tilesX_) * tilesY_;
    dirty_.assign(tiles, PixelRect{});
    std::size_t unchangedHead = 0;
    if (resized || !valid_) MarkDirty({0, 0, frame.width, frame.height});
    else unchangedHead = MarkDamage(previous_, ops_);
    tileList_.clear();
    for (std::size_t i = 0; i < tiles; ++i)
        if (!dirty_[i].empty()) tileList_.push_back(static_cast<int>(i));
    UpdateUnderlay(unchangedHead, frame);
    if (underlay_.ops > 0 && !tileList_.empty()) underlay_.unusedRenders = 0;
    valid_ = true;
    if (!tileList_.empty()) {
        drawnAreas_.assign(tileList_.size(), PixelRect{});
        DrawTiles(frame);
        ++framesDrawn_;
        tilesDrawn_ += tileList_.size();
        std::int64_t drawnPixels = 0;
        for (const PixelRect& r : drawnAreas_) drawnPixels += static_cast<std::int64_t>(r.width()) * r.height();
        drewWholeFrame_ = drawnPixels == static_cast<std::int64_t>(frame.width) * frame.height;
        // The drawn areas, joined along a tile row where they meet edge to edge at the same height,
        // and with the row below where they line up.
        std::size_t rowStart = 0;
        for (std::size_t k = 0; k < drawnAreas_.size(); ++k) {
            const PixelRect& r = drawnAreas_[k];
            const bool sameRow = k > 0 && tileList_[k] / tilesX_ == tileList_[k - 1] / tilesX_;
            if (!sameRow) rowStart = damage_.size();
            if (sameRow && damage_.size() > rowStart) {
                PixelRect& last = damage_.back();
                if (last.x1 == r.x0 && last.y0 == r.y0 && last.y1 == r.y1) {
                    last.x1 = r.x1;
                    continue;
                }
            }
            damage_.push_back(r);
        }
        std::vector<PixelRect> joined;
        for (const PixelRect& r : damage_) {
            auto above = std::find_if(joined.begin(), joined.end(),
                                      [&](const PixelRect& d) { return d.x0 == r.x0 && d.x1 == r.x1 && d.y1 == r.y0; });
            if (above != joined.end()) above->y1 = r.y1;
            else joined.push_back(r);
        }
        damage_.swap(joined);
    }
    previous_.swap(ops_);
    return damage_;
}

}  // namespace Media

/*
 * Checks the media library's pixel output byte by byte, then its sprite lookup and texture
 * download. The shape tests build a texture and read its RGBA bytes directly, first at a few
 * telling points and then against a distance formula worked out again here for each pixel. The
 * download test runs real PNG bytes through an in-memory HTTP service, so decoding, the size limit
 * and the status check are covered without a network.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Log.h"
#include "core/Loop.h"
#include "media/Renderers.h"
#include "media/Sprites.h"

namespace {

// Pixels lie row by row, four bytes each, with alpha last: (32, 2) in a 64-wide texture is byte (2
// * 64 + 32) * 4 + 3 = 643. There is no bounds check, so callers keep x and y inside the texture.
std::uint8_t AlphaAt(const Engine::Texture& t, int x, int y) {
    return t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4 + 3];
}

TEST(Shapes, GeneratedShapesHaveTheirOutlines) {
    auto circle = Media::Shapes::Circle(64, {1, 0, 0, 1});
    EXPECT_EQ(AlphaAt(*circle, 32, 32), 255);
    EXPECT_EQ(AlphaAt(*circle, 0, 0), 0);
    EXPECT_GE(AlphaAt(*circle, 32, 0), 250);  // the top edge touches the rim
    EXPECT_EQ(circle->pixels[(32 * 64 + 32) * 4], 255);

    // The band covers distances 26 to 32 from the middle. Row 2 is 29.5 away and solid; row 12 is
    // 19.5 away and already in the hole.
    auto ring = Media::Shapes::Ring(64, 6, {1, 1, 1, 1});
    EXPECT_EQ(AlphaAt(*ring, 32, 32), 0);
    EXPECT_EQ(AlphaAt(*ring, 32, 2), 255);
    EXPECT_EQ(AlphaAt(*ring, 32, 12), 0);

    auto rounded = Media::Shapes::RoundedRect(100, 60, 20, {1, 1, 1, 1}, 4, {0, 0, 0, 1});
    EXPECT_EQ(AlphaAt(*rounded, 0, 0), 0);        // the corner is cut
    EXPECT_EQ(AlphaAt(*rounded, 50, 0), 255);     // the straight edge is not
    EXPECT_EQ(rounded->pixels[(1 * 100 + 50) * 4], 0);     // border colour
    EXPECT_EQ(rounded->pixels[(30 * 100 + 50) * 4], 255);  // fill colour

    auto gradient = Media::Shapes::Gradient(4, 11, {1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_EQ(gradient->pixels[0], 255);
    EXPECT_EQ(gradient->pixels[(10 * 4) * 4 + 2], 255);
    // Row 5 of 0 to 10 is halfway, where red is 127.5; the tolerance accepts rounding either way.
    EXPECT_NEAR(gradient->pixels[(5 * 4) * 4], 128, 1);
}

// A rounded rectangle is filled as one run inside its edges: every pixel must still be the one its
// distance to the outline gives, at every size, radius and border, odd and degenerate ones too.
TEST(Shapes, RoundedRectanglesArePixelForPixelTheirDistanceToTheOutline) {
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(Engine::Clamp01(v) * 255)); };
    struct Case {
        int width, height;
        float radius, border;
    };
    // Radius 1000 has to shrink to 40, and the 9 × 9 case has a border deeper than its middle, so
    // no fill shows at all.
    const Case cases[] = {{100, 60, 20, 4},  {81, 81, 40.5f, 0}, {80, 80, 1000, 2.5f}, {37, 12, 0, 0},  {37, 12, 0, 1.5f},
                          {1, 30, 5, 0},     {30, 1, 5, 3},      {9, 9, 4.5f, 6},      {208, 52, 26, 0}, {520, 540, 18, 2},
                          {13, 200, 6.3f, 0.4f}};
    const Engine::Color fill{0.93f, 0.41f, 0.17f, 0.82f}, border{0.1f, 0.6f, 0.9f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " × " << c.height << ", radius " << c.radius << ", border " << c.border);
        const auto t = Media::Shapes::RoundedRect(c.width, c.height, c.radius, fill, c.border, border);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        const float r = std::clamp(c.radius, 0.0f, std::min(w, h) / 2);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Distances are taken from the pixel's centre to the inner rectangle whose corners
                // are the centres of the corner arcs. For 100 × 60 with radius 20, pixel (0, 0)
                // gives 19.5 both ways, so d is about 7.6 and it stays empty; pixel (50, 0) gives
                // d = -0.5 and is fully covered.
                const float qx = std::fabs(x + 0.5f - w / 2) - (w / 2 - r), qy = std::fabs(y + 0.5f - h / 2) - (h / 2 - r);
                const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
                const float cover = Engine::Clamp01(0.5f - d);
                // A pixel without cover must be zero in all four bytes, not just in alpha.
                std::array<std::uint8_t, 4> want{};
                if (cover > 0) {
                    // Border turns to fill over one pixel of depth. With border 4, depth 3.5 is
                    // still all border and depth 4.5 all fill.
                    const Engine::Color k = c.border > 0 ? Engine::Lerp(border, fill, Engine::Clamp01(-d - c.border + 0.5f)) : fill;
                    want = {channel(k.r), channel(k.g), channel(k.b), channel(k.a * cover)};
                }
                const std::uint8_t* got = &t->pixels[(static_cast<std::size_t>(y) * c.width + x) * 4];
                ASSERT_TRUE(std::equal(want.begin(), want.end(), got)) << "pixel " << x << ", " << y;
            }
    }
}

TEST(Shapes, DegenerateSizesStayValid) {
    auto t = Media::Shapes::RoundedRect(0, -5, 100, {1, 1, 1, 1});
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->pixels.size(), 4u);
}

TEST(SpriteLibrary, NamesAreCaseInsensitiveAndLoadsStayInTheFolder) {
    Media::SpriteLibrary library;
    library.Register("Coin", Media::MakeSprite(Media::Shapes::Circle(8, {1, 1, 0, 1})));
    EXPECT_TRUE(library.Find("coin"));
    EXPECT_TRUE(library.Find("COIN"));
    EXPECT_FALSE(library.Find("gem"));
    EXPECT_FALSE(library.Load("/tmp", "../etc/passwd"));
    EXPECT_FALSE(library.Load("/nonexistent", "gem"));
    EXPECT_FALSE(Media::SpriteLibrary::LoadTexture("/nonexistent/x.png"));
}

}  // namespace

namespace {

// An HTTP service answering from memory: the interface is what services program against.
class CannedHttp : public Io::HttpService {
public:
    Io::HttpResponse answer;
    std::vector<std::string> urls;
    Core::Task<Io::HttpResponse> SendAsync(Io::HttpRequest request, Core::CancellationToken) override {
        urls.push_back(request.url);
        Io::HttpResponse r = answer;
        // A limit of zero means no limit; a longer body is replaced by an error.
        if (request.maxResponseBytes && r.body.size() > request.maxResponseBytes) r = {0, {}, {}, "Response too large"};
        co_return r;
    }
};

TEST(DownloadTexture, DecodesOrGivesNothing) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    CannedHttp http;
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    http.answer.status = 200;
    http.answer.body = Media::EncodePng(4, 4, rgba);
    auto ok = Media::DownloadTextureAsync(http, "https://cdn.example/a.png");
    // The canned service never suspends, so the result is there without running the loop.
    ASSERT_TRUE(ok.IsCompleted());
    auto tex = ok.Get();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 4);
    EXPECT_EQ(tex->pixels, rgba);

    // Opened after the successful download, so the count below covers just the two failures.
    Core::LogCapture capture;
    auto small = Media::DownloadTextureAsync(http, "https://cdn.example/a.png", {.maxBytes = 10, .maxWidth = 4096, .maxHeight = 4096});
    EXPECT_FALSE(small.Get());
    // The body is still a valid PNG, so the status alone has to cause the refusal.
    http.answer.status = 404;
    EXPECT_FALSE(Media::DownloadTextureAsync(http, "https://cdn.example/b.png").Get());
    EXPECT_EQ(capture.Count(Core::LogLevel::Warning), 2u);
}

}  // namespace

// Drawing quality and cost of the software rasterizer: anti-aliased edges, bilinear sampling,
// rounded panels with shadows, tiled images, caret and selection of input fields, redrawing only
// what changed. The picture tests write PNGs to test/pictures for review.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "OffscreenTest.h"
#include "core/Loop.h"
#include "engine/InputField.h"
#include "engine/TestInput.h"
#include "engine/Tween.h"
#include "engine/TweenShortcuts.h"
#include "media/Renderers.h"

namespace {

using Engine::Color;
using Engine::Vec2;

std::filesystem::path Picture(const std::string& name) {
    const auto dir = std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures";
    std::filesystem::create_directories(dir);
    return dir / name;
}

Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// A card face: white with a grey edge, a red diamond in the middle and a small one at each index.
std::shared_ptr<Engine::Texture> CardFace(int w, int h) {
    auto t = Media::Shapes::RoundedRect(w, h, w * 0.08f, Hex(0xFBFAF7), 3, Hex(0xC9C4B8));
    auto diamond = [&](float cx, float cy, float rx, float ry) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = std::fabs(x + 0.5f - cx) / rx + std::fabs(y + 0.5f - cy) / ry;
                const float cover = Engine::Clamp01((1 - d) * std::min(rx, ry) + 0.5f);
                if (cover <= 0) continue;
                std::uint8_t* p = &t->pixels[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = static_cast<std::uint8_t>(std::lround(p[0] + (0xC6 - p[0]) * cover));
                p[1] = static_cast<std::uint8_t>(std::lround(p[1] + (0x28 - p[1]) * cover));
                p[2] = static_cast<std::uint8_t>(std::lround(p[2] + (0x28 - p[2]) * cover));
            }
    };
    diamond(w / 2.0f, h / 2.0f, w * 0.22f, h * 0.2f);
    diamond(w * 0.14f, h * 0.25f, w * 0.07f, h * 0.06f);
    diamond(w * 0.86f, h * 0.75f, w * 0.07f, h * 0.06f);
    return t;
}

// A texture of pseudo-random texels, every `translucentEvery`-th of random alpha (the rest opaque),
// prepared for drawing; `colourPerRow`: each row repeats its first texel.
Engine::Texture NoiseTexture(int width, int height, std::uint32_t seed, int translucentEvery, bool colourPerRow) {
    Engine::Texture t;
    t.width = width;
    t.height = height;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<std::uint8_t>(seed >> 16); };
    for (int i = 0; i < width * height; ++i) {
        if (colourPerRow && i % width != 0) {
            const std::array<std::uint8_t, 4> last{t.pixels.end()[-4], t.pixels.end()[-3], t.pixels.end()[-2], t.pixels.end()[-1]};
            t.pixels.insert(t.pixels.end(), last.begin(), last.end());
            continue;
        }
        const std::uint8_t a = i % translucentEvery == 0 ? next() : 255;
        t.pixels.insert(t.pixels.end(), {next(), next(), next(), a});
    }
    Media::SoftwareRasterizer::PrepareTexture(t);
    return t;
}

// Channel ch (3: alpha) of the bilinear sample at (u, v) over the texture (v up), premultiplied, in
// 0..1, its texels clamped to the texture.
float BilinearSample(const Engine::Texture& t, float u, float v, int ch) {
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, t.width - 1), y = std::clamp(y, 0, t.height - 1);
        const std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
        return ch == 3 ? p[3] / 255.0f : p[ch] / 255.0f * (p[3] / 255.0f);
    };
    const float tx = u * t.width - 0.5f, ty = (1 - v) * t.height - 0.5f;
    const int ix = static_cast<int>(std::floor(tx)), iy = static_cast<int>(std::floor(ty));
    const float fx = tx - ix, fy = ty - iy;
    const float top = texel(ix, iy) * (1 - fx) + texel(ix + 1, iy) * fx;
    const float bottom = texel(ix, iy + 1) * (1 - fx) + texel(ix + 1, iy + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Drawing reads each texel premultiplied: every channel times alpha, rounded, for every alpha (whole
// and none included), and a texture is opaque only when every texel is.
TEST(Rasterizer, PremultipliedTexelsAreEachChannelTimesAlphaRounded) {
    // Every alpha, then runs of whole and of empty texels, and a tail shorter than four.
    Engine::Texture t;
    const std::array<std::array<std::uint8_t, 3>, 3> colours{{{255, 0, 128}, {1, 254, 77}, {200, 13, 255}}};
    for (const auto& c : colours) {
        for (int a = 0; a < 256; ++a) t.pixels.insert(t.pixels.end(), {c[0], c[1], c[2], static_cast<std::uint8_t>(a)});
        for (const std::uint8_t a : {255, 0})
            for (int k = 0; k < 9; ++k) t.pixels.insert(t.pixels.end(), {c[0], c[1], c[2], a});
    }
    for (int k = 0; k < 3; ++k) t.pixels.insert(t.pixels.end(), {4, 5, 6, 255});
    t.width = static_cast<int>(t.pixels.size() / 4), t.height = 1;
    Media::SoftwareRasterizer::PrepareTexture(t);
    ASSERT_EQ(t.premultiplied.size(), t.pixels.size() / 4);
    EXPECT_FALSE(t.premultipliedOpaque);
    for (std::size_t i = 0; i < t.premultiplied.size(); ++i) {
        const std::uint32_t a = t.pixels[i * 4 + 3], got = t.premultiplied[i];
        for (int ch = 0; ch < 3; ++ch)
            ASSERT_EQ((got >> (8 * ch)) & 0xFF, static_cast<std::uint32_t>(std::lround(t.pixels[i * 4 + ch] * a / 255.0)))
                << "texel " << i << ", channel " << ch;
        ASSERT_EQ(got >> 24, a) << "texel " << i;
    }
    for (const int width : {2, 4, 7}) {
        Engine::Texture opaque;
        opaque.width = width, opaque.height = 1;
        for (int k = 0; k < width; ++k) opaque.pixels.insert(opaque.pixels.end(), {9, 8, static_cast<std::uint8_t>(k), 255});
        Media::SoftwareRasterizer::PrepareTexture(opaque);
        EXPECT_TRUE(opaque.premultipliedOpaque) << width;
        EXPECT_EQ(opaque.premultiplied.back(), 0xFF000809u | static_cast<std::uint32_t>(width - 1) << 16) << width;
        opaque.pixels[3] = 254, ++opaque.version;
        Media::SoftwareRasterizer::PrepareTexture(opaque);
        EXPECT_FALSE(opaque.premultipliedOpaque) << width;
    }
    Engine::Texture holed;  // whole texels and four empty ones
    holed.width = 8, holed.height = 1;
    for (int k = 0; k < 8; ++k) holed.pixels.insert(holed.pixels.end(), {1, 2, 3, static_cast<std::uint8_t>(k < 4 ? 255 : 0)});
    Media::SoftwareRasterizer::PrepareTexture(holed);
    EXPECT_FALSE(holed.premultipliedOpaque);
    EXPECT_EQ(holed.premultiplied, (std::vector<std::uint32_t>{0xFF030201u, 0xFF030201u, 0xFF030201u, 0xFF030201u, 0, 0, 0, 0}));
}

// Upright quads are drawn from blended texel rows, four pixels at a time; every pixel must equal
// the bilinear sample of its centre (clamped to the texture), tinted and drawn over the background,
// within rounding. Widths of 1 to 9 pixels reach every tail of the four-pixel loop. A texture of
// one colour a row (a vertical gradient's) takes the rows' own shortcut.
TEST(Rasterizer, UprightQuadsMatchTheBilinearSampleOfEveryPixel) {
    for (const bool colourPerRow : {false, true}) {
        SCOPED_TRACE(colourPerRow ? "one colour a row" : "texels of every colour");
        const Engine::Texture t = NoiseTexture(23, 7, 12345, 5, colourPerRow);
        struct Case {
            const char* name;
            float left, width, tintA;
            bool mirrored;
        };
        const Case cases[] = {{"magnified", 3.25f, 75.5f, 1, false}, {"minified", 2.3f, 9.0f, 1, false},
                              {"one to one", 4, 23, 1, false},       {"mirrored", 1.75f, 61.0f, 1, true},
                              {"translucent", 0.6f, 40, 0.6f, false}, {"strongly minified", 0, 4.25f, 1, false},
                              {"one to one, translucent", 4, 23, 0.6f, false}};
        for (const Case& c : cases)
            for (int widthCut = 0; widthCut <= 8; ++widthCut) {
                const float width = c.width + static_cast<float>(widthCut);
                SCOPED_TRACE(std::string(c.name) + " +" + std::to_string(widthCut));
                Media::Frame frame;
                frame.Resize(120, 30);
                frame.Clear({0.2f, 0.3f, 0.4f, 1});
                Media::QuadDraw q;
                // Mirrored: scale −1 about the quad's own centre, as a right-to-left layout draws it.
                const float cx = c.left + width / 2;
                q.world = Engine::Mat4::TRS({cx, 2, 0}, Engine::Quat::Euler({0, 0, 0}), {c.mirrored ? -1.0f : 1.0f, 1, 1});
                q.local = {-width / 2, 0, width, 21};
                q.texture = &t;
                q.tint = {1, 1, 1, c.tintA};
                q.smoothEdges = 0;
                Media::SoftwareRasterizer::DrawQuad(frame, q);
                for (int row = 10; row <= 18; row += 4)  // frame rows from the top; the quad spans y 2..23 up
                    for (int x = 0; x < 120; ++x) {
                        const float sx = static_cast<float>(x) + 0.5f, sy = 30.0f - static_cast<float>(row) - 0.5f;
                        const float background[3] = {0.2f, 0.3f, 0.4f};
                        float want[3];
                        if (sx < c.left || sx >= c.left + width) {
                            for (int k = 0; k < 3; ++k) want[k] = background[k];
                        } else {
                            float u = (sx - c.left) / width;
                            if (c.mirrored) u = 1 - u;
                            const float v = (sy - 2) / 21;
                            auto sample = [&](int ch) { return BilinearSample(t, u, v, ch) * c.tintA; };
                            const float alpha = sample(3);
                            for (int k = 0; k < 3; ++k) want[k] = sample(k) + background[k] * (1 - alpha);
                        }
                        for (int k = 0; k < 3; ++k)
                            ASSERT_NEAR(frame.At(x, row)[k] / 255.0f, want[k], 4.5f / 255) << "pixel " << x << " row " << row << " channel " << k;
                    }
            }
    }
}

// An upright shadow draws the bands above and below its middle as spans of one coverage, and an
// upright rounded quad the whole-coverage run of a row into its corners' arcs; every pixel must
// still be the one drawn pixel by pixel, as for the same quad turned a whole turn.
TEST(Rasterizer, UprightShadowsAndRoundedCornersMatchTheirPixelByPixelCoverage) {
    struct Case {
        const char* name;
        float width, height, radius, blur;
    };
    const Case cases[] = {{"wide shadow", 150, 60, 12, 16},     {"tall shadow", 40, 90, 20, 24},
                          {"square shadow", 120, 70, 0, 10},    {"blur wider than the box", 30, 24, 6, 40},
                          {"circle", 61, 61, 1000, 0},          {"pill", 150, 38, 19, 0},
                          {"rounded panel", 140, 90, 24, 0},    {"small corners", 50, 30, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](float degrees) {
            Media::Frame frame;
            frame.Resize(200, 160);
            frame.Clear({0.9f, 0.85f, 0.8f, 1});
            Media::QuadDraw q;
            q.world = Engine::Mat4::TRS({100.3f, 79.6f, 0}, Engine::Quat::Euler({0, 0, degrees}), {1, 1, 1});
            q.local = {-c.width / 2, -c.height / 2, c.width, c.height};
            q.tint = {0, 0, 0, 0.45f};
            q.cornerRadius = c.radius;
            q.blur = c.blur;
            Media::SoftwareRasterizer::DrawQuad(frame, q);
            return frame;
        };
        const Media::Frame upright = draw(0), turned = draw(360);
        int darkened = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 200; ++x) {
                darkened += upright.At(x, y)[0] < 229;
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(upright.At(x, y)[k], turned.At(x, y)[k], 1) << "pixel " << x << ", " << y;
            }
        EXPECT_GT(darkened, static_cast<int>(c.width * c.height / 2));
    }
}

// Turned quads sample four texels per pixel, four pixels at a time away from the texture's edges
// and clamped near them; every pixel well inside the quad must equal the bilinear sample of its centre.
TEST(Rasterizer, TurnedQuadsMatchTheBilinearSampleOfEveryPixel) {
    const Engine::Texture t = NoiseTexture(17, 11, 777, 3, false);
    for (float degrees : {7.0f, -33.0f, 90.0f, 151.0f, 200.5f}) {
        for (float scale : {0.6f, 2.7f}) {
            SCOPED_TRACE(std::to_string(degrees) + " degrees, scale " + std::to_string(scale));
            Media::Frame frame;
            frame.Resize(160, 160);
            frame.Clear({0.2f, 0.3f, 0.4f, 1});
            const float w = 17 * 4 * scale, h = 11 * 4 * scale;  // local size, four pixels a texel at scale 1
            Media::QuadDraw q;
            q.world = Engine::Mat4::TRS({80.3f, 79.6f, 0}, Engine::Quat::Euler({0, 0, degrees}), {1, 1, 1});
            q.local = {-w / 2, -h / 2, w, h};
            q.texture = &t;
            q.smoothEdges = 0;
            Media::SoftwareRasterizer::DrawQuad(frame, q);
            const float c = std::cos(degrees * Engine::kDegToRad), s = std::sin(degrees * Engine::kDegToRad);
            int checked = 0;
            for (int row = 0; row < 160; ++row)
                for (int x = 0; x < 160; ++x) {
                    const float px = static_cast<float>(x) + 0.5f - 80.3f, py = 160.0f - static_cast<float>(row) - 0.5f - 79.6f;
                    const float lx = c * px + s * py, ly = -s * px + c * py;  // back into the quad's plane
                    if (std::fabs(lx) > w / 2 - 1.5f || std::fabs(ly) > h / 2 - 1.5f) continue;  // edges: coverage
                    const float u = (lx + w / 2) / w, v = (ly + h / 2) / h;
                    auto sample = [&](int ch) { return BilinearSample(t, u, v, ch); };
                    const float alpha = sample(3), background[3] = {0.2f, 0.3f, 0.4f};
                    for (int k = 0; k < 3; ++k)
                        ASSERT_NEAR(frame.At(x, row)[k] / 255.0f, sample(k) + background[k] * (1 - alpha), 5.5f / 255)
                            << "pixel " << x << " row " << row << " channel " << k;
                    ++checked;
                }
            EXPECT_GT(checked, 200);
        }
    }
}

// A redraw limited to part of the frame (the changed part of a tile) must give each pixel there the
// colour drawing the whole quad gives it, and leave every other pixel alone, wherever the part's
// edges cut the quad's rows: through its edges, its corners, its texel runs, its shadow's bands.
TEST(Rasterizer, AQuadDrawnPartByPartGivesThePixelsOfTheWholeQuad) {
    const Engine::Texture noise = NoiseTexture(29, 17, 4242, 4, false);
    Engine::Texture pointNoise = NoiseTexture(13, 9, 99, 3, false);
    pointNoise.filterMode = Engine::FilterMode::Point;
    struct Case {
        const char* name;
        const Engine::Texture* texture;
        float width, height, degrees, radius, blur, tintA;
    };
    const Case cases[] = {{"magnified", &noise, 137.3f, 71.6f, 0, 0, 0, 1},
                          {"minified", &noise, 20.4f, 13.7f, 0, 0, 0, 1},
                          {"one to one", &noise, 29, 17, 0, 0, 0, 1},
                          {"turned", &noise, 121.5f, 88.2f, 17.5f, 0, 0, 1},
                          {"turned, minified", &noise, 21.5f, 14.2f, -33, 0, 0, 0.7f},
                          {"rounded card", &noise, 110, 150, 0, 9, 0, 1},
                          {"turned rounded card", &noise, 110, 150, 12.5f, 9, 0, 0.8f},
                          {"point sampled", &pointNoise, 97.1f, 64.9f, 0, 0, 0, 1},
                          {"rounded panel", nullptr, 150, 90, 0, 24, 0, 0.6f},
                          {"circle", nullptr, 81, 81, 0, 1000, 0, 1},
                          {"shadow", nullptr, 140, 70, 0, 14, 18, 0.45f},
                          {"turned shadow", nullptr, 120, 80, 21, 12, 16, 0.45f}};
    constexpr int kWidth = 220, kHeight = 180;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Media::QuadDraw q;
        q.world = Engine::Mat4::TRS({110.37f, 89.61f, 0}, Engine::Quat::Euler({0, 0, c.degrees}), {1, 1, 1});
        q.local = {-c.width / 2, -c.height / 2, c.width, c.height};
        q.texture = c.texture;
        q.tint = {1, 0.9f, 0.8f, c.tintA};
        q.cornerRadius = c.radius;
        q.blur = c.blur;
        Media::Frame background;
        background.Resize(kWidth, kHeight);
        background.Clear({0.2f, 0.3f, 0.4f, 1});
        Media::Frame whole = background;
        Media::SoftwareRasterizer::DrawQuad(whole, q);
        ASSERT_NE(whole.pixels, background.pixels);
        // Parts of odd sizes at odd places, so that their edges fall everywhere along the rows.
        for (const auto& [w, h] : {std::pair{37, 23}, std::pair{5, 61}, std::pair{113, 3}}) {
            for (int y0 = 0; y0 < kHeight; y0 += h)
                for (int x0 = 0; x0 < kWidth; x0 += w) {
                    const Media::PixelRect part{x0, y0, std::min(kWidth, x0 + w), std::min(kHeight, y0 + h)};
                    Media::Frame drawn = background;
                    Media::SoftwareRasterizer::DrawQuad(drawn, q, &part);
                    for (int y = 0; y < kHeight; ++y)
                        for (int x = 0; x < kWidth; ++x) {
                            const bool inside = x >= part.x0 && x < part.x1 && y >= part.y0 && y < part.y1;
                            const std::uint8_t* want = inside ? whole.At(x, y) : background.At(x, y);
                            ASSERT_TRUE(std::equal(want, want + 4, drawn.At(x, y)))
                                << "pixel " << x << ", " << y << " of the part at " << x0 << ", " << y0 << " (" << w << " × " << h << ")";
                        }
                }
        }
    }
}

class DrawingTest : public MediaTest::OffscreenTest {
protected:
    Engine::Node* root = nullptr;

    void SetUp() override {
        OffscreenTest::SetUp();
        root = &MediaTest::MakeRootCanvas(world);
    }

    // The frame a fresh renderer draws of the world as it is: what every redraw of only what changed
    // must come to.
    Media::Frame FullRedraw() {
        Media::OffscreenRenderer fresh{labels, 1};
        fresh.Render(Engine::BuildDrawList(world));
        return fresh.frame();
    }

    // Builds the eight-card fan of a hand at the bottom of the table.
    void BuildHand() {
        MediaTest::Stretch(world, "Felt", root).AddComponent<Engine::Image>().SetSprite(
            Media::MakeSprite(Media::Shapes::Gradient(16, 16, Hex(0x166B45), Hex(0x0B3F29))));
        auto face = Media::MakeSprite(CardFace(250, 350), "face");
        const char* ranks[8] = {"7", "8", "9", "10", "J", "Q", "K", "A"};
        for (int i = 0; i < 8; ++i) {
            Engine::Node& card = MediaTest::Place(world, std::string("Card") + ranks[i], root, {0, -520}, {200, 280});
            card.rect().SetPivot({0.5f, -1.2f});
            card.rect().SetLocalEulerAngles({0, 0, 24.5f - 7.0f * static_cast<float>(i)});
            card.AddComponent<Engine::Image>().SetSprite(face);
            auto& rank = MediaTest::AddLabel(MediaTest::Place(world, "Rank", &card, {-62, 100}, {70, 60}), ranks[i], 44,
                                             Engine::HorizontalAlignment::Center);
            rank.color = Hex(0xC62828);
            rank.bold = true;
        }
    }
};

// The fraction of a pixel inside a rectangle turned about its centre, by 16 × 16 supersampling.
float Coverage(int px, int py, Vec2 centre, Vec2 half, float degrees) {
    const float c = std::cos(degrees * Engine::kDegToRad), s = std::sin(degrees * Engine::kDegToRad);
    int inside = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const float x = px + (i + 0.5f) / 16 - centre.x, y = py + (j + 0.5f) / 16 - centre.y;
            const float lx = c * x + s * y, ly = -s * x + c * y;
            inside += std::fabs(lx) <= half.x && std::fabs(ly) <= half.y;
        }
    return inside / 256.0f;
}

TEST(Rasterizer, RotatedEdgesAreAntiAliasedByTheirCoverage) {
    Media::Frame frame;
    frame.Resize(120, 120);
    frame.Clear({0, 0, 0, 1});
    Media::QuadDraw q;
    // Frame y grows upwards in the quad's screen space; pixel rows are counted from the top.
    q.world = Engine::Mat4::TRS({60, 60, 0}, Engine::Quat::Euler({0, 0, 17}), {1, 1, 1});
    q.local = {-35, -25, 70, 50};
    Media::SoftwareRasterizer::DrawQuad(frame, q);
    int edgePixels = 0;
    for (int row = 0; row < 120; ++row)
        for (int x = 0; x < 120; ++x) {
            const float want = Coverage(x, 119 - row, {60, 60}, {35, 25}, 17);
            const float got = frame.At(x, row)[0] / 255.0f;
            ASSERT_NEAR(got, want, 0.09f) << "pixel " << x << "," << row;
            edgePixels += want > 0.05f && want < 0.95f;
        }
    EXPECT_GT(edgePixels, 200);  // the edge really has partial pixels to check
}

TEST(Rasterizer, ImagesAreSampledBilinearlyWithoutDarkFringes) {
    // Two texels, black and white, stretched over 200 pixels: a ramp, not two blocks.
    Engine::Texture t;
    t.width = 2;
    t.height = 1;
    t.pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    Media::SoftwareRasterizer::PrepareTexture(t);
    Media::Frame frame;
    frame.Resize(200, 4);
    frame.Clear({1, 0, 0, 1});
    Media::QuadDraw q;
    q.local = {0, 0, 200, 4};
    q.texture = &t;
    Media::SoftwareRasterizer::DrawQuad(frame, q);
    int previous = -1, distinct = 0;
    for (int x = 50; x < 150; ++x) {
        const int v = frame.At(x, 2)[0];
        EXPECT_GE(v, previous);
        distinct += v != previous;
        previous = v;
    }
    EXPECT_GT(distinct, 60);
    EXPECT_EQ(frame.At(10, 2)[1], 0);     // the ends are clamped, not wrapped
    EXPECT_EQ(frame.At(190, 2)[1], 255);

    // A white texel next to a transparent black one must not turn grey: filtering is premultiplied.
    Engine::Texture edge;
    edge.width = 2;
    edge.height = 1;
    edge.pixels = {255, 255, 255, 255, 0, 0, 0, 0};
    Media::SoftwareRasterizer::PrepareTexture(edge);
    frame.Clear({1, 1, 1, 1});
    q.texture = &edge;
    Media::SoftwareRasterizer::DrawQuad(frame, q);
    for (int x = 0; x < 200; ++x) EXPECT_GE(frame.At(x, 2)[1], 250) << x;
}

TEST_F(DrawingTest, FannedHandOfTiltedCardsHasSmoothEdgesAndCleanFaces) {
    BuildHand();
    world.AdvanceFrames(1);
    renderer.SavePng(Picture("media-fanned-hand.png"));
    // Along the left edge of the leftmost card, the felt-to-card step is spread over partial
    // pixels on nearly every row: no stair steps.
    Engine::Node* first = root->Find("Card7");
    ASSERT_TRUE(first);
    const Engine::Rect r = first->rect().rect();
    int rows = 0, smooth = 0;
    for (float t = 0.15f; t < 0.85f; t += 0.01f) {
        const Vec2 p = first->rect().TransformPoint({r.x, r.y + r.height * t, 0}).xy();  // on the edge
        const int y = renderer.frame().height - static_cast<int>(p.y);
        const int x0 = static_cast<int>(p.x) - 3;
        ++rows;
        int partial = 0;
        for (int x = x0; x < x0 + 6; ++x) {
            const float g = renderer.PixelAt(x, y).g;
            partial += g > 0.35f && g < 0.85f;
        }
        smooth += partial >= 1;
    }
    EXPECT_GT(smooth, rows * 9 / 10);
    // The top card's face: its diamond is the card's red, its paper the face colour.
    Engine::Node* top = root->Find("CardA");
    const Vec2 centre = Engine::Testing::ScreenCenter(*top);
    const Color pip = renderer.PixelAt(static_cast<int>(centre.x), renderer.frame().height - static_cast<int>(centre.y));
    EXPECT_NEAR(pip.r, 0xC6 / 255.0f, 0.03f);
    EXPECT_NEAR(pip.g, 0x28 / 255.0f, 0.03f);
}

TEST_F(DrawingTest, RoundedPanelWithOutlineAndSoftShadow) {
    MediaTest::Stretch(world, "Background", root).AddComponent<Engine::Image>().color = Hex(0x121A2B);
    auto& panel = MediaTest::Place(world, "Panel", root, {0, 0}, {900, 500}).AddComponent<Engine::Image>();
    panel.color = Hex(0x222B3D);
    panel.cornerRadius = 24;
    panel.outlineWidth = 1.5f;
    panel.outlineColor = Hex(0x3A4663);
    panel.shadow = {Color{0, 0, 0, 0.35f}, {0, -8}, 24, 0};
    auto& title = MediaTest::AddLabel(MediaTest::Place(world, "Title", &panel.node(), {0, 150}, {800, 90}), "Settings", 64,
                                      Engine::HorizontalAlignment::Center);
    title.color = Hex(0xF4F1EA);
    auto& cell = MediaTest::Place(world, "Cell", &panel.node(), {0, -60}, {800, 130}).AddComponent<Engine::Image>();
    cell.color = Hex(0x2B3550);
    cell.cornerRadius = 16;
    world.AdvanceFrames(1);
    renderer.SavePng(Picture("media-rounded-panel.png"));

    const Color background = Hex(0x121A2B), fill = Hex(0x222B3D);
    auto near = [](Color a, Color b) { return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f; };
    EXPECT_TRUE(near(At({0, 80}), fill));
    EXPECT_TRUE(near(At({-300, -60}), Hex(0x2B3550)));
    EXPECT_TRUE(near(At({-800, 450}), background));  // far from the panel
    // The corner is cut by the radius: the bounding corner is not panel.
    EXPECT_LT(At({-449, 249}).b, fill.b - 0.02f);
    // The shadow lies below the panel, fading out; above it there is almost none.
    const float below = At({0, -262}).b, further = At({0, -280}).b;
    EXPECT_LT(below, background.b - 0.01f);
    EXPECT_LT(below, further);
    EXPECT_NEAR(At({0, 270}).b, background.b, 0.03f);
    // The outline is lighter than the fill, just inside the edge.
    EXPECT_GT(At({0, 249}).b, fill.b + 0.02f);
}

TEST_F(DrawingTest, TiledImagesRepeatTheirSpriteAtItsSize) {
    // A 60 × 60 sprite (pixels per unit 100: 60 units) with a red left half.
    auto tex = Media::Shapes::RoundedRect(60, 60, 0, {0, 0, 1, 1});
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 30; ++x) tex->pixels[(static_cast<std::size_t>(y) * 60 + x) * 4 + 0] = 255, tex->pixels[(static_cast<std::size_t>(y) * 60 + x) * 4 + 2] = 0;
    auto& tiled = MediaTest::Place(world, "Tiled", root, {0, 0}, {600, 120}).AddComponent<Engine::Image>();
    tiled.SetSprite(Media::MakeSprite(tex, "stripes"));
    tiled.type = Engine::ImageType::Tiled;
    world.AdvanceFrames(1);
    renderer.SavePng(Picture("media-tiled.png"));
    // Ten repeats across: red then blue in every 60 units from the left edge.
    for (int k = 0; k < 10; ++k) {
        const float left = -300.0f + 60.0f * static_cast<float>(k);
        EXPECT_GT(At({left + 15, 0}).r, 0.9f) << k;
        EXPECT_GT(At({left + 45, 0}).b, 0.9f) << k;
    }
}

struct Field {
    Engine::Node& node;
    Engine::InputField& field;
    Engine::TextLabel& label;
};

Field MakeField(Engine::World& world, Engine::Node& parent, Vec2 at) {
    Engine::Node& node = MediaTest::Place(world, "Field", &parent, at, {900, 100});
    auto& back = node.AddComponent<Engine::Image>();
    back.color = Hex(0x2B3550);
    back.cornerRadius = 16;
    auto& field = node.AddComponent<Engine::InputField>();
    Engine::Node& text = MediaTest::Stretch(world, "Text", &node);
    auto& label = MediaTest::AddLabel(text, "", 44);
    label.SetMargins(24, 0, 24, 0);
    label.color = Hex(0xF4F1EA);
    label.raycastTarget = false;
    field.textComponent = &label;
    field.caretColor = Hex(0xE8B54A);
    return {node, field, label};
}

// Columns (screen x) inside a field's row where a pixel has the given colour.
std::vector<int> ColumnsWith(const Media::OffscreenRenderer& r, int y0, int y1, int x0, int x1, Color c, float tolerance = 0.06f) {
    std::vector<int> out;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const Color p = r.PixelAt(x, y);
            if (std::fabs(p.r - c.r) < tolerance && std::fabs(p.g - c.g) < tolerance && std::fabs(p.b - c.b) < tolerance) {
                out.push_back(x);
                break;
            }
        }
    return out;
}

TEST_F(DrawingTest, InputFieldShowsCaretSelectionAndComposition) {
    MediaTest::Stretch(world, "Background", root).AddComponent<Engine::Image>().color = Hex(0x121A2B);
    auto [node, field, label] = MakeField(world, *root, {0, 150});
    auto composing = MakeField(world, *root, {0, -150});
    world.AdvanceFrames(1);  // laid out, so that clicks find the fields
    ASSERT_TRUE(Engine::Testing::ClickNode(world, node));
    Engine::Testing::TypeText(world, "Hello table");
    Engine::Testing::PressKey(world, Engine::Key::Left, {true, false, false});
    Engine::Testing::PressKey(world, Engine::Key::Left, {true, false, false});
    Engine::Testing::PressKey(world, Engine::Key::Left, {true, false, false});
    ASSERT_EQ(field.text(), "Hello table");
    ASSERT_EQ(field.SelectedText(), "ble");
    world.AdvanceFrames(1);
    const auto fieldTop = MediaTest::CanvasToScreen({0, 200}), fieldBottom = MediaTest::CanvasToScreen({0, 100});
    const int y0 = static_cast<int>(fieldTop.y) + 4, y1 = static_cast<int>(fieldBottom.y) - 4;
    // The selection lies behind the last three letters, the caret (gold) at its start.
    const Color fieldColor = Hex(0x2B3550);
    const Color highlight = Engine::Lerp(fieldColor, Color{0.66f, 0.81f, 1.0f}, 0.75f);  // over the field's colour
    const auto selected = ColumnsWith(renderer, y0, y1, 0, 1280, highlight, 0.03f);
    const auto caret = ColumnsWith(renderer, y0, y1, 0, 1280, Hex(0xE8B54A), 0.08f);
    ASSERT_GT(selected.size(), 20u);
    ASSERT_FALSE(caret.empty());
    EXPECT_LE(caret.back() - caret.front(), 3);
    EXPECT_NEAR(caret.front(), selected.front(), 3) << caret.back() << " " << selected.back();
    renderer.SavePng(Picture("media-input-field-selection.png"));

    // A composition in the other field: shown underlined at the caret, committed by the text.
    Engine::Testing::ClickNode(world, composing.node);
    Engine::Testing::TypeText(world, "Zor");
    world.input().Composition("va?", 2);
    world.AdvanceFrames(1);
    EXPECT_EQ(composing.field.text(), "Zor");
    EXPECT_EQ(composing.label.text(), "Zorva?");
    EXPECT_EQ(composing.label.editView.compositionStart, 3);
    EXPECT_EQ(composing.label.editView.compositionEnd, 6);
    EXPECT_EQ(composing.label.editView.caret, 5);
    renderer.SavePng(Picture("media-input-field-composition.png"));
    const auto top2 = MediaTest::CanvasToScreen({0, -100}), bottom2 = MediaTest::CanvasToScreen({0, -200});
    // An underline: a run of text-coloured pixels under the composed letters, on one row.
    int underlined = 0;
    for (int y = static_cast<int>(top2.y); y < static_cast<int>(bottom2.y); ++y) {
        int run = 0, best = 0;
        for (int x = 0; x < 1280; ++x) {
            const Color p = renderer.PixelAt(x, y);
            run = p.r > 0.85f && p.g > 0.85f ? run + 1 : 0;
            best = std::max(best, run);
        }
        underlined = std::max(underlined, best);
    }
    EXPECT_GT(underlined, 20);
    world.input().Text("va!");
    world.AdvanceFrames(1);
    EXPECT_EQ(composing.field.text(), "Zorva!");
    EXPECT_EQ(composing.field.compositionString(), "");
    EXPECT_EQ(composing.label.editView.compositionEnd, composing.label.editView.compositionStart);
    EXPECT_EQ(composing.label.editView.caret, 6);

    // The caret blinks at the field's rate and shows at once after an edit.
    composing.field.caretBlinkRate = 1;
    world.AdvanceTime(0.7);
    EXPECT_FALSE(composing.label.editView.caretVisible);
    Engine::Testing::TypeText(world, "x");
    EXPECT_TRUE(composing.label.editView.caretVisible);
    // Focus moves away: no caret, no selection.
    Engine::Testing::ClickNode(world, node);
    EXPECT_FALSE(composing.label.editView.active);
}

TEST_F(DrawingTest, UnchangedFramesAreNotRedrawnAndChangesRedrawOnlyTheirTiles) {
    BuildHand();
    world.AdvanceFrames(1);
    auto& raster = renderer.rasterizer();
    EXPECT_EQ(raster.framesDrawn(), 1u);
    world.AdvanceFrames(10);
    EXPECT_EQ(raster.framesDrawn(), 1u);
    const auto tiles = raster.tilesDrawn();
    root->Find("CardA")->Find("Rank")->GetComponent<Engine::TextLabel>()->color = {0, 0, 0, 1};
    world.AdvanceFrames(1);
    EXPECT_EQ(raster.framesDrawn(), 2u);
    EXPECT_LE(raster.tilesDrawn() - tiles, 6u);
}

// A change draws again only the part of each tile it touches: pixels of those tiles outside it are
// left as they were, and what was drawn is what a full redraw gives.
TEST_F(DrawingTest, AChangeRedrawsOnlyThePartOfItsTilesThatItCovers) {
    world.screen().SetSize(1920, 1080);  // canvas units are pixels
    BuildHand();
    auto& dot = MediaTest::Place(world, "Dot", root, {-401.5f, 203.25f}, {30, 20}).AddComponent<Engine::Image>();
    dot.color = Hex(0x3366CC);
    world.AdvanceFrames(1);
    Media::SoftwareRasterizer raster{labels, 2};
    Media::Frame frame;
    raster.Render(Engine::BuildDrawList(world), frame);
    // The first change keeps its tiles as the unchanged operations under the dot draw them (drawn
    // whole for that); from the next on, only the dot's part of them is drawn.
    dot.color = Hex(0x33CC33);
    world.AdvanceFrames(1);
    raster.Render(Engine::BuildDrawList(world), frame);
    // Every pixel is marked; a redraw of whole tiles would paint over the marks.
    const Media::Frame before = frame;
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 7;
    dot.color = Hex(0xCC3333);
    world.AdvanceFrames(1);
    const std::vector<Media::PixelRect> damage = raster.Render(Engine::BuildDrawList(world), frame);
    ASSERT_FALSE(damage.empty());
    Media::PixelRect drawn = damage.front();
    for (const auto& r : damage)
        drawn = {std::min(drawn.x0, r.x0), std::min(drawn.y0, r.y0), std::max(drawn.x1, r.x1), std::max(drawn.y1, r.y1)};
    // The dot spans 30 × 20 pixels off the pixel grid; its bounds reach a pixel further each way.
    EXPECT_LE(drawn.width(), 35);
    EXPECT_LE(drawn.height(), 25);
    const Media::Frame fresh = FullRedraw();
    int redrawn = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const bool inside = x >= drawn.x0 && x < drawn.x1 && y >= drawn.y0 && y < drawn.y1;
            if (inside) {
                ++redrawn;
                ASSERT_TRUE(std::equal(frame.At(x, y), frame.At(x, y) + 4, fresh.At(x, y))) << "pixel " << x << ", " << y;
            } else {
                ASSERT_EQ(frame.At(x, y)[3], 7) << "pixel " << x << ", " << y << " was drawn again";
                ASSERT_TRUE(std::equal(frame.At(x, y), frame.At(x, y) + 3, before.At(x, y))) << "pixel " << x << ", " << y;
            }
        }
    EXPECT_GT(redrawn, 30 * 20);
}

// Operations that appear or leave while others change elsewhere in the same frame: only the tiles
// of what changed are drawn, not everything drawn between them, and the picture is a full redraw's.
TEST_F(DrawingTest, InsertionsAndRemovalsRedrawOnlyTheirOwnTiles) {
    world.screen().SetSize(1920, 1080);  // canvas units are pixels
    std::vector<Engine::Image*> squares;
    // Along a diagonal, one tile row apart: each square on tiles of its own.
    for (int i = 0; i < 10; ++i) {
        const float at = static_cast<float>(i);
        auto& image = MediaTest::Place(world, "Square" + std::to_string(i), root, {-540.0f + 120.0f * at, -300.0f + 64.0f * at}, {50, 40})
                          .AddComponent<Engine::Image>();
        image.color = Hex(0x3366CC);
        squares.push_back(&image);
    }
    world.AdvanceFrames(1);
    auto& raster = renderer.rasterizer();
    auto step = [&](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        const auto tiles = raster.tilesDrawn();
        change();
        world.AdvanceFrames(1);
        // Each square lies within 2 × 2 tiles; two squares change.
        EXPECT_LE(raster.tilesDrawn() - tiles, 8u);
        EXPECT_EQ(FullRedraw().pixels, renderer.frame().pixels);
    };
    step("first leaves, last changes", [&] {
        squares.front()->node().SetActive(false);
        squares.back()->color = Hex(0xCC3333);
    });
    step("first comes back, last changes", [&] {
        squares.front()->node().SetActive(true);
        squares.back()->color = Hex(0x33CC33);
    });
    step("one appears first, one leaves last", [&] {
        MediaTest::Place(world, "New", root, {-540, 200}, {50, 40}).AddComponent<Engine::Image>().color = Hex(0xFFCC00);
        root->Find("New")->SetAsFirstSibling();
        squares.back()->node().SetActive(false);
    });
}

// A popup fading in over a still screen: each frame draws the dimmer and the popup over the kept
// screen under them, not the screen again, and every frame is the picture a full redraw makes.
TEST_F(DrawingTest, FadingPopupRedrawsOnlyWhatLiesOverTheStillScreen) {
    BuildHand();
    Engine::Node& dim = MediaTest::Stretch(world, "Dim", root);
    auto& dimmer = dim.AddComponent<Engine::Image>();
    auto& popup = MediaTest::Place(world, "Popup", &dim, {0, 0}, {400, 240}).AddComponent<Engine::Image>();
    popup.cornerRadius = 24;
    auto& raster = renderer.rasterizer();
    for (int frame = 0; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        const float a = static_cast<float>(frame) / 6;
        dimmer.color = {0, 0, 0, 0.05f + 0.5f * a};
        popup.color = {0.9f, 0.9f, 0.95f, 0.1f + 0.9f * a};
        const auto tiles = raster.tilesDrawn(), ops = raster.opsDrawn();
        world.AdvanceFrames(1);
        // Once the screen under them is kept (from the second frame): the dimmer on every tile and
        // the popup on the tiles it covers (at most 5 × 5).
        if (frame >= 2) {
            EXPECT_LE(raster.opsDrawn() - ops, raster.tilesDrawn() - tiles + 25);
        }
        ASSERT_EQ(FullRedraw().pixels, renderer.frame().pixels);
    }
    // Something under the popup changes: drawn again, and still the full redraw's picture.
    root->Find("CardA")->rect().SetAnchoredPosition({60, -470});
    world.AdvanceFrames(1);
    EXPECT_EQ(FullRedraw().pixels, renderer.frame().pixels);
}

// One backdrop under a moving card: a single operation, but it paints the whole frame, so the
// screen under the card is kept and each frame draws the card alone again, as a full redraw would.
TEST_F(DrawingTest, ACardMovingOverOneTexturedBackdropDrawsOnlyTheCardAgain) {
    MediaTest::Stretch(world, "Backdrop", root).AddComponent<Engine::Image>().SetSprite(Media::MakeSprite(CardFace(96, 54)));
    Engine::Node& card = MediaTest::Place(world, "Card", root, {0, 0}, {200, 280});
    card.AddComponent<Engine::Image>().SetSprite(Media::MakeSprite(CardFace(250, 350)));
    world.AdvanceFrames(1);
    auto& raster = renderer.rasterizer();
    for (int frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        card.rect().SetAnchoredPosition({frame % 2 ? -150.0f : 150.0f, 20});
        const auto tiles = raster.tilesDrawn(), ops = raster.opsDrawn();
        world.AdvanceFrames(1);
        ASSERT_GT(raster.tilesDrawn(), tiles);
        // From the second move the card's tiles at both places are kept: one operation a tile.
        if (frame >= 3) {
            EXPECT_LE(raster.opsDrawn() - ops, raster.tilesDrawn() - tiles);
        }
        ASSERT_EQ(FullRedraw().pixels, renderer.frame().pixels);
    }
}

// A radial fill of the whole sweep is the plain image and one of none is nothing: the same pixels
// as those, whichever way the image lies, and an empty fill draws no operation.
TEST_F(DrawingTest, WholeAndEmptyRadialFillsDrawAsThePlainImageAndAsNothing) {
    MediaTest::Stretch(world, "Felt", root).AddComponent<Engine::Image>().SetSprite(
        Media::MakeSprite(Media::Shapes::Gradient(16, 16, Hex(0x166B45), Hex(0x0B3F29))));
    auto face = Media::MakeSprite(CardFace(250, 350), "face");
    Engine::Node& node = MediaTest::Place(world, "Dial", root, {37.3f, -12.6f}, {190, 266});
    auto& dial = node.AddComponent<Engine::Image>();
    dial.SetSprite(face);
    dial.color = {1, 0.9f, 0.8f, 0.55f};
    struct Case {
        const char* name;
        float degrees;
    };
    for (const Case c : {Case{"upright", 0}, Case{"turned", 17.5f}}) {
        SCOPED_TRACE(c.name);
        node.rect().SetLocalEulerAngles({0, 0, c.degrees});
        auto picture = [&](Engine::ImageType type, float amount) {
            dial.type = type;
            dial.fillMethod = Engine::FillMethod::Radial360;
            dial.SetFillAmount(amount);
            Media::OffscreenRenderer fresh{labels, 1};
            fresh.Render(Engine::BuildDrawList(world));
            return std::pair{fresh.frame().pixels, fresh.rasterizer().opsDrawn()};
        };
        const auto plain = picture(Engine::ImageType::Simple, 1);
        EXPECT_EQ(picture(Engine::ImageType::Filled, 1).first, plain.first);
        node.SetActive(false);
        const auto none = picture(Engine::ImageType::Simple, 1);
        node.SetActive(true);
        const auto empty = picture(Engine::ImageType::Filled, 0);
        EXPECT_EQ(empty.first, none.first);
        EXPECT_EQ(empty.second, none.second);
    }
}

// Drawing only the changed tiles gives the same picture as drawing everything.
TEST_F(DrawingTest, DamageRedrawMatchesAFullRedraw) {
    BuildHand();
    world.AdvanceFrames(1);
    auto step = [&](const std::function<void()>& change) {
        change();
        world.AdvanceFrames(1);
        ASSERT_EQ(FullRedraw().pixels, renderer.frame().pixels);
    };
    step([&] { root->Find("Card9")->rect().SetAnchoredPosition({40, -480}); });  // a card lifts
    step([&] { root->Find("CardJ")->SetActive(false); });                       // one leaves the hand
    step([&] {
        auto& extra = MediaTest::Place(world, "Extra", root, {300, 0}, {200, 200}).AddComponent<Engine::Image>();
        extra.color = {0.2f, 0.4f, 0.9f, 0.5f};
        extra.cornerRadius = 40;
    });
    step([&] { root->Find("CardQ")->SetAsLastSibling(); });  // draw order changes, bounds do not
    step([&] { root->Find("CardK")->Find("Rank")->GetComponent<Engine::TextLabel>()->SetText("Z"); });
}

// Tiles wholly inside an opaque quad start drawing at that quad. The same scene with the cover
// at an alpha that draws identically (0.999 rounds to full) but is not known to be opaque is drawn
// in full; every pixel must agree, wherever the cover sits: off a tile grid, across the frame's
// edge, inside a clip, as a textured image or a plain colour, with rounded corners or without.
TEST_F(DrawingTest, OpaqueCoversHideOnlyWhatTheyCover) {
    world.screen().SetSize(1920, 1080);  // canvas units are pixels
    BuildHand();
    Engine::Node& mask = MediaTest::Place(world, "Mask", root, {-150, 40}, {700, 500});
    mask.AddComponent<Engine::RectMask>();
    auto opaqueTexture = Media::MakeSprite(Media::Shapes::Gradient(8, 8, Hex(0x884422), Hex(0x224488)));
    auto roundedCard = Media::MakeSprite(CardFace(250, 350));  // transparent corners: only its body hides
    struct Cover {
        Engine::Node* parent;
        Vec2 position, size;
        std::shared_ptr<Engine::Sprite> sprite;
        float cornerRadius = 0;
        bool hidesATile = true;
    };
    // The first cover's edges lie 0.4 pixels inside and outside tile edges (tiles are 128 × 64): its
    // left column x = 640 and top row y = 192 are only partly covered.
    std::vector<Cover> covers{{root, {0, 188}, {639.2f, 319.2f}, opaqueTexture},
                              {root, {13.3f, -200.6f}, {611.7f, 377.2f}, opaqueTexture},
                              {root, {-700.25f, 420.5f}, {900, 400}, nullptr},  // runs off the top left
                              {&mask, {-150, 40}, {1200, 900}, opaqueTexture},   // bigger than its clip
                              {root, {0, 0}, {1920, 1080}, nullptr},              // the whole frame
                              // Rounded: wide, tall (the band between the top and bottom corners is
                              // the larger), its radius a whole tile, and one that is all corner.
                              {root, {10.3f, 20.6f}, {1000.4f, 460.2f}, nullptr, 60.5f},
                              {root, {-300.7f, -10.1f}, {330.3f, 700.6f}, opaqueTexture, 40.2f},
                              {root, {300.5f, 100.25f}, {900, 700}, nullptr, 128},
                              {root, {-500, 200}, {400, 400}, nullptr, 200, false}};
    // A magnified card stepped through a tile's height, so that its body's top and bottom edges
    // (below the rounded corners) cross tile edges.
    for (int step = 0; step < 8; ++step)
        covers.push_back({root, {20.6f, -60.3f + 8.1f * static_cast<float>(step)}, {700.4f, 980.2f}, roundedCard});
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.position.x);
        Engine::Node& cover = MediaTest::Place(world, "Cover", c.parent, c.position, c.size);
        auto& image = cover.AddComponent<Engine::Image>();
        if (c.sprite) image.SetSprite(c.sprite);
        else image.color = Hex(0x7755AA);
        image.cornerRadius = c.cornerRadius;
        auto& over = MediaTest::AddLabel(MediaTest::Place(world, "Over", &cover, {0, 0}, {300, 80}), "on top", 40);
        over.color = Hex(0xFFFFFF);
        world.AdvanceFrames(1);
        Media::OffscreenRenderer culled{labels, 2}, full{labels, 2};
        culled.Render(Engine::BuildDrawList(world));
        Color translucent = image.color;
        translucent.a = 0.999f;
        image.color = translucent;
        world.AdvanceFrames(1);
        full.Render(Engine::BuildDrawList(world));
        ASSERT_EQ(culled.frame().pixels, full.frame().pixels);
        if (c.hidesATile) EXPECT_LT(culled.rasterizer().opsDrawn(), full.rasterizer().opsDrawn());  // something was skipped
        else EXPECT_EQ(culled.rasterizer().opsDrawn(), full.rasterizer().opsDrawn());
        cover.DestroyImmediate();
    }
}

TEST_F(DrawingTest, PicturesDoNotDependOnTheNumberOfThreads) {
    BuildHand();
    world.AdvanceFrames(1);
    const auto list = Engine::BuildDrawList(world);
    Media::OffscreenRenderer one{labels, 1}, many{labels, 4};
    one.Render(list);
    many.Render(list);
    EXPECT_EQ(one.frame().pixels, many.frame().pixels);
    EXPECT_EQ(many.rasterizer().threads(), 4);
}

TEST_F(DrawingTest, LabelsAreNotRenderedEveryFrameUnderAScaleTween) {
    auto& label = MediaTest::AddLabel(MediaTest::Place(world, "Title", root, {0, 0}, {800, 120}), "Round won", 64,
                                      Engine::HorizontalAlignment::Center);
    world.AdvanceFrames(1);
    const auto before = labels.RenderCount();
    Engine::Tweens::Scale(label.rectTransform(), 1.3f, 0.5);
    world.AdvanceTime(0.5);
    world.AdvanceFrames(4);  // settles at its final size
    const auto during = labels.RenderCount() - before;
    EXPECT_GE(during, 2u);   // at least one step while growing and the final, sharp one
    EXPECT_LE(during, 5u);   // not one per frame (30 frames)
    // Still: the bitmap matches the screen size exactly again.
    float used = 0;
    labels.Render(label, 2.0f / 3.0f * 1.3f, &used);
    EXPECT_NEAR(used, 2.0f / 3.0f * 1.3f, 1e-4f);
}

}  // namespace

/*
 * Draws small scenes without a window and checks the resulting pixels at points whose colour can
 * be worked out by hand. A typical test builds nodes in the fixture's world, advances one frame so
 * that the renderer fills its frame, then samples it in canvas units through At or in screen
 * pixels through PixelAt. Text has no exact expected pixels, so helpers measure where its ink lies
 * or whether it has gaps. Other tests count label renders to check reuse of bitmaps, follow a
 * frame through PNG encoding and back, or hand quads straight to the rasterizer without a world.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "OffscreenTest.h"
#include "core/Loop.h"
#include "io/ImageDownload.h"
#include "io/Files.h"
#include "media/Renderers.h"

namespace {

using Engine::Color;

// Compares red, green and blue but not alpha. The default tolerance of 0.03 is about 7 steps of an
// 8-bit channel, which absorbs rounding from blending. EXPECT lets the remaining points be checked
// after a mismatch, and `what` names the failing one.
void ExpectColor(const Color& got, const Color& want, const char* what, float tolerance = 0.03f) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// Matches the Fade image of BuildScene, black at alpha 0.5, so half of each channel remains:
// kTable {0.10, 0.40, 0.20} becomes {0.05, 0.20, 0.10}. If the alpha of the fade changes, this
// factor must change with it.
Color Darkened(Color c) { return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1}; }

// `first` and `last` are inclusive screen columns and stay -1 when no ink is found; `pixels`
// counts inked pixels, not columns.
struct InkSpan {
    int first = -1, last = -1, pixels = 0;
};

// Columns of a screen rectangle whose pixels are brighter than the darkened table: text ink.
InkSpan Ink(const Media::OffscreenRenderer& r, int x0, int y0, int x1, int y1) {
    InkSpan s;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            // The darkened table has red 0.05 and darkened white text 0.5, so 0.25 separates them
            // and leaves out the faintest antialiased edges.
            if (r.PixelAt(x, y).r > 0.25f) {
                // The outer loop walks x upwards, so the first hit is the leftmost column and the
                // latest hit the rightmost.
                if (s.first < 0) s.first = x;
                s.last = x;
                ++s.pixels;
            }
        }
    return s;
}

class PictureTest : public MediaTest::OffscreenTest {
protected:
    // Sends the picture through the encoder, a file and the texture loader instead of building it
    // in memory, so the scene tests cover that path too.
    std::shared_ptr<Engine::Sprite> RedSquareFromPng() {
        // Tests run in parallel processes: each writes its own file.
        const auto file = std::filesystem::path(ZORVA_BINARY_DIR) /
                          (std::string("media-red-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
        std::vector<std::uint8_t> red(64 * 64 * 4);
        // The vector starts as zeros, so setting bytes 0 and 3 of each RGBA pixel gives opaque red
        // with green and blue at 0.
        for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
        Io::Files::WriteAtomic(file, std::span<const std::uint8_t>(Media::EncodePng(64, 64, red)));
        auto tex = Media::SpriteLibrary::LoadTexture(file);
        // ASSERT_TRUE cannot be used here: it returns without a value, and this function returns a
        // sprite.
        EXPECT_TRUE(tex);
        return Media::MakeSprite(tex, "red");
    }
};

TEST_F(PictureTest, SceneRendersWhereTheResultIsKnown) {
    MediaTest::BuildScene(world, sprites, RedSquareFromPng());
    world.AdvanceFrames(1);
    // The fixed size is a precondition of CanvasToScreen, which has 1280 × 720 built in; with
    // another size every point below would be sampled in the wrong place.
    ASSERT_EQ(renderer.frame().width, 1280);
    ASSERT_EQ(renderer.frame().height, 720);
    // Saved before the colour checks, so the picture is on disk even if they fail; the end of the
    // test reads it back.
    renderer.SavePng(std::filesystem::path(ZORVA_BINARY_DIR) / "media-scene.png");

    // Everything under the popup layer is darkened by its fade, although the layer comes first in the tree.
    ExpectColor(renderer.PixelAt(10, 710), Darkened(MediaTest::kTable), "table");
    // The canvas point (-600, -150) is screen pixel (240, 460), the middle of the 200 × 200
    // picture.
    ExpectColor(At({-600, -150}), Darkened({1, 0, 0}), "picture");
    ExpectColor(At({0, -150}), Darkened(Color::White()), "card centre");
    // Rotated 30°: a point outside the upright card is inside the turned one, and the other way round.
    ExpectColor(At({-110, -150 + 60}), Darkened(Color::White()), "inside turned card");
    // Relative to the card's centre this point is (80, 120), within the upright half size of 90 ×
    // 127.5. Turned back by 30° its x is 80 × 0.866 + 120 × 0.5 = 129, beyond 90. The point
    // before, (-110, 60), goes to about (-65, 107), which is inside. A turn the other way would
    // put that one outside, so the pair also fixes the direction of rotation.
    ExpectColor(At({80, -150 + 120}), Darkened(MediaTest::kTable), "outside turned card");
    // The popup panel is drawn over the fade.
    ExpectColor(At({500 - 150, -250}), MediaTest::kPanel, "panel");

    // English: left-aligned ink inside the label's rectangle.
    const auto eMin = MediaTest::CanvasToScreen({-850, 400}), eMax = MediaTest::CanvasToScreen({-350, 300});
    // The corners are those of the label's own rectangle. Canvas y points up, so the larger y,
    // 400, gives the upper screen row: the area is x 73 to 406 and y 93 to 160.
    const auto english = Ink(renderer, int(eMin.x), int(eMin.y), int(eMax.x), int(eMax.y));
    // Must stop the test when there is no ink: `first` would be -1 and the left-edge check below
    // would pass.
    ASSERT_GT(english.pixels, 200);
    EXPECT_LT(english.first - eMin.x, 12);
    // Together with the check before, this rules out centred text, whose free space would be equal
    // on both sides.
    EXPECT_GT(eMax.x - english.last, 80);

    // Arabic: right-aligned.
    const auto aMin = MediaTest::CanvasToScreen({250, 410}), aMax = MediaTest::CanvasToScreen({750, 290});
    const auto arabic = Ink(renderer, int(aMin.x), int(aMin.y), int(aMax.x), int(aMax.y));
    ASSERT_GT(arabic.pixels, 100);
    // Mirrors the English checks: ink ends within 12 pixels of the right edge and leaves more than
    // 150 of the 333 pixels free on the left.
    EXPECT_LT(aMax.x - arabic.last, 12);
    EXPECT_GT(arabic.first - aMin.x, 150);

    // Price: the coin first, then the digits.
    const auto pMin = MediaTest::CanvasToScreen({-850, 200}), pMax = MediaTest::CanvasToScreen({-350, 100});
    int coinPixels = 0, digitsAfterCoin = 0, coinRight = -1;
    for (int x = int(pMin.x); x < int(pMax.x); ++x)
        for (int y = int(pMin.y); y < int(pMax.y); ++y) {
            const Color c = renderer.PixelAt(x, y);
            // Darkened gold is {0.5, 0.4, 0}. White or grey text fails the blue limit and the
            // darkened table, with red 0.05, fails the red one.
            if (c.r > 0.4f && c.g > 0.3f && c.b < 0.1f) {
                ++coinPixels;
                coinRight = std::max(coinRight, x);
            }
        }
    // Starts right of the coin, so only what follows it counts. Blue picks out the digits, since
    // the table has 0.1 and the coin 0.
    for (int x = coinRight + 1; x < int(pMax.x); ++x)
        for (int y = int(pMin.y); y < int(pMax.y); ++y)
            if (renderer.PixelAt(x, y).b > 0.3f) ++digitsAfterCoin;
    EXPECT_GT(coinPixels, 300);
    // Only meaningful along with the coin pixel count, because a missing coin leaves coinRight at
    // -1, which also passes here.
    EXPECT_LT(coinRight - pMin.x, 60);
    EXPECT_GT(digitsAfterCoin, 100);

    // The PNG written is the frame.
    auto png = Io::Files::ReadAllBytes(std::filesystem::path(ZORVA_BINARY_DIR) / "media-scene.png");
    auto decoded = Io::DecodeImage(png, {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 1280);
    // PNG is lossless, so the bytes must match exactly, with no tolerance.
    EXPECT_EQ(decoded->rgba, renderer.frame().pixels);
}

// Columns with no ink between the first and the last inked column of a label bitmap.
int GapsIn(const Engine::Texture& t) {
    int first = -1, last = -1;
    // A column counts as inked when at least one of its pixels has alpha above 100 of 255, so
    // faint antialiasing does not bridge two letters.
    std::vector<bool> inked(static_cast<std::size_t>(t.width), false);
    for (int x = 0; x < t.width; ++x)
        for (int y = 0; y < t.height; ++y)
            if (t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4 + 3] > 100) inked[static_cast<std::size_t>(x)] = true;
    for (int x = 0; x < t.width; ++x)
        if (inked[static_cast<std::size_t>(x)]) {
            if (first < 0) first = x;
            last = x;
        }
    int gaps = 0;
    // Counts runs of empty columns, not the columns themselves, by looking for an empty column
    // followed by an inked one. With ink in columns 2, 3, 7 and 9, the hits are 6 and 8, so the
    // result is 2. Stopping before `last` keeps x + 1 in range, and a bitmap without ink leaves
    // `first` at -1 and gives 0.
    for (int x = first; x >= 0 && x < last; ++x)
        if (!inked[static_cast<std::size_t>(x)] && inked[static_cast<std::size_t>(x) + 1]) ++gaps;
    return gaps;
}

TEST_F(PictureTest, ArabicLettersAreJoined) {
    Engine::Node& root = MediaTest::MakeRootCanvas(world);
    auto& joined = MediaTest::AddLabel(MediaTest::Place(world, "Joined", &root, {0, 0}, {600, 150}),
                                       Media::TextShaper::Shape(MediaTest::kArabicWord), 100);
    // The same letters kept apart by zero-width non-joiners show what unjoined letters look like.
    const std::string apart = "\xd8\xa8\xe2\x80\x8c\xd9\x8a\xe2\x80\x8c\xd8\xaa";
    auto& separate = MediaTest::AddLabel(MediaTest::Place(world, "Apart", &root, {0, 200}, {600, 150}),
                                         Media::TextShaper::Shape(apart), 100);
    world.AdvanceFrames(1);
    // Takes the label bitmaps directly instead of the drawn frame, since GapsIn needs their alpha
    // channel.
    auto a = labels.Render(joined, 1.0f), b = labels.Render(separate, 1.0f);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GapsIn(*a), 0);
    // Three separate letters have two spaces between them. This also shows that GapsIn can see a
    // break, without which the zero above would prove little.
    EXPECT_GE(GapsIn(*b), 2);
}

TEST_F(PictureTest, UnchangedLabelsAreRenderedOnce) {
    MediaTest::BuildScene(world, sprites, RedSquareFromPng());
    world.AdvanceFrames(1);
    // A baseline taken after the first frame, so the test does not depend on how many labels the
    // scene has.
    const auto first = labels.RenderCount();
    world.AdvanceFrames(5);
    EXPECT_EQ(labels.RenderCount(), first);
    // A fade changes only the alpha, which is applied when drawing.
    world.roots()[0]->Find("English")->GetComponent<Engine::TextLabel>()->SetAlpha(0.3f);
    world.AdvanceFrames(1);
    EXPECT_EQ(labels.RenderCount(), first);
    world.roots()[0]->Find("English")->GetComponent<Engine::TextLabel>()->SetText("Changed");
    world.AdvanceFrames(1);
    // Exactly one more: the other labels of the scene must keep their bitmaps when one text
    // changes.
    EXPECT_EQ(labels.RenderCount(), first + 1);
}

// Whatever shapes a label's bitmap gives a bitmap of its own; the same label again, or one that
// differs by less than the bitmap can show, reuses it.
TEST_F(PictureTest, EveryPropertyThatShapesALabelGivesItsOwnBitmap) {
    Engine::Node& root = MediaTest::MakeRootCanvas(world);
    auto& label = MediaTest::AddLabel(MediaTest::Place(world, "Label", &root, {0, 0}, {500, 120}), "Round won", 40);
    label.color = {0.25f, 0.5f, 0.75f, 1};
    struct Change {
        const char* what;
        std::function<void(Engine::TextLabel&)> apply;
    };
    // The changes add up on the same label, so each must differ from the state the earlier ones
    // left, and order matters. "Caret moved" relies on "caret" having made the edit view active at
    // 2, and "height" also puts the width back from 520 to 500.
    const std::vector<Change> changes{
        {"text", [](Engine::TextLabel& l) { l.SetText("Round lost"); }},
        {"width", [](Engine::TextLabel& l) { l.rectTransform().SetSizeDelta({520, 120}); }},
        {"height", [](Engine::TextLabel& l) { l.rectTransform().SetSizeDelta({500, 130}); }},
        {"font size", [](Engine::TextLabel& l) { l.SetFontSize(44); }},
        {"bold", [](Engine::TextLabel& l) { l.bold = true; }},
        {"rich text", [](Engine::TextLabel& l) { l.richText = false; }},
        {"right to left", [](Engine::TextLabel& l) { l.rightToLeft = true; }},
        {"word wrap", [](Engine::TextLabel& l) { l.wordWrap = false; }},
        {"horizontal alignment", [](Engine::TextLabel& l) { l.horizontalAlignment = Engine::HorizontalAlignment::Right; }},
        {"vertical alignment", [](Engine::TextLabel& l) { l.verticalAlignment = Engine::VerticalAlignment::Top; }},
        {"left margin", [](Engine::TextLabel& l) { l.marginLeft = 3; }},
        {"top margin", [](Engine::TextLabel& l) { l.marginTop = 3; }},
        {"right margin", [](Engine::TextLabel& l) { l.marginRight = 3; }},
        {"bottom margin", [](Engine::TextLabel& l) { l.marginBottom = 3; }},
        {"red", [](Engine::TextLabel& l) { l.color.r = 0.3f; }},
        {"green", [](Engine::TextLabel& l) { l.color.g = 0.55f; }},
        {"blue", [](Engine::TextLabel& l) { l.color.b = 0.7f; }},
        {"caret", [](Engine::TextLabel& l) { l.editView.active = true, l.editView.caret = 2; }},
        {"caret moved", [](Engine::TextLabel& l) { l.editView.caret = 3; }},
        {"selection", [](Engine::TextLabel& l) { l.editView.selectionStart = 1, l.editView.selectionEnd = 4; }},
        {"caret colour", [](Engine::TextLabel& l) { l.editView.caretColor = {1, 0, 0, 1}; }},
    };
    auto render = [&] { return labels.Render(label, 1.0f); };
    auto last = render();
    ASSERT_TRUE(last);
    for (const Change& change : changes) {
        // Adds the name of the change to a failure message, which would otherwise not tell which
        // pass of the loop failed.
        SCOPED_TRACE(change.what);
        const auto before = labels.RenderCount();
        change.apply(label);
        const auto now = render();
        // The count shows that a render took place; the comparison after it shows that the caller
        // gets a different bitmap, not the previous one.
        EXPECT_EQ(labels.RenderCount(), before + 1);
        EXPECT_NE(now, last);
        EXPECT_EQ(render(), now);  // the same label again
        EXPECT_EQ(labels.RenderCount(), before + 1);
        last = now;
    }
    // Less than a thousandth of a colour channel, or than a tenth of a unit of margin, and the alpha
    // (applied when drawing): the same bitmap.
    label.color.r += 0.0001f, label.marginLeft += 0.01f, label.color.a = 0.5f;
    EXPECT_EQ(render(), last);
}

TEST_F(PictureTest, MaskClipsItsSubtree) {
    Engine::Node& root = MediaTest::MakeRootCanvas(world);
    MediaTest::Stretch(world, "Table", &root).AddComponent<Engine::Image>().color = MediaTest::kTable;
    Engine::Node& mask = MediaTest::Place(world, "Mask", &root, {0, 0}, {300, 300});
    mask.AddComponent<Engine::RectMask>();
    // The image spans x from -450 to 450 but the mask only -150 to 150. The points at 200 and -200
    // are therefore inside the image, and only clipping can make them show the table.
    MediaTest::Place(world, "Wide", &mask, {0, 0}, {900, 100}).AddComponent<Engine::Image>().color = {1, 0, 0, 1};
    world.AdvanceFrames(1);
    ExpectColor(At({0, 0}), {1, 0, 0, 1}, "inside mask");
    ExpectColor(At({140, 0}), {1, 0, 0, 1}, "inside mask edge");
    ExpectColor(At({200, 0}), MediaTest::kTable, "clipped");
    ExpectColor(At({-200, 0}), MediaTest::kTable, "clipped left");
}

TEST_F(PictureTest, SlicedAndFilledImages) {
    Engine::Node& root = MediaTest::MakeRootCanvas(world);
    // A 30 × 30 sprite: red 10-pixel border, green middle.
    auto tex = std::make_shared<Engine::Texture>();
    tex->width = tex->height = 30;
    tex->pixels.resize(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Pixels 0 to 9 and 20 to 29 on either axis are border. Blue is never written and
            // stays 0 from the resize.
            const bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
            std::uint8_t* p = &tex->pixels[(static_cast<std::size_t>(y) * 30 + x) * 4];
            p[0] = border ? 255 : 0;
            p[1] = border ? 0 : 255;
            p[3] = 255;
        }
    auto& sliced = MediaTest::Place(world, "Sliced", &root, {-400, 0}, {600, 300}).AddComponent<Engine::Image>();
    sliced.SetSprite(Media::MakeSprite(tex, "frame", 10));
    sliced.type = Engine::ImageType::Sliced;
    auto& bar = MediaTest::Place(world, "Bar", &root, {400, 0}, {600, 60}).AddComponent<Engine::Image>();
    bar.type = Engine::ImageType::Filled;
    bar.fillMethod = Engine::FillMethod::Horizontal;
    bar.SetFillAmount(0.25f);
    auto& dial = MediaTest::Place(world, "Dial", &root, {400, -300}, {300, 300}).AddComponent<Engine::Image>();
    dial.type = Engine::ImageType::Filled;
    dial.fillMethod = Engine::FillMethod::Radial360;
    dial.fillOrigin = 2;  // top, clockwise: a quarter covers the top-right
    dial.SetFillAmount(0.25f);
    world.AdvanceFrames(1);
    // The border keeps its 10 units while the middle stretches over 580.
    ExpectColor(At({-400 - 295, 0}), {1, 0, 0, 1}, "left border");
    // The point that tells slicing from plain stretching. The left edge is at -700, so this is 20
    // units in, past the 10-unit border. Stretched 20 times, from 30 to 600, the border would be
    // 200 units wide and this point red.
    ExpectColor(At({-400 - 280, 0}), {0, 1, 0, 1}, "middle near the border");
    ExpectColor(At({-400, 0}), {0, 1, 0, 1}, "middle");
    // The bar runs from 100 to 700, and a quarter of 600 is 150 units, so it is filled from 100 to
    // 250 and this point at 150 lies inside.
    ExpectColor(At({400 - 250, 0}), {1, 1, 1, 1}, "filled part");
    // This scene has no table, so the expected colour is the one the frame shows where nothing is
    // drawn.
    ExpectColor(At({400 + 100, 0}), {0.1f, 0.1f, 0.12f, 1}, "unfilled part");
    ExpectColor(At({400 + 60, -300 + 60}), {1, 1, 1, 1}, "dial top right");
    // An empty top left rules out a counter-clockwise fill from the top, and an empty bottom right
    // rules out a clockwise fill starting from the right.
    ExpectColor(At({400 - 60, -300 + 60}), {0.1f, 0.1f, 0.12f, 1}, "dial top left");
    ExpectColor(At({400 + 60, -300 - 60}), {0.1f, 0.1f, 0.12f, 1}, "dial bottom right");
}

TEST_F(PictureTest, CaptureIsEncodedOffTheMainThread) {
    MediaTest::BuildScene(world, sprites, RedSquareFromPng());
    world.AdvanceFrames(1);
    Io::BackgroundWorker worker;
    const auto file = std::filesystem::path(ZORVA_BINARY_DIR) / "media-capture.png";
    auto task = Media::CaptureFrameToPngAsync(renderer.frame(), file, worker);
    // Waits until the worker has finished, so the next check does not depend on timing: the work
    // is done, yet the task stays incomplete until this thread drains the loop.
    worker.WaitIdle();
    EXPECT_FALSE(task.IsCompleted());  // resumes on the loop
    loop.DrainPosted();
    ASSERT_TRUE(task.IsCompleted());
    task.Get();
    auto decoded = Io::DecodeImage(Io::Files::ReadAllBytes(file), {});
    ASSERT_TRUE(decoded);
    // No frame is advanced after the capture, so the renderer still holds the pixels that were
    // captured.
    EXPECT_EQ(decoded->rgba, renderer.frame().pixels);
}

}  // namespace

namespace {

TEST(SoftwareRasterizer, DegenerateQuadsDrawNothingAndNeverCrash) {
    Media::Frame frame;
    frame.Resize(64, 48);
    frame.Clear({0, 0, 0, 1});
    const auto before = frame.pixels;
    // Makes a white 20 × 20 quad centred on its own origin, so the translation in `m` is where its
    // centre lands. The values are positional and must follow the member order of QuadDraw.
    auto quad = [](Engine::Mat4 m) {
        return Media::QuadDraw{m, {-10, -10, 20, 20}, nullptr, {0, 0, 1, 1}, {1, 1, 1, 1}, std::nullopt, std::nullopt, {1, 1}, 0, 0, Media::kAllEdges, false};
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Turned 90° about y the quad is seen edge-on, with a width of 20 × cos 90° = 0. The other
    // matrices bring a NaN, a position far beyond what an int can hold, and an infinite scale.
    Engine::Mat4 edgeOn = Engine::Mat4::TRS({32, 24, 0}, Engine::Quat::Euler({0, 90, 0}), {1, 1, 1});
    Engine::Mat4 bad = Engine::Mat4::Identity();
    bad.m[3][0] = nan;
    Engine::Mat4 far = Engine::Mat4::TRS({1e30f, -1e30f, 0}, Engine::Quat::Identity(), {1, 1, 1});
    Engine::Mat4 huge = Engine::Mat4::TRS({32, 24, 0}, Engine::Quat::Identity(), {inf, 1, 1});
    for (const auto& m : {edgeOn, bad, far, huge}) Media::SoftwareRasterizer::DrawQuad(frame, quad(m));
    EXPECT_EQ(frame.pixels, before);
    // A flip half-way (60° about y) narrows the card to half its width.
    Engine::Mat4 turned = Engine::Mat4::TRS({32, 24, 0}, Engine::Quat::Euler({0, 60, 0}), {1, 1, 1});
    Media::SoftwareRasterizer::DrawQuad(frame, quad(turned));
    int lit = 0;
    // Row 24 passes through the quad's centre. The width is 20 × cos 60° = 10, from x = 27 to 37,
    // so columns 27 to 36 are lit; each comparison adds 0 or 1.
    for (int x = 0; x < 64; ++x) lit += frame.At(x, 24)[0] == 255;
    EXPECT_EQ(lit, 10);
}

}  // namespace

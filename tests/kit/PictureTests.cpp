// Pictures for review: the letterboxed reference canvas in a 4:3 window, with the sample hand.
#include <gtest/gtest.h>

#include "HandSample.h"
#include "kit/ScreenTest.h"
#include "engine/Particles.h"
#include "media/Sprites.h"

using namespace Engine;

namespace {
// Ignores the card's index: all cards share one blank face, and the test adds the ranks as labels
// on top.
std::shared_ptr<Sprite> CardFace(int) {
    return Media::MakeSprite(Media::Shapes::RoundedRect(180, 255, 14, Color::White(), 3, {0.15f, 0.15f, 0.2f, 1}), "card", 20);
}
// One rank per card: entry i goes on the node named Card followed by i, so the count has to match
// the loop of eight below.
const char* kRanks[] = {"7", "8", "9", "10", "J", "Q", "K", "A"};
}  // namespace

// The 1920 x 1080 canvas fits the width of 1024 at a scale of 0.533, which makes it 576 pixels
// high. The remaining 192 of the 768 pixels are split into two bars of 96.
TEST(KitPictureTest, LetterboxedCanvasInAFourByThreeWindow) {
    Kit::ScreenOptions options;
    options.width = 1024;
    options.height = 768;
    options.letterbox = true;
    Kit::ScreenHarness screen(options);
    World& world = screen.world;
    // The canvas: a table, a marker in every corner and a title, then the hand.
    Kit::Image(Kit::At(world, "Table", &screen.canvas).Stretch(), {.color = {0.09f, 0.38f, 0.2f, 1}});
    const Vec2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (Vec2 c : corners) {
        // Using the corner as both anchor and pivot puts the marker wholly inside the canvas,
        // flush with its two edges.
        Kit::B m = Kit::At(world, "Corner", &screen.canvas).Anchor(c).Pivot(c).Size({120, 120});
        Kit::Image(m, {.color = {0.95f, 0.75f, 0.1f, 1}});
    }
    Kit::Label(Kit::At(world, "Title", &screen.canvas).Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 120}),
               "1920 x 1080 in a 4:3 window", {.size = 56});
    HandSample::Table table = HandSample::Build(world, screen.canvas, CardFace);
    for (int i = 0; i < 8; ++i) {
        Node* card = table.hand.node().Find("Card" + std::to_string(i));
        Kit::Label(Kit::At(world, "Rank", card).Stretch(12), kRanks[i],
                   {.size = 44, .color = (i % 2) ? Color{0.1f, 0.1f, 0.1f, 1} : Color{0.8f, 0.1f, 0.1f, 1},
                    .align = HorizontalAlignment::Left, .valign = VerticalAlignment::Top, .bold = true});
    }
    screen.Frames(2);
    const auto file = screen.SavePicture(Kit::PicturePath("kit_letterbox_4x3"));
    ASSERT_TRUE(std::filesystem::exists(file));
    const Media::OffscreenRenderer& off = *screen.root.offscreen();
    // Bars above and below (96 pixels each), the canvas between them.
    const Color bar = off.PixelAt(512, 40), table2 = off.PixelAt(100, 300), barLow = off.PixelAt(512, 740);
    // PixelAt counts y downward from the top. Row 40 lies in the upper bar (0 to 95), row 740 in
    // the lower one (672 to 767), and row 300 on the table.
    EXPECT_EQ(bar, barLow);
    EXPECT_NE(bar, table2);
    EXPECT_NEAR(table2.g, 0.38f, 0.02f);
    // The top-left marker starts right under the bar.
    EXPECT_NEAR(off.PixelAt(5, 100).r, 0.95f, 0.02f);
    // Rows 90 and 100 lie on either side of the edge at 96, so a canvas shifted by a few pixels
    // would fail one of the two checks. The marker is 64 pixels wide here and covers x = 5.
    EXPECT_EQ(off.PixelAt(5, 90), bar);
}

TEST(KitPictureTest, ACoinBurstOfParticlesDrawsOffscreen) {
    Kit::ScreenOptions options;
    options.width = 960;
    options.height = 540;
    Kit::ScreenHarness screen(options);
    World& world = screen.world;
    Kit::Image(Kit::At(world, "Table", &screen.canvas).Stretch(), {.color = {0.09f, 0.38f, 0.2f, 1}});
    Kit::B burst = Kit::At(world, "Burst", &screen.canvas);
    auto& ps = burst.Add<ParticleSystem>();
    // The system is stopped while its settings change, and Play then starts it with all of them in
    // place.
    ps.Stop(true);
    // With no steady rate and no looping, the single burst of 60 at time 0 is the source of all
    // particles.
    ps.rateOverTime = 0;
    ps.bursts = {{0, 60}};
    ps.loop = false;
    ps.startLifetime = {1.2f, 2.0f};
    ps.startSpeed = {300, 700};
    ps.startSize = {28, 48};
    ps.startColor = {1.0f, 0.8f, 0.1f, 1};
    ps.gravity = 600;
    ps.shape.radius = 30;
    ps.sprite = Media::MakeSprite(Media::Shapes::Circle(64, Color::White()), "coin");
    ps.Play();
    screen.Seconds(0.4);
    // After 0.4 seconds no particle has reached the shortest lifetime of 1.2 seconds, so nearly
    // all of the 60 must still be there.
    ASSERT_GT(ps.particleCount(), 50u);
    screen.SavePicture(Kit::PicturePath("kit_particles_burst"));
    // Coins around the centre, table colour far from it.
    int gold = 0;
    const Media::OffscreenRenderer& off = *screen.root.offscreen();
    // Samples every fourth pixel of a box centred on the burst at (480, 270). The coins' red is
    // 1.0 and the table's 0.09, so a threshold of 0.7 tells them apart.
    for (int y = 100; y < 440; y += 4)
        for (int x = 200; x < 760; x += 4) gold += off.PixelAt(x, y).r > 0.7f;
    EXPECT_GT(gold, 100);
    EXPECT_NEAR(off.PixelAt(5, 5).g, 0.38f, 0.02f);
}

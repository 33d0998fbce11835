// The score sheet under the mouse wheel: one notch moves the hands by about one row, and the list
// stops at its ends.
#include "TableGameFixture.h"

#include "engine/ScrollRect.h"
#include "table/popups/ZorvaScorePopup.h"

using namespace TableTest;

namespace {

// Opens the score sheet with fourteen made-up hands and turns a simulated wheel over its first
// row, reading the movement from the content's vertical position. The row spacing is measured from
// the first two rows, so the limits follow the layout. Virtual time has to pass after opening and
// after each turn before positions are read.
struct ScoreSheetScroll : TableFixture {
    ZorvaGameCore players{1, ZorvaOptions()};
    std::vector<ZorvaRoundSummary> rounds;

    ScoreSheetScroll() {
        players.Players()[0].SetToLocal("Noura", 0);
        for (int i = 0; i < 14; ++i) {
            ZorvaRoundSummary s;
            s.roundIndex = i;
            s.bidType = ZorvaBidType::San;
            s.callerSeatingIndex = i % 4;
            s.callerTeamIndex = i % 2;
            // Changes every two hands while the caller's team changes every hand, so four hands in
            // a row cover each pairing of caller and winner.
            s.winnerTeamIndex = (i / 2) % 2;
            s.totalRoundScores = {i * 5, i * 4};
            rounds.push_back(s);
        }
    }
};

TEST_F(ScoreSheetScroll, OneWheelNotchMovesTheListByAboutOneRow) {
    Scene& menu = host->ShowScene(Template<MenuStandIn>("MenuStandIn"));
    screen.Frames(2);
    auto& sheet = menu.ShowPopup(Template<ZorvaScorePopup>(ZorvaScorePopup::kTemplate));
    sheet.Initialize(152, {70, 56}, rounds, players.Players(), 0);
    screen.Seconds(0.6);
    auto* scroll = sheet.node().GetComponentInChildren<Engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->content.Get(), nullptr);
    Engine::Node& content = *scroll->content.Get();
    ASSERT_GE(content.children().size(), 2u);
    // Y grows upward, so the earlier row has the larger value and the difference is positive.
    const float pitch = content.children()[0]->rect().anchoredPosition().y - content.children()[1]->rect().anchoredPosition().y;
    ASSERT_GT(pitch, 100.f) << "rows are laid out one under the other";
    const auto point = screen.VisiblePoint(*content.children()[0]);
    ASSERT_TRUE(point);
    auto offset = [&] { return content.rect().anchoredPosition().y; };
    const float top = offset();

    world.input().Wheel(*point, {0, -1});  // one notch toward the later hands
    screen.Seconds(0.5);
    const float oneNotch = offset() - top;
    EXPECT_GT(oneNotch, 0.75f * pitch);
    EXPECT_LT(oneNotch, 1.25f * pitch);

    world.input().Wheel(*point, {0, 1});  // and back
    screen.Seconds(0.5);
    EXPECT_NEAR(offset(), top, 1.f);

    // At the 0.75 row or more per notch checked above, 40 notches ask for at least 30 rows, well
    // past fourteen.
    for (int i = 0; i < 40; ++i) world.input().Wheel(*point, {0, -1});
    screen.Seconds(2);  // past the end the list springs back to it
    const float end = offset();
    world.input().Wheel(*point, {0, -1});
    screen.Seconds(2);
    EXPECT_NEAR(offset(), end, 2.f) << "the list stops at its last hand";
    EXPECT_LT(end - top, pitch * static_cast<float>(rounds.size())) << "and does not run past it";
}

}  // namespace

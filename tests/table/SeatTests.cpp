// Seats: the rotation around the local seat, the bid bubble and its blink, the declared
// combinations, the name panel and the turn ring.
#include <gtest/gtest.h>

#include "SeatTestSupport.h"
#include "media/Audio.h"
#include "ui/text/LanguageExtensions.h"

using namespace Velmo::Frontend;
using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using Game::Zorva::ProjectType;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;
using Game::Zorva::ZorvaProject;

namespace {

// Calls the seat widgets directly and reads the result back from their nodes. Seats() builds the
// four widgets on first use and ties them to the fixture's game seats. Two indices run side by
// side: players[i] is a place on screen, while seats[i] and Item(i) take a game seat, and
// SetLocalPlayer turns one against the other. Blinks, the turn ring and voice lines depend on
// virtual time, so those tests step frames or seconds between checks.
struct SeatWidgetTest : SeatTest::Fixture {};

TEST(SeatMapping, ScreenIndexOfEverySeatForEveryLocalSeat) {
    // Row: local seat; columns: screen index of seats 0..3.
    const int expected[4][4] = {{0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}, {1, 2, 3, 0}};
    // The table equals (seat - local + 4) % 4: with local seat 2, seat 1 lands at (1 - 2 + 4) % 4
    // = 3 and seat 2 itself at 0.
    for (int local = 0; local < 4; ++local)
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_EQ(ZorvaUIPlayerHandler::GetSeatUIIndex(4, local, seat), expected[local][seat])
                << "local " << local << " seat " << seat;
}

TEST_F(SeatWidgetTest, SettingTheLocalSeatRotatesThePlayersIntoTheirPlaces) {
    auto& seats = Seats();
    seats.SetLocalPlayer(2, nullptr);
    // Widget i held player i; now seat 2 sits at index 0 and Item[0] is the widget at index 2.
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(seats[seat].player, &game[seat]);
    // Item goes by game seat and players by screen place: seat 0 seen from seat 2 is at (0 - 2 +
    // 4) % 4 = 2.
    EXPECT_EQ(&seats.Item(0), seats.players[2].Get());
    EXPECT_EQ(&seats.Local(), seats.players[0].Get());
    EXPECT_EQ(seats.Local().player, &game[2]);
    EXPECT_EQ(seats.players[1]->player, &game[3]);
    EXPECT_EQ(seats.players[3]->player, &game[1]);
    // The local widget is drawn above the other seats.
    EXPECT_EQ(&seats.Local().node(), seats.node().children().back());
}

TEST_F(SeatWidgetTest, ASecondLocalSeatIsRefused) {
    auto& seats = Seats();
    seats.SetLocalPlayer(1, nullptr);
    try {
        seats.SetLocalPlayer(3, nullptr);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Local player is already set.");
    }
    // The refused call must leave the first choice whole: both the index and the player shown at
    // the local place.
    EXPECT_EQ(seats.localPlayerIndex, 1);
    EXPECT_EQ(seats.Local().player, &game[1]);
}

TEST_F(SeatWidgetTest, BubbleShowsTheDoublingMultiplierTheBidAndTheTrumpIcon) {
    auto& seat = *Seats().players[1];
    // Triple becomes the "3x" in front of the bid's name.
    seat.ShowBid(ZorvaBidType::Hokum, CardSuit::Hearts, ZorvaDoublingType::Triple);
    const auto& b = seat.bidIndicator;
    EXPECT_TRUE(seat.IsBidIndicatorVisible());
    EXPECT_EQ(b.bidLabel->text(), "3x Hokum");
    EXPECT_TRUE(b.bidSuitRoot.Get()->activeSelf());
    // Hearts is entry 0 because LoadStaticSprites registers the icons in the order hearts, spades,
    // diamonds, clubs.
    EXPECT_EQ(b.bidSuitImage->sprite(), GameAssets::StaticAssets.cardSuits[0]);
    EXPECT_FALSE(b.gahwaRoot.Get()->activeSelf());
    EXPECT_FALSE(b.passIndicatorRoot.Get()->activeSelf());

    // Reuses the bubble that just showed a trump, so the suit icon must be switched off and not
    // only left unset.
    seat.ShowBid(ZorvaBidType::San, std::nullopt, ZorvaDoublingType::Gahwa);
    EXPECT_EQ(b.bidLabel->text(), "San");  // Gahwa is a mark, not a multiplier
    EXPECT_TRUE(b.gahwaRoot.Get()->activeSelf());
    EXPECT_FALSE(b.bidSuitRoot.Get()->activeSelf());

    // A pass wins over the other arguments: the suit and the doubling are given, yet only the pass
    // mark may show.
    seat.ShowBid(ZorvaBidType::Pass, CardSuit::Spades, ZorvaDoublingType::Double);
    EXPECT_TRUE(b.passIndicatorRoot.Get()->activeSelf());
    EXPECT_FALSE(b.bidLabel->node().activeSelf());
    EXPECT_FALSE(b.bidSuitRoot.Get()->activeSelf());
    EXPECT_FALSE(b.gahwaRoot.Get()->activeSelf());

    seat.ClearBidStatus();
    EXPECT_FALSE(seat.IsBidIndicatorVisible());
}

TEST_F(SeatWidgetTest, BubbleTextIsTranslatedAndMarkedRightToLeftInArabic) {
    Arabic();
    auto& seat = *Seats().players[0];
    seat.ShowBid(ZorvaBidType::Hokum, CardSuit::Clubs, ZorvaDoublingType::Double);
    EXPECT_TRUE(seat.bidIndicator.bidLabel->rightToLeft);
    // The label holds shaped text, so the expected word goes through the same Shape call before
    // the search. A search is used because the label also carries the multiplier.
    EXPECT_NE(seat.bidIndicator.bidLabel->text().find(LanguageExtensions::Shape("حكم")), std::string::npos);
}

TEST_F(SeatWidgetTest, RefreshShowsAtOnceOnAHiddenBubbleAndBlinksAVisibleOne) {
    auto& seat = *Seats().players[2];
    screen.Frames(1);
    int shown = 0;
    seat.RefreshBidIndicator([&] {
        ++shown;
        seat.ShowBidStatus("first");
    });
    // No frame has run since the call, so on a hidden bubble the callback must have run inside
    // RefreshBidIndicator itself.
    EXPECT_EQ(shown, 1);

    seat.RefreshBidIndicator([&] {
        ++shown;
        seat.ShowBidStatus("second");
    });
    EXPECT_FALSE(seat.IsBidIndicatorVisible());  // hidden while it blinks
    EXPECT_EQ(shown, 1);
    screen.Frames(1);  // the frame wait
    EXPECT_EQ(shown, 1);
    // The callback is due between 0.04 s and 0.08 s after the frame wait: still pending after this
    // step, done after the next. A change to the blink's length has to stay within that window.
    screen.Seconds(0.04);
    EXPECT_EQ(shown, 1);
    screen.Seconds(0.04);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(seat.bidIndicator.bidLabel->text(), "second");
    EXPECT_TRUE(seat.IsBidIndicatorVisible());
}

TEST_F(SeatWidgetTest, ARefreshInProgressStopsWhenTheSeatIsDisabledOrCleared) {
    auto& seat = *Seats().players[2];
    screen.Frames(1);
    seat.ShowBidStatus("shown");
    int calls = 0;
    seat.RefreshBidIndicator([&] { ++calls; });
    seat.SetEnabled(false);
    // Far longer than the blink, so a callback that was only delayed would show up in calls.
    screen.Seconds(0.5);
    EXPECT_EQ(calls, 0);
    seat.SetEnabled(true);
    // Shown again on purpose: refreshing a hidden bubble would call back at once and spoil the
    // count before ClearBidStatus is reached.
    seat.ShowBidStatus("shown");
    seat.RefreshBidIndicator([&] { ++calls; });
    seat.ClearBidStatus();
    screen.Seconds(0.5);
    EXPECT_EQ(calls, 0);
}

TEST_F(SeatWidgetTest, TheTwoStrongestCombinationsAreShownStrongestFirst) {
    auto& seat = *Seats().players[1];
    auto& p = game[1];
    const Card h7(CardRank::Num7, CardSuit::Hearts), h8(CardRank::Num8, CardSuit::Hearts), h9(CardRank::Num9, CardSuit::Hearts);
    const Card s10(CardRank::Num10, CardSuit::Spades), sj(CardRank::Jack, CardSuit::Spades);
    // Listed out of order, with one more real combination than there are places and one of type
    // None. Hundred and Fifty should take the places, and Sira drops out as the third. The cards
    // need not form true combinations, as the widget shows what it is given.
    p.projects = {ZorvaProject(ProjectType::Sira, {h7, h8, h9}), ZorvaProject(ProjectType::Hundred, {s10, sj, h7, h8, h9}),
                  ZorvaProject(ProjectType::Fifty, {h7, h8, h9, s10}), ZorvaProject(ProjectType::None, {h7})};
    seat.ShowDeclaredProjects(&p, true);
    EXPECT_TRUE(seat.firstDeclaredProject.Get()->activeSelf());
    EXPECT_EQ(seat.firstProjectTypeText->text(), "Hundred");
    EXPECT_EQ(seat.secondProjectTypeText->text(), "Fifty");
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(seat.firstProjectCardImages[i]->node().activeSelf()) << i;
    // Fifty was given four cards, so the fifth picture stays hidden.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(seat.secondProjectCardImages[i]->node().activeSelf(), i < 4) << i;
    // Without sprites each picture is left empty and named in a warning.
    EXPECT_TRUE(screen.log.Contains("Missing project mini card sprite for"));

    auto minis = std::make_shared<ZorvaMiniCardSpriteConfig>();
    auto sprite = std::make_shared<Engine::Sprite>();
    // Only the ten of spades gets a picture, under its short name; it comes first in the next
    // combination, so picture 0 can be checked against it.
    minis->projectCards->Set(s10.ToShort(), sprite);
    seat.miniCardSprites = minis;
    p.projects = {ZorvaProject(ProjectType::Sira, {s10, sj, h7})};
    // With false the type's name is shown but the cards stay hidden.
    seat.ShowDeclaredProjects(&p, false);
    EXPECT_EQ(seat.firstProjectTypeText->text(), "Sira");
    EXPECT_FALSE(seat.firstProjectCardsRoot.Get()->activeSelf());
    EXPECT_FALSE(seat.firstProjectCardImages[0]->node().activeSelf());
    // The second place still held Fifty from the earlier call and must be emptied, its text
    // included.
    EXPECT_FALSE(seat.secondDeclaredProject.Get()->activeSelf());
    EXPECT_EQ(seat.secondProjectTypeText->text(), "");

    seat.ShowDeclaredProjects(&p, true);
    EXPECT_EQ(seat.firstProjectCardImages[0]->sprite(), sprite);

    p.projects.clear();
    seat.ShowDeclaredProjects(&p, true);
    EXPECT_FALSE(seat.firstDeclaredProject.Get()->activeSelf());
    // A null combination is treated as none, and the place stays hidden.
    seat.ShowDeclaredProject(nullptr, true);
    EXPECT_FALSE(seat.firstDeclaredProject.Get()->activeSelf());
}

TEST_F(SeatWidgetTest, NamePanelShowsRankForPeopleAndTheTintedRobotForComputers) {
    auto& seats = Seats();
    seats.SetLocalPlayer(0, nullptr);
    seats.UpdatePlayerUIs();
    auto& local = *seats.Local().namePanel;
    EXPECT_EQ(local.nameLabel->text(), "Layla");
    // No season score held: the local player shows the first rank's badge.
    EXPECT_TRUE(local.rankBadgeImage->node().activeSelf());
    EXPECT_EQ(local.rankBadgeImage->sprite(), GameAssets::StaticAssets.rankBadges.rankBadges[0]);
    EXPECT_FALSE(local.botIconImage->node().activeSelf());
    EXPECT_EQ(local.nameLabel->color, local.teamColors[0]);
    EXPECT_FALSE(seats.Local().level->node().activeSelf());  // no profile, no level

    auto& right = *seats[1].namePanel;
    EXPECT_TRUE(right.botIconImage->node().activeSelf());
    EXPECT_FALSE(right.rankBadgeImage->node().activeSelf());
    EXPECT_EQ(right.botIconImage->color, right.teamColors[1]);
    EXPECT_EQ(right.nameLabel->color, right.teamColors[1]);
    // Teams alternate around the table: seat 1 takes entry 1, while seat 2 is the local player's
    // partner and shares entry 0.
    EXPECT_EQ(seats[1].playerPanelImage->sprite(), seats[1].teamAvatarPanelSprites[1]);
    EXPECT_EQ(seats[2].playerPanelImage->sprite(), seats[2].teamAvatarPanelSprites[0]);
}

TEST_F(SeatWidgetTest, TurnRingFullWithoutCountdownAndHiddenAgain) {
    auto& seat = *Seats().players[3];
    seat.EnablePlayerTurn();
    EXPECT_TRUE(seat.IsTurnShown());
    EXPECT_FLOAT_EQ(seat.playerTimer->FillAmount(), 1.0f);
    screen.Seconds(2);
    // Without a duration the ring must not run down, however long the turn lasts.
    EXPECT_FLOAT_EQ(seat.playerTimer->FillAmount(), 1.0f);
    seat.EnablePlayerTurn(4, false);
    screen.Seconds(2);
    // Two of four seconds have passed, so 2 / 4 = 0.5 is left; the tolerance covers the frame
    // steps.
    EXPECT_NEAR(seat.playerTimer->FillAmount(), 0.5f, 0.05f);
    seat.DisablePlayerTurn();
    screen.Seconds(1);
    EXPECT_FALSE(seat.IsTurnShown());
}

TEST_F(SeatWidgetTest, DealerMarkAndDealOriginFollowTheSeat) {
    auto& seat = *Seats().players[1];
    EXPECT_FALSE(seat.IsDealerIndicatorVisible());
    seat.SetDealerIndicatorVisible(true);
    EXPECT_TRUE(seat.IsDealerIndicatorVisible());
    const auto origin = seat.GetDealOriginWorldPosition();
    const auto hand = seat.cardLayout->GetLayoutWorldCenter();
    EXPECT_FLOAT_EQ(origin.x, hand.x);
    EXPECT_FLOAT_EQ(origin.y, hand.y);
}

}  // namespace

namespace {

// Each cue stands for one outcome: Pass has a clip that arrives late, Hokum a file that yields no
// clip, and Missing no entry in the bundle.
enum class TestCue { Pass = 0, Hokum = 1, Missing = 2 };
NSJSON_ENUM(TestCue, Pass, Hokum, Missing)

struct VoiceTest : SeatWidgetTest {
    // Keeps the Pass clip loading until a test calls TrySetResult, so the test picks the moment it
    // arrives.
    Core::TaskCompletionSource<AudioClipRef> pending;
    std::shared_ptr<DynamicVoiceBundle> bundle = std::make_shared<DynamicVoiceBundle>(
        std::vector<std::pair<std::string, std::string>>{{"Pass", "pass.wav"}, {"Hokum", "hokum.wav"}},
        [this](const std::string& file) -> Core::Task<AudioClipRef> {
            if (file == "pass.wav") return pending.TakeTask();
            return Core::FromResult(AudioClipRef{});
        });
    // 22050 samples in one channel at 44100 per second last 0.5 s.
    static AudioClipRef HalfSecond() { return Media::AudioClip::FromSamples(std::vector<float>(22050, 0.1f), 1, 44100, "line"); }
};

TEST_F(VoiceTest, ALineFinishesAfterItsClipAndAMissingClipIsReported) {
    auto& seat = *Seats().players[1];
    // Gives the seat its player, whose name and index, "Falcon (1)", appear in the warning checked
    // below.
    seat.Initialize(game[1]);
    auto line = seat.PlayVoiceCueAsync(TestCue::Pass, bundle);
    EXPECT_FALSE(line.IsCompleted());
    pending.TrySetResult(HalfSecond());
    // 0.3 s is inside the 0.5 s clip and the next step makes 0.6 s, so the line has to end with
    // the clip and not when it is loaded.
    screen.Seconds(0.3);
    EXPECT_FALSE(line.IsCompleted());
    screen.Seconds(0.3);
    EXPECT_TRUE(line.IsCompleted());

    auto missing = seat.PlayVoiceCueAsync(TestCue::Hokum, bundle);
    screen.Frames(1);
    EXPECT_TRUE(missing.IsCompleted());
    EXPECT_TRUE(screen.log.Contains("Voice cue 'Hokum' not found for player Falcon (1)"));
    // A cue the bundle does not list also completes, but without a warning, unlike one whose file
    // gives no clip.
    auto unknown = seat.PlayVoiceCueAsync(TestCue::Missing, bundle);
    screen.Frames(1);
    EXPECT_TRUE(unknown.IsCompleted());
    EXPECT_FALSE(screen.log.Contains("Voice cue 'Missing'"));
}

TEST_F(VoiceTest, AClipArrivingAfterTheSeatIsGoneTouchesNothing) {
    auto& seats = Seats();
    auto line = seats.players[2]->PlayVoiceCueAsync(TestCue::Pass, bundle);
    // The line is still waiting for its clip here, so it resumes only after its seat has been
    // destroyed.
    seats.node().DestroyImmediate();
    pending.TrySetResult(HalfSecond());
    screen.Seconds(1);
    // The task must still complete, or code awaiting the line would wait forever.
    EXPECT_TRUE(line.IsCompleted());
}

}  // namespace

// The table widgets: label texts, mini-card sprite names and lookups, the Ikka button's offer, the
// score header and the previous-trick view.
#include <gtest/gtest.h>

#include <functional>

#include "SeatTestSupport.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"

using namespace Velmo::Frontend;
using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using Game::Zorva::ProjectType;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;

namespace {

// These tests build each widget from its builder under a test canvas, drive it with simulated
// frames, seconds and taps, and then read its public fields. The button and header fixtures extend
// the seat fixture, so every test starts with a freshly built widget and zeroed counters. The
// header reads a rules engine whose phase, trump and totals are set by hand, which reaches a phase
// without playing up to it. The mini-card tests need no scene and call the naming and lookup code
// directly.
struct WidgetTest : SeatTest::Fixture {};

TEST_F(WidgetTest, LabelTextsInBothLanguages) {
    struct Row {
        // A function rather than a string, because each row is evaluated twice: a stored text
        // would stay in the language that was current when the table was built.
        std::function<std::string()> text;
        const char* en;
        const char* ar;
    };
    // The rows include the fallbacks: bid value 9 has no label and shows its number, and a project
    // of None reads the same in both languages. Gahwa has an empty multiplier, so a doubled Hokum
    // is "2x Hokum" while one at Gahwa is plain "Hokum".
    const Row rows[] = {
        {[] { return ZorvaUIPlayer::GetLocalizedBidLabel(ZorvaBidType::Pass); }, "Pass", "بس"},
        {[] { return ZorvaUIPlayer::GetLocalizedBidLabel(ZorvaBidType::Ashkal); }, "Ashkal", "أشكال"},
        {[] { return ZorvaUIPlayer::GetLocalizedBidLabel(static_cast<ZorvaBidType>(9)); }, "9", "9"},
        {[] { return ZorvaUIPlayer::GetLocalizedProjectTypeLabel(ProjectType::FourHundred); }, "Four hundred", "أربعمية"},
        {[] { return ZorvaUIPlayer::GetLocalizedProjectTypeLabel(ProjectType::None); }, "None", "None"},
        {[] { return ZorvaUIPlayer::GetLocalizedDoublingLabel(ZorvaDoublingType::Gahwa); }, "Gahwa", "قهوة"},
        {[] { return ZorvaUIPlayer::GetLocalizedDoublingLabel(ZorvaDoublingType::None); }, "", ""},
        {[] { return ZorvaUIPlayer::GetLocalizedDoublingMultiplier(ZorvaDoublingType::Quad); }, "4x", "×4"},
        {[] { return ZorvaUIPlayer::GetLocalizedDoublingMultiplier(ZorvaDoublingType::Gahwa); }, "", ""},
        {[] { return ZorvaUIPlayer::FormatBidLabelWithDoubling(ZorvaBidType::Hokum, ZorvaDoublingType::Double); }, "2x Hokum",
         "×2 حكم"},
        {[] { return ZorvaUIPlayer::FormatBidLabelWithDoubling(ZorvaBidType::Hokum, ZorvaDoublingType::Gahwa); }, "Hokum", "حكم"},
        {[] { return ZorvaUIPlayer::FormatBidLabelWithDoubling(ZorvaBidType::San, ZorvaDoublingType::None); }, "San", "صن"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.text(), r.en);
    // Switches the language for the calls that follow. The English pass has to come first, since
    // nothing in this test switches back.
    Arabic();
    for (const auto& r : rows) EXPECT_EQ(r.text(), r.ar);
}

TEST(MiniCardNaming, SpriteNamesTable) {
    struct Row {
        const char* name;
        bool ok;
        int rank, suit;
    };
    // Good names give the numeric rank and suit whatever their letter case: 7 is 5, 10 is 8, q is
    // 10 and a is 12, with hearts, spades, diamonds and clubs as 0 to 3. "2_clubs" is well formed
    // but its rank is still refused.
    const Row rows[] = {
        {"10_hearts", true, 8, 0}, {"a_Spades", true, 12, 1}, {"7_DIAMONDS", true, 5, 2}, {"q_clubs", true, 10, 3},
        {"x_k_clubs", false, -1, -1},      // split at the last separator: the rank token is "x_k"
        {"2_clubs", false, -1, -1},        {"Q_", false, -1, -1},         {"_hearts", false, -1, -1},
        {"", false, -1, -1},               {"   ", false, -1, -1},       {"K_stars", false, -1, -1},
        {"Kclubs", false, -1, -1},         {"11_hearts", false, -1, -1},
    };
    for (const auto& r : rows) {
        // Both start at 99, a value no row expects, so a refused name must write -1 to each.
        // "K_stars" has a good rank token, yet neither output may keep a partial result.
        int rank = 99, suit = 99;
        EXPECT_EQ(ZorvaMiniCardSpriteNaming::TryParse(r.name, rank, suit), r.ok) << r.name;
        EXPECT_EQ(rank, r.rank) << r.name;
        EXPECT_EQ(suit, r.suit) << r.name;
    }
}

TEST(MiniCardSprites, LookupsNeedADictionaryACardAndANonEmptyEntry) {
    ZorvaMiniCardSpriteConfig config;
    const Card ace(CardRank::Ace, CardSuit::Spades), king(CardRank::King, CardSuit::Spades);
    auto sprite = std::make_shared<Engine::Sprite>();
    config.projectCards->Set(ace.ToShort(), sprite);
    // The king's key exists but holds no sprite, which sets an empty entry apart from a missing
    // key.
    config.projectCards->Set(king.ToShort(), nullptr);
    // Starts out filled, so the failed lookup that follows has to clear it; a caller never keeps
    // the sprite of an earlier card.
    std::shared_ptr<Engine::Sprite> out = sprite;
    EXPECT_FALSE(config.TryGetProjectSprite(std::nullopt, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(config.TryGetProjectSprite(ace, out));
    EXPECT_EQ(out, sprite);
    EXPECT_FALSE(config.TryGetProjectSprite(king, out));  // an empty entry
    EXPECT_FALSE(config.TryGetPreviousRoundSprite(ace, out));  // the other dictionary
    // Without its dictionary the lookup gives null, even for the ace that was found a few lines
    // above.
    config.projectCards.reset();
    EXPECT_EQ(config.GetProjectSprite(ace), nullptr);
    // Stored arrays are written by ascending code.
    config.previousRoundCards->Set(40, sprite);
    // Added after 40, so the expected order 5, 40 cannot be mere insertion order.
    config.previousRoundCards->Set(5, sprite);
    config.OnBeforeSerialize();
    EXPECT_EQ(config.previousRoundCards->Keys(), (std::vector<std::int16_t>{5, 40}));
}

struct IkkaTest : WidgetTest {
    ZorvaIkkaHud& hud = *world.Instantiate(BuildIkkaHud, &canvas).GetComponent<ZorvaIkkaHud>();
    int ikka = 0, timeout = 0;
    // Each outcome has its own counter, so a test can tell a press from a timeout and also catch a
    // callback that runs twice.
    void Offer(float window) {
        hud.BeginOffer(window, [this] { ++ikka; }, [this] { ++timeout; });
    }
    float OutlineScale() const { return hud.outline.Get()->rect().localScale().x; }
};

TEST_F(IkkaTest, StatesAndWhatTheButtonAccepts) {
    using S = ZorvaIkkaHud::HudState;
    EXPECT_EQ(hud.state, S::Hidden);
    // Showing the button only makes it idle; it takes presses once an offer begins.
    hud.SetVisible(true);
    EXPECT_EQ(hud.state, S::Idle);
    EXPECT_FALSE(hud.ikkaButton->interactable());
    EXPECT_FLOAT_EQ(hud.textOverlay->alpha(), hud.disabledTextAlpha);
    screen.Frames(1);
    screen.Tap(hud.ikkaButton->node());
    EXPECT_EQ(ikka, 0);  // an idle button takes no press

    Offer(2);
    EXPECT_EQ(hud.state, S::Offered);
    EXPECT_TRUE(hud.ikkaButton->interactable());
    EXPECT_FLOAT_EQ(hud.textOverlay->alpha(), 1.0f);
    // An open offer still wears the disabled background. Only the text and the interactable flag
    // change here, and the enabled background waits for the call itself.
    EXPECT_EQ(hud.background->sprite(), hud.disabledBackgroundSprite);
    ASSERT_TRUE(screen.Tap(hud.ikkaButton->node()));
    EXPECT_EQ(ikka, 1);
    EXPECT_EQ(hud.state, S::Called);
    EXPECT_EQ(hud.background->sprite(), hud.enabledBackgroundSprite);
    // Longer than the two-second window, so a timer that survived the press would have fired by
    // now.
    screen.Seconds(3);
    EXPECT_EQ(timeout, 0);  // a press ends the window
    screen.Tap(hud.ikkaButton->node());
    EXPECT_EQ(ikka, 1);

    hud.ResetToIdle();
    EXPECT_EQ(hud.state, S::Idle);
    Offer(2);
    // Withdrawing an offer runs neither callback: after a tap and three more seconds the counts
    // are still one press and no timeout.
    hud.EndOffer();
    EXPECT_EQ(hud.state, S::Idle);
    screen.Tap(hud.ikkaButton->node());
    screen.Seconds(3);
    EXPECT_EQ(ikka, 1);
    EXPECT_EQ(timeout, 0);

    // Reaches the called state straight from idle, with no offer open and no tap.
    hud.MarkCalled();
    EXPECT_EQ(hud.state, S::Called);
    // Hiding wins over the called state and also deactivates the node.
    hud.SetVisible(false);
    EXPECT_EQ(hud.state, S::Hidden);
    EXPECT_FALSE(hud.node().activeSelf());
}

TEST_F(IkkaTest, AZeroWindowStillPulsesAndTimesOutAfterAHundredthOfASecond) {
    hud.SetVisible(true);
    screen.Frames(1);
    Offer(0);
    screen.Frames(1);  // one frame is longer than the window
    EXPECT_EQ(timeout, 1);
    EXPECT_EQ(hud.state, ZorvaIkkaHud::HudState::Idle);
    // The timeout also puts the outline back to its smallest scale, so no half-finished pulse is
    // left on the idle button.
    EXPECT_FLOAT_EQ(OutlineScale(), hud.outlineScaleMin);
}

TEST_F(IkkaTest, ASecondOfferKeepsTheFirstCallbacksAndTiming) {
    hud.SetVisible(true);
    screen.Frames(1);
    Offer(1);
    screen.Seconds(0.5);
    int second = 0;
    // Both callbacks raise the same counter, so zero at the end means that neither was adopted.
    hud.BeginOffer(5, [&] { ++second; }, [&] { ++second; });
    // This makes 1.1 s since the first offer, just past its one-second window. Had the second
    // offer restarted the timing, the timeout would come only at 5.5 s.
    screen.Seconds(0.6);
    EXPECT_EQ(timeout, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(IkkaTest, OutlineGrowsToItsMaximumAtHalfTheWindowAndShrinksBack) {
    EXPECT_FLOAT_EQ(ZorvaIkkaHud::PulseScale(0, 2, 0.8f, 0.9f), 0.8f);
    // The arguments are elapsed time, window, smallest and largest scale. The peak is at 1 s of 2,
    // so 0.5 s is halfway up: 0.8 + 0.5 * 0.1 = 0.85, and 1.5 s gives the same on the way down.
    EXPECT_FLOAT_EQ(ZorvaIkkaHud::PulseScale(0.5f, 2, 0.8f, 0.9f), 0.85f);
    EXPECT_FLOAT_EQ(ZorvaIkkaHud::PulseScale(1, 2, 0.8f, 0.9f), 0.9f);
    EXPECT_FLOAT_EQ(ZorvaIkkaHud::PulseScale(1.5f, 2, 0.8f, 0.9f), 0.85f);
    EXPECT_FLOAT_EQ(ZorvaIkkaHud::PulseScale(2, 2, 0.8f, 0.9f), 0.8f);
    hud.SetVisible(true);
    screen.Frames(1);
    Offer(2);
    screen.Seconds(1);
    // Frames need not land exactly on the peak. With a range of 0.1 covered in one second, the
    // tolerance of 0.002 allows about 20 ms.
    EXPECT_NEAR(OutlineScale(), 0.9f, 0.002f);
    screen.Seconds(1.1);
    EXPECT_FLOAT_EQ(OutlineScale(), hud.outlineScaleMin);
}

// The rules engine with its phase, trump and totals pinned, for the header to read.
class PinnedGame final : public Game::Zorva::ZorvaGameCore {
public:
    PinnedGame() : ZorvaGameCore(7, Game::Zorva::ZorvaOptions{}) {}
    Game::Zorva::ZorvaGameState pinnedState = Game::Zorva::ZorvaGameState::Bidding;
    std::optional<CardSuit> pinnedTrump;
    std::array<int, 2> totals{0, 0};
    void SetStateForTests(Game::Zorva::ZorvaGameState s, std::optional<CardSuit> trump) {
        pinnedState = s;
        pinnedTrump = trump;
    }
    // The header sees the pinned values through these overrides, and they change only when a test
    // writes them. The bid tracker and the players still come from the real engine.
    Game::Zorva::ZorvaGameState state() const override { return pinnedState; }
    std::optional<CardSuit> currentTrumpSuit() const override { return pinnedTrump; }
    std::array<int, 2> teamTotalScores() const override { return totals; }
};

struct HeaderTest : WidgetTest {
    ZorvaRoundScoreIndicator& header = *world.Instantiate(BuildScoreHeader, &canvas).GetComponent<ZorvaRoundScoreIndicator>();
    PinnedGame core;
};

TEST_F(HeaderTest, WithTheLocalPlayerInTeamOneTheElementsSwapAndKeepTheTeamColour) {
    header.Initialize(152);
    EXPECT_EQ(header.maxWinScoreLabel->text(), "152");
    EXPECT_FLOAT_EQ(header.canvasGroup->alpha, 0.0f);
    // The labels are taken before the swap, because afterwards the same index leads to the other
    // label.
    auto* localSide = header.teamElements[0].roundScoreLabel.Get();
    auto* otherSide = header.teamElements[1].roundScoreLabel.Get();
    header.SetLocalTeam(1);
    // Scores are passed by team, not by side: 40 belongs to team 0 and 75 to team 1.
    header.SetRoundScores(40, 75);
    // Team 1's score is now where team 0's was shown, and it keeps colour index 1.
    EXPECT_EQ(localSide->text(), "75");
    EXPECT_EQ(otherSide->text(), "40");
    const auto colors = ZorvaTeamColors::Current();
    EXPECT_EQ(localSide->color, colors->labelColors[1]);
    EXPECT_EQ(otherSide->color, colors->labelColors[0]);
    // The entries stay indexed by team; what moved is the place on screen each one refers to.
    EXPECT_EQ(header.teamElements[1].roundScoreLabel.Get(), localSide);
    EXPECT_EQ(header.teamElements[1].scorePanel->sprite(), header.teamScorePanelSprites[1]);
    EXPECT_EQ(header.teamElements[0].scorePanel->sprite(), header.teamScorePanelSprites[0]);
    // The totals differ so that a swap would show: swapping again would put 1 on the local side
    // instead of 2.
    core.totals = {1, 2};
    header.Refresh(&core, 5);  // any positive index is team 1: no second swap
    EXPECT_EQ(localSide->text(), "2");
    EXPECT_EQ(otherSide->text(), "1");
}

TEST_F(HeaderTest, IntroSlidesInOnceAndNotOverAVisibleHeader) {
    header.Initialize(152);
    const auto rest = header.rectTransform().anchoredPosition();
    header.PlayIntroAnimation();
    screen.Frames(2);
    // The slide comes from the right of the resting place, which was noted before the animation
    // began.
    EXPECT_GT(header.rectTransform().anchoredPosition().x, rest.x);
    screen.Seconds(1);
    EXPECT_FLOAT_EQ(header.rectTransform().anchoredPosition().x, rest.x);
    EXPECT_FLOAT_EQ(header.canvasGroup->alpha, 1.0f);
    // The header is already visible, so this call must leave it at rest; two frames in, a
    // restarted slide would still be off to the right.
    header.PlayIntroAnimation();
    screen.Frames(2);
    EXPECT_FLOAT_EQ(header.rectTransform().anchoredPosition().x, rest.x);
    header.PrepareForBidPhase();
    EXPECT_FLOAT_EQ(header.canvasGroup->alpha, 0.0f);
    header.ShowImmediately();
    EXPECT_FLOAT_EQ(header.canvasGroup->alpha, 1.0f);
}

TEST_F(HeaderTest, WinningBidVisibilityByStateAndContract) {
    header.Initialize(152);
    auto& tracker = core.bidTracker();
    // The bidder stays set for all rows, so a hidden bid is never due to a missing bidder.
    tracker.currentWinningBidder = &core.Players()[1];
    struct Row {
        ZorvaBidType bid;
        Game::Zorva::ZorvaGameState state;
        bool finalized;
        bool trumpKnown;
        bool shown;
        bool suit;
    };
    using St = Game::Zorva::ZorvaGameState;
    // Hokum needs a known trump, and while the trump is being picked it also waits for the
    // finalized flag. San shows without a trump and without a suit, in Doubling even before it is
    // finalized, but in Bidding only after. Pass stays hidden even when finalized.
    const Row rows[] = {
        {ZorvaBidType::Hokum, St::PickingTrumpSuit, false, true, false, false},
        {ZorvaBidType::Hokum, St::PickingTrumpSuit, true, true, true, true},
        {ZorvaBidType::Hokum, St::Doubling, false, true, true, true},
        {ZorvaBidType::Hokum, St::Doubling, false, false, false, false},
        {ZorvaBidType::Hokum, St::Bidding, false, true, false, false},
        {ZorvaBidType::San, St::Doubling, false, false, true, false},
        {ZorvaBidType::San, St::Bidding, true, false, true, false},
        {ZorvaBidType::Ashkal, St::StartingNewHand, false, false, false, false},
        {ZorvaBidType::Pass, St::Playing, true, true, false, false},
    };
    // One header goes through all rows in order, so each refresh must also undo the one before:
    // the third row shows a bid and the fourth has to hide it again.
    for (const auto& r : rows) {
        tracker.currentWinningBid = r.bid;
        core.SetStateForTests(r.state, r.trumpKnown ? std::optional<CardSuit>(CardSuit::Diamonds) : std::nullopt);
        header.RefreshWinningBid(&core, r.finalized);
        EXPECT_EQ(header.IsWinningBidShown(), r.shown) << static_cast<int>(r.bid) << " in " << static_cast<int>(r.state);
        // Suit and label are compared only for a visible bid, so the last column has no effect in
        // hidden rows.
        if (r.shown) {
            EXPECT_EQ(header.bidSuitRoot.Get()->activeSelf(), r.suit);
            EXPECT_EQ(header.bidLabel->text(), ZorvaUIPlayer::GetLocalizedBidLabel(r.bid));
        }
    }
}

TEST_F(WidgetTest, PreviousTrickPicturesSitAtTheSeatsScreenPositions) {
    auto& seats = Seats();
    seats.SetLocalPlayer(2, nullptr);
    auto& view = *world.Instantiate(BuildPreviousRoundCards, &canvas).GetComponent<PreviousRoundCards>();
    auto minis = std::make_shared<ZorvaMiniCardSpriteConfig>();
    std::map<std::int16_t, std::shared_ptr<Engine::Sprite>> sprites;
    // Gives each of the 32 cards, seven to ace in four suits, a sprite of its own, so comparing
    // pointers is enough to tell which card a picture shows.
    for (int s = 0; s < 4; ++s)
        for (int r = 5; r <= 12; ++r) {
            const Card c(static_cast<CardRank>(r), static_cast<CardSuit>(s));
            sprites[c.ToShort()] = std::make_shared<Engine::Sprite>();
            minis->previousRoundCards->Set(c.ToShort(), sprites[c.ToShort()]);
        }
    view.miniCardSprites = minis;
    Game::Zorva::ZorvaTrick trick;
    const Card cards[4] = {{CardRank::Ace, CardSuit::Hearts}, {CardRank::Num7, CardSuit::Hearts},
                           {CardRank::King, CardSuit::Clubs}, {CardRank::Num10, CardSuit::Hearts}};
    for (int i = 0; i < 4; ++i) trick.Add(cards[i], &game[(i + 3) % 4]);  // seats 3, 0, 1, 2 in play order
    view.Initialize(seats, trick);
    // Seat 2 is local (index 0), seat 3 index 1, seat 0 index 2, seat 1 index 3.
    EXPECT_EQ(view.cardImages[1]->sprite(), sprites[cards[0].ToShort()]);
    // The picture index counts seats onward from the local one, (seat + 2) % 4 here: seat 0 played
    // the second card, which lands at index 2.
    EXPECT_EQ(view.cardImages[2]->sprite(), sprites[cards[1].ToShort()]);
    EXPECT_EQ(view.cardImages[3]->sprite(), sprites[cards[2].ToShort()]);
    EXPECT_EQ(view.cardImages[0]->sprite(), sprites[cards[3].ToShort()]);

    Game::Zorva::ZorvaTrick half;
    // One card, played by the local seat 2, so it belongs at index 0.
    half.Add(cards[2], &game[2]);
    view.Initialize(seats, half);  // cleared first: only the local picture remains
    EXPECT_EQ(view.cardImages[0]->sprite(), sprites[cards[2].ToShort()]);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(view.cardImages[i]->sprite(), nullptr) << i;

    // With no sprite set at all, showing a full trick must still return and log the missing
    // pictures.
    view.miniCardSprites = nullptr;
    view.Initialize(seats, trick);
    EXPECT_TRUE(screen.log.Contains("Missing previous-round mini card sprite for"));
}

}  // namespace

// The card view: faces and flips in virtual time, the playable colour, the raw gestures it reports to
// its hand, and the animation and sorting helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardTestSupport.h"
#include "engine/TweenShortcuts.h"

using namespace Velmo::Frontend;
using CardTest::C;
using Engine::Vec3;

namespace {

// A hand stand-in that writes what the card reports and answers selection as told.
class RecordingListener final : public ICardEvents {
public:
    std::vector<std::string> journal;
    bool grantSelection = true;
    bool multiSelection = false;
    bool OnWillSelectCard(UICard&) override {
        journal.push_back("will-select");
        return grantSelection;
    }
    void OnDeselectCard(UICard&) override { journal.push_back("deselect"); }
    void OnDropCard(UICard&) override { journal.push_back("drop"); }
    void OnSwipePlayCard(UICard&) override { journal.push_back("play"); }
    void OnClickCard(UICard&) override { journal.push_back("click"); }
    bool IsMultiSelectionEnabled() const override { return multiSelection; }
};

struct CardViewTest : CardTest::Fixture {
    // Initialised by a call, which works because the base fixture is built first: MakeView needs
    // its world, canvas and back sprite.
    UICard& view = MakeView();
    UICard& MakeView() {
        Kit::B b = Kit::At(world, "Card", &canvas).Size({100, 100});
        UICard& c = b.Add<UICard>();
        c.backSprite = back;
        return c;
    }
    // The angle may come back as just under 360 instead of 0, so the tests compare min(y, 360 -
    // y): 359.995 counts as 0.005 away from rest.
    float YAngle() const { return view.rectTransform().eulerAngles().y; }
};

// FaceOf asks the pool that Deck() creates on its first call. NamedFaces builds the sprite names
// from Card::ToShort, so the literal "face 28" also pins the code of the ace of spades.
TEST_F(CardViewTest, ShowsTheFaceOnlyWhileFacingUpAndHasNoFaceWithoutAValue) {
    view.SetCard(C(CardRank::Ace, CardSuit::Spades), FaceOf(C(CardRank::Ace, CardSuit::Spades)));
    EXPECT_EQ(view.cardImage->sprite(), back);  // a new view faces down
    view.FlipImmediately(true);
    EXPECT_EQ(view.cardImage->sprite()->name, "face 28");
    view.SetCard(std::nullopt, back);
    EXPECT_FALSE(view.isFacingUp);
    EXPECT_EQ(view.cardImage->sprite(), back);
    EXPECT_FALSE(view.card.has_value());
}

TEST_F(CardViewTest, AnimatedFlipSwapsTheFaceHalfWayAndRestsAfterBothHalves) {
    view.SetCard(C(CardRank::Num7, CardSuit::Hearts), FaceOf(C(CardRank::Num7, CardSuit::Hearts)));
    screen.Frames(1);
    view.FlipAnimated(true, false);
    ASSERT_TRUE(view.IsFlipping());
    screen.Seconds(0.1);
    EXPECT_FALSE(view.isFacingUp);
    screen.Seconds(0.08);  // past 0.14 s: the face is shown, seen edge-on from the other side
    EXPECT_TRUE(view.isFacingUp);
    screen.Seconds(0.2);
    EXPECT_FALSE(view.IsFlipping());
    const Vec3 rest = view.rectTransform().eulerAngles();
    EXPECT_NEAR(std::min(rest.x, 360 - rest.x), 0, 0.01);
    EXPECT_NEAR(std::min(rest.y, 360 - rest.y), 0, 0.01);
}

TEST_F(CardViewTest, FlipTowardTheShownSideDoesNothingAndARunningFlipIgnoresTheDelay) {
    view.SetCard(C(CardRank::King, CardSuit::Clubs), FaceOf(C(CardRank::King, CardSuit::Clubs)));
    // The view already faces down, so the request must neither start a flip nor leave a delay
    // waiting.
    view.FlipAnimated(false, 0.5, true);
    EXPECT_FALSE(view.IsFlipping());
    EXPECT_FALSE(view.flipDelaySequence.IsValid());

    // Delayed: nothing moves before the delay.
    view.FlipAnimated(true, 0.5, true);
    screen.Seconds(0.4);
    EXPECT_FALSE(view.IsFlipping());
    EXPECT_FALSE(view.isFacingUp);
    screen.Seconds(0.2);
    EXPECT_TRUE(view.IsFlipping());
    screen.Seconds(0.1);  // past the face swap (0.14 s after the flip began, just after 0.5 s)
    ASSERT_TRUE(view.isFacingUp);
    ASSERT_TRUE(view.IsFlipping());
    // Back down while the flip runs: at once, the delay ignored.
    view.FlipAnimated(false, 5.0, true);
    // A delay of 5 s would show as a valid sequence here. The 0.4 s below is far too short for it,
    // so the card facing down again proves that the turn began at once.
    EXPECT_FALSE(view.flipDelaySequence.IsValid());
    EXPECT_TRUE(view.IsFlipping());
    screen.Seconds(0.4);
    EXPECT_FALSE(view.isFacingUp);
    EXPECT_FALSE(view.IsFlipping());
}

TEST_F(CardViewTest, ImmediateFlipCancelsAPendingFlipAndCanResetARunningOne) {
    view.SetCard(C(CardRank::Queen, CardSuit::Diamonds), FaceOf(C(CardRank::Queen, CardSuit::Diamonds)));
    view.FlipAnimated(true, 0.3, true);
    view.FlipImmediately(false);
    // Without the cancel the flip would start at 0.3 s and swap the face at 0.44 s, so 0.6 s is
    // long enough to expose it.
    screen.Seconds(0.6);
    EXPECT_FALSE(view.isFacingUp);  // the pending flip never fired
    view.FlipAnimated(true, true);
    // 0.07 s is halfway through the first half: the card is partly turned and still shows its
    // back. The immediate flip must therefore swap the face and also bring the angle to zero.
    screen.Seconds(0.07);
    view.FlipImmediately(true, true);
    EXPECT_FALSE(view.IsFlipping());
    EXPECT_TRUE(view.isFacingUp);
    EXPECT_NEAR(std::min(YAngle(), 360 - YAngle()), 0, 0.01);
}

TEST_F(CardViewTest, PlayableColourTransitionsInFourTenths) {
    screen.Frames(1);
    view.SetEnabledForPlaying(false);
    EXPECT_FALSE(view.isEnabledForPlaying());
    screen.Seconds(0.2);
    // Halfway through the transition from 1.0 to 0.6 the red channel must still be above its end
    // value. At 0.45 s in total it has arrived.
    EXPECT_GT(view.cardImage->color.r, 0.6f);
    screen.Seconds(0.25);
    EXPECT_NEAR(view.cardImage->color.r, 0.6f, 1e-4);
    view.SetEnabledForPlaying(true);
    screen.Seconds(0.45);
    EXPECT_NEAR(view.cardImage->color.r, 1.0f, 1e-4);
}

// ---------------------------------------------------------------- raw gestures

struct GestureTest : CardViewTest {
    RecordingListener& listener = Kit::At(world, "Hand", &canvas).Add<RecordingListener>();
    Engine::PointerEventData e;
    GestureTest() {
        view.cardEventListener = listener;
        // The flag is static, so it is shared by all cards and carried from one test to the next;
        // some tests here press without releasing, which would leave it set.
        UICard::isPointerDown = false;
    }
    std::string Journal() const {
        std::string out;
        for (const auto& s : listener.journal) out += (out.empty() ? "" : " ") + s;
        return out;
    }
};

TEST_F(GestureTest, TwoPressesWithinTheDoubleTapWindowSelectThenPlay) {
    view.OnPointerDown(e);
    view.OnPointerUp(e);
    EXPECT_TRUE(view.isSelected);
    screen.Seconds(0.15);
    view.OnPointerDown(e);
    // The second press plays the card at once, before any release, and asks for no new selection.
    // Together with the next test this puts the window's end between 0.15 and 0.3 s.
    EXPECT_EQ(Journal(), "will-select drop play");
}

TEST_F(GestureTest, APressOnTheSelectedCardAfterTheWindowIsAClickAndKeepsIt) {
    view.OnPointerDown(e);
    screen.Seconds(0.3);
    view.OnPointerDown(e);
    EXPECT_EQ(Journal(), "will-select click");
    EXPECT_TRUE(view.isSelected);
}

TEST_F(GestureTest, ARefusedSelectionIsReportedAsAClick) {
    listener.grantSelection = false;
    view.OnPointerDown(e);
    EXPECT_EQ(Journal(), "will-select click");
    EXPECT_FALSE(view.isSelected);
}

TEST_F(GestureTest, EveryReleaseReportsADropExceptInMultiSelection) {
    view.OnPointerDown(e);
    view.OnPointerUp(e);
    view.OnPointerUp(e);
    EXPECT_EQ(Journal(), "will-select drop drop");
    EXPECT_FALSE(view.isDragged);
    listener.journal.clear();
    listener.multiSelection = true;
    view.OnPointerDown(e);
    view.OnPointerUp(e);
    EXPECT_EQ(Journal(), "click");
}

TEST_F(GestureTest, SlidingWhileHeldSelectsOnEnterAndGivesUpOnExit) {
    view.OnPointerEnter(e);  // not held: nothing
    EXPECT_EQ(Journal(), "");
    // Set by hand, as if the press had begun elsewhere; entering then selects the card as a press
    // would.
    UICard::isPointerDown = true;
    view.OnPointerEnter(e);
    EXPECT_TRUE(view.isSelected);
    view.OnPointerExit(e);
    EXPECT_FALSE(view.isSelected);
    EXPECT_EQ(Journal(), "will-select deselect");
}

TEST_F(GestureTest, OnlyAnUpwardMoveOfMoreThanFortyPixelsFlicks) {
    view.OnPointerDown(e);
    struct Case {
        float dy;
        bool plays;
    };
    // The limit is strict: 40 does not play and 41 does, while -80 shows that a long move
    // downwards does not count. The press above leaves the card selected for all three cases.
    for (const Case& c : {Case{40, false}, Case{-80, false}, Case{41, true}}) {
        listener.journal.clear();
        e.delta = {0, c.dy};
        view.OnDrag(e);
        EXPECT_EQ(Journal(), c.plays ? "play" : "") << c.dy;
    }
    // The event still carries the 41 that played a moment ago, so the silence can come only from
    // the card no longer being selected.
    view.isSelected = false;
    listener.journal.clear();
    view.OnDrag(e);
    EXPECT_EQ(Journal(), "");
}

TEST_F(GestureTest, WithoutAListenerAPressOnlyHoldsThePointer) {
    view.cardEventListener = {};
    view.OnPointerDown(e);
    EXPECT_TRUE(UICard::isPointerDown);
    EXPECT_FALSE(view.isSelected);
    // The initial value means no tap yet: the press must not be remembered as the first half of a
    // double tap.
    EXPECT_EQ(view.lastTapTime, -std::numeric_limits<double>::infinity());
    view.OnPointerUp(e);
    EXPECT_FALSE(UICard::isPointerDown);
}

// ---------------------------------------------------------------- helpers

TEST(CardAngles, InterpolateTheShorterWayRound) {
    // From 350 to 10 the shorter way is +20, so half of it gives 360, which is not folded back to
    // 0.
    EXPECT_FLOAT_EQ(UICardExtensions::LerpAngle(350, 10, 0.5f), 360);
    // The difference of 340 becomes -20, and half of that from 10 is 0.
    EXPECT_FLOAT_EQ(UICardExtensions::LerpAngle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(UICardExtensions::LerpAngle(0, 90, 2.0f), 90);  // t clamped
    EXPECT_FLOAT_EQ(UICardExtensions::LerpAngle(0, 90, -1.0f), 0);
}

TEST_F(CardViewTest, MoveIntoThePileReparentsHalfWayAndLandsOnTheTarget) {
    Kit::B target = Kit::At(world, "Slot", &canvas).Pos({300, 200}).Euler({20, 0, 0});
    view.rectTransform().SetLocalEulerAngles({0, 0, 30});
    screen.Frames(1);
    UICardExtensions::FlipAndPlayIntoPile(view, target, {}, {192, 192}, true);
    // 0.3 s is before the halfway point of 0.35 s and the next 0.1 s passes it, so the two parent
    // checks enclose the moment of the change.
    screen.Seconds(0.3);
    EXPECT_NE(view.node().parent(), &target.node());
    screen.Seconds(0.1);
    EXPECT_EQ(view.node().parent(), &target.node());  // at half of 0.7 s
    screen.Seconds(0.4);
    const Vec3 p = view.rectTransform().position();
    const Vec3 t = target->rect().position();
    EXPECT_NEAR(p.x, t.x, 0.01);
    EXPECT_NEAR(p.y, t.y, 0.01);
    EXPECT_EQ(view.rectTransform().sizeDelta(), Engine::Vec2(192, 192));
    EXPECT_TRUE(view.isFacingUp);
    EXPECT_NEAR(view.rectTransform().eulerAngles().x, 20, 0.01);  // tilted to the slot
}

TEST_F(CardViewTest, PlayIntoPileBringsYawAndRollToZeroAndStoppingTheCardStopsEveryPart) {
    Kit::B target = Kit::At(world, "Slot", &canvas).Pos({-300, 100});
    view.rectTransform().SetLocalEulerAngles({0, 0, 30});
    screen.Frames(1);
    UICardExtensions::PlayIntoPile(view, target, {10, 0, 0}, {150, 150});
    // Here the parent changes at the end of the move, not halfway as in the flipping variant.
    screen.Seconds(0.6);
    EXPECT_EQ(view.node().parent(), &target.node());  // when the move completed
    const Vec3 angles = view.rectTransform().eulerAngles();
    EXPECT_NEAR(std::min(angles.z, 360 - angles.z), 0, 0.01);
    EXPECT_NEAR(view.rectTransform().position().x, target->rect().position().x + 10, 0.01);

    Kit::B other = Kit::At(world, "Other", &canvas).Pos({500, -200});
    UICardExtensions::PlayIntoPile(view, other, {}, {50, 50});
    UICardExtensions::DoFadeOut(view, true);
    // Three frames in, the move, the resize and the fade are all under way, so the kill below
    // meets unfinished tweens.
    screen.Frames(3);
    EXPECT_TRUE(world.tweens().IsTweening(&view));
    view.KillTweens();
    EXPECT_FALSE(world.tweens().IsTweening(&view));
    const Engine::Vec2 size = view.rectTransform().sizeDelta();
    // A second would be enough for everything to finish. The unchanged size, the node still active
    // and the parent still being the first slot show that neither the tweens nor their completion
    // steps ran on.
    screen.Seconds(1);
    EXPECT_EQ(view.rectTransform().sizeDelta(), size);
    EXPECT_TRUE(view.node().activeSelf());
    EXPECT_EQ(view.node().parent(), &target.node());
}

TEST_F(CardViewTest, FadeOutDeactivatesWhenAsked) {
    screen.Frames(1);
    UICardExtensions::DoFadeOut(view, true);
    screen.Seconds(0.45);
    EXPECT_FALSE(view.node().activeSelf());
    EXPECT_NEAR(view.cardImage->color.a, 0, 1e-4);
}

TEST_F(CardViewTest, SuitKeysComeFromTheSuitsTheViewsHold) {
    UICardList cards;
    for (const Card& c : {C(CardRank::Num9, CardSuit::Diamonds), C(CardRank::Ace, CardSuit::Hearts),
                          C(CardRank::Num7, CardSuit::Clubs)})
        cards.emplace_back(&Deck().GetCard(c));
    cards.emplace_back(&Deck().GetCard(std::nullopt));  // a concealed view counts for no suit
    std::optional<SuitSortDict> dict;
    UICardExtensions::AdjustSuitSortDict(cards, dict, false);
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->at(CardSuit::Clubs), 1);  // no spades: clubs take their key
    EXPECT_EQ(dict->at(CardSuit::Diamonds), 2);
    // Sorting sets the draw order to the new places.
    UICardExtensions::SortCards(cards, [&](const UICard& x, const UICard& y) {
        // A view without a card gets 9, above the suit keys, and sorts last. With clubs at 1 and
        // diamonds at 2, the ace of hearts must have a key below 1 to come first as checked below.
        const int kx = x.card ? dict->at(x.card->Suit) : 9, ky = y.card ? dict->at(y.card->Suit) : 9;
        return kx - ky;
    });
    EXPECT_EQ(cards[0]->card, C(CardRank::Ace, CardSuit::Hearts));
    EXPECT_EQ(cards[1]->card, C(CardRank::Num7, CardSuit::Clubs));
    for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i]->node().GetSiblingIndex(), static_cast<int>(i));
}

}  // namespace

// The trick pile: slots by screen position, the play-in of each card, the collection with its
// highlight and timing, the public card, and what a destroyed pile leaves behind.
#include <gtest/gtest.h>

#include "CardTestSupport.h"
#include "app/state/GameAssets.h"
#include "app/state/Preferences.h"
#include "io/Settings.h"
#include "table/hand/UICardLayout.h"
#include "table/pile/UIPile.h"
#include "table/sandbox/SandboxTable.h"
#include "ui/audio/Speakers.h"

using namespace Velmo::Frontend;
using CardTest::C;
using R = CardRank;
using S = CardSuit;

namespace {

using CardTest::SoundLog;

using Seat = SandboxSeat;

// Gives each test its own pile, four seats with a hand layout and a panel each, and a log of the
// sounds played. Tests move time only by stepping `screen`, so the steps within a test add up, and
// each expected time counts from the call that started the animation.
struct PileTest : CardTest::Fixture {
    std::shared_ptr<SoundLog> sounds = std::make_shared<SoundLog>();
    ZorvaUIPile& pile = *world.Instantiate(BuildZorvaPile, &canvas).GetComponent<ZorvaUIPile>();
    std::array<Seat*, 4> seats{};
    Engine::NodeHandle speakersNode;

    PileTest() {
        Preferences::UseStore(std::make_shared<Io::MemorySettingsStore>());
        Engine::Node& speakers = world.CreateNode("Speakers", &canvas);
        // The node stays off until the component has its source, so nothing that runs on
        // activation finds it missing.
        speakers.SetActive(false);
        speakers.AddComponent<Speakers>().source = std::make_shared<Media::AudioSource>(*sounds);
        speakers.SetActive(true);
        speakersNode = speakers.Handle();
        GameSFX sfx;
        // The clip's name is the string that Count looks for in the log.
        sfx.cardDeal = Media::AudioClip::FromSamples({0.1f, 0.1f}, 1, 8000, "cardDeal");
        sfx.pileEat = Media::AudioClip::FromSamples({0.1f, 0.1f}, 1, 8000, "pileEat");
        GameAssets::SFX = sfx;
        // Seats 0 and 2 face each other, as do 1 and 3, so cards bound for different seats leave
        // in different directions.
        const Engine::Vec2 places[4] = {{0, -450}, {850, 0}, {0, 450}, {-850, 0}};
        for (int s = 0; s < 4; ++s) {
            Kit::B root = Kit::At(world, "Seat" + std::to_string(s), &canvas).Pos(places[s]);
            Seat& seat = root.Add<Seat>();
            seat.seat = s;
            ZorvaUICardLayout& hand = root.Add<ZorvaUICardLayout>();
            hand.config = std::make_shared<UICardLayoutConfig>();
            seat.hand = hand;
            // Set apart from the hand, so the two possible flight targets of a seat have different
            // positions.
            Kit::B panel = root.Child("Panel").Pos({0, -120});
            seat.panel = panel.node().Handle();
            seats[static_cast<std::size_t>(s)] = &seat;
        }
    }
    // Members are destroyed before the base fixture, so the speakers have to go here, while
    // `sounds` still exists.
    ~PileTest() override {
        if (Engine::Node* n = speakersNode.Get()) n->DestroyImmediate();  // its source plays on `sounds`
        // The assets and the preference store are global state; left set, they would carry over
        // into the next test.
        GameAssets::Reset();
        Preferences::UseStore(nullptr);
    }
    Engine::Node& Slot(int i) { return *pile.cardRoots[static_cast<std::size_t>(i)].Get(); }
    UICard& Play(int seat, const Card& c, int local, bool animated = false) {
        UICard& v = Deck().GetCard(c);
        pile.AddCard(v, *seats[static_cast<std::size_t>(seat)], local, animated);
        return v;
    }
    // Counts exact names since the fixture was built, so a second trick in the same test adds to
    // the first.
    int Count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds->played.begin(), sounds->played.end(), sound));
    }
    // Plays a trick of four cards (seats 0 to 3) with the local player in seat 0.
    std::vector<UICard*> FullTrick() {
        // With local seat 0 the seat, the slot and the index in the returned vector are the same
        // number, so views[2] is seat 2's card in slot 2.
        std::vector<UICard*> views;
        for (int s = 0; s < 4; ++s) views.push_back(&Play(s, C(static_cast<R>(5 + s), S::Hearts), 0));
        return views;
    }
};

TEST_F(PileTest, WithTheLocalPlayerInSeatTwoSeatsTwoThreeZeroOneLandInSlotsZeroToThree) {
    pile.cardTilt = 12;
    // Slot = (seat - 2 + 4) % 4, so seat 2 gives 0, seat 3 gives 1, seat 0 gives 2 and seat 1
    // gives 3.
    const int seatsInOrder[4] = {2, 3, 0, 1};
    for (int slot = 0; slot < 4; ++slot) {
        UICard& v = Play(seatsInOrder[slot], C(static_cast<R>(5 + slot), S::Spades), 2);
        EXPECT_EQ(pile.translatedIndex, slot);
        EXPECT_EQ(v.node().parent(), &Slot(slot));
        EXPECT_TRUE(v.isFacingUp);
        EXPECT_EQ(v.rectTransform().localPosition(), Engine::Vec3(0, 0, 0));
        EXPECT_NEAR(v.rectTransform().localEulerAngles().x, 12, 1e-3);
        EXPECT_EQ(v.rectTransform().sizeDelta(), Engine::Vec2(192, 192));
        EXPECT_EQ(pile.GetCardsInLocalSeatingOrder()[static_cast<std::size_t>(slot)], &v);
    }
    EXPECT_EQ(&pile.LastPlayer(), seats[1]);
    // The last pass casts 5 + 3 = 8, and enum value 8 is Num10: the casts take enum values, not
    // the number printed on the card.
    EXPECT_EQ(pile.LastCard().card, C(R::Num10, S::Spades));
    EXPECT_TRUE(pile.HasPlayerPlayed(*seats[3]));
    pile.PopLastPlay();
    EXPECT_FALSE(pile.HasPlayerPlayed(*seats[1]));
    EXPECT_EQ(pile.cards.size(), 3u);
    const auto all = pile.PopAllCards();
    // Three, because PopLastPlay already took seat 1's card. Popping must also clear the per-slot
    // view, or the next trick would show old cards.
    EXPECT_EQ(all.size(), 3u);
    EXPECT_FALSE(pile.HasPlays());
    for (UICard* c : pile.GetCardsInLocalSeatingOrder()) EXPECT_EQ(c, nullptr);
}

TEST_F(PileTest, TheLocalCardGoesInWithoutAFlipAndOthersFlipOnTheirWay) {
    seats[0]->local = true;
    UICard& mine = Deck().GetCard(C(R::Ace, S::Clubs));
    // The local player already sees this card's face, so it enters the pile face up and has
    // nothing to turn.
    mine.FlipImmediately(true);
    screen.Frames(1);
    pile.AddCard(mine, *seats[0], 0, true);
    EXPECT_FALSE(mine.IsFlipping());
    UICard& theirs = Play(1, C(R::King, S::Clubs), 0, true);
    EXPECT_TRUE(theirs.IsFlipping());
    // The flip has only begun: the view still counts as face down right after the call and changes
    // over during the play-in.
    EXPECT_FALSE(theirs.isFacingUp);
    screen.Seconds(0.72);
    EXPECT_TRUE(theirs.isFacingUp);
    EXPECT_EQ(theirs.node().parent(), &Slot(1));
    EXPECT_EQ(mine.node().parent(), &Slot(0));
    EXPECT_NEAR(mine.rectTransform().position().x, Slot(0).rect().position().x, 1e-2);
    EXPECT_EQ(theirs.rectTransform().sizeDelta(), Engine::Vec2(192, 192));
}

TEST_F(PileTest, FourCardsCollectedWithoutAWaitFinishAfterOneAndAQuarterSeconds) {
    const auto views = FullTrick();
    screen.Frames(1);
    // A wait of 0 skips the highlight, so the first card starts at once. The collecting sound
    // belongs to the call itself, not to the flights.
    auto collect = pile.HighlightWinnerThenAnimateCardsOut(seats[2], true, 0, Deck());
    EXPECT_EQ(Count("pileEat"), 1);
    EXPECT_EQ(Deck().pooledCards.size(), 0u);
    // Each view is back in the pool 0.4 s after its own start (starts 0.15 s apart).
    screen.Seconds(0.38);
    EXPECT_EQ(Deck().pooledCards.size(), 0u);
    screen.Seconds(0.05);
    EXPECT_TRUE(Deck().IsPooled(*views[0]));
    EXPECT_FALSE(Deck().IsPooled(*views[1]));
    // Now at 0.83 s. The starts at 0, 0.15, 0.30 and 0.45 s end at 0.40, 0.55, 0.70 and 0.85 s, so
    // three views are pooled and the fourth is still flying, while all four have made their deal
    // sound.
    screen.Seconds(0.4);
    EXPECT_EQ(Deck().pooledCards.size(), 3u);
    EXPECT_EQ(Count("cardDeal"), 4);
    screen.Seconds(0.3);
    EXPECT_EQ(Deck().pooledCards.size(), 4u);
    // A full pool does not mean the collection is over: the last view is back at 0.85 s, but the
    // handle completes about 0.4 s later.
    EXPECT_FALSE(collect.IsCompleted());  // 1.13 s
    screen.Seconds(0.15);
    EXPECT_TRUE(collect.IsCompleted());  // 1.28 s
    // The deck hands pooled views out again, so each must come back inactive, with the fade undone
    // and no tween left on it.
    for (UICard* v : views) {
        EXPECT_FALSE(v->node().activeSelf());
        EXPECT_EQ(v->cardImage->color, Engine::Color::White());
        EXPECT_FALSE(world.tweens().IsTweening(v));  // nothing keeps moving a pooled view
    }
}

TEST_F(PileTest, AWaitBeforeCollectingSpinsAndGrowsTheWinnersCardAndShrinksTheOthers) {
    const auto views = FullTrick();
    screen.Frames(1);
    auto collect = pile.HighlightWinnerThenAnimateCardsOut(seats[1], true, 1.2, Deck());
    screen.Seconds(0.25);
    const float spinning = views[1]->rectTransform().localEulerAngles().z;
    EXPECT_GT(spinning, 1);  // part of the way round
    EXPECT_LT(spinning, 359);
    screen.Seconds(0.2);
    // Now at 0.45 s, when the resizing is over but the turn is not: the winner is at 192 * 1.4 =
    // 268.8 and the others at 192 * 0.9 = 172.8.
    EXPECT_EQ(views[1]->rectTransform().sizeDelta(), Engine::Vec2(192, 192) * 1.4f);
    EXPECT_EQ(views[0]->rectTransform().sizeDelta(), Engine::Vec2(192, 192) * 0.9f);
    screen.Seconds(0.1);
    const float z = views[1]->rectTransform().localEulerAngles().z;
    // A finished turn may read as just above 0 or just below 360, so this takes the distance to
    // the nearer end: 359.995 counts as 0.005.
    EXPECT_NEAR(std::min(z, 360 - z), 0, 1e-2);  // one full turn
    screen.Seconds(0.6);
    EXPECT_EQ(Count("cardDeal"), 0);  // still waiting (1.15 s)
    screen.Seconds(0.1);
    EXPECT_EQ(Count("cardDeal"), 1);  // the first card flies
    screen.Seconds(1.3);
    EXPECT_TRUE(collect.IsCompleted());
    EXPECT_EQ(Deck().pooledCards.size(), 4u);
}

TEST_F(PileTest, CollectingAnEmptyPileDoesNothingAndNotAnimatedGoesStraightToThePool) {
    auto empty = pile.HighlightWinnerThenAnimateCardsOut(seats[0], true, 1.0, Deck());
    EXPECT_TRUE(empty.IsCompleted());
    EXPECT_TRUE(sounds->played.empty());

    const auto views = FullTrick();
    // Without animation the wait of 1.0 is ignored and the handle is already complete on return,
    // yet the collecting sound still plays.
    auto direct = pile.HighlightWinnerThenAnimateCardsOut(seats[3], false, 1.0, Deck());
    EXPECT_TRUE(direct.IsCompleted());
    EXPECT_EQ(Deck().pooledCards.size(), 4u);
    EXPECT_EQ(Count("pileEat"), 1);
}

TEST_F(PileTest, CardsFlyToTheLocalHandOrToAnotherSeatsPanel) {
    seats[0]->local = true;
    for (int taker : {0, 2}) {
        Play(1, C(R::Num7, S::Diamonds), 0);
        // Each pass collects its card before the next begins, so the front card is the only one in
        // the pile.
        UICard& v = *pile.cards.front();
        screen.Frames(1);
        auto collect = pile.HighlightWinnerThenAnimateCardsOut(seats[static_cast<std::size_t>(taker)], true, 0, Deck());
        screen.Seconds(0.38);  // faded but not pooled yet: where is it heading?
        const Engine::Vec3 at = v.rectTransform().position();
        // The local taker receives cards at the hand, any other taker at the panel.
        const Engine::Vec3 goal = taker == 0 ? seats[0]->hand->rectTransform().position()
                                             : seats[2]->panel.Get()->rect().position();
        const Engine::Vec3 from = Slot(1).rect().position();
        // Checks direction only: the card must be closer to the goal than the slot it left.
        EXPECT_LT((goal - at).Length(), (goal - from).Length()) << taker;
        screen.Seconds(1);
        EXPECT_TRUE(collect.IsCompleted());
    }
}

TEST_F(PileTest, ADestroyedPileEndsItsCollectionAtOnceWithEveryViewPooled) {
    const auto views = FullTrick();
    auto collect = pile.HighlightWinnerThenAnimateCardsOut(seats[0], true, 1.0, Deck());
    screen.Seconds(0.3);
    // At 0.3 s the wait of 1.0 is still running, so no card has left. The views hang under the
    // pile's slots and must be moved out before those nodes go, or the pointers in `views` would
    // dangle.
    pile.node().DestroyImmediate();
    screen.Frames(2);
    EXPECT_TRUE(collect.IsCompleted());
    EXPECT_EQ(Deck().pooledCards.size(), 4u);
    for (UICard* v : views) EXPECT_FALSE(v->node().activeSelf());
}

TEST_F(PileTest, APileDestroyedDuringTheFlightsPoolsWhatIsStillFlying) {
    const auto views = FullTrick();
    auto collect = pile.HighlightWinnerThenAnimateCardsOut(seats[0], true, 0, Deck());
    // At 0.2 s the first two cards are in the air (starts 0 and 0.15 s) and the last two still lie
    // in their slots, so both states are covered.
    screen.Seconds(0.2);
    pile.node().DestroyImmediate();
    screen.Frames(2);
    EXPECT_TRUE(collect.IsCompleted());
    EXPECT_EQ(Deck().pooledCards.size(), 4u);
    screen.Seconds(2);
    for (UICard* v : views) EXPECT_FALSE(world.tweens().IsTweening(v));
}

TEST_F(PileTest, ThePublicCardLiesAcrossTheTableAndFliesToItsTakerThenIsDestroyed) {
    UICard& open = Deck().GetCard(C(R::Jack, S::Diamonds));
    EXPECT_THROW((void)pile.GetPublicCardSuit(), std::logic_error);
    pile.ShowPublicCard(open);
    EXPECT_EQ(open.node().parent(), &Slot(ZorvaUIPile::PublicCardRootIndex));
    EXPECT_TRUE(open.isFacingUp);
    EXPECT_EQ(pile.GetPublicCardSuit(), S::Diamonds);

    // The taker's hand faces down: the card turns over and flies to the middle of that hand.
    UICardLayout& taker = *seats[3]->hand;
    for (int i = 0; i < 3; ++i) taker.AddCard(Deck().GetCard(std::nullopt), false);
    // Lets the three cards settle, so the centre measured next is still the right one when the
    // flight ends.
    screen.Seconds(2);
    Engine::Vec3 centre;
    ASSERT_TRUE(taker.TryGetCardsWorldCenter(centre));
    // This card ends destroyed, so the test needs a reference that turns null rather than a plain
    // pointer.
    Engine::Ref<UICard> ref(open);
    const float distance = (open.rectTransform().position() - centre).Length();
    auto hide = pile.HidePublicCard(seats[3], true, true, 0.5, 0.2, 0.6);
    // The pile lets go of the card at once, although its view stays on screen until the flight
    // ends.
    EXPECT_EQ(pile.publicCard(), nullptr);
    screen.Seconds(0.45);
    EXPECT_EQ(open.rectTransform().sizeDelta(), Engine::Vec2(192, 192) * 1.4f);
    screen.Seconds(0.3);  // waited 0.5 s and the lead-in of 0.2 s
    EXPECT_EQ(Count("cardDeal"), 1);
    EXPECT_FALSE(open.isFacingUp);
    // Now at 1.25 s. The flight runs from 0.5 + 0.2 = 0.7 s to 1.3 s, so about 0.55 / 0.6 = 92% of
    // its time has passed.
    screen.Seconds(0.5);
    ASSERT_TRUE(ref.Get());
    EXPECT_LT((open.rectTransform().position() - centre).Length(), 0.1f * distance);  // nearly there
    EXPECT_LT(open.cardImage->color.a, 1);  // fading since 0.65 of the flight
    screen.Seconds(0.2);
    EXPECT_TRUE(hide.IsCompleted());
    EXPECT_FALSE(ref.Get());  // destroyed, not pooled
    EXPECT_FALSE(Deck().IsPooled(open));
}

TEST_F(PileTest, HidingWithoutAPublicCardFinishesAtOnceAndNotAnimatedDestroysIt) {
    // With nothing to hide, the three one-second durations do not count, even with animation on.
    auto none = pile.HidePublicCard(seats[1], false, true, 1, 1, 1);
    EXPECT_TRUE(none.IsCompleted());
    UICard& open = Deck().GetCard(C(R::Num9, S::Clubs));
    pile.ShowPublicCard(open);
    Engine::Ref<UICard> ref(open);
    auto hide = pile.HidePublicCard(seats[1], false, false, 1, 1, 1);
    EXPECT_TRUE(hide.IsCompleted());
    screen.Frames(1);
    EXPECT_FALSE(ref.Get());
}

TEST_F(PileTest, ThePublicCardCanGoBackToThePoolAndAnimatesIntoItsSlot) {
    UICard& open = Deck().GetCard(C(R::Queen, S::Hearts));
    // Starts at a different size, so the final 192 shows that the animation resizes the card as
    // well as moving it.
    open.rectTransform().SetSizeDelta({50, 50});
    screen.Frames(1);
    auto shown = pile.ShowPublicCardAnimated(open, 0.4);
    EXPECT_EQ(Count("cardDeal"), 1);
    EXPECT_TRUE(open.isFacingUp);
    screen.Seconds(0.3);
    EXPECT_FALSE(shown.IsCompleted());
    screen.Seconds(0.15);
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_NEAR(open.rectTransform().localPosition().x, 0, 1e-3);
    EXPECT_EQ(open.rectTransform().sizeDelta(), Engine::Vec2(192, 192));
    // Unlike HidePublicCard, which destroys the view, this way out keeps it for reuse.
    pile.ReturnPublicCardToDeck(Deck());
    EXPECT_EQ(pile.publicCard(), nullptr);
    EXPECT_TRUE(Deck().IsPooled(open));
}

TEST_F(PileTest, ATapOnThePileRaisesItsEventAndItsAreaIsTheDropArea) {
    int touches = 0;
    auto sub = pile.SubscribePileTouched([&] { ++touches; });
    screen.Frames(1);
    ASSERT_TRUE(screen.Tap(*pile.playArea.Get()));
    EXPECT_EQ(touches, 1);
    // Compares addresses: the drop area must be the very rect that takes the tap, not one of equal
    // size.
    EXPECT_EQ(pile.pileAreaTransform(), &pile.playArea.Get()->rect());
}

}  // namespace

// The hand layout: fan geometry, the spread around a dragged card, the order of a hand with and
// without trump, removal and its guards, the delayed re-sort, multi-selection and deal targets.
#include <gtest/gtest.h>

#include <cmath>

#include "CardTestSupport.h"
#include "table/hand/UICardLayout.h"

using namespace Velmo::Frontend;
using CardTest::C;
using R = CardRank;
using S = CardSuit;

namespace {

// The hand is built by a member initializer, which runs after the base fixture has made the world
// and canvas it needs. The reference is held by no owner here: it lives as long as its node does.
struct HandTest : CardTest::Fixture {
    ZorvaUICardLayout& hand = MakeHand();
    // Can be called again for a second hand in the same world. Each call makes a new config, so a
    // test that changes the spacing of one hand leaves the other alone.
    ZorvaUICardLayout& MakeHand() {
        Kit::B root = Kit::At(world, "Hand", &canvas).Pos({0, -300}).Size({10, 10});
        ZorvaUICardLayout& h = root.Add<ZorvaUICardLayout>();
        h.config = std::make_shared<UICardLayoutConfig>();
        return h;
    }
    // A local hand (selection on) holding the cards, in the given order.
    void Deal(const std::vector<Card>& cards, bool local = true) {
        // Passing false leaves selection as it is; it does not switch it off.
        if (local) hand.isSelectionEnabled = true;
        for (const Card& c : cards) hand.AddCard(Deck().GetCard(c), true);
    }
    // Reads the card of each view without a check, so the hand must hold no concealed card when
    // this is called.
    std::vector<Card> Order() const {
        std::vector<Card> out;
        for (const auto& v : hand.uicards) out.push_back(*v->card);
        return out;
    }
    // The index is a place in the hand, not a card: after a removal or a re-sort the same index
    // can give another view.
    UICard& View(int i) { return *hand.uicards[static_cast<std::size_t>(i)]; }
};

TEST_F(HandTest, EightCardsFanFromSeventeenAndAHalfDegreesInStepsOfFive) {
    // The fan is centred on zero: the first angle is 5 * (8 - 1) / 2 = 17.5 and slot i lies 5 * i
    // below it, so slot 2 is at 17.5 - 10 = 7.5.
    const float angles[8] = {17.5f, 12.5f, 7.5f, 2.5f, -2.5f, -7.5f, -12.5f, -17.5f};
    for (int i = 0; i < 8; ++i) {
        const FanPose p = hand.GetFanLocalPose(i, 8);
        EXPECT_FLOAT_EQ(p.localZRot, angles[i]) << i;
        // On an arc of radius 7.5 about the anchor (0, -7.5), the first card leftmost.
        EXPECT_NEAR(std::hypot(p.localPos.x, p.localPos.y + 7.5f), 7.5f, 1e-4) << i;
        // A positive rotation tilts a card to the left, so left of the centre and a positive angle
        // must go together. With eight cards no slot is at exactly zero, so the comparison holds
        // for every index.
        EXPECT_EQ(p.localPos.x < 0, angles[i] > 0) << i;
    }
    // A single card has no spread, 5 * (1 - 1) / 2 = 0, and stands on top of the arc, which is the
    // layout's own origin.
    const FanPose one = hand.GetFanLocalPose(0, 1);
    EXPECT_FLOAT_EQ(one.localZRot, 0);
    EXPECT_NEAR(one.localPos.x, 0, 1e-6);
    EXPECT_NEAR(one.localPos.y, 0, 1e-6);
    // Out-of-range indices clamp to the end slots.
    EXPECT_FLOAT_EQ(hand.GetFanLocalPose(12, 8).localZRot, -17.5f);
    EXPECT_FLOAT_EQ(hand.GetFanLocalPose(-3, 8).localZRot, 17.5f);
    // A fan of no cards still has to give a defined, upright pose.
    EXPECT_FLOAT_EQ(hand.GetFanLocalPose(5, 0).localZRot, 0);
}

TEST_F(HandTest, CardsEaseIntoTheirSlotsEveryFrame) {
    // Dealt as a hand without selection, so no lift mixes with the plain fan poses.
    Deal({C(R::Num7, S::Hearts), C(R::Num8, S::Hearts), C(R::Num9, S::Hearts)}, false);
    screen.Frames(1);
    // Taken after one frame, so the difference measured below is the easing of a single further
    // frame.
    const Engine::Vec3 start = View(0).rectTransform().localPosition();
    screen.Frames(1);
    const FanPose target = hand.GetFanLocalPose(0, 3);
    const Engine::Vec3 after = View(0).rectTransform().localPosition();
    EXPECT_GT(std::abs(after.x - start.x), 0);
    EXPECT_GT(std::abs(target.localPos.x - after.x), 1e-4);  // part of the way, not at once
    screen.Seconds(3);
    EXPECT_NEAR(View(0).rectTransform().localPosition().x, target.localPos.x, 1e-3);
    // The first of three slots is at 5 * (3 - 1) / 2 = 5 degrees.
    EXPECT_NEAR(View(0).rectTransform().localEulerAngles().z, 5, 1e-2);
    EXPECT_EQ(View(2).rectTransform().sizeDelta(), Engine::Vec2(100, 100));
}

// The ease only approaches its target: a card must come to rest on its slot, not creep towards it
// (and be drawn again) for seconds after it looks still.
TEST_F(HandTest, EasingCardsComeToRestExactlyOnTheirSlots) {
    Deal({C(R::Num7, S::Hearts), C(R::Num8, S::Hearts), C(R::Num9, S::Hearts), C(R::Num10, S::Hearts)}, false);
    screen.Frames(1);
    // Position and angle are compared exactly from frame to frame, so even the smallest remaining
    // step counts as motion.
    auto pose = [&](int i) {
        const Engine::RectTransform& rt = View(i).rectTransform();
        return std::pair{rt.localPosition(), rt.localEulerAngles().z};
    };
    int still = -1;  // the first frame after which no card moved again
    auto last = std::vector{pose(0), pose(1), pose(2), pose(3)};
    for (int frame = 1; frame <= 600; ++frame) {
        screen.Frames(1);
        bool moved = false;
        for (int i = 0; i < 4; ++i) {
            const auto now = pose(i);
            moved = moved || now != last[static_cast<std::size_t>(i)];
            last[static_cast<std::size_t>(i)] = now;
        }
        // Any motion discards the frame noted so far, so the value ends as the start of the last
        // unbroken rest. If cards move up to frame 80 and then stay, it is 81; if one still moves
        // in frame 600, it is -1 and the assertion below fails.
        if (moved) still = -1;
        else if (still < 0) still = frame;
    }
    ASSERT_GT(still, 0) << "the hand never came to rest";
    EXPECT_LT(still, 150) << "frames of motion below anything a player could see";
    for (int i = 0; i < 4; ++i) {
        const FanPose target = hand.GetFanLocalPose(i, 4);
        // The position must equal the slot exactly, as the last step has to land on it. The angle
        // gets a tolerance because it is read back as an Euler angle.
        EXPECT_EQ(last[static_cast<std::size_t>(i)].first.x, target.localPos.x) << i;
        EXPECT_EQ(last[static_cast<std::size_t>(i)].first.y, target.localPos.y) << i;
        // Angles read back lie between 0 and 360, so the target is wrapped the same way: -7.5
        // becomes 352.5, while 7.5 becomes 367.5 and then 7.5 again.
        EXPECT_NEAR(last[static_cast<std::size_t>(i)].second, std::fmod(target.localZRot + 360.0f, 360.0f), 1e-3) << i;
    }
}

TEST_F(HandTest, DraggingCardThreeOfEightClosesTheFanAndSpreadsItsNeighbours) {
    std::vector<Card> cards;
    // Eight consecutive rank values of one suit give eight different cards.
    for (int r = 5; r <= 12; ++r) cards.push_back(C(static_cast<R>(r), S::Spades));
    Deal(cards);
    hand.SetPlayingEnabled(false);  // the dragged card stays in the fan instead of following the pointer
    // Set directly, past the selection guards, because DragSelectedCard takes whichever card this
    // index names.
    hand.selectedCardIndex = 3;
    hand.DragSelectedCard();
    ASSERT_EQ(hand.draggedCardIndex, 3);
    screen.Seconds(4);
    // Extra x offset by card index, mirrored about the dragged card 3: direct neighbours move 2.5,
    // the next ones 3, the third ones 1.5, and card 7, four places away, stays. The entry at 3 is
    // a filler, since the loop skips that card.
    const float sideways[8] = {-1.5f, -3, -2.5f, 0, 2.5f, 3, 1.5f, 0};
    for (int i = 0; i < 8; ++i) {
        if (i == 3) continue;
        // The other seven cards close up into a fan of seven, so those to the right of the dragged
        // card move down one slot: card 7 takes slot 6, at -15 degrees, which reads back as 345.
        const int slot = i > 3 ? i - 1 : i;
        const FanPose p = hand.GetFanLocalPose(slot, 7);
        EXPECT_NEAR(View(i).rectTransform().localPosition().x, p.localPos.x + sideways[i], 1e-3) << i;
        EXPECT_NEAR(View(i).rectTransform().localEulerAngles().z, std::fmod(p.localZRot + 360, 360.0f), 1e-2) << i;
    }
}

TEST_F(HandTest, TheSelectedCardIsLiftedAlongItsOwnUpDirection) {
    Deal({C(R::Num7, S::Clubs), C(R::Num8, S::Clubs), C(R::Num9, S::Clubs)});
    hand.SetPlayingEnabled(true);
    ASSERT_TRUE(hand.OnWillSelectCard(View(0)));
    screen.Seconds(4);
    const FanPose p = hand.GetFanLocalPose(0, 3);
    // The up direction of a card turned by phi is (-sin phi, cos phi). In slot 0 of three, phi is
    // 5 degrees, so the lift of 0.8 moves the card about 0.07 to the left and 0.797 up.
    const float phi = p.localZRot * Engine::kDegToRad;
    EXPECT_NEAR(View(0).rectTransform().localPosition().x, p.localPos.x - std::sin(phi) * 0.8f, 1e-3);
    EXPECT_NEAR(View(0).rectTransform().localPosition().y, p.localPos.y + std::cos(phi) * 0.8f, 1e-3);
}

// The name becomes the suffix of the generated test's name, so it must be unique and made of
// letters, digits or underscores.
struct OrderCase {
    const char* name;
    std::optional<CardSuit> trump;
    std::vector<Card> hand, sorted;
};

// HandTest already brings the test base class, so the parameter comes through WithParamInterface;
// TestWithParam would add a second test base.
class HandOrderTest : public HandTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(HandOrderTest, SuitsAlternateColoursAndRanksFollowTheGamesOrder) {
    Deal(GetParam().hand, false);
    hand.SetTrumpSuit(GetParam().trump, true);
    EXPECT_EQ(Order(), GetParam().sorted);
    // The nodes must be reordered together with the list, or the cards would overlap in another
    // order than the one they are held in.
    for (int i = 0; i < hand.CardCount(); ++i) EXPECT_EQ(View(i).node().GetSiblingIndex(), i);
}

// With one suit missing, the suit of the lone colour goes between the other two: clubs between
// hearts and diamonds, hearts between spades and clubs. In the last case the jack and nine of
// hearts rise above the ace because hearts are trump, while the spades keep the plain order.
INSTANTIATE_TEST_SUITE_P(
    Hands, HandOrderTest,
    ::testing::Values(
        OrderCase{"HeartsClubsDiamonds", std::nullopt,
                  {C(R::Num9, S::Diamonds), C(R::Ace, S::Hearts), C(R::Num7, S::Clubs), C(R::King, S::Diamonds)},
                  {C(R::Ace, S::Hearts), C(R::Num7, S::Clubs), C(R::King, S::Diamonds), C(R::Num9, S::Diamonds)}},
        OrderCase{"SpadesHeartsClubs", std::nullopt,
                  {C(R::Num7, S::Clubs), C(R::Num8, S::Hearts), C(R::Jack, S::Spades)},
                  {C(R::Jack, S::Spades), C(R::Num8, S::Hearts), C(R::Num7, S::Clubs)}},
        OrderCase{"PlainRanksPutTheTenUnderTheAce", std::nullopt,
                  {C(R::King, S::Hearts), C(R::Num10, S::Hearts), C(R::Ace, S::Hearts), C(R::Jack, S::Hearts)},
                  {C(R::Ace, S::Hearts), C(R::Num10, S::Hearts), C(R::King, S::Hearts), C(R::Jack, S::Hearts)}},
        OrderCase{"TrumpRanksPutTheJackAndNineFirst", S::Hearts,
                  {C(R::Ace, S::Hearts), C(R::Num9, S::Hearts), C(R::Jack, S::Hearts), C(R::Num10, S::Hearts),
                   C(R::Jack, S::Spades), C(R::Num9, S::Spades)},
                  {C(R::Jack, S::Hearts), C(R::Num9, S::Hearts), C(R::Ace, S::Hearts), C(R::Num10, S::Hearts),
                   C(R::Jack, S::Spades), C(R::Num9, S::Spades)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The concealed card is added first, so finding it second shows that sorting moved it.
TEST_F(HandTest, ConcealedCardsSortAfterKnownOnesAndAnyCardFindsTheFirstConcealed) {
    hand.AddCard(Deck().GetCard(std::nullopt), false);
    hand.AddCard(Deck().GetCard(C(R::Num8, S::Clubs)), true);
    hand.SortHand();
    EXPECT_TRUE(View(0).card.has_value());
    EXPECT_FALSE(View(1).card.has_value());
    EXPECT_EQ(hand.GetCard(C(R::Ace, S::Spades)), &View(1));  // unknown matches any card
    // Without an argument no particular card is asked for, and the leftmost view is returned, here
    // the known 8 of clubs.
    EXPECT_EQ(hand.GetCard(), &View(0));

    // A hand of concealed views, as for an opponent: a played card is named, yet no view carries
    // that name, so lookup and removal both fall back to the leftmost concealed view.
    ZorvaUICardLayout& opponent = MakeHand();
    for (int i = 0; i < 3; ++i) opponent.AddCard(Deck().GetCard(std::nullopt), false);
    EXPECT_EQ(opponent.GetCard(C(R::Queen, S::Hearts)), opponent.uicards[0].Get());
    EXPECT_FALSE(opponent.IsDisplayedFaceUp());
    UICard* leftmost = opponent.uicards[0].Get();
    EXPECT_EQ(opponent.RemoveCard(C(R::Queen, S::Hearts)), leftmost);
    EXPECT_EQ(opponent.CardCount(), 2);
}

// The 9 of hearts is selected at index 2. Taking out the 7 at index 0 moves it to index 1, and the
// selection has to move along or it would name the 7 of spades.
TEST_F(HandTest, RemovingShiftsTheSelectionBlocksSelectingAndGreysTheRest) {
    Deal({C(R::Num7, S::Hearts), C(R::Num8, S::Hearts), C(R::Num9, S::Hearts), C(R::Num7, S::Spades)});
    hand.SetPlayingEnabled(true);
    ASSERT_TRUE(hand.OnWillSelectCard(View(2)));
    UICard* removed = hand.RemoveCard(C(R::Num7, S::Hearts));
    ASSERT_NE(removed, nullptr);
    // A card that has left must not report its gestures to this hand any more, and it keeps its
    // normal look while the cards left behind turn grey.
    EXPECT_FALSE(removed->cardEventListener);
    EXPECT_TRUE(removed->isEnabledForPlaying());
    EXPECT_EQ(hand.selectedCardIndex, 1);
    EXPECT_EQ(hand.SelectedCard().card, C(R::Num9, S::Hearts));
    for (const auto& v : hand.uicards) EXPECT_FALSE(v->isEnabledForPlaying());

    // The removed card was the selected one: the selection is gone.
    EXPECT_EQ(hand.RemoveCard(C(R::Num9, S::Hearts))->card, C(R::Num9, S::Hearts));
    EXPECT_FALSE(hand.HasCardSelected());
    // With no concealed view to fall back to, removing a card that is not held gives null.
    EXPECT_EQ(hand.RemoveCard(C(R::Ace, S::Clubs)), nullptr);

    // No selection for 0.35 s after a removal.
    screen.Seconds(0.3);
    EXPECT_FALSE(hand.OnWillSelectCard(View(0)));
    // 0.3 + 0.1 = 0.4 s after the removal, past the 0.35 s block.
    screen.Seconds(0.1);
    EXPECT_TRUE(hand.OnWillSelectCard(View(0)));
}

TEST_F(HandTest, SelectedCardNamesWhatIsWrong) {
    Deal({C(R::Num7, S::Hearts)});
    try {
        (void)hand.SelectedCard();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "no card selected");
    }
    // An index beyond the end, 4 with one card held, counts as no selection; the exception then
    // carries the index, to tell this case from an unset one.
    hand.selectedCardIndex = 4;
    EXPECT_FALSE(hand.HasCardSelected());
    try {
        (void)hand.SelectedCard();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "selected is 4");
    }
}

TEST_F(HandTest, SelectionIsRefusedWhenTheHandIsNotTheLocalOneOrBusy) {
    Deal({C(R::Num7, S::Hearts), C(R::Num8, S::Hearts)}, false);
    EXPECT_FALSE(hand.OnWillSelectCard(View(0)));  // selection off
    hand.isSelectionEnabled = true;
    // Multi-selection has its own path through OnClickCard, so the single selection refuses while
    // it is on, even though selection itself is enabled.
    hand.isMultiSelectionEnabled = true;
    EXPECT_FALSE(hand.OnWillSelectCard(View(0)));
    hand.isMultiSelectionEnabled = false;
    hand.selectedCardIndex = 0;
    hand.DragSelectedCard();
    EXPECT_FALSE(hand.OnWillSelectCard(View(1)));  // during a drag
    hand.StopDraggingCard();
    EXPECT_TRUE(hand.OnWillSelectCard(View(1)));
    EXPECT_EQ(hand.selectedCardIndex, 1);
    EXPECT_FALSE(View(0).isSelected);
    // One card left with playing off: it cannot be selected; with playing on it can.
    hand.DeselectSelectedCard();
    hand.RemoveCard(C(R::Num7, S::Hearts));
    // The removal just above started the 0.35 s block. Clearing it makes sure that the refusal
    // below comes from the rule for the last card and not from the block.
    hand.disableSelectionUntil = 0;
    EXPECT_FALSE(hand.OnWillSelectCard(View(0)));
    hand.SetPlayingEnabled(true);
    EXPECT_TRUE(hand.OnWillSelectCard(View(0)));
}

TEST_F(HandTest, ThePlayRequestGoesOutOnlyForAPlayableSelectedCardInTurn) {
    Deal({C(R::Num7, S::Hearts), C(R::Num8, S::Hearts), C(R::Num9, S::Hearts)});
    std::vector<Card> requested;
    hand.OnCardPlayed = [&](UICard& c) {
        requested.push_back(*c.card);
        return false;  // refused: the card stays selected
    };
    // Unlike SelectedCard, which throws, a play request without a selection is ignored.
    hand.PlaySelectedCard();  // nothing selected
    ASSERT_TRUE(hand.OnWillSelectCard(View(1)));
    hand.PlaySelectedCard();  // out of turn
    hand.SetPlayingEnabled(true);
    // The selected card is the 8, so with the 7 alone playable the request is held back although
    // playing is on.
    hand.SetPlayableCards({C(R::Num7, S::Hearts)});
    hand.PlaySelectedCard();  // not playable
    EXPECT_TRUE(requested.empty());
    hand.SetPlayableCards({C(R::Num8, S::Hearts)});
    // A swipe must reach the callback under the same conditions as PlaySelectedCard, here with the
    // card in turn, selected and playable.
    hand.OnSwipePlayCard(View(1));
    EXPECT_EQ(requested, (std::vector<Card>{C(R::Num8, S::Hearts)}));
    EXPECT_EQ(hand.selectedCardIndex, 1);
    // In multi-selection a swipe plays nothing, so the count stays at the one request made before.
    hand.isMultiSelectionEnabled = true;
    hand.OnSwipePlayCard(View(1));
    EXPECT_EQ(requested.size(), 1u);
}

TEST_F(HandTest, AHandLosingItsLastCardOfASuitResortsFourFifthsOfASecondLater) {
    // Spades missing: clubs take the spades' key and sit between hearts and diamonds.
    Deal({C(R::Num7, S::Spades), C(R::Ace, S::Hearts), C(R::Num8, S::Diamonds), C(R::Num9, S::Clubs)});
    hand.SortHand();
    ASSERT_EQ(Order(), (std::vector<Card>{C(R::Ace, S::Hearts), C(R::Num7, S::Spades), C(R::Num8, S::Diamonds),
                                          C(R::Num9, S::Clubs)}));
    // This was the last spade, which starts the wait for the re-sort. The view goes back to the
    // deck's pool, since a removed card no longer belongs to the hand.
    Deck().PoolCard(*hand.RemoveCard(C(R::Num7, S::Spades)));
    const std::vector<Card> before{C(R::Ace, S::Hearts), C(R::Num8, S::Diamonds), C(R::Num9, S::Clubs)};
    // Just short of the 0.8 s wait, the old order must still stand; the further 0.1 s goes past
    // it.
    screen.Seconds(0.75);
    EXPECT_EQ(Order(), before);
    screen.Seconds(0.1);
    EXPECT_EQ(Order(), (std::vector<Card>{C(R::Ace, S::Hearts), C(R::Num9, S::Clubs), C(R::Num8, S::Diamonds)}));

    // Another suit still in hand: no re-sort.
    hand.AddCard(Deck().GetCard(C(R::King, S::Clubs)), true);
    // Both new cards go to the end unsorted, so a re-sort would show: the 7 of hearts would move
    // up beside the ace. The king keeps clubs in the hand when the 9 leaves, so none may come.
    hand.AddCard(Deck().GetCard(C(R::Num7, S::Hearts)), true);
    Deck().PoolCard(*hand.RemoveCard(C(R::Num9, S::Clubs)));
    const std::vector<Card> unsorted = Order();
    screen.Seconds(1.5);
    EXPECT_EQ(Order(), unsorted);
}

TEST_F(HandTest, TheSelectionFollowsItsCardThroughADelayedResort) {
    Deal({C(R::Num7, S::Spades), C(R::Ace, S::Hearts), C(R::Num8, S::Diamonds), C(R::Num9, S::Clubs),
          C(R::Num10, S::Clubs)});
    hand.SortHand();
    hand.SetPlayingEnabled(true);
    Deck().PoolCard(*hand.RemoveCard(C(R::Num7, S::Spades)));
    // 0.4 s lies between the end of the selection block at 0.35 s and the re-sort at 0.8 s, the
    // window in which a selection can be made before the order changes.
    screen.Seconds(0.4);
    ASSERT_TRUE(hand.OnWillSelectCard(View(1)));  // the 8 of diamonds, before the re-sort
    ASSERT_EQ(hand.SelectedCard().card, C(R::Num8, S::Diamonds));
    screen.Seconds(0.5);
    // The order goes from A♥ 8♦ 10♣ 9♣ to A♥ 10♣ 9♣ 8♦, so the selected index has to change from 1
    // to 3 to keep naming the same card.
    ASSERT_EQ(Order()[1], C(R::Num10, S::Clubs));  // re-sorted: the clubs moved in front
    EXPECT_EQ(hand.SelectedCard().card, C(R::Num8, S::Diamonds));
}

TEST_F(HandTest, ADestroyedHandCancelsItsPendingResort) {
    Deal({C(R::Num7, S::Spades), C(R::Ace, S::Hearts)});
    hand.RemoveCard(C(R::Num7, S::Spades));
    // The fixture's hand refers to a destroyed component from here on and must not be used again
    // in this test.
    hand.node().Destroy();
    screen.Seconds(1);  // the re-sort's wait ends cancelled; nothing touches the freed hand
    SUCCEED();
}

TEST_F(HandTest, PoppingEveryCardEndsTheSelectionAndEmptiesTheHand) {
    Deal({C(R::Num7, S::Hearts), C(R::Num8, S::Hearts)});
    hand.SetPlayingEnabled(true);
    ASSERT_TRUE(hand.OnWillSelectCard(View(0)));
    // The hand is emptied in the middle of a drag, so drag and selection must both be cleared, on
    // the hand and on the views handed out.
    hand.DragSelectedCard();
    const auto views = hand.PopAllCards();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->card, C(R::Num7, S::Hearts));
    EXPECT_FALSE(hand.HasAnyCards());
    EXPECT_FALSE(hand.draggedCardIndex);
    EXPECT_FALSE(hand.selectedCardIndex);
    EXPECT_FALSE(views[0]->isDragged);
    for (UICard* v : views) EXPECT_FALSE(v->cardEventListener);
}

TEST_F(HandTest, PopRandomCardTakesTheDrawnViewItself) {
    for (int i = 0; i < 5; ++i) hand.AddCard(Deck().GetCard(std::nullopt), false);
    std::vector<UICard*> before;
    for (const auto& v : hand.uicards) before.push_back(v.Get());
    // A second generator with the same seed predicts the draw. This holds as long as nothing else
    // draws from the world's generator before the pop, so no frame may run in between.
    world.random().Seed(3);
    const int expected = Engine::Random(3).Range(0, 5);
    UICard* popped = hand.PopRandomCard();
    // Concealed cards cannot be told apart by value, so the view itself is compared.
    EXPECT_EQ(popped, before[static_cast<std::size_t>(expected)]);
    EXPECT_EQ(hand.CardCount(), 4);
}

TEST_F(HandTest, MultiSelectionTogglesPlayableCardsAndDropsThoseThatBecomeUnavailable) {
    Deal({C(R::Num7, S::Hearts), C(R::Num8, S::Hearts), C(R::Num9, S::Hearts)});
    int changes = 0;
    auto sub = hand.onMultiSelectionChanged.Subscribe([&] { ++changes; });
    hand.isMultiSelectionEnabled = true;
    hand.OnClickCard(View(0));
    hand.OnClickCard(View(2));
    EXPECT_EQ(hand.GetSelectedCards().size(), 2u);
    EXPECT_EQ(changes, 2);
    hand.OnClickCard(View(0));
    EXPECT_EQ(hand.GetSelectedCards(), (std::vector<UICard*>{&View(2)}));
    View(1).SetEnabledForPlaying(false);
    hand.OnClickCard(View(1));
    EXPECT_FALSE(View(1).isSelected);
    // Two selections and one deselection make three changes; the click on the greyed 8 adds none.
    EXPECT_EQ(changes, 3);

    hand.OnClickCard(View(0));
    changes = 0;
    // The 7 and the 9 are selected. The 9 is ruled out and dropped with one notification, and the
    // 8, greyed by hand above, becomes available again because the predicate decides for each card
    // anew.
    hand.ApplyMultiSelectionCardAvailability([](const Card& c) { return c.Rank != R::Num9; });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(hand.GetSelectedCards(), (std::vector<UICard*>{&View(0)}));
    EXPECT_FALSE(View(2).isEnabledForPlaying());
    EXPECT_TRUE(View(1).isEnabledForPlaying());

    hand.ResetInteractionVisuals(true);
    EXPECT_FALSE(hand.isMultiSelectionEnabled);
    EXPECT_FALSE(hand.isPlayingEnabled);
    EXPECT_TRUE(hand.GetSelectedCards().empty());
    for (const auto& v : hand.uicards) EXPECT_FALSE(v->isEnabledForPlaying());
}

TEST_F(HandTest, DealTargetsHoldTheFinalFanUntilCleared) {
    hand.config->cardSpacing = 10;
    Kit::B stack = Kit::At(world, "Stack", &canvas).Pos({-500, 300});
    UICard& first = Deck().GetCard(C(R::Num7, S::Clubs));
    first.node().SetParent(&stack.node(), false);
    // Slot 0 of a final three cards, with a flight of 0.5 s. The card counts as tweening until the
    // flight ends, 0.1 s before the next check.
    hand.AddCardForDeal(first, true, 0, 3, 0.5);
    EXPECT_EQ(first.rectTransform().sizeDelta(), Engine::Vec2(100, 100));
    EXPECT_TRUE(hand.dealTweeningCards.count(&first));
    screen.Seconds(0.6);
    EXPECT_FALSE(hand.dealTweeningCards.count(&first));
    // The one card sits in the first slot of a three-card fan, not in the middle of a fan of one.
    const FanPose slot = hand.GetFanLocalPose(0, 3);
    // With a spacing of 10, the first of three slots is at 10 * (3 - 1) / 2 = 10 degrees.
    EXPECT_NEAR(first.rectTransform().localEulerAngles().z, 10, 1e-2);
    screen.Seconds(1);
    EXPECT_NEAR(first.rectTransform().localPosition().x, slot.localPos.x, 1e-3);
    hand.ClearDealFanTargets();
    screen.Seconds(4);
    EXPECT_NEAR(first.rectTransform().localEulerAngles().z, 0, 1e-2);  // a fan of one

    UICard& second = Deck().GetCard(C(R::Num8, S::Clubs));
    hand.AddCardForDeal(second, false, 1, 2, 0);  // no flight: placed at once
    EXPECT_FALSE(hand.dealTweeningCards.count(&second));
    // Slot 1 of two is at 5 - 10 = -5 degrees, read back as 355.
    EXPECT_NEAR(std::fmod(second.rectTransform().localEulerAngles().z + 360, 360.0f), 355, 1e-2);
    hand.AddCardForDeal(Deck().GetCard(C(R::Num9, S::Clubs)), false, 2, 3, 1.0);
    // The third card's flight of 1 s has only begun, so clearing must also end the flights under
    // way, not just forget the targets.
    hand.ClearDealFanTargets();
    EXPECT_TRUE(hand.dealTweeningCards.empty());
    EXPECT_TRUE(hand.dealFanTargets.empty());
}

TEST_F(HandTest, FlipsStaggerByEightHundredthsAndCentresAreTheMeanOfTheCards) {
    for (int i = 0; i < 3; ++i) hand.AddCard(Deck().GetCard(C(static_cast<R>(5 + i), S::Clubs)), false);
    Engine::Vec3 centre;
    screen.Seconds(3);
    ASSERT_TRUE(hand.TryGetCardsWorldCenter(centre));
    Engine::Vec3 sum{};
    for (const auto& v : hand.uicards) sum = sum + v->rectTransform().position();
    EXPECT_NEAR(centre.x, sum.x / 3, 1e-3);
    hand.FlipCards(true);
    // The third card swaps its face at 0.16 + 0.14 = 0.30 s, so at 0.28 s it still shows its back.
    screen.Seconds(0.28);  // the first card's face swap after 0.14 s; the third starts at 0.16 s
    EXPECT_TRUE(View(0).isFacingUp);
    EXPECT_FALSE(View(2).isFacingUp);
    screen.Seconds(0.4);
    EXPECT_TRUE(hand.IsDisplayedFaceUp());
    EXPECT_TRUE(View(2).isFacingUp);

    ZorvaUICardLayout& empty = MakeHand();
    EXPECT_FALSE(empty.TryGetCardsWorldCenter(centre));
    // An empty hand returns false but still writes its own position, so the caller gets a usable
    // point.
    EXPECT_NEAR(centre.x, empty.rectTransform().position().x, 1e-4);
    EXPECT_EQ(empty.GetCardSize(), Engine::Vec2(100, 100));
    // Without a config the card size falls back to the same 100 by 100 that a new config gives.
    empty.config = nullptr;
    EXPECT_EQ(empty.GetCardSize(), Engine::Vec2(100, 100));
}

TEST_F(HandTest, AClonedHandTakesTheGeometryButNoCards) {
    hand.config->cardSpacing = 9;
    Deal({C(R::Num7, S::Hearts)});
    hand.SetPlayingEnabled(true);
    Kit::B other = Kit::At(world, "Other", &canvas);
    Engine::Node& copy = world.Instantiate(hand.node(), &other.node());
    auto* cloned = copy.GetComponent<ZorvaUICardLayout>();
    ASSERT_NE(cloned, nullptr);
    // The pointer is compared: both hands share one config, so a later change to its spacing
    // reaches the two of them.
    EXPECT_EQ(cloned->config, hand.config);
    // The card's node is copied along with the hand's, but the clone does not list it as held, and
    // neither selection nor playing carries over.
    EXPECT_FALSE(cloned->HasAnyCards());
    EXPECT_FALSE(cloned->isPlayingEnabled);
    EXPECT_FALSE(cloned->IsLocalPlayer());
    // The copied card view under it keeps its own image and back, and no card.
    auto* view = copy.GetComponentInChildren<UICard>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->backSprite, back);
    EXPECT_FALSE(view->card.has_value());
    // The image reference must point to the copy's own component; one still pointing to the
    // original would change the wrong card's picture.
    EXPECT_EQ(view->cardImage.Get(), view->node().GetComponent<Engine::Image>());
}

}  // namespace

// The turn views: what the bid view offers and calls it, the trump choice without the public suit,
// the one next doubling step, one callback per decision, and the declaration view following the hand.
#include <gtest/gtest.h>

#include "SeatTestSupport.h"
#include "table/cards/UIDeck.h"
#include "table/turns/ZorvaTurnViews.h"
#include "ui/text/LanguageExtensions.h"

using namespace Velmo::Frontend;
using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using Game::Zorva::ProjectType;
using Game::Zorva::ZorvaBidTracker;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;
using Game::Zorva::ZorvaProject;

namespace {

// Shared base of the view tests. The tracker is built from the fixture's game and is filled by
// hand in the tests, so a view can be put into a given bidding state without playing up to it.
struct TurnViewTest : SeatTest::Fixture {
    ZorvaBidTracker tracker{game, Game::Zorva::GhablekMode::Disabled};
    // Builds a view under the canvas, shows it and returns it ready for taps. T must sit on the
    // node the builder returns, since the component is dereferenced unchecked. The reference is
    // good only as long as that node lives.
    template <class T>
    T& Show(Engine::Node& (*builder)(Engine::World&, Engine::Node*)) {
        auto& view = *world.Instantiate(builder, &canvas).GetComponent<T>();
        view.Show();
        screen.Seconds(0.5);  // past the entering transition
        return view;
    }
    // Reads the image on the button's own node, which is where a bid that is not allowed shows as
    // dimmed.
    static float Alpha(const Engine::Button& b) { return b.node().GetComponent<Engine::Image>()->alpha(); }
};

TEST_F(TurnViewTest, BidButtonLabelsByRoundAndHokumConfirmation) {
    struct Row {
        bool firstRound, confirming;
        const char *pass, *san, *hokum;
    };
    // Round and confirmation are crossed, so the four rows cover each combination. The round
    // changes the pass and Hokum labels, a pending confirmation changes the San and Hokum labels.
    const Row rows[] = {
        {true, false, "Pass", "San", "Hokum"},
        {false, false, "Wala", "San", "Second Hokum"},
        {true, true, "Pass", "Switch to San", "Confirm Hokum"},
        {false, true, "Wala", "Switch to San", "Confirm second Hokum"},
    };
    for (const auto& r : rows) {
        auto& view = Show<ZorvaBidView>(BuildBidView);
        // The tracker has to be complete before SetLegalBids, as the labels are checked right
        // after that call with no frame in between.
        tracker.isFirstRound = r.firstRound;
        tracker.isAwaitingHokumConfirmation = r.confirming;
        // game[0] is both the standing bidder and the seat the view is for; that match is what
        // makes the confirmation labels apply.
        tracker.currentWinningBidder = &game[0];
        tracker.currentWinningBid = r.confirming ? ZorvaBidType::Hokum : ZorvaBidType::Pass;
        view.SetLegalBids(game[0], tracker, [](ZorvaBidType) {});
        EXPECT_EQ(view._passButtonLabel->text(), r.pass);
        EXPECT_EQ(view._sanButtonLabel->text(), r.san);
        EXPECT_EQ(view._hokumButtonLabel->text(), r.hokum);
        // Destroyed at once, so the views of earlier rows do not pile up on the canvas.
        view.node().DestroyImmediate();
    }
    // Another seat's confirmation does not change the local labels.
    auto& view = Show<ZorvaBidView>(BuildBidView);
    tracker.isAwaitingHokumConfirmation = true;
    // Apart from the bidder the tracker still holds the last row's state. With game[1] in place of
    // game[0] the label reads San again instead of Switch to San.
    tracker.currentWinningBidder = &game[1];
    view.SetLegalBids(game[0], tracker, [](ZorvaBidType) {});
    EXPECT_EQ(view._sanButtonLabel->text(), "San");
}

TEST_F(TurnViewTest, BidLabelsFollowALanguageChangeWhileShown) {
    auto& view = Show<ZorvaBidView>(BuildBidView);
    // Outside the first round the pass button reads Wala, so the Arabic text expected below is the
    // one for that label.
    tracker.isFirstRound = false;
    view.SetLegalBids(game[0], tracker, [](ZorvaBidType) {});
    // The language changes after the labels were set and SetLegalBids is not called again, so the
    // view has to refresh them by itself.
    Arabic();
    // Arabic text is shaped for display before it reaches the label, so the expected text has to
    // go through the same step.
    EXPECT_EQ(view._passButtonLabel->text(), LanguageExtensions::Shape("ولا"));
    EXPECT_TRUE(view._passButtonLabel->rightToLeft);
}

TEST_F(TurnViewTest, AnIllegalBidIsDimmedAndCannotBeTapped) {
    auto& view = Show<ZorvaBidView>(BuildBidView);
    // A standing Hokum: a later seat may not call Hokum or Ashkal.
    tracker.MakeBid(game[1], std::nullopt, ZorvaBidType::Hokum);
    std::vector<ZorvaBidType> bids;
    view.SetLegalBids(game[2], tracker, [&](ZorvaBidType b) { bids.push_back(b); });
    EXPECT_FLOAT_EQ(Alpha(*view.hokumButton), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(*view.ashkalButton), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(*view.sanButton), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(*view.passButton), 1.0f);
    // The results of these two taps are ignored on purpose: what counts is that no bid comes out
    // of them.
    screen.Tap(view.hokumButton->node());
    screen.Tap(view.ashkalButton->node());
    EXPECT_TRUE(bids.empty());
    ASSERT_TRUE(screen.Tap(view.sanButton->node()));
    EXPECT_EQ(bids, std::vector<ZorvaBidType>{ZorvaBidType::San});
    // A single accepted bid turns the whole view off, so a second answer cannot follow.
    EXPECT_FALSE(view.IsInteractable());
}

TEST_F(TurnViewTest, ADoubleTapOnABidCallsBackOnceAndTheViewGoes) {
    auto& view = Show<ZorvaBidView>(BuildBidView);
    int calls = 0;
    view.SetLegalBids(game[0], tracker, [&](ZorvaBidType) { ++calls; });
    // A Ref turns false once its target is destroyed, so it can still be tested when the plain
    // reference above has become invalid.
    Engine::Ref<ZorvaBidView> alive(&view);
    Engine::Testing::DoubleTap(world, *screen.VisiblePoint(view.passButton->node()), 0.1);
    // Calls the handler directly, past the button, so the once-only rule has to hold in the view
    // itself and not just through a disabled button.
    view.OnPass();
    EXPECT_EQ(calls, 1);
    screen.Seconds(1);
    EXPECT_FALSE(alive);  // hidden and destroyed
}

TEST_F(TurnViewTest, TrumpChoiceNeverOffersThePublicSuitAndChoosesOnce) {
    auto& view = Show<ZorvaChooseSuitView>(BuildChooseSuitView);
    std::vector<CardSuit> chosen;
    // The subscription is held in a variable so that it lasts until the end of the test.
    auto sub = view.OnChooseSuit.Subscribe([&](CardSuit s) { chosen.push_back(s); });
    view.HideSuit(CardSuit::Diamonds);
    screen.Frames(1);
    // The buttons are indexed by suit: hiding Diamonds removes index 2, and tapping index 3
    // reports Clubs.
    EXPECT_FALSE(view.suitButtons[2]->node().activeSelf());
    EXPECT_FALSE(screen.Tap(view.suitButtons[2]->node()));
    ASSERT_TRUE(screen.Tap(view.suitButtons[3]->node()));
    // A second choice made in code after the tap. It has to be ignored, so the list still holds
    // Clubs alone.
    view.ChooseSuit(CardSuit::Hearts);
    EXPECT_EQ(chosen, std::vector<CardSuit>{CardSuit::Clubs});
}

TEST_F(TurnViewTest, DoublingOffersExactlyTheNextStep) {
    struct Row {
        ZorvaDoublingType current;
        ZorvaBidType bid;
        int shown;  // index into double, triple, quad, gahwa; -1 none
    };
    // Each row gives the step already reached and the index of the one button that may follow.
    // After Double the index is 1, triple; after Gahwa it is -1, which matches no button, so all
    // four must be hidden.
    const Row rows[] = {
        {ZorvaDoublingType::None, ZorvaBidType::San, 0},     {ZorvaDoublingType::Double, ZorvaBidType::Hokum, 1},
        {ZorvaDoublingType::Triple, ZorvaBidType::Hokum, 2}, {ZorvaDoublingType::Quad, ZorvaBidType::Hokum, 3},
        {ZorvaDoublingType::Quad, ZorvaBidType::San, 3},     {ZorvaDoublingType::Gahwa, ZorvaBidType::Hokum, -1},
    };
    for (const auto& r : rows) {
        auto& view = Show<ZorvaDoublingView>(BuildDoublingView);
        view.SetDoublingType(r.current, r.bid, [](ZorvaDoublingType) {}, [] {});
        const Engine::Button* buttons[] = {view.doubleButton.Get(), view.tripleButton.Get(), view.QuadButton.Get(),
                                           view.GhawaButton.Get()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(buttons[i]->node().activeSelf(), i == r.shown) << static_cast<int>(r.current) << " button " << i;
            EXPECT_EQ(buttons[i]->interactable(), i == r.shown);
        }
        // Skip stays available in each row, even when there is no further step to offer.
        EXPECT_TRUE(view.skipButton->node().activeSelf());
        view.node().DestroyImmediate();
    }
}

TEST_F(TurnViewTest, TwoQuickTapsOnADoublingButtonCallBackOnceAndTheViewStays) {
    auto& view = Show<ZorvaDoublingView>(BuildDoublingView);
    std::vector<ZorvaDoublingType> doubled;
    int skipped = 0;
    view.SetDoublingType(ZorvaDoublingType::None, ZorvaBidType::Hokum, [&](ZorvaDoublingType t) { doubled.push_back(t); },
                         [&] { ++skipped; });
    screen.Frames(1);  // the row lays out the one step shown
    Engine::Testing::DoubleTap(world, *screen.VisiblePoint(view.doubleButton->node()), 0.05);
    // A skip after the double must not count either: the first answer settles the decision,
    // whichever button it came from.
    view.OnSkip();
    EXPECT_EQ(doubled, std::vector<ZorvaDoublingType>{ZorvaDoublingType::Double});
    EXPECT_EQ(skipped, 0);
    screen.Seconds(1);
    EXPECT_TRUE(view.node().activeInHierarchy());  // the scene closes it
    // A new decision makes it answer again.
    view.SetDoublingType(ZorvaDoublingType::Double, ZorvaBidType::Hokum, [&](ZorvaDoublingType t) { doubled.push_back(t); },
                         [&] { ++skipped; });
    screen.Frames(1);
    ASSERT_TRUE(screen.Tap(view.skipButton->node()));
    EXPECT_EQ(skipped, 1);
}

// Adds a local seat with real card views. The members are initialised in the order written, so
// seats has to stay ahead of local, which is taken from it.
struct DeclareTest : TurnViewTest {
    ZorvaUIPlayerHandler& seats = Seats();
    UIDeck& deck = MakeDeck();
    UIDeck& MakeDeck() {
        Kit::B pool = Kit::At(world, "Deck", &canvas).Pos({-700, 300});
        auto& d = pool.Add<UIDeck>();
        d.deckConfig = std::make_shared<UIDeckConfig>();
        // Fills the deck with 54 entries: 13 ranks for each of the suits 0 to 3 and 2 for suit 4.
        // Each gets a blank sprite of its own, so no card looked up by the tests is missing from
        // the dictionary.
        for (int s = 0; s < 5; ++s)
            for (int r = 0; r < (s == 4 ? 2 : 13); ++r)
                d.deckConfig->defaultCardDictionary.Set(Card::ToShort(static_cast<CardRank>(r), static_cast<CardSuit>(s)),
                                                        std::make_shared<Engine::Sprite>());
        return d;
    }
    ZorvaUIPlayer& local = seats.Local();
    std::vector<UICard*> views;
    // Puts the given cards in the local hand and turns multi-selection on. The views are kept in
    // the order returned, so the indices passed to Select are positions in the dealt list.
    void Deal(const std::vector<Card>& cards) {
        views = deck.GetCards(cards);
        local.cardLayout->AddCards(views, true, false);
        local.cardLayout->isMultiSelectionEnabled = true;
        screen.Frames(1);
    }
    // Adds to the selection and clears nothing; a test that wants a card out resets its flag
    // first. The event is raised once, after all flags are set, so the view does not react to a
    // half-made selection.
    void Select(std::initializer_list<int> indices) {
        for (int i : indices) {
            views[static_cast<std::size_t>(i)]->isSelected = true;
        }
        local.cardLayout->onMultiSelectionChanged.Raise();
    }
};

TEST_F(DeclareTest, TheViewFollowsTheSelectionAndDeclaresOnlyWhenAccepted) {
    seats.SetLocalPlayer(0, nullptr);
    tracker.currentWinningBid = ZorvaBidType::San;
    Deal({{CardRank::Num7, CardSuit::Hearts}, {CardRank::Num8, CardSuit::Hearts}, {CardRank::Num9, CardSuit::Hearts},
          {CardRank::Ace, CardSuit::Spades}});
    auto& view = Show<ZorvaDeclareProjectView>(BuildDeclareProjectView);
    // Captured by reference, so the test can change the answer of the callback while the view is
    // up.
    bool accept = false;
    std::vector<std::pair<std::optional<ZorvaProject>, std::optional<ZorvaProject>>> calls;
    // The return value decides what the view does next: false keeps it open with its selection,
    // true lets it close.
    view.Initialize(local, tracker, std::nullopt, [&](const auto& a, const auto& b) {
        calls.emplace_back(a, b);
        return accept;
    });
    EXPECT_FALSE(view.selectButton->interactable());
    EXPECT_FALSE(view.projectCards.Get()->activeSelf());

    // Seven, eight and nine of Hearts form a run of three, which the view names Sira. One project
    // fills the first slot, so the second is transparent and left out of the layout.
    Select({0, 1, 2});
    EXPECT_TRUE(view.selectButton->interactable());
    EXPECT_TRUE(view.projectCards.Get()->activeSelf());
    EXPECT_EQ(view.firstProjectTypeText->text(), "Sira");
    EXPECT_FLOAT_EQ(view._firstProjectCanvasGroup->alpha, 1.0f);
    EXPECT_FLOAT_EQ(view._secondProjectCanvasGroup->alpha, 0.0f);
    EXPECT_TRUE(view._secondProjectLayoutElement->ignoreLayout());
    // There are five image places for a project; a three-card one uses 0 to 2 and hides 3 and 4.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(view.firstProjectCardImages[i]->node().activeSelf(), i < 3) << i;

    // Refused: the view stays, with the selection as it was.
    ASSERT_TRUE(screen.Tap(view.selectButton->node()));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first->type, ProjectType::Sira);
    screen.Seconds(1);
    EXPECT_TRUE(view.node().activeInHierarchy());
    EXPECT_EQ(local.cardLayout->GetSelectedCards().size(), 3u);

    // Cards that form nothing: select is off, both slots hidden; skip still declares nothing.
    views[0]->isSelected = false;
    // With the seven deselected just before, the selection is now the eight and nine of Hearts and
    // the ace of Spades, which form no project.
    Select({3});
    EXPECT_FALSE(view.selectButton->interactable());
    EXPECT_FALSE(view.projectCards.Get()->activeSelf());
    Engine::Ref<ZorvaDeclareProjectView> alive(&view);
    accept = true;
    ASSERT_TRUE(screen.Tap(view.skipButton->node()));
    // Skip goes through the same callback as select, with both projects empty, so it makes the
    // second call. It is accepted this time and the view is destroyed.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].first.has_value());
    EXPECT_FALSE(calls[1].second.has_value());
    screen.Seconds(1);
    EXPECT_FALSE(alive);
}

}  // namespace

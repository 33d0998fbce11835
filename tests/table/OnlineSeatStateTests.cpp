// What the online table keeps right for the local seat across the match client's re-initialisations
// and the idle time-out: the venue's entry cost taken once per match however many tables see that
// match start, a closed turn that no longer takes a card, and a rebuilt table that turns the local
// hand up only in the local seat's own bidding turn.
#include "OnlineTableSupport.h"

#include "table/game/ZorvaTable.h"
#include "table/turns/ZorvaTurnViews.h"

using namespace OnlineTest;
using namespace API::Contracts;
namespace Ids = Multiplayer::Shared::SignalIds;

namespace {

struct OnlineSeatState : OnlineTableFixture {
    OnlineSeatState() { SetVenues({VenueOf(2, 200, VenueRankStyle::Ranked, 450, 40, 0, 10)}); }
    // The server's revert of the client to the lobby of a match (nothing dealt yet).
    void RevertToLobby(int matchId) {
        Game::Zorva::ZorvaRevertData d;
        Game::Zorva::ZorvaPlayerHandler seats;
        d.players = &seats;
        d.targetPlayerIndex = 0;
        d.state = Game::Zorva::ZorvaGameState::Ready;
        Multiplayer::Shared::ZorvaRevertSnapshot snapshot{d, std::make_unique<Game::Zorva::ZorvaPlayerHandler>()};
        scope->RevertGame(std::move(snapshot), static_cast<int>(d.state), "me", 1, 3, 2, 77, matchId);
        screen.Frames(2);
    }
    static std::vector<Card> Hand() {
        return {Card(CardRank::Ace, CardSuit::Hearts),  Card(CardRank::King, CardSuit::Hearts), Card(CardRank::Num9, CardSuit::Spades),
                Card(CardRank::Num8, CardSuit::Clubs),  Card(CardRank::Jack, CardSuit::Clubs),  Card(CardRank::Num10, CardSuit::Diamonds),
                Card(CardRank::Queen, CardSuit::Spades), Card(CardRank::Num7, CardSuit::Hearts)};
    }
};

// ---- the entry cost

TEST_F(OnlineSeatState, AMatchThatStartsAgainOnAFreshTableIsPaidOnceAndTheNextMatchOnceMore) {
    Lobby(2);
    StartMatch(55);
    ASSERT_EQ(Coins(), 800);
    // A reconnection before the first deal: the server reverts the client to the lobby of the same
    // match, the shell shows a fresh table, and that table sees the match start once more.
    RevertToLobby(55);
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_NE(online().preStartView(), nullptr) << "the reverted table is a fresh one";
    StartMatch(55);
    EXPECT_EQ(Coins(), 800) << "one match, one entry cost";
    // The next match of the same venue costs its entry again.
    RevertToLobby(56);
    StartMatch(56);
    EXPECT_EQ(Coins(), 600);
}

// ---- the idle time-out

TEST_F(OnlineSeatState, ClosingTheTurnsOfATimedOutSeatLeavesNoCardToPlay) {
    const std::vector<Card> playable{Card(CardRank::Ace, CardSuit::Hearts), Card(CardRank::King, CardSuit::Hearts)};
    Lobby(2);
    StartMatch(55);
    Deal(Hand());
    scope->DeclareProjectsPhaseStarted();
    scope->PlayerShouldPlayCard(0, Game::Common::CardBundle(playable.begin(), playable.end()));
    screen.Frames(2);
    UICardLayout& hand = LocalHand();
    ASSERT_TRUE(hand.isPlayingEnabled) << "the local seat is on its play turn";

    table()->table()->CloseLocalTurnViewsForTimeout();
    screen.Frames(1);
    EXPECT_FALSE(hand.isPlayingEnabled);
    // A double tap on a card that was playable sends nothing.
    UICard* ace = nullptr;
    for (auto& v : hand.uicards)
        if (v && v->card == playable.front()) ace = v.Get();
    ASSERT_NE(ace, nullptr);
    hand.disableSelectionUntil = 0;
    hand.OnWillSelectCard(*ace);
    hand.PlaySelectedCard();
    screen.Frames(2);
    EXPECT_EQ(out.Count(Ids::PlayCard), 0);
    EXPECT_EQ(Pile().cards.size(), 0u);
    EXPECT_EQ(hand.uicards.size(), 8u);
}

// ---- the rebuilt table during the bidding

struct BiddingRejoin {
    int activeSeat;
    bool faceUp;
};

class RejoinedBidding : public OnlineSeatState, public ::testing::WithParamInterface<BiddingRejoin> {};

TEST_P(RejoinedBidding, TheLocalHandShowsItsFaceOnlyInItsOwnTurn) {
    const BiddingRejoin c = GetParam();
    Game::Zorva::ZorvaRevertData d;
    Game::Zorva::ZorvaPlayerHandler seats;
    d.players = &seats;
    d.targetPlayerIndex = 0;
    d.state = Game::Zorva::ZorvaGameState::Bidding;
    d.dealerIndex = (c.activeSeat + 3) % 4;
    d.activePlayerIndex = c.activeSeat;
    d.publicCard = Card(CardRank::Num7, CardSuit::Diamonds);
    auto players = std::make_unique<Game::Zorva::ZorvaPlayerHandler>();
    const auto hand = Hand();
    (*players)[0].SetCardsInHand(std::vector<Card>(hand.begin(), hand.begin() + 5));
    Multiplayer::Shared::ZorvaRevertSnapshot snapshot{d, std::move(players)};
    scope->RevertGame(std::move(snapshot), static_cast<int>(d.state), "me", 1, 3, 2, 77, 62);
    screen.Seconds(1);  // a turn of the hand has run its course
    ASSERT_NE(table(), nullptr);
    ASSERT_EQ(scope->Players().ActivePlayer, &scope->Players()[c.activeSeat]);
    ASSERT_EQ(LocalHand().uicards.size(), 5u);
    EXPECT_EQ(LocalHand().IsDisplayedFaceUp(), c.faceUp) << "seat " << c.activeSeat << " bids";
}

INSTANTIATE_TEST_SUITE_P(Turns, RejoinedBidding,
                         ::testing::Values(BiddingRejoin{0, true}, BiddingRejoin{1, false}, BiddingRejoin{2, false},
                                           BiddingRejoin{3, false}));

}  // namespace

// When the score header appears: at once on the device; online when the first bidding round ends,
// and on a table rebuilt during the bidding when that round ends.
#include "OnlineTableSupport.h"
#include "TableLifeSupport.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"

using namespace OnlineTest;
using namespace TableLife;

namespace {
// Reads only the header's own group; a parent canvas group that fades the header would not show in
// this number.
float HeaderAlpha(ZorvaGameScene& scene) { return scene.table()->parts().header->canvasGroup->alpha; }
}  // namespace

// ---- the score header

TEST_F(SinglePlayerTable, TheScoreHeaderOfASinglePlayerGameShowsAtOnce) {
    ZorvaGameScene& scene = NewTable(BriskOptions(), 3, true);
    EXPECT_FLOAT_EQ(HeaderAlpha(scene), 1.f) << "before the first deal";
    EXPECT_TRUE(scene.table()->roundScoreIndicatorRevealed());
}

namespace {
struct OnlineHeader : OnlineTableFixture {
    // Stands in for the server's answer to a returning player. The state goes in twice, inside the
    // revert data and again as the integer argument of RevertGame, so both must come from the same
    // parameter. Seat 0 gets five cards, the same number that the fresh match below is dealt
    // before its bidding.
    void Rejoin(Game::Zorva::ZorvaGameState state) {
        Game::Zorva::ZorvaRevertData d;
        // The revert data only points at this handler, so it has to stay alive for the whole call.
        // The cards go into the separate handler that the snapshot owns.
        Game::Zorva::ZorvaPlayerHandler seats;
        d.players = &seats;
        d.targetPlayerIndex = 0;
        d.state = state;
        d.teamTotalScores = {30, 12};
        auto players = std::make_unique<Game::Zorva::ZorvaPlayerHandler>();
        (*players)[0].SetCardsInHand(std::vector<Card>{Card(CardRank::Ace, CardSuit::Hearts), Card(CardRank::King, CardSuit::Hearts),
                                                       Card(CardRank::Num9, CardSuit::Spades), Card(CardRank::Num8, CardSuit::Clubs),
                                                       Card(CardRank::Jack, CardSuit::Clubs)});
        Multiplayer::Shared::ZorvaRevertSnapshot snapshot{d, std::move(players)};
        scope->RevertGame(std::move(snapshot), static_cast<int>(state), "me", 1, 3, 2, 77, 60);
        screen.Frames(3);
    }
    float Alpha() const { return table()->table()->parts().header->canvasGroup->alpha; }
};
}  // namespace

TEST_F(OnlineHeader, AFreshMatchShowsTheHeaderWhenTheFirstBiddingRoundEnds) {
    Lobby(2);
    StartMatch(55);
    scope->DealCardsPhase1(Card(CardRank::Num7, CardSuit::Diamonds),
                           {Card(CardRank::Ace, CardSuit::Hearts), Card(CardRank::King, CardSuit::Hearts), Card(CardRank::Num9, CardSuit::Spades),
                            Card(CardRank::Num8, CardSuit::Clubs), Card(CardRank::Jack, CardSuit::Clubs)},
                           3);
    screen.Seconds(0.5);
    scope->BidPhase1Started();
    screen.Seconds(1);
    EXPECT_LT(Alpha(), 0.01f) << "hidden while the first round is bid";
    // Seat 1 bids San and seats 0, 2 and 3 pass, so the round that ends next has a winning bid.
    for (int s = 0; s < 4; ++s) scope->PlayerDidBid(s, s == 1 ? Game::Zorva::ZorvaBidType::San : Game::Zorva::ZorvaBidType::Pass);
    scope->BidPhase1Ended();
    // The second leaves room for a fade: the comparison below wants full alpha, and a header
    // caught halfway would fail it.
    screen.Seconds(1);
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
}

TEST_F(OnlineHeader, ARejoinDuringTheBiddingShowsTheHeaderWhenThatRoundEnds) {
    Rejoin(Game::Zorva::ZorvaGameState::Bidding);
    // Fatal on purpose, because Alpha() goes through table() without a null check.
    ASSERT_NE(table(), nullptr);
    EXPECT_LT(Alpha(), 0.01f);
    scope->PlayerDidBid(1, Game::Zorva::ZorvaBidType::San);
    // One bid is enough here, since the end of the round is announced by this call and not worked
    // out by the test from four bids.
    scope->BidPhase1Ended();
    screen.Seconds(1);
    EXPECT_FLOAT_EQ(Alpha(), 1.f) << "the rejoined hand shows its header once its bidding round is over";
}

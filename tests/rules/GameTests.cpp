/*
 * Drives whole and partial games through ZorvaGameCore on a simulated clock and checks events,
 * states and scores. A test builds a seeded game, sets its timers, subscribes to the events it
 * needs and calls StartGame. From there it either advances the loop and lets a ScriptedPlayer and
 * the timers act, or switches the computer player off and makes the moves itself. With zero timers
 * the game reaches its next prompt inside the call, while other timers need the loop to be
 * advanced.
 */
#include <gtest/gtest.h>

#include <bit>

#include "ScriptedPlayer.h"
#include "core/Loop.h"
#include "rules/zorva/ZorvaRevertData.h"

using namespace ZorvaTest;
using Game::Common::CardRank;
using Game::Common::CardSuit;

namespace {
// GoogleTest builds a new fixture for each test, so no scheduled work carries over between tests.
// scope is declared after loop because it refers to it and must be destroyed first.
struct GameFixture : ::testing::Test {
    Core::Loop loop;
    Core::LoopScope scope{loop};
};

// Plays until the game ends or `maxSeconds` of game time pass.
void PlayOut(Core::Loop& loop, ZorvaGameCore& g, double maxSeconds = 600) {
    for (double t = 0; t < maxSeconds && g.state() != ZorvaGameState::GameOver; t += 0.02) loop.AdvanceTime(0.02, 0.01);
    loop.AdvanceTime(0.1, 0.01);
}
}  // namespace

// Plays 30 complete games with different seeds, 7919 up to 237570 for the core, and checks card
// and score totals along the way.
TEST_F(GameFixture, RandomGamesKeepInvariantsToTheEnd) {
    for (int seed = 1; seed <= 30; ++seed) {
        auto g = std::make_unique<ZorvaGameCore>(seed * 7919, ZorvaOptions());
        g->SetPlayTimers(FastTimers());
        g->EnableAIBehaviors(std::make_unique<ScriptedPlayer>(*g, seed));
        // -1 is not a team index, so a game that never raises OnGameEnded can't pass the winner
        // check below.
        int ended = -1, hands = 0;
        auto s1 = g->OnGameEnded.Subscribe([&](int w) { ended = w; });
        // An ASSERT inside this handler leaves only the handler, not the test; the failure is
        // still recorded while the game plays on.
        auto s2 = g->OnTeamDidWinHand.Subscribe([&](int) {
            ++hands;
            // All 32 cards went to tricks; both teams' points add up.
            std::uint64_t seen = 0;
            for (const auto& t : g->roundTricks()) {
                ASSERT_EQ(t.cards.size(), 4u);
                for (const auto& c : t.cards) seen |= c.Mask();
            }
            // A card played twice sets the same bit again, so repeats would leave fewer than 32
            // bits set.
            ASSERT_EQ(std::popcount(seen), 32);
            const auto& s = g->roundSummaries().back();
            const int cardPoints = s.trickScores.team0 + s.trickScores.team1;
            // The ten ground points are kept apart from the trick scores and checked on the next
            // line, so a Hokum hand comes to 152 + 10 = 162 and any other to 120 + 10 = 130.
            ASSERT_EQ(cardPoints, s.bidType == ZorvaBidType::Hokum ? 152 : 120);
            ASSERT_EQ(s.groundScores.team0 + s.groundScores.team1, 10);
        });
        auto s3 = g->OnPlayerDidPlayCard.Subscribe([&](ZorvaPlayer& p, const Card&) {
            int held = 0;
            for (auto* seat : g->Players().AllPlayers()) held += static_cast<int>(seat->cards.size());
            ASSERT_LE(held, 32);
            (void)p;
        });
        g->StartGame();
        PlayOut(loop, *g);
        // Stops the whole test, with the remaining seeds unplayed, and names the seed needed to
        // repeat the game.
        ASSERT_EQ(g->state(), ZorvaGameState::GameOver) << "seed " << seed;
        EXPECT_EQ(ended, Game::Zorva::ZorvaTeam::GetWinningTeamIndex(g->teams()));
        EXPECT_GT(hands, 0);
        const auto totals = g->teamTotalScores();
        int sum0 = 0, sum1 = 0;
        // Totals must be the plain sum of the round rows: rows 10/6 and 0/16 would have to give 10
        // and 22.
        for (const auto& row : g->teamRoundScores()) sum0 += row[0], sum1 += row[1];
        EXPECT_EQ(totals[0], sum0);
        EXPECT_EQ(totals[1], sum1);
        // The loop is shared by all 30 games and outlives each of them, so a game is shut down
        // before its object is destroyed at the end of the iteration.
        g->Dispose();
    }
}

TEST_F(GameFixture, EventOrderOfStartAndFirstDealer) {
    auto g = std::make_unique<ZorvaGameCore>(0, ZorvaOptions());
    // Zero timers let StartGame run through the deal to the first bid prompt, so the trace can be
    // checked without advancing the loop.
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    std::vector<std::string> trace;
    auto a = g->OnStartGame.Subscribe([&] { trace.push_back("start"); });
    auto b = g->OnHandWillRestart.Subscribe([&] { trace.push_back("restart"); });
    auto c = g->OnDealCardsPhase1.Subscribe([&](const Card& pc) { trace.push_back("deal1 " + pc.ToString()); });
    auto d = g->OnBidPhase1Started.Subscribe([&] { trace.push_back("bid1"); });
    auto e = g->OnPlayerShouldBid.Subscribe([&](ZorvaPlayer& p) { trace.push_back("should " + std::to_string(p.seatingIndex)); });
    g->SetAIEnabled(false);  // every seat answers interactively: the game waits at the first prompt
    g->StartGame();
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "deal1 K-Spades", "bid1", "should 0"}));
    // The seat after the dealer bids first, wrapping around: dealer 3 leads to seat 0, and dealer
    // 0 after the redeal leads to seat 1.
    EXPECT_EQ(g->Players().Dealer->seatingIndex, 3);  // drawn 2, hand 1 dealt by the next seat
    EXPECT_EQ(g->state(), ZorvaGameState::Bidding);
    // No timed wait is pending, so only a call to Bid moves the game on.
    EXPECT_FALSE(g->actionRunner().HasPendingWait());
    // Four passes, twice: a redeal raises OnHandWillRestart and moves the dealer on.
    for (int i = 0; i < 8; ++i) g->Bid(ZorvaBidType::Pass);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "restart"), trace.end());
    EXPECT_EQ(g->Players().Dealer->seatingIndex, 0);
    // Seat 3 bids while seat 1 is active. The exact message is compared, so changing its wording
    // in the core breaks this test.
    try {
        g->Bid(*g->Players().AllPlayers()[3], ZorvaBidType::Ashkal);
        FAIL();
    } catch (const std::logic_error& ex) {
        EXPECT_STREQ(ex.what(), "Unable to bid Ashkal in state Bidding active is 1 this is 3");
    }
    EXPECT_THROW(g->SwitchTrump(CardSuit::Hearts), std::logic_error);
}

TEST_F(GameFixture, FirstRoundSanEndsPhaseOneAndDealsPhaseTwo) {
    ZorvaOptions o;
    // With this mode off, the single San bid below is enough to end the phase, without answers
    // from the other seats.
    o.ghablekMode = GhablekMode::Disabled;
    auto g = std::make_unique<ZorvaGameCore>(0, o);
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    g->SetAIEnabled(false);
    std::vector<std::string> trace;
    // Reads isFirstRound inside the handler, which pins its value at the moment the event is
    // raised; true prints as 1.
    auto a = g->OnBidPhase1Ended.Subscribe([&] { trace.push_back("p1end round1=" + std::to_string(g->bidTracker().isFirstRound)); });
    auto b = g->OnBidPhase2Ended.Subscribe([&] { trace.push_back("p2end"); });
    auto c = g->OnDealCardsPhase2.Subscribe([&](ZorvaPlayer& p) { trace.push_back("deal2 " + std::to_string(p.seatingIndex)); });
    g->StartGame();
    g->Bid(ZorvaBidType::San);  // seat 0; doubling is not allowed under San at 0:0
    // The exact comparison also shows that OnBidPhase2Ended was not raised, and that the second
    // deal names the bidder, seat 0, as receiver.
    EXPECT_EQ(trace, (std::vector<std::string>{"p1end round1=1", "deal2 0"}));
    EXPECT_EQ(g->currentDoublingType(), ZorvaDoublingType::None);
    // Four hands of eight hold all 32 cards, so no public card is left on the table, as the last
    // check confirms.
    for (auto* p : g->Players().AllPlayers()) EXPECT_EQ(p->cards.size(), 8u);
    // Computer seats with the computer player off answer the declaration window at once with nothing.
    EXPECT_EQ(g->state(), ZorvaGameState::Playing);
    EXPECT_FALSE(g->publicCard());
}

TEST_F(GameFixture, HokumDoublingLadderToGahwaEndsTheGame) {
    auto g = std::make_unique<ZorvaGameCore>(0, ZorvaOptions());
    g->SetPlayTimers(FastTimers());  // window deadlines lie ahead while the test answers
    g->SetAIEnabled(false);
    g->StartGame();
    // These timers are not zero, so the loop must advance before the first bid can be made.
    loop.AdvanceTime(0.02, 0.01);
    g->Bid(ZorvaBidType::Hokum);  // seat 0
    for (int i = 0; i < 3; ++i) g->Bid(ZorvaBidType::Pass);
    // After seats 1 to 3 pass, the turn is back at seat 0, whose second Hokum bid opens the
    // doubling state.
    g->Bid(ZorvaBidType::Hokum);  // confirmation
    ASSERT_EQ(g->state(), ZorvaGameState::Doubling);
    EXPECT_EQ(g->lastDoublingPlayerIndex(), -1);
    auto& P = g->Players();
    // A step taken out of order is refused with false, unlike an illegal Bid, which throws. The
    // ladder then climbs Double, Triple, Quad, Gahwa, with seats 3 and 0 taking turns.
    EXPECT_FALSE(g->Double(P[3], ZorvaDoublingType::Triple));
    ASSERT_TRUE(g->Double(P[3], ZorvaDoublingType::Double));
    EXPECT_EQ(g->lastDoublingPlayerIndex(), 3);
    ASSERT_TRUE(g->Double(P[0], ZorvaDoublingType::Triple));
    ASSERT_TRUE(g->Double(P[3], ZorvaDoublingType::Quad));
    ASSERT_TRUE(g->Double(P[0], ZorvaDoublingType::Gahwa));
    EXPECT_EQ(g->state(), ZorvaGameState::ReadyForPlaying);
    // The last doubler is cleared once the ladder is finished, while the doubling type reached
    // stays in force for the hand.
    EXPECT_EQ(g->lastDoublingPlayerIndex(), -1);
    EXPECT_EQ(g->currentDoublingType(), ZorvaDoublingType::Gahwa);
    int ended = -1;
    auto s = g->OnGameEnded.Subscribe([&](int w) { ended = w; });
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    loop.AdvanceTime(0.05, 0.01);  // the declaration window opens and every seat declares nothing
    // Play the first legal card to the end of the hand.
    for (int guard = 0; guard < 200 && g->state() != ZorvaGameState::GameOver; ++guard) {
        if (g->state() != ZorvaGameState::Playing) {
            loop.AdvanceTime(0.02, 0.01);
            continue;
        }
        ZorvaPlayer& p = *P.ActivePlayer;
        // A pending Ikka question is answered before a card is played; a negative index means none
        // is open.
        if (g->GetPendingIkkaSeatIndex() >= 0) {
            g->SkipIkka(P[g->GetPendingIkkaSeatIndex()]);
            continue;
        }
        ASSERT_TRUE(g->PlayCard(p, g->GetLegalCards(p)[0], Game::Common::PlaySource::Unknown));
    }
    EXPECT_EQ(g->state(), ZorvaGameState::GameOver);
    EXPECT_NE(ended, -1);
    // One summary shows that the Gahwa hand alone decided the game.
    EXPECT_EQ(g->roundSummaries().size(), 1u);
}

// Nothing here answers for local seat 0, so its turns run out and are played by autoplay. The
// timeout event must still come once for the whole game, and the bid prompt at most once.
TEST_F(GameFixture, TimeoutsPlayForTheLocalSeatAndCountOnce) {
    auto g = std::make_unique<ZorvaGameCore>(5, ZorvaOptions());
    g->SetPlayTimers(FastTimers());
    g->EnableAIBehaviors(std::make_unique<ScriptedPlayer>(*g, 3));
    g->EnableAutoplayTimeouts(true);
    g->SeatLocalPlayer(0, "me", 1);
    int entered = 0, should = 0;
    auto a = g->OnPlayerWillEnterTimeout.Subscribe([&](ZorvaPlayer& p) { entered += p.seatingIndex == 0; });
    auto b = g->OnPlayerShouldBid.Subscribe([&](ZorvaPlayer&) { ++should; });
    g->StartGame();
    PlayOut(loop, *g, 2000);
    EXPECT_EQ(g->state(), ZorvaGameState::GameOver);
    EXPECT_EQ(entered, 1);
    EXPECT_LE(should, 1);
}

TEST_F(GameFixture, DisposeCancelsTheAutomaticLastCard) {
    auto g = std::make_unique<ZorvaGameCore>(11, ZorvaOptions());
    g->SetPlayTimers(FastTimers());
    g->EnableAIBehaviors(std::make_unique<ScriptedPlayer>(*g, 4));
    g->SeatLocalPlayer(0, "me", 1);
    bool sawWill = false;
    // The handlers from here on answer for the local seat from inside the event itself, so the
    // game never waits for it.
    auto a = g->OnPlayerShouldPlayCard.Subscribe([&](ZorvaPlayer& p, const CardBundle& legal) { g->PlayCard(p, legal[0], Game::Common::PlaySource::LocalPlayer); });
    // Passes whenever that is legal and falls back to Hokum where a pass is refused.
    auto b = g->OnPlayerShouldBid.Subscribe([&](ZorvaPlayer&) { g->Bid(g->IsBidLegal(ZorvaBidType::Pass) ? ZorvaBidType::Pass : ZorvaBidType::Hokum); });
    auto c = g->OnPlayerShouldDeclareProject.Subscribe([&](ZorvaPlayer& p) { g->DeclareProject(p, nullptr, nullptr); });
    auto d = g->OnPlayerShouldDouble.Subscribe([&](ZorvaPlayer& p) { g->SkipDouble(p.seatingIndex); });
    auto e = g->OnPlayerShouldPickSuit.Subscribe([&](ZorvaPlayer&) { g->Bid(ZorvaBidType::San); });
    auto f = g->OnPlayerShouldAnnounceIkka.Subscribe([&](ZorvaPlayer& p, const Card&) { g->SkipIkka(p); });
    // A finished hand lists eight tricks, so seven listed tricks pick out the final play. The flag
    // is set on the announcement, before the card is played.
    auto w = g->OnPlayerWillPlayCard.Subscribe([&](ZorvaPlayer& p) {
        if (p.seatingIndex == 0 && g->roundTricks().size() == 7) sawWill = true;
    });
    g->StartGame();
    // Steps of 0.01 make the loop stop right after the announcement, while the play that follows
    // it can still be cancelled.
    for (int i = 0; i < 20000 && !sawWill; ++i) loop.AdvanceTime(0.01, 0.01);
    ASSERT_TRUE(sawWill);
    g->Dispose();
    const auto before = g->Players()[0].cards.size();
    // A full second gives a play that survived Dispose time to run, which would shrink the hand.
    loop.AdvanceTime(1.0, 0.01);
    EXPECT_EQ(g->Players()[0].cards.size(), before);
}

// A snapshot taken before any trick or trump exists must report that through its flags and -1
// values, not through leftover data.
TEST_F(GameFixture, SnapshotDuringBidding) {
    auto g = std::make_unique<ZorvaGameCore>(3, ZorvaOptions());
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    g->SetAIEnabled(false);
    g->StartGame();
    ZorvaRevertData snap(*g, 0);
    EXPECT_FALSE(snap.hasTrick);
    EXPECT_FALSE(snap.hasPreviousTrick);
    EXPECT_EQ(snap.completedTrickCount, 0);
    EXPECT_FALSE(snap.hasTrumpSuit);
    EXPECT_EQ(snap.trumpSuit, -1);
    EXPECT_EQ(snap.doublingState.currentDoublingPlayerIndex, -1);
    EXPECT_EQ(snap.state, ZorvaGameState::Bidding);
}

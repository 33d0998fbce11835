// Pausing and resuming, the early project comparison, rescheduling a seat's time-out, and applying a
// table snapshot to a mirror of the table.
#include <gtest/gtest.h>

#include "ScriptedPlayer.h"
#include "core/Loop.h"
#include "rules/zorva/ZorvaRevertData.h"

using namespace ZorvaTest;
using Game::Common::CardRank;
using Game::Common::CardSuit;

namespace {
struct EngineFixture : ::testing::Test {
    Core::Loop loop;
    Core::LoopScope scope{loop};
    double Now() const { return loop.Clock().Time(); }
    void Advance(double seconds) { loop.AdvanceTime(seconds, 0.01); }
};

// Seed 0 draws dealer 3, so seat 0 bids and leads first.
constexpr std::int32_t SeatZeroFirst = 0;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// PauseGame / ResumeGame

TEST_F(EngineFixture, PauseHoldsTheComputerStepAndResumePromptsAgainWithTheFullDelay) {
    auto g = std::make_unique<ZorvaGameCore>(SeatZeroFirst, ZorvaOptions());
    ZorvaPlayTimers t = ZorvaPlayTimers::ZeroTimers();
    t.delayAIBid = 1.f;
    g->SetPlayTimers(t);
    g->EnableAIBehaviors(std::make_unique<FirstLegalPlayer>(*g));
    std::vector<double> willBid, didBid;
    auto a = g->OnPlayerWillBid.Subscribe([&](ZorvaPlayer&) { willBid.push_back(Now()); });
    auto b = g->OnPlayerDidBid.Subscribe([&](ZorvaPlayer&, ZorvaBidType) { didBid.push_back(Now()); });
    g->StartGame();
    ASSERT_EQ(willBid.size(), 1u);
    Advance(0.5);
    g->PauseGame();
    EXPECT_FALSE(g->actionRunner().isSet);
    EXPECT_EQ(g->actionRunner().timerAction, ZorvaAction::RunBidEvent);  // remembered
    Advance(3.0);
    EXPECT_TRUE(didBid.empty());

    const double resumedAt = Now();
    g->ResumeGame();
    Advance(0.05);
    EXPECT_EQ(willBid.size(), 1u);  // the prompt comes again only after 100 ms
    Advance(0.1);
    ASSERT_EQ(willBid.size(), 2u);
    EXPECT_NEAR(willBid[1] - resumedAt, 0.1, 0.02);
    // Neither the half second waited before the pause nor the resumed wait lets the bid come early,
    // and the re-prompt does not make the seat bid twice.
    Advance(0.8);
    EXPECT_TRUE(didBid.empty());
    Advance(0.3);
    ASSERT_EQ(didBid.size(), 1u);
    EXPECT_GE(didBid[0] - resumedAt, 1.0);
    EXPECT_EQ(g->bidTracker().bids.size(), 1u);
}

TEST_F(EngineFixture, PauseHoldsTheSeatTimeoutUntilResume) {
    auto g = std::make_unique<ZorvaGameCore>(SeatZeroFirst, ZorvaOptions());
    ZorvaPlayTimers t = FastTimers();
    t.autoBidTimer = 2.f;
    g->SetPlayTimers(t);
    g->EnableAIBehaviors(std::make_unique<FirstLegalPlayer>(*g));
    g->EnableAutoplayTimeouts(true);
    g->SeatLocalPlayer(0, "me", 1);
    int should = 0, timedOut = 0;
    auto a = g->OnPlayerShouldBid.Subscribe([&](ZorvaPlayer&) { ++should; });
    auto b = g->OnPlayerWillEnterTimeout.Subscribe([&](ZorvaPlayer&) { ++timedOut; });
    std::optional<double> seat0BidAt;
    auto c = g->OnPlayerDidBid.Subscribe([&](ZorvaPlayer& p, ZorvaBidType) {
        if (p.seatingIndex == 0 && !seat0BidAt) seat0BidAt = Now();
    });
    g->StartGame();
    Advance(0.05);
    ASSERT_EQ(should, 1);
    ASSERT_EQ(g->timeoutRunner().timerAction, ZorvaTimeoutAction::AutoBidTimeout);
    Advance(1.5);
    g->PauseGame();
    Advance(10.0);
    EXPECT_EQ(timedOut, 0);
    EXPECT_FALSE(seat0BidAt);
    const double resumedAt = Now();
    g->ResumeGame();
    Advance(0.2);
    EXPECT_EQ(should, 2);  // the local seat is asked again
    Advance(1.7);
    EXPECT_EQ(timedOut, 0);  // the full two seconds run again
    Advance(0.3);
    EXPECT_EQ(timedOut, 1);
    ASSERT_TRUE(seat0BidAt);
    EXPECT_GE(*seat0BidAt - resumedAt, 2.0);
}

TEST_F(EngineFixture, APauseRightAfterAResumeHoldsTheGame) {
    auto g = std::make_unique<ZorvaGameCore>(SeatZeroFirst, ZorvaOptions());
    ZorvaPlayTimers t = ZorvaPlayTimers::ZeroTimers();
    t.delayAIBid = 1.f;
    g->SetPlayTimers(t);
    g->EnableAIBehaviors(std::make_unique<FirstLegalPlayer>(*g));
    int willBid = 0, didBid = 0;
    auto a = g->OnPlayerWillBid.Subscribe([&](ZorvaPlayer&) { ++willBid; });
    auto b = g->OnPlayerDidBid.Subscribe([&](ZorvaPlayer&, ZorvaBidType) { ++didBid; });
    g->StartGame();
    g->PauseGame();
    g->ResumeGame();
    Advance(0.05);
    g->PauseGame();  // before the resumed prompt is due
    Advance(5.0);
    EXPECT_EQ(willBid, 1);
    EXPECT_EQ(didBid, 0);
    EXPECT_FALSE(g->actionRunner().isSet);
    g->ResumeGame();
    Advance(1.15);
    EXPECT_EQ(willBid, 3);  // the resumed prompt, then the next seat after the one bid
    EXPECT_EQ(didBid, 1);
}

TEST_F(EngineFixture, ResumeWithNothingPausedOnlyPromptsAgain) {
    auto g = std::make_unique<ZorvaGameCore>(SeatZeroFirst, ZorvaOptions());
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    g->SetAIEnabled(false);  // every seat answers interactively: the game waits for seat 0
    int should = 0;
    auto a = g->OnPlayerShouldBid.Subscribe([&](ZorvaPlayer&) { ++should; });
    g->StartGame();
    ASSERT_EQ(should, 1);
    g->ResumeGame();
    Advance(0.2);
    EXPECT_EQ(should, 2);
    EXPECT_EQ(g->state(), ZorvaGameState::Bidding);
    // A resume whose prompt falls after disposal does nothing.
    g->ResumeGame();
    g->Dispose();
    Advance(0.2);
    EXPECT_EQ(should, 2);
}

// ---------------------------------------------------------------------------------------------------
// CheckAndProcessProjects

namespace {
// A San hand by seat 0 (no Ghablek, no doubling at 0:0), waiting for seat 0's lead.
std::unique_ptr<ZorvaGameCore> GameAtFirstLead() {
    ZorvaOptions o;
    o.ghablekMode = GhablekMode::Disabled;
    auto g = std::make_unique<ZorvaGameCore>(SeatZeroFirst, o);
    g->SetPlayTimers(ZorvaPlayTimers::ZeroTimers());
    g->SetAIEnabled(false);
    g->StartGame();
    g->Bid(ZorvaBidType::San);
    return g;
}

ZorvaProject Project(ProjectType type, CardRank firstRank) {
    return ZorvaProject(type, {Card(firstRank, CardSuit::Clubs)});
}
}  // namespace

TEST_F(EngineFixture, EarlyProjectComparison) {
    using PT = ProjectType;
    struct Case {
        const char* name;
        int cardsLed;  // cards played into the first trick before the check
        std::array<std::optional<PT>, 4> projects;  // by seat
        int winner;                                 // -1: no comparison
    } cases[] = {
        {"active seat holds none", 0, {std::nullopt, PT::Sira, std::nullopt, std::nullopt}, 1},
        {"an opponent still to play outranks", 0, {PT::Sira, PT::Fifty, std::nullopt, std::nullopt}, -1},
        {"an opponent still to play ties", 0, {PT::Fifty, std::nullopt, std::nullopt, PT::Fifty}, -1},
        {"only the partner outranks", 0, {PT::Fifty, std::nullopt, PT::Hundred, std::nullopt}, 2},
        {"opponents rank lower", 0, {PT::Fifty, PT::Sira, std::nullopt, PT::Sira}, 0},
        {"the outranking seat has played", 1, {PT::Fifty, PT::Sira, std::nullopt, std::nullopt}, 0},
        {"a seat still to play holds one", 1, {std::nullopt, PT::Sira, PT::Fifty, std::nullopt}, -1},
        {"nobody holds a project", 0, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, -1},
    };
    for (const auto& c : cases) {
        auto g = GameAtFirstLead();
        ASSERT_EQ(g->state(), ZorvaGameState::Playing) << c.name;
        for (int i = 0; i < c.cardsLed; ++i) {
            ZorvaPlayer& p = *g->Players().ActivePlayer;
            ASSERT_TRUE(g->PlayCard(p, g->GetLegalCards(p)[0], Game::Common::PlaySource::Unknown)) << c.name;
        }
        for (int s = 0; s < 4; ++s) {
            g->Players()[s].projects.clear();
            if (c.projects[static_cast<std::size_t>(s)]) g->Players()[s].projects.push_back(Project(*c.projects[static_cast<std::size_t>(s)], CardRank::Num7));
        }
        int winner = -1;
        auto sub = g->OnPlayerWinProjectDeclaration.Subscribe([&](ZorvaPlayer& p) { winner = p.seatingIndex; });
        g->CheckAndProcessProjects();
        EXPECT_EQ(winner, c.winner) << c.name;
        if (c.winner >= 0) {
            for (int s = 0; s < 4; ++s)
                if (s % 2 != c.winner % 2) {
                    EXPECT_TRUE(g->Players()[s].projects.empty()) << c.name << " seat " << s;
                }
            // Compared once per hand.
            winner = -1;
            g->CheckAndProcessProjects();
            EXPECT_EQ(winner, -1) << c.name;
        } else {
            int held = 0;
            for (const auto& p : c.projects) held += p ? 1 : 0;
            int kept = 0;
            for (int s = 0; s < 4; ++s) kept += static_cast<int>(g->Players()[s].projects.size());
            EXPECT_EQ(kept, held) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// RescheduleAutoplayTimeoutFor

TEST_F(EngineFixture, RescheduleRestartsTheSeatsTimeoutByState) {
    ZorvaPlayTimers t = ZorvaPlayTimers::ZeroTimers();
    t.autoBidTimer = 4.f;
    t.autoMiscActTimer = 3.f;
    t.autoPlayTimer = 5.f;
    auto make = [&](bool tracker) {
        ZorvaOptions o;
        o.ghablekMode = GhablekMode::Disabled;
        auto g = std::make_unique<ZorvaGameCore>(SeatZeroFirst, o);
        g->SetPlayTimers(t);
        g->SetAIEnabled(false);
        if (tracker) g->EnableAutoplayTimeouts(true);
        g->SeatLocalPlayer(0, "me", 1);
        g->SeatLocalPlayer(1, "you", 2);
        g->StartGame();
        return g;
    };
    // Bidding: the active local seat gets its whole bid time again.
    {
        auto g = make(true);
        ASSERT_EQ(g->timeoutRunner().timerAction, ZorvaTimeoutAction::AutoBidTimeout);
        int timedOut = 0;
        auto s = g->OnPlayerWillEnterTimeout.Subscribe([&](ZorvaPlayer&) { ++timedOut; });
        Advance(3.0);
        g->RescheduleAutoplayTimeoutFor(g->Players()[1]);  // not the active seat: unchanged
        g->RescheduleAutoplayTimeoutFor(g->Players()[2]);  // a computer seat: unchanged
        g->RescheduleAutoplayTimeoutFor(g->Players()[0]);
        EXPECT_FLOAT_EQ(g->timeoutRunner().lastDelay(), 4.f);
        Advance(3.5);
        EXPECT_EQ(timedOut, 0);
        Advance(0.6);
        EXPECT_EQ(timedOut, 1);
    }
    // Without a time-out tracker nothing is scheduled.
    {
        auto g = make(false);
        g->RescheduleAutoplayTimeoutFor(g->Players()[0]);
        EXPECT_FALSE(g->timeoutRunner().isSet);
        EXPECT_EQ(g->timeoutRunner().timerAction, ZorvaTimeoutAction::None);
    }
    // PickingTrumpSuit: the second-round Hokum bidder gets the misc timer.
    {
        auto g = make(true);
        for (int i = 0; i < 4; ++i) g->Bid(ZorvaBidType::Pass);
        g->Bid(ZorvaBidType::Hokum);  // seat 0, second round
        for (int i = 0; i < 3; ++i) g->Bid(ZorvaBidType::Pass);
        g->Bid(ZorvaBidType::Hokum);  // confirmed when the turn returns
        ASSERT_EQ(g->state(), ZorvaGameState::PickingTrumpSuit);
        Advance(2.0);
        g->RescheduleAutoplayTimeoutFor(g->Players()[1]);
        EXPECT_EQ(g->timeoutRunner().timerAction, ZorvaTimeoutAction::AutoMiscTimeout);
        g->RescheduleAutoplayTimeoutFor(g->Players()[0]);
        EXPECT_EQ(g->timeoutRunner().timerAction, ZorvaTimeoutAction::AutoMiscTimeout);
        EXPECT_FLOAT_EQ(g->timeoutRunner().lastDelay(), 3.f);
        Advance(2.9);
        EXPECT_EQ(g->state(), ZorvaGameState::PickingTrumpSuit);
        Advance(0.2);
        EXPECT_NE(g->state(), ZorvaGameState::PickingTrumpSuit);
    }
    // Playing: the leader gets the play timer and the turn deadline moves with it.
    {
        auto g = make(true);
        g->Bid(ZorvaBidType::San);
        ASSERT_EQ(g->state(), ZorvaGameState::DeclaringProjects);  // the two local seats are asked
        ASSERT_TRUE(g->DeclareProject(g->Players()[0], nullptr, nullptr));
        ASSERT_TRUE(g->DeclareProject(g->Players()[1], nullptr, nullptr));
        ASSERT_EQ(g->state(), ZorvaGameState::Playing);
        ASSERT_EQ(g->Players().ActivePlayer->seatingIndex, 0);
        Advance(4.0);
        EXPECT_NEAR(g->GetRemainingPlayTurnSeconds(), 1.0, 0.05);
        g->RescheduleAutoplayTimeoutFor(g->Players()[0]);
        EXPECT_EQ(g->timeoutRunner().timerAction, ZorvaTimeoutAction::AutoPlayTimeout);
        EXPECT_NEAR(g->GetRemainingPlayTurnSeconds(), 5.0, 0.05);
        Advance(4.5);
        EXPECT_EQ(g->Players()[0].GetActualCardCount(), 8);  // not yet played for it
        Advance(0.6);
        EXPECT_EQ(g->Players()[0].GetActualCardCount(), 7);
    }
}

// ---------------------------------------------------------------------------------------------------
// Applying a table snapshot

namespace {
// What a rejoining seat rebuilds from a snapshot: the table state only, from the rules model's parts.
struct TableMirror {
    ZorvaPlayerHandler seats;
    ZorvaBidTracker tracker{seats, GhablekMode::Enabled};
    ZorvaOptions options;
    ZorvaPlayTimers timers;
    ZorvaGameState state = ZorvaGameState::Ready;
    std::optional<CardSuit> trump;
    ZorvaDoublingType doubling = ZorvaDoublingType::None;
    int lastDoubler = -1;
    std::array<ZorvaTeam, 2> teams = ZorvaTeam::CreateBlueAndRedTeams();
    std::vector<std::array<int, 2>> roundScores;
    std::vector<ZorvaRoundSummary> summaries;
    std::vector<ZorvaTrick> tricks;
    std::optional<ZorvaTrick> trick;
    std::optional<Card> publicCard;
    std::vector<std::pair<int, ZorvaBidType>> replayedBids;

    ZorvaTrick Build(const ZorvaTrickState& s) {
        ZorvaTrick t;
        t.isFirstCardIkka = s.isFirstCardIkka;
        t.isSilentIkka = s.isSilentIkka;
        for (std::size_t i = 0; i < s.cards.size() && i < s.playerIndexes.size(); ++i)
            if (seats.IsSeat(s.playerIndexes[i])) t.Add(s.cards[i], &seats[s.playerIndexes[i]]);
        return t;
    }

    void Apply(const ZorvaRevertData& d) {
        options = d.options;
        for (int i = 0; i < 4; ++i) seats[i].SetCardsInHand(std::vector<Card>((*d.players)[i].cards.begin(), (*d.players)[i].cards.end()));
        if (seats.IsSeat(d.dealerIndex)) seats.SetDealerIndex(d.dealerIndex);
        seats.SetActivePlayer(seats.IsSeat(d.activePlayerIndex) ? &seats[d.activePlayerIndex] : nullptr);
        state = d.state;
        timers = options.ResolvePlayTimers(nullptr);
        tracker.ghablekMode = options.ghablekMode;
        tracker.RestoreFromState(d.bidTrackerState);
        trump.reset();
        if (d.hasTrumpSuit) trump = static_cast<CardSuit>(d.trumpSuit);
        doubling = d.doublingType;
        lastDoubler = d.lastDoublingPlayerIndex;
        ZorvaTeam::SyncFromTotalScores(teams, {d.teamTotalScores[0], d.teamTotalScores[1]});
        roundScores = d.teamRoundScores;
        summaries = d.roundSummaries;
        tricks.assign(static_cast<std::size_t>(std::max(0, d.completedTrickCount)), ZorvaTrick());
        if (d.hasPreviousTrick && !tricks.empty()) tricks.back() = Build(d.previousTrickState);
        trick.reset();
        if (d.hasTrick) trick = Build(d.trickState);
        publicCard = d.publicCard;
        replayedBids.clear();
        for (std::size_t i = 0; i < d.bidTrackerState.bidPlayerIndexes.size() && i < d.bidTrackerState.bidTypes.size(); ++i)
            if (seats.IsSeat(d.bidTrackerState.bidPlayerIndexes[i]))
                replayedBids.emplace_back(d.bidTrackerState.bidPlayerIndexes[i], d.bidTrackerState.bidTypes[i]);
    }
};

std::vector<int> SeatsOf(const ZorvaTrick& t) {
    std::vector<int> out;
    for (const ZorvaPlayer* p : t.players) out.push_back(p->seatingIndex);
    return out;
}

// The mirror shows what the engine shows.
void ExpectMirrors(const TableMirror& m, const ZorvaGameCore& g, const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(m.state, g.state());
    EXPECT_EQ(m.seats.Dealer ? m.seats.Dealer->seatingIndex : -1, g.Players().Dealer ? g.Players().Dealer->seatingIndex : -1);
    EXPECT_EQ(m.seats.ActivePlayer ? m.seats.ActivePlayer->seatingIndex : -1,
              g.Players().ActivePlayer ? g.Players().ActivePlayer->seatingIndex : -1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.seats[i].cards, g.Players()[i].cards);
    EXPECT_EQ(m.tracker.ExportState(), g.bidTracker().ExportState());
    EXPECT_EQ(m.tracker.currentWinningBid, g.bidTracker().currentWinningBid);
    EXPECT_EQ(m.tracker.currentWinningBidder ? m.tracker.currentWinningBidder->seatingIndex : -1,
              g.bidTracker().currentWinningBidder ? g.bidTracker().currentWinningBidder->seatingIndex : -1);
    EXPECT_EQ(m.trump, g.currentTrumpSuit());
    EXPECT_EQ(m.doubling, g.currentDoublingType());
    EXPECT_EQ(m.lastDoubler, g.lastDoublingPlayerIndex());
    EXPECT_EQ(ZorvaTeam::GetTotalScores(m.teams), g.teamTotalScores());
    EXPECT_EQ(m.roundScores, g.teamRoundScores());
    EXPECT_EQ(m.summaries, g.roundSummaries());
    EXPECT_EQ(m.publicCard, g.publicCard());
    EXPECT_EQ(m.timers, g.options().ResolvePlayTimers(nullptr));
    ASSERT_EQ(m.tricks.size(), g.roundTricks().size());
    if (!m.tricks.empty()) {
        EXPECT_EQ(m.tricks.back().cards, g.roundTricks().back().cards);
        EXPECT_EQ(SeatsOf(m.tricks.back()), SeatsOf(g.roundTricks().back()));
    }
    const ZorvaTrick* live = g.currentTrick();
    const bool shown = live && !live->IsEmpty() &&
                       (g.state() == ZorvaGameState::Playing || g.state() == ZorvaGameState::TrickEnding);
    ASSERT_EQ(m.trick.has_value(), shown);
    if (shown) {
        EXPECT_EQ(m.trick->cards, live->cards);
        EXPECT_EQ(SeatsOf(*m.trick), SeatsOf(*live));
        EXPECT_EQ(m.trick->isFirstCardIkka, live->isFirstCardIkka);
        EXPECT_EQ(m.trick->isSilentIkka, live->isSilentIkka);
    }
    std::size_t logged = g.bidTracker().ExportState().bidPlayerIndexes.size();
    EXPECT_EQ(m.replayedBids.size(), logged);
}
}  // namespace

TEST_F(EngineFixture, SnapshotsAppliedToAMirrorShowTheTableAtEveryStep) {
    for (int seed : {3, 17, 4242}) {
        auto g = std::make_unique<ZorvaGameCore>(seed, ZorvaOptions());
        g->SetPlayTimers(FastTimers());
        g->EnableAIBehaviors(std::make_unique<ScriptedPlayer>(*g, seed));
        TableMirror mirror;
        int checks = 0, tricksShownFull = 0, betweenTricks = 0;
        auto check = [&](const char* when) {
            const ZorvaRevertData snap(*g, 1);
            EXPECT_EQ(snap.targetPlayerIndex, 1);
            EXPECT_EQ(snap.doublingState.currentDoublingPlayerIndex, -1);
            if (snap.state == ZorvaGameState::TrickEnding) tricksShownFull += snap.trickState.cards.size() == 4 ? 1 : 0;
            if (snap.state == ZorvaGameState::Playing && !snap.hasTrick && snap.hasPreviousTrick) ++betweenTricks;
            mirror.Apply(snap);
            ExpectMirrors(mirror, *g, std::string(when) + " seed " + std::to_string(seed));
            ++checks;
        };
        auto a = g->OnPlayerDidBid.Subscribe([&](ZorvaPlayer&, ZorvaBidType) { check("bid"); });
        auto b = g->OnPlayerDidPlayCard.Subscribe([&](ZorvaPlayer&, const Card&) { check("play"); });
        auto c = g->OnTrickWillEnd.Subscribe([&](ZorvaPlayer&) { check("trick will end"); });
        auto d = g->OnPlayerWillPlayCard.Subscribe([&](ZorvaPlayer&) { check("turn"); });
        auto e = g->OnPlayerDidDouble.Subscribe([&](ZorvaPlayer&, ZorvaDoublingType) { check("double"); });
        auto f = g->OnTotalScoresChanged.Subscribe([&](const std::array<int, 2>&) { check("scores"); });
        auto h = g->OnPlayerWillDeclareProject.Subscribe([&](ZorvaPlayer&) { check("declare"); });
        g->StartGame();
        for (double s = 0; s < 400 && g->state() != ZorvaGameState::GameOver && !HasFatalFailure(); s += 0.05) Advance(0.05);
        ASSERT_EQ(g->state(), ZorvaGameState::GameOver);
        EXPECT_GT(checks, 100);
        EXPECT_GT(tricksShownFull, 0);
        EXPECT_GT(betweenTricks, 0);
        g->Dispose();
    }
}

// The scoring of whole hands through the engine: each case deals chosen cards after the second deal,
// plays them trick by trick and checks the hand's summary and the points each team receives.
//
// In most deals every trick holds four cards of one suit (each seat holds one card of every trick), so
// every play is legal whoever leads; the trump tricks come last so that a closed doubling changes no
// lead. Card points are worked out by hand in each case's comment.
#include <gtest/gtest.h>

#include <sstream>

#include "core/Loop.h"
#include "rules/zorva/ZorvaGameCore.h"

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;

namespace {

using B = ZorvaBidType;
using D = ZorvaDoublingType;
using Tricks = std::array<const char*, 8>;  // each trick: the cards of seats 0, 1, 2 and 3

Card ParseCard(const std::string& text) {
    static const std::string ranks = "789TJQKA";
    static const std::string suits = "HSDC";
    const auto r = ranks.find(text.at(0));
    const auto s = suits.find(text.at(1));
    if (text.size() != 2 || r == std::string::npos || s == std::string::npos) throw std::invalid_argument(text);
    return Card(static_cast<CardRank>(static_cast<int>(CardRank::Num7) + static_cast<int>(r)), static_cast<CardSuit>(s));
}

std::array<Card, 4> TrickCards(const char* trick) {
    std::istringstream in(trick);
    std::array<Card, 4> out;
    std::string word;
    for (auto& c : out) {
        in >> word;
        c = ParseCard(word);
    }
    return out;
}

struct ScoringCase {
    const char* name;
    B bid;
    int bidder;  // seat 0 (team 0) or seat 1 (team 1)
    D doubling;
    Tricks tricks;
    std::vector<std::pair<int, const char*>> declared;  // seat and the cards of its one declared project
    ZorvaTeamScores trickScores, groundScores, projectScores, sumRoundScores, received;
    int winner;
    bool capot;
};

// Hokum (trump Spades), bidder's side 86 with the ground, the other side 76. Team 0 wins
// JH 9H 8H 7H (2), 9D 8D JD 7D (2), TC 9C 8C 7C (10), JS 9S AS TS (55), QS 8S KS 7S (7, the last
// trick); team 1 wins TH AH KH QH (28), TD KD QD AD (28), KC AC QC JC (20).
constexpr Tricks kBidderAhead{"TH AH KH QH", "JH 9H 8H 7H", "TD KD QD AD", "9D 8D JD 7D",
                              "KC AC QC JC", "TC 9C 8C 7C", "JS 9S AS TS", "QS 8S KS 7S"};
// The same deal turned one seat on: the bidder's side has 76, the other side 86 and the last trick.
constexpr Tricks kBidderBehind{"QH TH AH KH", "7H JH 9H 8H", "AD TD KD QD", "7D 9D 8D JD",
                               "JC KC AC QC", "7C TC 9C 8C", "TS JS 9S AS", "7S QS 8S KS"};
// As kBidderAhead with the trump king and queen in seat 0's hand (played in the last two tricks):
// KS 9S JS AS (49) and QS 8S TS 7S (13) go to team 0, which again has 76 card points.
constexpr Tricks kBidderAheadWithMeld{"TH AH KH QH", "JH 9H 8H 7H", "TD KD QD AD", "9D 8D JD 7D",
                                      "KC AC QC JC", "9C 8C TC 7C", "KS 9S JS AS", "QS 8S TS 7S"};
// As kBidderBehind with the trump king and queen in seat 0's hand; team 1 takes both trump tricks.
constexpr Tricks kBidderBehindWithMeld{"QH TH AH KH", "7H JH 9H 8H", "AD TD KD QD", "7D 9D 8D JD",
                                       "JC KC AC QC", "7C TC 9C 8C", "KS JS 9S AS", "QS TS 8S 7S"};
// San, 65 against 65 with the ground: team 0 wins AH TH KH QH (28), 9D 8D TD 7D (10), JC 9C 8C 7C (2)
// and KS 8S AS 7S (15, the last trick); team 1 wins 9H JH 8H 7H (2), QS JS 9S TS (15),
// KD AD QD JD (20) and TC KC QC AC (28).
constexpr Tricks kSanTie{"AH TH KH QH", "9H JH 8H 7H", "QS JS 9S TS", "KD AD QD JD",
                         "TC KC QC AC", "9D 8D TD 7D", "JC 9C 8C 7C", "KS 8S AS 7S"};
// Hokum, team 0 takes all eight tricks: it holds every trump and leads aces and tens; seat 0 holds
// the Sira 7-8-9 of trump, seat 3 the Sira 7-8-9 of Clubs. Leads of plain suits while holding
// them keep it legal under a closed doubling.
constexpr Tricks kHokumCapot{"AH 9H KH 8H", "AD 9D KD 8D", "AC QC TC 9C", "QS QH JS 7H",
                             "7S JH TH 7D", "8S QD KS JC", "9S JD TD 8C", "AS KC TS 7C"};
// San, seat 0 holds all the Spades and leads them: every trick is its own.
constexpr Tricks kSanCapot{"AS AH AD AC", "TS TH TD TC", "KS KH KD KC", "QS QH QD QC",
                           "JS JH JD JC", "9S 9H 9D 9C", "8S 8H 8D 8C", "7S 7H 7D 7C"};

const ZorvaTeamScores None{0, 0};

void PrintTo(const ScoringCase& c, std::ostream* os) { *os << c.name; }
std::pair<int, int> P(const ZorvaTeamScores& s) { return {s.team0, s.team1}; }

const ScoringCase kCases[] = {
    // 9 against 8 converted (17): the bidder's side is corrected to 16 - 8 = 8; 8 against 8 is no loss.
    {"BidderAheadUndoubled", B::Hokum, 0, D::None, kBidderAhead, {}, {76, 76}, {10, 0}, None, {86, 76}, {8, 8}, 0, false},
    // Doubled, a successful bidder takes the whole hand: (8 + 8) x the level.
    {"BidderAheadDouble", B::Hokum, 0, D::Double, kBidderAhead, {}, {76, 76}, {10, 0}, None, {86, 76}, {32, 0}, 0, false},
    {"BidderAheadTriple", B::Hokum, 0, D::Triple, kBidderAhead, {}, {76, 76}, {10, 0}, None, {86, 76}, {48, 0}, 0, false},
    {"BidderAheadQuad", B::Hokum, 0, D::Quad, kBidderAhead, {}, {76, 76}, {10, 0}, None, {86, 76}, {64, 0}, 0, false},
    {"BidderAheadGahwa", B::Hokum, 0, D::Gahwa, kBidderAhead, {}, {76, 76}, {10, 0}, None, {86, 76}, {80, 0}, 0, false},
    // 8 against 9 (17): corrected to 16 - 9 = 7; 7 is lower, so the other side receives all 16.
    {"BidderBehindUndoubled", B::Hokum, 0, D::None, kBidderBehind, {}, {76, 76}, {0, 10}, None, {76, 86}, {0, 16}, 1, false},
    {"BidderBehindDouble", B::Hokum, 0, D::Double, kBidderBehind, {}, {76, 76}, {0, 10}, None, {76, 86}, {0, 32}, 1, false},
    // The meld (20 raw, 2 game points) stops the 16 correction and is added after the multiplier.
    {"MeldUndoubled", B::Hokum, 0, D::None, kBidderAheadWithMeld, {}, {76, 76}, {10, 0}, {20, 0}, {106, 76}, {11, 8}, 0, false},
    {"MeldDouble", B::Hokum, 0, D::Double, kBidderAheadWithMeld, {}, {76, 76}, {10, 0}, {20, 0}, {106, 76}, {36, 0}, 0, false},
    // 8 + 2 against 9: the meld counts in the comparison, so the bidder is not lost.
    {"MeldSavesTheBidderUndoubled", B::Hokum, 0, D::None, kBidderBehindWithMeld, {}, {76, 76}, {0, 10}, {20, 0}, {96, 86}, {10, 9}, 0, false},
    {"MeldSavesTheBidderDouble", B::Hokum, 0, D::Double, kBidderBehindWithMeld, {}, {76, 76}, {0, 10}, {20, 0}, {96, 86}, {36, 0}, 0, false},
    // 13 against 13: a tie is no loss, and San has no 16 correction.
    {"SanTie", B::San, 0, D::None, kSanTie, {}, {55, 65}, {10, 0}, None, {65, 65}, {13, 13}, 0, false},
    // Capot by the bidder's side with its Sira: 25 + 2, doubled 54.
    {"HokumCapotWithSira", B::Hokum, 0, D::None, kHokumCapot, {{0, "7S 8S 9S"}}, {152, 0}, {10, 0}, {20, 0}, {182, 0}, {27, 0}, 0, true},
    {"HokumCapotWithSiraDouble", B::Hokum, 0, D::Double, kHokumCapot, {{0, "7S 8S 9S"}}, {152, 0}, {10, 0}, {20, 0}, {182, 0}, {54, 0}, 0, true},
    // Capot against the bidder: the bidder's side counts no projects (seat 3's Sira), the other side 25.
    {"HokumCapotAgainstTheBidder", B::Hokum, 1, D::None, kHokumCapot, {{3, "7C 8C 9C"}}, {152, 0}, {10, 0}, None, {162, 0}, {25, 0}, 0, true},
    {"HokumCapotAgainstTheBidderDouble", B::Hokum, 1, D::Double, kHokumCapot, {{3, "7C 8C 9C"}}, {152, 0}, {10, 0}, None, {162, 0}, {50, 0}, 0, true},
    {"SanCapot", B::San, 0, D::None, kSanCapot, {}, {120, 0}, {10, 0}, None, {130, 0}, {44, 0}, 0, true},
};

// One game whose first hand is dealt and played as a case says.
struct HandTable {
    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::unique_ptr<ZorvaGameCore> game;
    Core::SubscriptionBag subs;
    int scoreEvents = 0;
    std::array<int, 2> reportedTotals{};
    std::size_t rowsWhenReported = 0, summariesWhenReported = 0;

    // Starts a game of seed 0 (dealer 3: seat 0 bids and leads first), bids and doubles as the case
    // says, deals the case's hands and plays them out.
    void PlayHand(const ScoringCase& c) {
        ZorvaOptions options;
        options.ghablekMode = GhablekMode::Disabled;
        game = std::make_unique<ZorvaGameCore>(0, options);
        // Every step runs at once; the waits that would answer for a seat or start the next hand
        // never come.
        ZorvaPlayTimers timers = ZorvaPlayTimers::ZeroTimers();
        timers.delayAIBid = timers.delayAIPlay = timers.autoMiscActTimer = 1000;
        timers.postRoundDelay = timers.postGameOverDelay = 1000;
        game->SetPlayTimers(timers);
        game->SetAIEnabled(false);  // every seat is asked, and the test answers
        game->autoPlayCardInLastRound = false;

        std::array<std::vector<Card>, 4> hands;
        for (const char* trick : c.tricks) {
            const auto cards = TrickCards(trick);
            for (std::size_t s = 0; s < 4; ++s) hands[s].push_back(cards[s]);
        }
        auto& seats = game->Players();
        subs += game->OnDealCardsPhase2.Subscribe([&](ZorvaPlayer&) {
            for (int s = 0; s < 4; ++s) seats[s].SetCardsInHand(hands[static_cast<std::size_t>(s)]);
        });
        subs += game->OnPlayerShouldDeclareProject.Subscribe([&](ZorvaPlayer& p) {
            for (const auto& [seat, text] : c.declared) {
                if (seat != p.seatingIndex) continue;
                std::vector<Card> cards;
                std::istringstream in(text);
                for (std::string w; in >> w;) cards.push_back(ParseCard(w));
                std::optional<ZorvaProject> project;
                ASSERT_TRUE(game->IsProjectLegal(cards, project)) << text;
                ASSERT_TRUE(game->DeclareProject(p, &*project, nullptr));
                return;
            }
            game->DeclareProject(p, nullptr, nullptr);
        });
        subs += game->OnTotalScoresChanged.Subscribe([&](const std::array<int, 2>& totals) {
            ++scoreEvents;
            reportedTotals = totals;
            rowsWhenReported = game->teamRoundScores().size();
            summariesWhenReported = game->roundSummaries().size();
        });

        game->StartGame();
        ASSERT_EQ(game->Players().Dealer->seatingIndex, 3);
        for (int s = 0; s < c.bidder; ++s) ASSERT_TRUE(game->Bid(B::Pass));
        ASSERT_TRUE(game->Bid(c.bid));
        if (c.bid == B::Hokum) {
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(game->Bid(B::Pass));
            ASSERT_TRUE(game->Bid(B::Hokum));  // the confirmation
            ASSERT_EQ(game->state(), ZorvaGameState::Doubling);
            const int opponent = (c.bidder + 3) % 4;
            for (D level : {D::Double, D::Triple, D::Quad, D::Gahwa}) {
                if (static_cast<int>(level) > static_cast<int>(c.doubling)) break;
                const bool byBidder = level == D::Triple || level == D::Gahwa;
                ASSERT_TRUE(game->Double(seats[byBidder ? c.bidder : opponent], level));
            }
            while (game->state() == ZorvaGameState::Doubling)
                ASSERT_TRUE(game->SkipDouble(game->waitingDoublePlayers().front()->seatingIndex));
        }
        ASSERT_EQ(game->currentDoublingType(), c.doubling);
        ASSERT_EQ(game->bidTracker().currentWinningBidder->seatingIndex, c.bidder);
        if (c.bid == B::Hokum) {
            ASSERT_EQ(game->currentTrumpSuit(), CardSuit::Spades);  // the public card's suit
        }

        while (game->roundTricks().size() < 8) {
            ASSERT_EQ(game->state(), ZorvaGameState::Playing) << "trick " << game->roundTricks().size();
            ZorvaPlayer& p = *seats.ActivePlayer;
            const Card card = TrickCards(c.tricks[game->roundTricks().size()])[static_cast<std::size_t>(p.seatingIndex)];
            ASSERT_TRUE(game->PlayCard(p, card, Game::Common::PlaySource::Unknown))
                << "seat " << p.seatingIndex << " " << card.ToString() << " in trick " << game->roundTricks().size();
        }
    }
};

class HandScoring : public ::testing::TestWithParam<ScoringCase>, protected HandTable {};

TEST_P(HandScoring, SummaryAndReceivedPoints) {
    const ScoringCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlayHand(c));
    ASSERT_EQ(game->roundSummaries().size(), 1u);
    const ZorvaRoundSummary& s = game->roundSummaries()[0];
    EXPECT_EQ(s.bidType, c.bid);
    EXPECT_EQ(s.doublingType, c.doubling);
    EXPECT_EQ(s.callerSeatingIndex, c.bidder);
    EXPECT_EQ(s.callerTeamIndex, c.bidder % 2);
    EXPECT_EQ(P(s.trickScores), P(c.trickScores));
    EXPECT_EQ(P(s.groundScores), P(c.groundScores));
    EXPECT_EQ(s.lastTrickWinnerTeamIndex, c.groundScores.team0 == 10 ? 0 : 1);
    EXPECT_EQ(P(s.projectScores), P(c.projectScores));
    EXPECT_EQ(P(s.sumRoundScores), P(c.sumRoundScores));
    EXPECT_EQ(s.isCapot, c.capot);
    EXPECT_EQ(P(s.totalRoundScores), P(c.received));
    EXPECT_EQ(s.winnerTeamIndex, c.winner);
    EXPECT_EQ(game->teamRoundScores(), (std::vector<std::array<int, 2>>{{c.received.team0, c.received.team1}}));
    EXPECT_EQ(game->teamTotalScores(), (std::array<int, 2>{c.received.team0, c.received.team1}));
}

// The totals are announced once per hand, after the row is recorded and before the summary is.
TEST_P(HandScoring, TotalsAreAnnouncedOnceBeforeTheSummary) {
    const ScoringCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlayHand(c));
    EXPECT_EQ(scoreEvents, 1);
    EXPECT_EQ(reportedTotals, (std::array<int, 2>{c.received.team0, c.received.team1}));
    EXPECT_EQ(rowsWhenReported, 1u);
    EXPECT_EQ(summariesWhenReported, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandScoring, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScoringCase>& info) { return std::string(info.param.name); });

// The ten points of the last trick follow its winner, whichever side that is.
TEST(HandScoringGround, TheLastTrickGoesToTheTeamThatWonIt) {
    for (const ScoringCase* c : {&kCases[0], &kCases[5]}) {
        HandTable probe;
        ASSERT_NO_FATAL_FAILURE(probe.PlayHand(*c));
        const auto& trick = probe.game->roundTricks().back();
        const int lastWinnerTeam = trick.currentWinningPlayer->teamIndex();
        const auto& s = probe.game->roundSummaries().at(0);
        EXPECT_EQ(s.lastTrickWinnerTeamIndex, lastWinnerTeam) << c->name;
        EXPECT_EQ(s.groundScores[lastWinnerTeam], 10) << c->name;
        EXPECT_EQ(s.groundScores[1 - lastWinnerTeam], 0) << c->name;
        EXPECT_EQ(s.sumRoundScores[lastWinnerTeam], s.trickScores[lastWinnerTeam] + 10) << c->name;
    }
}

}  // namespace

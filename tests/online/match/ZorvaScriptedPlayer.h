#pragma once
// Shared by the loopback match tests: what both ends must agree on for a seat (the table view), and
// a local player that answers each prompt of its seat with the first choice the legality queries
// allow. It can hold its card at the third trick of the first hand (to cut the connection there).
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/Event.h"
#include "online/match/ZorvaClientMatchScope.h"

namespace OnlineTest {

struct TableView {
    Game::Zorva::ZorvaGameState state{};
    std::vector<Game::Common::Card> trick;
    std::size_t tricksPlayed = 0;
    Game::Zorva::ZorvaBidType winningBid{};
    int winningBidder = -1;
    std::optional<Game::Common::CardSuit> trump;
    std::array<int, 2> totals{};
    bool operator==(const TableView&) const = default;
};

// The server's engine and the client's mirror answer the same queries.
template <class Game>
TableView ViewOf(const Game& g) {
    TableView v;
    v.state = g.state();
    if (g.currentTrick()) v.trick.assign(g.currentTrick()->cards.begin(), g.currentTrick()->cards.end());
    v.tricksPlayed = g.roundTricks().size();
    v.winningBid = g.bidTracker().currentWinningBid;
    v.winningBidder = g.bidTracker().currentWinningBidder ? g.bidTracker().currentWinningBidder->seatingIndex : -1;
    v.trump = g.currentTrumpSuit();
    v.totals = g.teamTotalScores();
    return v;
}

// Play timers for fast matches: no waiting between steps, prompts that never time out.
inline Game::Zorva::ZorvaPlayTimers FastTimers() {
    auto t = Game::Zorva::ZorvaPlayTimers::ZeroTimers();
    for (float* f : {&t.delayAfterDealingPhase1, &t.delayAfterDealingPhase2, &t.delayAIBid, &t.delayAIPlay, &t.delayEndTrick,
                     &t.postRoundDelay, &t.capotDisplayTimer, &t.projectDisplayTimer, &t.delayQuickRestartHand, &t.postGameOverDelay})
        *f = 0.001f;
    t.autoBidTimer = t.autoPlayTimer = t.autoMiscActTimer = 1000.f;
    t.ikkaTimer = 1000.f;
    t.kickAfterSecondsOfIdle = 1000.f;
    return t;
}

class ScriptedPlayer {
public:
    using Scope = Multiplayer::Client::ZorvaClientMatchScope;
    explicit ScriptedPlayer(Scope& scope) : scope_(scope) {
        scope.SetOnInitializedOrReverted([this] { Attach(); });
    }
    bool holdAtTrick3 = false;
    bool holding = false;
    bool gameEnded = false;
    int reverts = 0;
    int hands = 0;
    std::function<void()> onRevert;

    // Plays the held card (the first legal one) and stops holding.
    void Release() {
        holdAtTrick3 = false;
        if (!holding) return;
        holding = false;
        scope_.PlayCard(held_.front(), Game::Common::PlaySource::LocalPlayer);
    }

private:
    void Attach() {
        using namespace Game::Zorva;
        using Game::Common::CardSuit;
        subs_.Clear();
        if (scope_.HasGameSeed() && !scope_.isGameFresh()) {
            ++reverts;
            if (onRevert) onRevert();
        }
        auto& s = scope_;
        subs_ += s.OnDealCardsPhase1.Subscribe([this](const Game::Common::Card&) { ++hands; });
        subs_ += s.OnPlayerShouldBid.Subscribe([&s](ZorvaPlayer&) {
            s.Bid(s.IsBidLegal(ZorvaBidType::Pass) ? ZorvaBidType::Pass : ZorvaBidType::Hokum);
        });
        subs_ += s.OnPlayerShouldDouble.Subscribe([&s](ZorvaPlayer& p) { s.SkipDouble(p.seatingIndex); });
        subs_ += s.OnPlayerShouldPickSuit.Subscribe([&s](ZorvaPlayer&) {
            for (auto suit : {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds, CardSuit::Clubs})
                if (s.IsSuitLegal(suit)) {
                    s.SwitchTrump(suit);
                    return;
                }
        });
        subs_ += s.OnPlayerShouldDeclareProject.Subscribe([&s](ZorvaPlayer&) { s.DeclareProject(nullptr, nullptr); });
        subs_ += s.OnPlayerShouldAnnounceIkka.Subscribe([&s](ZorvaPlayer& p, const Game::Common::Card&) { s.SkipIkka(p); });
        subs_ += s.OnPlayerShouldPlayCard.Subscribe([this](ZorvaPlayer& p, const Game::Common::CardBundle& legal) {
            if (p.seatingIndex != scope_.localPlayerIndex() || legal.empty()) return;
            if (holdAtTrick3 && hands == 1 && scope_.roundTricks().size() == 3) {
                holding = true;
                held_ = legal;
                return;
            }
            scope_.PlayCard(legal.front(), Game::Common::PlaySource::LocalPlayer);
        });
        subs_ += s.OnGameEnded.Subscribe([this](int) { gameEnded = true; });
    }

    Scope& scope_;
    Game::Common::CardBundle held_;
    Core::SubscriptionBag subs_;
};

}  // namespace OnlineTest

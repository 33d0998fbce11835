/*
 * Runs complete card games without a display, with one computer policy per side, and tallies the
 * outcomes. Play builds an engine on its own loop, wraps both sides' players in one router that
 * the engine then owns, and steps frames until the end event fires or a frame cap is hit.
 * PlaySwapped repeats this over consecutive seeds with the sides exchanged. The order inside Play
 * matters: timers, players and subscriptions are all in place before the game starts.
 */
#include "ZorvaMatch.h"

#include <random>
#include <stdexcept>

#include "ai/behaviors/BehaviorTreeConfig.h"
#include "ai/zorva/ZorvaAIBehavior.h"
#include "core/Loop.h"

namespace ZorvaMatch {
namespace {

using namespace Game::Zorva;

// Asks the engine what is legal and picks uniformly from that. All draws come from one generator,
// so an extra or missing draw changes every later choice of the game.
class RandomPlayer : public IZorvaComputerPlayer {
public:
    RandomPlayer(ZorvaGameCore& game, std::uint32_t seed) : game_(game), rng_(seed) {}

    void RunBidEvent() override {
        // A bid request can arrive while the suit is being picked; it is then answered with a
        // suit.
        if (game_.state() == ZorvaGameState::PickingTrumpSuit) return RunSuitEvent();
        if (game_.state() != ZorvaGameState::Bidding) return;
        std::vector<ZorvaBidType> legal;
        for (auto b : {ZorvaBidType::Pass, ZorvaBidType::Hokum, ZorvaBidType::San, ZorvaBidType::Ashkal})
            if (game_.IsBidLegal(b)) legal.push_back(b);
        if (!legal.empty()) game_.Bid(Pick(legal));
    }
    void RunSuitEvent() override {
        std::vector<CardSuit> legal;
        for (auto s : {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds, CardSuit::Clubs})
            if (game_.IsSuitLegal(s)) legal.push_back(s);
        if (!legal.empty()) game_.SwitchTrump(Pick(legal));
    }
    void RunDoubleEvent() override {
        ZorvaPlayer* seat = game_.Players().ActivePlayer;
        if (!seat) return;
        ZorvaDoublingType next{};
        // The coin is tossed first, so about half the requests skip at once. A toss for doubling
        // still ends in a skip when no next level exists or the engine refuses it.
        if (Coin() && ZorvaDoublingTypeExtensions::TryGetNext(game_.currentDoublingType(),
                                                              game_.bidTracker().currentWinningBid, next) &&
            game_.Double(*seat, next))
            return;
        game_.SkipDouble(seat->seatingIndex);
    }
    void RunPlayEvent() override {
        ZorvaPlayer* seat = game_.Players().ActivePlayer;
        if (!seat) return;
        CardBundle legal = game_.GetLegalCards(*seat);
        if (!legal.empty()) game_.PlayCard(*seat, Pick(legal), PlaySource::AIPlayer);
    }
    bool ShouldAnnounceIkka(const Card& card) override {
        ZorvaPlayer* seat = game_.Players().ActivePlayer;
        return seat && game_.CanOfferIkka(*seat, card);
    }

private:
    // Needs a non-empty container: with size 0 the upper bound would wrap around, hence the empty
    // checks in the callers.
    template <class V>
    typename V::value_type Pick(const V& v) {
        return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
    }
    bool Coin() { return std::uniform_int_distribution<int>(0, 1)(rng_) == 1; }
    ZorvaGameCore& game_;
    std::mt19937 rng_;
};

// Hands each decision to the policy of the active seat's side.
class SideRouter : public IZorvaComputerPlayer {
public:
    std::unique_ptr<IZorvaComputerPlayer> sides[2];
    ZorvaGameCore* game = nullptr;
    // Seats 0 and 2 map to side 0, seats 1 and 3 to side 1. Both sides and the game pointer must
    // be set before the first event.
    IZorvaComputerPlayer& Side() {
        ZorvaPlayer* seat = game->Players().ActivePlayer;
        return *sides[seat ? seat->seatingIndex % 2 : 0];
    }
    void RunBidEvent() override { Side().RunBidEvent(); }
    void RunSuitEvent() override { Side().RunSuitEvent(); }
    void RunDoubleEvent() override { Side().RunDoubleEvent(); }
    void RunPlayEvent() override { Side().RunPlayEvent(); }
    bool ShouldAnnounceIkka(const Card& card) override { return Side().ShouldAnnounceIkka(card); }
};

}  // namespace

ZorvaPlayTimers FastTimers() {
    ZorvaPlayTimers t = ZorvaPlayTimers::ZeroTimers();
    for (float* f : {&t.delayAfterDealingPhase1, &t.delayAfterDealingPhase2, &t.delayAIBid, &t.delayAIPlay,
                     &t.delayEndTrick, &t.postRoundDelay, &t.capotDisplayTimer, &t.projectDisplayTimer,
                     &t.delayQuickRestartHand, &t.postGameOverDelay})
        *f = 0.001f;
    t.autoBidTimer = t.autoPlayTimer = t.autoMiscActTimer = 1000.f;
    t.ikkaTimer = 1.f;
    return t;
}

Result Play(std::int32_t seed, const Policy& team0, const Policy& team1) { return Play(seed, team0, team1, {}); }

Result Play(std::int32_t seed, const Policy& team0, const Policy& team1, const GameWatcher& watch) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    ZorvaGameCore game(seed, ZorvaOptions{});
    game.SetPlayTimers(FastTimers());
    auto router = std::make_unique<SideRouter>();
    router->game = &game;
    // Borrowed pointers for reading the counters; they stay null for sides not built from a tree
    // here.
    ZorvaAIBehavior* trees[2] = {nullptr, nullptr};
    const Policy* policies[2] = {&team0, &team1};
    for (int side = 0; side < 2; ++side) {
        // A factory wins over a tree. Seed 3 gives the two sides 6 and 7, so neighbouring game
        // seeds never share a player seed.
        if (policies[side]->make) {
            router->sides[side] = policies[side]->make(game, static_cast<std::uint32_t>(seed * 2 + side));
        } else if (policies[side]->tree) {
            auto ai = std::make_unique<ZorvaAIBehavior>(policies[side]->tree, game);
            trees[side] = ai.get();
            router->sides[side] = std::move(ai);
        } else {
            router->sides[side] = std::make_unique<RandomPlayer>(game, static_cast<std::uint32_t>(seed * 2 + side));
        }
    }
    game.EnableAIBehaviors(std::move(router));
    Result result;
    auto ended = game.OnGameEnded.Subscribe([&](int winner) {
        result.finished = true;
        result.winnerTeam = winner;
    });
    auto hand = game.OnTeamDidWinHand.Subscribe([&](int) { ++result.hands; });
    Core::SubscriptionBag watched;
    // Runs after the timers are set, so a watcher may replace them.
    if (watch) watch(game, watched);
    game.StartGame();
    // The end flag is only checked between batches of 50 frames. A game still running at 200000
    // frames, about 3333 simulated seconds, returns with finished false.
    for (int frames = 0; !result.finished && frames < 200000; frames += 50) loop.AdvanceFrames(50, 1.0 / 60);
    for (auto* t : trees)
        if (t) {
            result.refusals += t->RefusedCount();
            result.fallbacks += t->FallbackCount();
        }
    game.Dispose();
    return result;
}

Score PlaySwapped(std::int32_t firstSeed, int pairs, const Policy& a, const Policy& b) {
    Score score;
    for (int i = 0; i < pairs; ++i) {
        const std::int32_t seed = firstSeed + i;
        for (int aSide = 0; aSide < 2; ++aSide) {
            Result r = aSide == 0 ? Play(seed, a, b) : Play(seed, b, a);
            ++score.games;
            // An unfinished game still counts in games, so it lowers the rate like a loss.
            if (!r.finished) ++score.unfinished;
            else if (r.winnerTeam == aSide) ++score.wins;
        }
    }
    return score;
}

std::shared_ptr<const B::BehaviorTree> LoadBuiltTree(const std::string& name) {
    B::BehaviorTreeConfig config(name, ZorvaBehaviorRegistry());
    config.behaviorTreeAsset = std::make_shared<B::FileBinaryAsset>(std::string(ZORVA_BINARY_DIR) + "/assets/ai/" + name + ".bt");
    auto tree = config.Load(true);
    // Without this throw, a null tree in a Policy would silently play random moves.
    if (!tree) throw std::runtime_error("no tree in " + name + ".bt");
    return tree;
}

}  // namespace ZorvaMatch

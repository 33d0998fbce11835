/*
 * Chooses a seat's moves by playing every listed choice to the end of the hand on sampled deals
 * and adding up the scores. Subscriptions to the live game keep the public record; the Run events
 * list the legal moves, let Choose pick one and give it to Apply. Choose draws a World with Sample
 * and calls Rollout on it for each choice. Rollout stacks the deck of a private game so that it
 * deals that World, and ScriptedPlayer moves for all its seats. The live game must outlive the
 * searcher, which has to subscribe before a hand's first deal, where the record starts.
 */
#include "ZorvaSearcher.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "ai/zorva/ZorvaAIBehavior.h"
#include "core/Loop.h"
#include "rules/common/Deck.h"

namespace ZorvaBench {
namespace {

namespace B = Game::Libs::Behaviors;
using Cards = std::vector<Card>;

constexpr int kSuits = 4;

// Each card appears once, which Rollout relies on when it looks up a card's position in this list.
Cards AllCards() {
    Cards all;
    for (int s = 0; s < kSuits; ++s)
        for (int r = static_cast<int>(CardRank::Num7); r <= static_cast<int>(CardRank::Ace); ++r)
            all.emplace_back(static_cast<CardRank>(r), static_cast<CardSuit>(s));
    return all;
}

std::uint64_t MaskOf(const Cards& cards) { return Game::Common::CardsToMask(cards); }
bool In(std::uint64_t mask, const Card& c) { return (mask & MaskOf({c})) != 0; }

// Every step at once, so a play-out runs inside the call that starts it; the next hand never
// starts.
ZorvaPlayTimers RolloutTimers() {
    ZorvaPlayTimers t = ZorvaPlayTimers::ZeroTimers();
    // Waits this long cannot run out within the 50 short frames that Rollout advances at most.
    t.postRoundDelay = t.delayQuickRestartHand = t.postGameOverDelay = 1e6f;
    t.autoBidTimer = t.autoPlayTimer = t.autoMiscActTimer = 1e6f;
    return t;
}

// Makes one move through the engine call for its kind and tells whether it was accepted. A refusal
// and a std::exception both come back as false, so a recorded move that does not fit a sampled
// deal is an ordinary result for the caller.
bool Do(ZorvaGameCore& g, ZorvaPlayer& seat, const Move& m) {
    try {
        switch (m.kind) {
            case Move::Kind::Bid: {
                const auto bid = static_cast<ZorvaBidType>(m.value);
                // Legality is asked only while bidding. A San bid made in place of a trump suit
                // arrives in PickingTrumpSuit and is left to Bid itself to accept or refuse.
                if (g.state() == ZorvaGameState::Bidding && !g.IsBidLegal(bid)) return false;
                return g.Bid(seat, bid);
            }
            case Move::Kind::Suit: {
                const auto suit = static_cast<CardSuit>(m.value);
                return g.IsSuitLegal(suit) && g.SwitchTrump(suit);
            }
            case Move::Kind::Double: return g.Double(seat, static_cast<ZorvaDoublingType>(m.value));
            case Move::Kind::Skip: return g.SkipDouble(seat.seatingIndex);
            case Move::Kind::Card: return g.PlayCard(seat, m.card, PlaySource::AIPlayer);
        }
    } catch (const std::exception&) {
    }
    return false;
}

// Replays the recorded hand, then makes the searched choice, then lets the tree decide for every
// seat. A recorded move the sampled deal cannot repeat marks the deal as contradicting the record;
// the tree then moves instead so the engine never waits.
class ScriptedPlayer final : public IZorvaComputerPlayer {
public:
    ScriptedPlayer(ZorvaGameCore& g, std::shared_ptr<const B::BehaviorTree> tree, const std::vector<Move>& script,
                   const std::vector<bool>& ikka, const Move& choice)
        : g_(g), ai_(std::move(tree), g), script_(script), ikka_(ikka), choice_(choice) {}

    // Set at the first move that cannot be made and never cleared; Rollout stops on it and
    // discards the deal.
    bool failed = false;

    void RunBidEvent() override {
        if (g_.state() == ZorvaGameState::PickingTrumpSuit) return RunSuitEvent();
        if (g_.state() != ZorvaGameState::Bidding) return;
        if (!Scripted({Move::Kind::Bid})) ai_.RunBidEvent();
    }
    void RunSuitEvent() override {
        if (g_.state() != ZorvaGameState::PickingTrumpSuit) return;
        // A Bid also fits here, because a seat asked for a suit can answer with San, as
        // Searcher::RunSuitEvent does when no suit is legal.
        if (!Scripted({Move::Kind::Suit, Move::Kind::Bid})) ai_.RunSuitEvent();
    }
    void RunDoubleEvent() override {
        if (g_.state() != ZorvaGameState::Doubling) return;
        if (!Scripted({Move::Kind::Double, Move::Kind::Skip})) ai_.RunDoubleEvent();
    }
    void RunPlayEvent() override {
        if (g_.state() != ZorvaGameState::Playing) return;
        if (!Scripted({Move::Kind::Card})) ai_.RunPlayEvent();
    }
    bool ShouldAnnounceIkka(const Card& card) override {
        ZorvaPlayer* seat = g_.Players().ActivePlayer;
        const std::size_t trick = g_.roundTricks().size();
        // During the replay the recorded answer for this trick is repeated. Past the end of the
        // list, or once the choice has been taken, an Ikka is called whenever the engine allows
        // it, the same rule as Searcher::ShouldAnnounceIkka.
        if (!done_ && trick < ikka_.size()) return ikka_[trick];
        return seat && g_.CanOfferIkka(*seat, card);
    }

private:
    // True when the move came from the record or the choice (or the record failed here).
    bool Scripted(std::initializer_list<Move::Kind> kinds) {
        // With a record of three moves, calls one to three replay them, call four makes the choice
        // and sets done_, and from call five on this returns false and the tree moves.
        if (done_ || failed) return false;
        ZorvaPlayer* seat = g_.Players().ActivePlayer;
        if (!seat) return false;
        const bool fromScript = pos_ < script_.size();
        const Move& m = fromScript ? script_[pos_] : choice_;
        // The position moves on before Do, because with zero timers the engine can ask the next
        // seat for its move inside that call; advancing afterwards would replay the same entry.
        if (fromScript) ++pos_;
        else done_ = true;
        if (m.seat != seat->seatingIndex || std::find(kinds.begin(), kinds.end(), m.kind) == kinds.end() ||
            !Do(g_, *seat, m)) {
            failed = true;
            return false;
        }
        return true;
    }

    ZorvaGameCore& g_;
    ZorvaAIBehavior ai_;
    // Both lists belong to the Searcher and are only referenced. They stay unchanged during a
    // play-out, since the Searcher listens to the live game and not to the private one.
    const std::vector<Move>& script_;
    const std::vector<bool>& ikka_;
    Move choice_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

}  // namespace

// A whole deal in the engine's dealing order: five cards per seat (seat index), the public card,
// then the eleven cards of the second deal as the engine hands them out.
struct Searcher::World {
    // Indexed by seat, whereas the second deal is one flat list whose order decides who gets which
    // card.
    std::array<Cards, 4> first;
    Cards second;
};

Searcher::Searcher(ZorvaGameCore& game, std::shared_ptr<const B::BehaviorTree> rolloutTree, int samples,
                   std::uint32_t seed)
    : game_(game), tree_(std::move(rolloutTree)), samples_(samples), rng_(seed) {
    // A new first deal starts a new hand, so everything learned from the previous one is dropped.
    // The totals are read here, before this hand scores, because each play-out has to start from
    // them.
    bag_ += game_.OnDealCardsPhase1.Subscribe([this](const Card& shown) {
        dealer_ = game_.Players().Dealer ? game_.Players().Dealer->seatingIndex : 0;
        public_ = shown;
        totals_ = game_.teamTotalScores();
        record_.clear();
        ikka_.clear();
        shownVoid_ = {};
    });
    bag_ += game_.OnPlayerDidBid.Subscribe([this](ZorvaPlayer& p, ZorvaBidType b) {
        record_.push_back({Move::Kind::Bid, p.seatingIndex, static_cast<int>(b), {}});
    });
    bag_ += game_.OnPlayerDidPickSuit.Subscribe([this](ZorvaPlayer& p, CardSuit s) {
        record_.push_back({Move::Kind::Suit, p.seatingIndex, static_cast<int>(s), {}});
    });
    bag_ += game_.OnPlayerDidDouble.Subscribe([this](ZorvaPlayer& p, ZorvaDoublingType t) {
        record_.push_back({Move::Kind::Double, p.seatingIndex, static_cast<int>(t), {}});
    });
    bag_ += game_.OnPlayerDidSkipDouble.Subscribe(
        [this](ZorvaPlayer& p) { record_.push_back({Move::Kind::Skip, p.seatingIndex, 0, {}}); });
    bag_ += game_.OnPlayerDidPlayCard.Subscribe([this](ZorvaPlayer& p, const Card& c) {
        // The first card of a trick sets its suit and shows nothing about a void, hence the check
        // for more than one card. If hearts are led and seat 2 plays a club, seat 2 is marked as
        // having no hearts for the rest of the hand.
        const ZorvaTrick* trick = game_.currentTrick();
        if (trick && trick->cards.size() > 1 && c.Suit != trick->TrickSuit())
            shownVoid_[static_cast<std::size_t>(p.seatingIndex)][static_cast<std::size_t>(trick->TrickSuit())] = true;
        record_.push_back({Move::Kind::Card, p.seatingIndex, 0, c});
    });
    bag_ += game_.OnPlayerDidAnnounceIkka.Subscribe([this](ZorvaPlayer&, bool called, const Card&) {
        const std::size_t trick = game_.roundTricks().size();
        // Tricks without an entry are filled with false: a call at index 3 on an empty list gives
        // three false entries and then the call. ScriptedPlayer reads the list with the same
        // index.
        if (ikka_.size() <= trick) ikka_.resize(trick + 1, false);
        ikka_[trick] = called;
    });
}

bool Searcher::ShouldAnnounceIkka(const Card& card) {
    ZorvaPlayer* seat = game_.Players().ActivePlayer;
    return seat && game_.CanOfferIkka(*seat, card);
}

void Searcher::RunBidEvent() {
    if (game_.state() == ZorvaGameState::PickingTrumpSuit) return RunSuitEvent();
    ZorvaPlayer* seat = game_.Players().ActivePlayer;
    if (game_.state() != ZorvaGameState::Bidding || !seat) return;
    std::vector<Move> choices;
    // Pass is listed first when legal, so it wins a tie, and it is also the answer when no sampled
    // deal could be scored.
    for (auto b : {ZorvaBidType::Pass, ZorvaBidType::Hokum, ZorvaBidType::San, ZorvaBidType::Ashkal})
        if (game_.IsBidLegal(b)) choices.push_back({Move::Kind::Bid, seat->seatingIndex, static_cast<int>(b), {}});
    if (!choices.empty()) Apply(Choose(choices));
}

void Searcher::RunSuitEvent() {
    ZorvaPlayer* seat = game_.Players().ActivePlayer;
    if (game_.state() != ZorvaGameState::PickingTrumpSuit || !seat) return;
    std::vector<Move> choices;
    for (auto s : {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds, CardSuit::Clubs})
        if (game_.IsSuitLegal(s)) choices.push_back({Move::Kind::Suit, seat->seatingIndex, static_cast<int>(s), {}});
    // With no legal suit San is the only choice, and Choose returns it without a search.
    if (choices.empty()) choices.push_back({Move::Kind::Bid, seat->seatingIndex, static_cast<int>(ZorvaBidType::San), {}});
    Apply(Choose(choices));
}

void Searcher::RunDoubleEvent() {
    ZorvaPlayer* seat = game_.Players().ActivePlayer;
    if (game_.state() != ZorvaGameState::Doubling || !seat) return;
    // Skipping is listed first, so a double has to score strictly better to be chosen.
    std::vector<Move> choices{{Move::Kind::Skip, seat->seatingIndex, 0, {}}};
    ZorvaDoublingType next{};
    if (ZorvaDoublingTypeExtensions::TryGetNext(game_.currentDoublingType(), game_.bidTracker().currentWinningBid, next))
        choices.push_back({Move::Kind::Double, seat->seatingIndex, static_cast<int>(next), {}});
    Apply(Choose(choices));
}

void Searcher::RunPlayEvent() {
    ZorvaPlayer* seat = game_.Players().ActivePlayer;
    if (game_.state() != ZorvaGameState::Playing || !seat) return;
    std::vector<Move> choices;
    for (const Card& c : game_.GetLegalCards(*seat)) choices.push_back({Move::Kind::Card, seat->seatingIndex, 0, c});
    if (!choices.empty()) Apply(Choose(choices));
}

// The Run events have already checked that there is an active seat, which is dereferenced here. If
// the engine refuses the move, a simpler one is tried so that the game does not wait: the first
// legal card, skipping the double, or a pass.
void Searcher::Apply(const Move& move) {
    ZorvaPlayer& seat = *game_.Players().ActivePlayer;
    if (Do(game_, seat, move)) return;
    // Not expected: every choice was legal when it was listed.
    std::fprintf(stderr, "searcher: the engine refused a listed choice\n");
    if (move.kind == Move::Kind::Card) {
        const CardBundle legal = game_.GetLegalCards(seat);
        if (!legal.empty()) game_.PlayCard(seat, legal.front(), PlaySource::AIPlayer);
    } else if (move.kind == Move::Kind::Double) {
        game_.SkipDouble(seat.seatingIndex);
    } else if (game_.IsBidLegal(ZorvaBidType::Pass)) {
        game_.Bid(seat, ZorvaBidType::Pass);
    }
}

Move Searcher::Choose(const std::vector<Move>& choices) {
    if (choices.size() == 1) return choices.front();
    ++counters_.decisions;
    ZorvaPlayer& seat = *game_.Players().ActivePlayer;
    // Seats of equal parity are partners: 0 and 2 are side 0, 1 and 3 are side 1.
    const int side = seat.seatingIndex % 2;
    std::vector<long> total(choices.size(), 0);
    int good = 0;
    // Attempts are capped because a long record can rule out nearly every deal. With 20 samples
    // wanted, at most 160 deals are tried, and the decision then rests on however many were good.
    for (int attempt = 0; good < samples_ && attempt < samples_ * 8; ++attempt) {
        World world;
        if (!Sample(seat, world)) continue;
        std::vector<int> scores;
        for (const Move& choice : choices) {
            ++counters_.rollouts;
            const auto score = Rollout(world, choice, side);
            if (!score) break;
            scores.push_back(*score);
        }
        // A deal counts only if every choice was scored on it, so that all totals cover the same
        // deals. One contradiction drops the scores already collected for that deal.
        if (scores.size() != choices.size()) {
            ++counters_.rejected;
            continue;
        }
        for (std::size_t i = 0; i < choices.size(); ++i) total[i] += scores[i];
        ++good;
    }
    // max_element returns the first of equal totals. Two deals scoring 10 and -6 for the first
    // choice and -4 and 4 for the second give totals of 4 and 0, so the first is taken.
    return choices[static_cast<std::size_t>(std::max_element(total.begin(), total.end()) - total.begin())];
}

// Fills world with one random deal that fits what the seat knows, or returns false when none was
// found. Only the seat's own cards are read from the live game; the other hands are built from the
// record and the unseen cards.
bool Searcher::Sample(ZorvaPlayer& seat, World& world) {
    const int me = seat.seatingIndex;
    std::array<Cards, 4> played;
    for (const Move& m : record_)
        if (m.kind == Move::Kind::Card) played[static_cast<std::size_t>(m.seat)].push_back(m.card);
    const Cards& own = seat.cards;
    // Cards held plus cards played stay at five until the second deal and make eight after it.
    const bool secondDealt = own.size() + played[static_cast<std::size_t>(me)].size() > 5;

    std::uint64_t seen = MaskOf(own) | MaskOf({public_});
    for (const Cards& p : played) seen |= MaskOf(p);
    Cards unseen;
    for (const Card& c : AllCards())
        if (!In(seen, c)) unseen.push_back(c);
    std::shuffle(unseen.begin(), unseen.end(), rng_);

    if (!secondDealt) {
        // Before the second deal only the seat's five cards and the public card are known.
        std::size_t at = 0;
        // Of 32 cards, 26 are unseen here; the three other seats take 15 of them, which leaves the
        // 11 of the second deal.
        for (int s = 0; s < 4; ++s) {
            auto& hand = world.first[static_cast<std::size_t>(s)];
            if (s == me) {
                hand = own;
                continue;
            }
            hand.assign(unseen.begin() + static_cast<long>(at), unseen.begin() + static_cast<long>(at + 5));
            at += 5;
        }
        world.second.assign(unseen.begin() + static_cast<long>(at), unseen.end());
        return world.second.size() == 11;
    }

    const ZorvaPlayer* receiverSeat = game_.bidTracker().GetPublicCardReceiver();
    if (!receiverSeat) return false;
    const int receiver = receiverSeat->seatingIndex;
    // A public card that another seat received and has not played yet is known to be in that hand,
    // so it is placed there and not dealt at random.
    const bool publicHeld = receiver != me && !In(MaskOf(played[static_cast<std::size_t>(receiver)]), public_);
    std::array<Cards, 4> full;
    std::array<int, 4> room{};
    for (int s = 0; s < 4; ++s) {
        const auto u = static_cast<std::size_t>(s);
        if (s == me) {
            full[u] = own;
            continue;
        }
        // Room is what the seat still holds: a receiver that has played two other cards has 8 - 2
        // = 6, less one for the public card, so 5. The searching seat keeps room 0 and gets
        // nothing. The rooms add up to the number of unseen cards, so a completed deal fills every
        // hand exactly.
        room[u] = 8 - static_cast<int>(played[u].size());
        if (s == receiver && publicHeld) {
            full[u].push_back(public_);
            --room[u];
        }
    }
    // Each unseen card goes to a seat with room that has not shown it lacks the suit, with odds by
    // the room left; a dead end starts the deal again.
    bool dealt = false;
    for (int attempt = 0; attempt < 50 && !dealt; ++attempt) {
        std::array<Cards, 4> hands = full;
        std::array<int, 4> left = room;
        std::shuffle(unseen.begin(), unseen.end(), rng_);
        dealt = true;
        for (const Card& c : unseen) {
            int weight = 0;
            for (int s = 0; s < 4; ++s)
                if (left[static_cast<std::size_t>(s)] > 0 && !shownVoid_[static_cast<std::size_t>(s)][static_cast<std::size_t>(c.Suit)])
                    weight += left[static_cast<std::size_t>(s)];
            if (weight == 0) {
                dealt = false;
                break;
            }
            // With 5, 3 and 2 places left the weight is 10; a pick of 6 passes the first seat,
            // becomes 1 and lands on the second. This loop must skip the same seats as the one
            // that summed the weight, or a pick could run past the last seat and lose the card.
            int pick = std::uniform_int_distribution<int>(0, weight - 1)(rng_);
            for (int s = 0; s < 4; ++s) {
                const auto u = static_cast<std::size_t>(s);
                if (left[u] <= 0 || shownVoid_[u][static_cast<std::size_t>(c.Suit)]) continue;
                if (pick < left[u]) {
                    hands[u].push_back(c);
                    --left[u];
                    break;
                }
                pick -= left[u];
            }
        }
        if (dealt) full = hands;
    }
    if (!dealt) return false;
    for (int s = 0; s < 4; ++s) {
        const auto u = static_cast<std::size_t>(s);
        // The play-out starts from the deal, so cards already played go back into the hands they
        // came from.
        full[u].insert(full[u].end(), played[u].begin(), played[u].end());
        // The public card has its own place in the deck order, so it must not be in the receiver's
        // hand as well.
        if (s == receiver) full[u].erase(std::remove(full[u].begin(), full[u].end(), public_), full[u].end());
        if (full[u].size() != (s == receiver ? 7u : 8u)) return false;
        world.first[u].assign(full[u].begin(), full[u].begin() + 5);
    }
    world.second.clear();
    // The seat after the receiver comes first and the receiver last. With receiver 2 the seats 3,
    // 0 and 1 give three cards each and seat 2 gives two, 11 in all.
    for (int i = 1; i <= 4; ++i) {
        const auto u = static_cast<std::size_t>((receiver + i) % 4);
        world.second.insert(world.second.end(), full[u].begin() + 5, full[u].end());
    }
    return world.second.size() == 11;
}

std::optional<int> Searcher::Rollout(const World& world, const Move& choice, int side) const {
    // The loop is declared before the game so that it is destroyed after it.
    Core::Loop loop;
    Core::LoopScope scope(loop);
    ZorvaGameCore g(1, ZorvaOptions{});
    g.SetPlayTimers(RolloutTimers());
    // The game takes ownership of the player; the reference kept below is valid only as long as
    // the game holds it.
    auto owned = std::make_unique<ScriptedPlayer>(g, tree_, record_, ikka_, choice);
    ScriptedPlayer& player = *owned;
    g.EnableAIBehaviors(std::move(owned));
    bool scored = false, mismatch = false;
    int diff = 0;
    Core::SubscriptionBag bag;
    bag += g.OnStartGame.Subscribe([&] {
        // The engine advances the dealer and shuffles before it deals: lay the deck out so that the
        // shuffle leaves it in the sampled order.
        g.Players().SetDealerIndex((dealer_ + 3) % 4);
        for (int t = 0; t < 2; ++t) g.teams()[static_cast<std::size_t>(t)].score = {totals_[static_cast<std::size_t>(t)]};
        Cards order;
        for (int i = 1; i <= 4; ++i) {
            const Cards& hand = world.first[static_cast<std::size_t>((dealer_ + i) % 4)];
            order.insert(order.end(), hand.begin(), hand.end());
        }
        order.push_back(public_);
        order.insert(order.end(), world.second.begin(), world.second.end());
        auto& deck = const_cast<Game::Common::ZorvaDeck&>(g.deck());
        Game::Common::ZorvaDeck probe(0);
        // The probe works on a copy of the generator, so the deck's own is not advanced and the
        // engine's shuffle will repeat the same permutation. This holds as long as the shuffle
        // depends on the generator and the number of cards, not on which cards they are.
        probe.randomGen = deck.randomGen;
        const Cards labels = AllCards();
        probe.cards.assign(labels.begin(), labels.end());
        probe.shuffle();
        deck.cards.resize(labels.size());
        // Reverses the shuffle: the card that ends at position k started at index from, so
        // order[k] is put there. If A B C shuffles to C A B, order[0] goes to index 2, order[1] to
        // index 0 and order[2] to index 1, and shuffling that gives the wanted order.
        for (std::size_t k = 0; k < probe.cards.size() && k < order.size(); ++k) {
            const auto from = static_cast<std::size_t>(std::find(labels.begin(), labels.end(), probe.cards[k]) - labels.begin());
            deck.cards[from] = order[k];
        }
    });
    bag += g.OnDealCardsPhase1.Subscribe([&](const Card& shown) {
        mismatch = !(shown == public_);
        // Hands are compared as masks, so the order of cards within a hand does not matter. A
        // difference means the deck was laid out wrongly, so it throws and is not treated as a
        // contradicted deal.
        for (int s = 0; s < 4; ++s)
            mismatch = mismatch || MaskOf(g.Players()[s].cards) != MaskOf(world.first[static_cast<std::size_t>(s)]);
        if (mismatch) throw std::logic_error("searcher: the rollout deal differs from the sampled deal");
    });
    bag += g.OnTotalScoresChanged.Subscribe([&](const std::array<int, 2>&) {
        // Only the first score change with a finished round behind it counts. Round scores of 10
        // and 16 give side 1 a difference of 6 and side 0 one of -6.
        if (scored || g.teamRoundScores().empty()) return;
        const auto& r = g.teamRoundScores().back();
        diff = r[static_cast<std::size_t>(side)] - r[static_cast<std::size_t>(1 - side)];
        scored = true;
    });
    g.StartGame();
    for (int i = 0; i < 50 && !scored && !player.failed; ++i) loop.AdvanceFrames(1, 1.0 / 60);
    // Read before Dispose, since the player belongs to the game. The subscriptions are cleared
    // first because their handlers refer to locals of this call.
    const bool failed = player.failed;
    bag.Clear();
    g.Dispose();
    if (failed) return std::nullopt;
    return diff;  // a passed-out deal scores nothing
}

}  // namespace ZorvaBench

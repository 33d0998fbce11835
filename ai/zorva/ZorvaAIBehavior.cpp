/*
 * Turns the behaviour tree's chosen action into an engine move for the active seat. Each Run…Event
 * refreshes the card tracker, checks the game state, clears decided_ and runs the tree with a
 * matching callback. The callback carries out the move and sets decided_ once the turn is settled;
 * if it is still false afterwards, the Run method logs a fallback and tries the default. The Try
 * helpers turn refusals and engine exceptions into false, so bids and suits can be attempted one
 * after another.
 */
#include "ai/zorva/ZorvaAIBehavior.h"

#include <stdexcept>

#include "core/Log.h"

namespace Game::Zorva {
namespace {
const Core::Logger kLog("[ZorvaAI] ");
}

ZorvaAIBehavior::ZorvaAIBehavior(std::shared_ptr<const Behaviors::BehaviorTree> tree, ZorvaGameCore& game)
    : behaviorTree(std::move(tree)), game_(game) {}

ZorvaAIBehavior& ZorvaAIBehavior::EnableAIBehaviors(ZorvaGameCore& game,
                                                    std::shared_ptr<const Behaviors::BehaviorTree> tree) {
    auto player = std::make_unique<ZorvaAIBehavior>(std::move(tree), game);
    // Taken before the move below empties the pointer; the object itself stays where it is, so the
    // reference holds for as long as the engine keeps the player.
    ZorvaAIBehavior& ref = *player;
    game.EnableAIBehaviors(std::move(player));
    return ref;
}

ZorvaAIBehavior& ZorvaAIBehavior::ReloadAIBehaviorTree(ZorvaGameCore& game,
                                                       std::shared_ptr<const Behaviors::BehaviorTree> tree) {
    // Swapping the tree inside the attached player keeps its tracker and its fallback and refusal
    // counts. A behavior that is absent or of another class is handled by attaching a new player.
    if (auto* attached = dynamic_cast<ZorvaAIBehavior*>(game.behavior())) {
        attached->SetBehaviorTree(std::move(tree));
        return *attached;
    }
    return EnableAIBehaviors(game, std::move(tree));
}

// Throws instead of returning null, so callers that may run without an active seat check HasSeat
// first.
ZorvaPlayer& ZorvaAIBehavior::Seat() const {
    ZorvaPlayer* p = game_.Players().ActivePlayer;
    if (!p) throw std::logic_error("The computer player has no active seat to decide for.");
    return *p;
}

void ZorvaAIBehavior::UpdateCards() const { cardTracker_.UpdateCards(game_.Players().AllPlayers()); }

void ZorvaAIBehavior::Fallback(const char* what) const {
    ++fallbackCount_;
    // HasSeat is tested because Seat would throw; without a seat the log shows -1.
    kLog.Warning(std::string("The behaviour tree gave no acceptable ") + what + " for seat " +
                 std::to_string(HasSeat() ? Seat().seatingIndex : -1) + "; playing the default.");
}

void ZorvaAIBehavior::Refused(const std::string& move) {
    ++refusedCount_;
    kLog.Warning("The engine refused the behaviour tree's " + move + " for seat " + std::to_string(Seat().seatingIndex) +
                 "; replacing it.");
}

// ---- turns -----------------------------------------------------------------------------------

void ZorvaAIBehavior::RunBidEvent() {
    // The tracker is refreshed before the state check, so it is brought up to date even when no
    // decision follows.
    UpdateCards();
    // A bid turn that arrives while the trump suit is being picked is answered as a suit decision.
    if (game_.state() == ZorvaGameState::PickingTrumpSuit) {
        RunSuitEvent();
        return;
    }
    if (game_.state() != ZorvaGameState::Bidding || !HasSeat()) return;
    // Must be cleared before each run: a callback that ignores its action leaves the flag alone,
    // and a true left from an earlier turn would suppress the default move.
    decided_ = false;
    if (behaviorTree)
        behaviorTree->RunEvent<BidEvent>(*this, [this](Behaviors::IActionHandler* a) { OnBehaviorBidAction(a); });
    if (!decided_) {
        Fallback("bid");
        DefaultBid();
    }
}

void ZorvaAIBehavior::RunSuitEvent() {
    UpdateCards();
    if (game_.state() != ZorvaGameState::PickingTrumpSuit || !HasSeat()) return;
    decided_ = false;
    if (behaviorTree)
        behaviorTree->RunEvent<SuitEvent>(*this, [this](Behaviors::IActionHandler* a) { OnBehaviorSuitAction(a); });
    if (!decided_) {
        Fallback("trump suit");
        DefaultSuit();
    }
}

void ZorvaAIBehavior::RunDoubleEvent() {
    UpdateCards();
    if (game_.state() != ZorvaGameState::Doubling || !HasSeat()) return;
    decided_ = false;
    if (behaviorTree)
        behaviorTree->RunEvent<DoubleEvent>(*this, [this](Behaviors::IActionHandler* a) { OnBehaviorDoubleAction(a); });
    if (!decided_) {
        Fallback("doubling answer");
        // Skipping is the default answer, so a tree that stays silent never doubles.
        game_.SkipDouble(Seat().seatingIndex);
    }
}

void ZorvaAIBehavior::RunPlayEvent() {
    UpdateCards();
    if (game_.state() != ZorvaGameState::Playing || !HasSeat()) return;
    decided_ = false;
    if (behaviorTree)
        behaviorTree->RunEvent<PlayEvent>(*this, [this](Behaviors::IActionHandler* a) { OnBehaviorPlayAction(a); });
    if (!decided_) {
        Fallback("card");
        // With no card to offer, nothing is played.
        if (auto card = GetAnyCard()) game_.PlayCard(Seat(), *card, PlaySource::AIPlayer);
    }
}

// The tree is not consulted: the announcement is made whenever the engine would allow it.
bool ZorvaAIBehavior::ShouldAnnounceIkka(const Card& card) {
    return HasSeat() && game_.CanOfferIkka(Seat(), card);
}

// ---- callbacks -------------------------------------------------------------------------------

bool ZorvaAIBehavior::TryBid(ZorvaBidType bid) {
    // Legality is asked first, so an ordinary refusal costs no exception; the catch covers a bid
    // that still fails inside the engine.
    if (!game_.IsBidLegal(bid)) return false;
    try {
        game_.Bid(Seat(), bid);
        return true;
    } catch (const std::exception& e) {
        kLog.Exception(e);
        return false;
    }
}

void ZorvaAIBehavior::DefaultBid() {
    // Order matters: Pass commits the seat to nothing, and Hokum and San are reached only when the
    // bids before them fail.
    for (ZorvaBidType bid : {ZorvaBidType::Pass, ZorvaBidType::Hokum, ZorvaBidType::San})
        if (TryBid(bid)) return;
}

bool ZorvaAIBehavior::TrySwitchTrump(CardSuit suit) {
    if (!game_.IsSuitLegal(suit)) return false;
    try {
        game_.SwitchTrump(suit);
        return true;
    } catch (const std::exception& e) {
        kLog.Exception(e);
        return false;
    }
}

void ZorvaAIBehavior::DefaultSuit() {
    // The first suit accepted in this fixed order wins; the hand is not weighed.
    for (CardSuit s : {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds, CardSuit::Clubs})
        if (TrySwitchTrump(s)) return;
    TryBid(ZorvaBidType::San);  // no suit is legal only without a public card
}

void ZorvaAIBehavior::OnBehaviorBidAction(Behaviors::IActionHandler* action) {
    auto* bidAction = dynamic_cast<BidAction*>(action);
    if (!bidAction) return;  // not a bid: the default move follows
    ZorvaBidType bid = bidAction->bidType;
    // The tree's own bid stands if it is legal. Otherwise the bidding phase picks a substitute: a
    // San refused while Hokum awaits confirmation becomes Hokum. Outside both phases the bid stays
    // as it was and TryBid rejects it.
    if (!game_.IsBidLegal(bid)) {
        const auto& tracker = game_.bidTracker();
        if (tracker.isAwaitingHokumConfirmation)
            bid = ZorvaBidType::Hokum;
        else if (tracker.isGhablekWindowOpen)
            bid = ChooseGhablekFallback();
    }
    // A bid the rules still refuse is an authoring error; the default move follows instead.
    decided_ = TryBid(bid);
    // A failure here is counted as refused, and then also as a fallback, since decided_ stays
    // false and RunBidEvent goes on to DefaultBid.
    if (!decided_) Refused("bid " + ToString(bid));
}

// Chooses San on a strong enough hand and otherwise passes. An estimate of 10 is enough alone; an
// estimate of 9 needs at least two aces. San's legality is checked first, so neither count is made
// when it cannot be bid.
ZorvaBidType ZorvaAIBehavior::ChooseGhablekFallback() const {
    if (!game_.IsBidLegal(ZorvaBidType::San)) return ZorvaBidType::Pass;
    if (GetEstimatedScore(ZorvaBidType::San) > 9) return ZorvaBidType::San;
    if (getNumAces(ZorvaBidType::San, AceCountType::All) >= 2) return ZorvaBidType::San;
    return ZorvaBidType::Pass;
}

void ZorvaAIBehavior::OnBehaviorSuitAction(Behaviors::IActionHandler* action) {
    auto* suitAction = dynamic_cast<SuitAction*>(action);
    if (!suitAction) return;
    decided_ = TrySwitchTrump(suitAction->cardSuit);
    if (!decided_) Refused("trump suit " + Common::SuitName(suitAction->cardSuit));
}

void ZorvaAIBehavior::OnBehaviorDoubleAction(Behaviors::IActionHandler* action) {
    auto* doubleAction = dynamic_cast<DoubleAction*>(action);
    if (!doubleAction) return;
    ZorvaPlayer& seat = Seat();
    // Set up front because each path below ends in a double or a skip, so RunDoubleEvent must not
    // skip a second time.
    decided_ = true;
    if (doubleAction->doublingType == ZorvaDoublingType::None) {
        game_.SkipDouble(seat.seatingIndex);
        return;
    }
    // The action only says whether to double; the level comes from the game, one step above the
    // current one. At Quad a further step is taken only when the winning bid is Hokum; with any
    // other bid the seat skips.
    const ZorvaDoublingType current = game_.currentDoublingType();
    const bool hokum = game_.bidTracker().currentWinningBid == ZorvaBidType::Hokum;
    if (current <= ZorvaDoublingType::Quad && (current != ZorvaDoublingType::Quad || hokum)) {
        const auto next = static_cast<ZorvaDoublingType>(static_cast<int>(current) + 1);
        // A refused double would leave the seat waiting past its deadline: skip instead.
        if (!game_.Double(seat, next)) {
            Refused("double " + ToString(next));
            game_.SkipDouble(seat.seatingIndex);
        }
        return;
    }
    game_.SkipDouble(seat.seatingIndex);
}

void ZorvaAIBehavior::OnBehaviorPlayAction(Behaviors::IActionHandler* action) {
    auto* playAction = dynamic_cast<PlayAction*>(action);
    if (!playAction) return;
    ZorvaPlayer& seat = Seat();
    std::optional<Card> card = ChooseCard(playAction->playType);
    // A chooser without a candidate is not an error: any available card stands in, and no refusal
    // is counted.
    if (!card) card = GetAnyCard();
    // decided_ is still false here, so RunPlayEvent logs the fallback.
    if (!card) return;
    if (game_.PlayCard(seat, *card, PlaySource::AIPlayer)) {
        decided_ = true;
        return;
    }
    Refused("card " + card->ToString() + " (" +
            ZorvaBehaviorRegistry().Find<PlayAction::PlayType>()->EnumName(static_cast<int>(playAction->playType)) + ")");
    // If this replacement is accepted, the turn counts as refused but not as a fallback; if it
    // fails too, RunPlayEvent makes the last attempt.
    if (auto any = GetAnyCard()) decided_ = game_.PlayCard(seat, *any, PlaySource::AIPlayer);
}

// Maps each play type to its chooser. The NonRuler variants share a chooser with their plain forms
// and differ only in passing true for exludeRulers.
std::optional<Card> ZorvaAIBehavior::ChooseCard(PlayAction::PlayType playType) const {
    using P = PlayAction::PlayType;
    switch (playType) {
        case P::AnyCard: return GetAnyCard();
        case P::StarterCard: return GetStarterCard();
        // The flag means lowest here, while for GetExtremRuler below true means high.
        case P::LowestWinningCard: return GetWinningCard(true);
        case P::HighestWinningCard: return GetWinningCard(false);
        case P::DiscardCard: return GetDiscardCard();
        case P::HighestShayi5Card: return GetHighestShayi5Card(false);
        case P::LowestShayi5Card: return GetLowestShayi5Card(false);
        case P::PossibleForFriend: return GetPossibleEatForFriend();
        case P::BadDiscard: return BadDiscard();
        case P::GoodDiscard: return GoodDiscard();
        case P::OneAwayFromShayi5ValueCard: return GetOneAwayFromShayi5ValueCard(false);
        case P::OneAwayFromShayi5NonValueCard: return GetOneAwayFromShayi5NonValueCard(false);
        case P::OneAwayFromCutValueCard: return GetOneAwayFromCutValueCard(false);
        case P::OneAwayFromCutNonValueCard: return GetOneAwayFromCutNonValueCard(false);
        case P::HighRuler: return GetExtremRuler(true);
        case P::LowRuler: return GetExtremRuler(false);
        case P::HighestShayi5CardNonRuler: return GetHighestShayi5Card(true);
        case P::LowestShayi5CardNonRuler: return GetLowestShayi5Card(true);
        case P::OneAwayFromShayi5ValueCardNonRuler: return GetOneAwayFromShayi5ValueCard(true);
        case P::OneAwayFromShayi5NonValueCardNonRuler: return GetOneAwayFromShayi5NonValueCard(true);
        case P::OneAwayFromCutValueCardNonRuler: return GetOneAwayFromCutValueCard(true);
        case P::OneAwayFromCutNonValueCardNonRuler: return GetOneAwayFromCutNonValueCard(true);
    }
    // Reached only by a number that matches no enumerator; it is treated like AnyCard.
    return GetAnyCard();
}

}  // namespace Game::Zorva

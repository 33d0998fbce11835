// The table drawn in one go from the state of its game: after a saved game was replayed, before the
// engine raises its pending prompt again. Nothing here waits or animates, except the turn of the
// local hand to the face its phase shows.
#include <algorithm>

#include "core/Log.h"
#include "table/game/ZorvaTable.h"
#include "ui/text/Language.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardSuit;

namespace {
// Both ends count, and the test rests on the order in which ZorvaGameState declares its values:
// inserting or moving a state changes what the ranges below accept.
bool InState(ZorvaGameState state, ZorvaGameState from, ZorvaGameState to) { return state >= from && state <= to; }
}  // namespace

void ZorvaTable::RebuildUIFromGameState() {
    UIDeck* deck = parts_.deck.Get();
    ZorvaUIPile* pile = parts_.pile.Get();
    // The hands and the pile below draw their views from the deck, so the cards go back before the
    // first GetCard call. Without a deck the rebuild ends right after this.
    ReturnAllTableCardsToDeck();
    if (!deck) return;
    // Hands: the local seat's real cards, blank backs for the others, as they lie (face down).
    for (ZorvaPlayer* p : game_.Players().AllPlayers()) {
        UICardLayout* hand = p ? HandOf(p->seatingIndex) : nullptr;
        if (!hand) continue;
        std::vector<UICard*> views;
        // Only the local seat passes the card itself; for another seat the view is not told which
        // card it stands for. Five cards in such a hand still give five views.
        for (const Card& c : p->CardsActuallyInHand()) views.push_back(&deck->GetCard(p->isLocal() ? std::optional<Card>(c) : std::nullopt));
        hand->AddCards(views, false, false);
    }
    SyncTrumpSuitToHandLayouts(game_.currentTrumpSuit(), true);
    if (game_.publicCard()) ShowPublicCard();
    const ZorvaTrick* trick = game_.currentTrick();
    // Card i was played by player i; the loop ends with the shorter list and passes over a missing
    // player or seat.
    if (pile && trick)
        for (std::size_t i = 0; i < trick->cards.size() && i < trick->players.size(); ++i)
            if (ZorvaUIPlayer* seat = trick->players[i] ? Seat(trick->players[i]->seatingIndex) : nullptr) {
                UICard& view = deck->GetCard(trick->cards[i]);
                view.FlipImmediately(true, true);
                pile->AddCard(view, *seat, LocalSeat(), false);
            }

    // Declarations: the winner's team during the second trick, the declared types during the first.
    const std::size_t completed = game_.roundTricks().size();
    HideAllDeclaredProjects();
    winningProjectPlayerIndex_.reset();
    winningProjectRevealedSeats_.clear();
    declarationsShown_.clear();
    // The count of finished tricks tells which trick is running: 0 means the first, 1 the second.
    // From 2 on neither branch applies, and the declarations stay cleared as the lines above left
    // them.
    if (completed == 1) {
        winningProjectPlayerIndex_ = InferWinningProjectPlayerIndex();
        if (winningProjectPlayerIndex_ && trick)
            for (ZorvaPlayer* p : trick->players)
                if (p) TryRevealWinningProjectForPlayer(*p);
    } else if (completed == 0 && game_.state() != ZorvaGameState::DeclaringProjects && trick) {
        for (ZorvaPlayer* p : trick->players) {
            if (!p) continue;
            declarationsShown_.push_back(p->seatingIndex);
            if (ZorvaUIPlayer* seat = Seat(p->seatingIndex); seat && !p->projects.empty()) seat->ShowDeclaredProjects(p, false);
        }
    }

    RestoreBidIndicatorsFromHandler();
    RestoreLocalHandVisibilityFromHandler();
    RestorePreviousRoundCards();
    RefreshHeader(false);
    RestoreRoundScoreIndicatorVisibility();
    RefreshDealerIndicators();
    RestoreIkkaHudFromHandler();
}

// Goes through the seats in rising order and keeps the strongest project by type, then by the rank
// of its first card. Only a strictly better one replaces the best, so if seats 1 and 3 tie on
// both, seat 1 is returned. Nothing is returned when no seat has a project.
std::optional<int> ZorvaTable::InferWinningProjectPlayerIndex() const {
    std::optional<int> best;
    const ZorvaProject* bestProject = nullptr;
    for (int s = 0; s < SeatCount(); ++s) {
        const ZorvaProject* project = game_.Players()[s].StrongestProject();
        if (!project) continue;
        // best and bestProject are set together, so testing best first keeps the null pointer from
        // being read on the first find.
        bool better = !best || project->type > bestProject->type;
        if (!better && project->type == bestProject->type && !project->cards.empty() && !bestProject->cards.empty())
            better = project->cards.front().Rank > bestProject->cards.front().Rank;
        if (better) {
            best = s;
            bestProject = project;
        }
    }
    return best;
}

void ZorvaTable::RestoreBidIndicatorsFromHandler() {
    ClearAllBidStatuses();
    handBidIndicatorsCollapsed_ = false;
    const ZorvaGameState state = game_.state();
    const ZorvaBidTracker& tracker = game_.bidTracker();
    if (InState(state, ZorvaGameState::Bidding, ZorvaGameState::ReadyForPlaying)) {
        // Every bid of the tracker in order; a later bid of a seat replaces its earlier one.
        const ZorvaBidTrackerState exported = tracker.ExportState();
        const std::size_t n = std::min(exported.bidPlayerIndexes.size(), exported.bidTypes.size());
        const int winner = tracker.currentWinningBidder ? tracker.currentWinningBidder->seatingIndex : -1;
        for (std::size_t i = 0; i < n; ++i) {
            ZorvaUIPlayer* seat = Seat(exported.bidPlayerIndexes[i]);
            if (!seat) continue;
            const ZorvaBidType bid = exported.bidTypes[i];
            std::optional<CardSuit> suit;
            // In the first round a Hokum bid takes its suit from FirstRoundHokumSuit. Later the
            // trump belongs to the winning bidder alone: if seats 0 and 2 both bid Hokum and 2 is
            // ahead, seat 2 shows the suit and seat 0 shows the bid without one.
            if (bid == ZorvaBidType::Hokum && tracker.isFirstRound) suit = FirstRoundHokumSuit();
            else if (bid == ZorvaBidType::Hokum && exported.bidPlayerIndexes[i] == winner) suit = game_.currentTrumpSuit();
            seat->ShowBid(bid, suit, ZorvaDoublingType::None);
        }
        // The loop passes None as the doubling for each bid, so the winner's indicator and the
        // doubler's label are put on afterwards.
        if (state == ZorvaGameState::Doubling && game_.currentDoublingType() != ZorvaDoublingType::None) {
            if (const std::optional<int> w = WinningBidderSeat())
                if (ZorvaUIPlayer* seat = Seat(*w)) ApplyWinningBidIndicatorForSeat(*seat);
            if (ZorvaUIPlayer* doubler = Seat(game_.lastDoublingPlayerIndex())) {
                const std::string label = ZorvaUIPlayer::GetLocalizedDoublingLabel(game_.currentDoublingType());
                if (!label.empty()) doubler->ShowBidStatus(label);
            }
        }
    } else if (InState(state, ZorvaGameState::DeclaringProjects, ZorvaGameState::TrickEnding)) {
        handBidIndicatorsCollapsed_ = true;
        ShowWinningBidderIndicator();
        if (state == ZorvaGameState::Playing || state == ZorvaGameState::TrickEnding) {
            const ZorvaTrick* trick = game_.currentTrick();
            // IsEmpty is tested before players[0] is read. That first player led the trick, so the
            // label goes to that seat, and a silent ikka gets none.
            if (trick && !trick->IsEmpty() && trick->isFirstCardIkka && !trick->isSilentIkka && trick->players[0])
                if (ZorvaUIPlayer* caller = Seat(trick->players[0]->seatingIndex))
                    caller->ShowBidStatus(Language::Translate("Games/Zorva", "IkkaLabel"));
        }
    }
}

void ZorvaTable::RestoreLocalHandVisibilityFromHandler() {
    const ZorvaPlayer* local = LocalPlayer();
    UICardLayout* hand = HandOf(LocalSeat());
    if (!local || !hand) return;
    const ZorvaGameState state = game_.state();
    const ZorvaBidTracker& tracker = game_.bidTracker();
    // Before doubling, the cards open only for the seat that has to decide: the active player
    // while bidding, the winning bidder while picking the suit. Otherwise those two states lay the
    // hand face down, and a state outside both branches leaves it as it is.
    const bool ownTurn = (state == ZorvaGameState::Bidding && game_.Players().ActivePlayer == local) ||
                         (state == ZorvaGameState::PickingTrumpSuit && tracker.currentWinningBidder == local);
    if (InState(state, ZorvaGameState::Doubling, ZorvaGameState::TrickEnding) || ownTurn) {
        localHandFaceUp_ = true;
        hand->FlipCards(true, animated_);
        hand->SortHand();
    } else if (state == ZorvaGameState::Bidding || state == ZorvaGameState::PickingTrumpSuit) {
        localHandFaceUp_ = false;
        hand->FlipCards(false, animated_);
    }
}

void ZorvaTable::RestorePreviousRoundCards() {
    PreviousRoundCards* previous = parts_.previousRound.Get();
    if (!previous) return;
    // Hidden first, so each early return below leaves it hidden.
    previous->Show(false);
    const ZorvaGameState state = game_.state();
    const std::size_t completed = game_.roundTricks().size();
    // The lower bound also guarantees that back() has an element to return.
    if (completed < 1 || completed > 7 || (state != ZorvaGameState::Playing && state != ZorvaGameState::TrickEnding)) return;
    const ZorvaTrick& last = game_.roundTricks().back();
    if (last.IsEmpty() || !parts_.players) return;
    previous->Initialize(*parts_.players, last);
    previous->Show(true);
}

void ZorvaTable::RestoreIkkaHudFromHandler() {
    ZorvaIkkaHud* ikka = parts_.ikka.Get();
    if (!ikka) return;
    const ZorvaGameState state = game_.state();
    if (game_.bidTracker().currentWinningBid != ZorvaBidType::Hokum ||
        (state != ZorvaGameState::Playing && state != ZorvaGameState::TrickEnding)) {
        ikka->SetVisible(false);
        return;
    }
    // Idle is the base; MarkCalled is added only when the local seat itself led the running trick
    // with an announced ikka.
    ikka->ResetToIdle();
    ikka->SetVisible(true);
    const ZorvaTrick* trick = game_.currentTrick();
    if (trick && !trick->IsEmpty() && trick->isFirstCardIkka && !trick->isSilentIkka && trick->players[0] && trick->players[0]->isLocal())
        ikka->MarkCalled();
}

}  // namespace Velmo::Frontend

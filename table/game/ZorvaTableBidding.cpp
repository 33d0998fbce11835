/*
 * Runs the table's side of bidding, trump choice, doubling and declarations. A prompt starts the
 * seat's turn ring, clears popups and the previous turn view, then opens its own view under the
 * turn view node and hands it a callback into the game. The answer is shown by the matching OnDid
 * method, which stops the ring, updates the bubbles and closes the view. Declared projects are
 * shown on the seats for a limited time, with one hide timer per seat.
 */
#include "table/game/ZorvaTable.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Log.h"
#include "table/scene/TableTemplates.h"
#include "table/turns/ZorvaTurnViews.h"
#include "table/voice/ZorvaVoiceCueHandler.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"
#include "ui/views/View.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
using Game::Common::CardSuit;

namespace {
const Core::Logger kZorvaTableBiddingLog("[ZorvaTable] ");
}  // namespace

// ---- bidding

void ZorvaTable::OnBidPhaseStarted() {
    // Everything the last hand left on the seats goes before the first bid prompt. The winning
    // declarer's index is not reset here but in Deal, when phase 1 starts.
    HideTurnViews();
    TurnMarksOff();
    HideIkkaHud();
    ClearAllBidStatuses();
    handBidIndicatorsCollapsed_ = false;
    HideAllDeclaredProjects();
    winningProjectRevealedSeats_.clear();
    if (auto* header = parts_.header.Get()) header->HideWinningBid();  // the last hand's contract leaves
    RefreshDealerIndicators();
}

void ZorvaTable::OnBidPhaseEnded(bool firstPhase) {
    // The header has to be revealed before it is refreshed with the final bid. The trump then goes
    // to the hand layouts with a re-sort, since the order of the cards depends on it.
    TryRevealRoundScoreIndicatorOnce();
    RefreshHeader(true);
    ShowWinningBidderIndicator();
    SyncTrumpSuitToHandLayouts(game_.currentTrumpSuit(), true);
    // The hand's face is left as it is in one case only: the first phase ends while the tracker is
    // no longer in its first round.
    if (!firstPhase || game_.bidTracker().isFirstRound) RevealLocalHand(animated_);
}

void ZorvaTable::OnShouldBid(ZorvaPlayer& player) {
    // The ring runs for the automatic bid time, while the trump and doubling prompts use the timer
    // for miscellaneous acts and the declaration prompt uses the play timer.
    EnableTurnTimerFor(player, game_.playTimers().autoBidTimer, true);
    if (player.isLocal()) RevealLocalHand(animated_);
    HideUnimportantViewsAndPopups();
    HideTurnViews();
    ZorvaBidView& view = view_.InstantiateView(Template<ZorvaBidView>(ZorvaTurnViewTemplates::BidView), *parts_.turnViews.Get());
    bidView_ = &view;
    ShowTurnView(view);
    view.SetLegalBids(player, game_.bidTracker(), [this](ZorvaBidType bid) { game_.Bid(bid); });
}

void ZorvaTable::OnDidBid(ZorvaPlayer& player, ZorvaBidType bid) {
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) seat->DisablePlayerTurn();
    if (player.isLocal()) HideLocalHandAfterSequentialTurn();
    kZorvaTableBiddingLog.Info(Core::Format("player {0} bid {1}", player.seatingIndex, Game::Zorva::ToString(bid)));
    // The bubble is updated for each bidder, but only the local seat's own bid closes the turn
    // view.
    ApplyBidIndicatorAfterBid(player, bid);
    if (player.isLocal()) HideTurnViews();
}

void ZorvaTable::OnShouldPickSuit(ZorvaPlayer& player) {
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) {
        // The callback keeps a Ref and asks it for the seat again when it runs, so it does nothing
        // if the widget is gone by then. The bubble says Hokum without a suit because the trump is
        // still open; OnDidPickSuit shows it again with the suit.
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([ref] {
            if (ZorvaUIPlayer* s = ref.Get()) s->ShowBid(ZorvaBidType::Hokum, std::nullopt, ZorvaDoublingType::None);
        });
        EnableTurnTimerFor(player, game_.playTimers().autoMiscActTimer, true);
    }
    if (player.isLocal()) RevealLocalHand(animated_);
    HideUnimportantViewsAndPopups();
    HideTurnViews();
    ZorvaChooseSuitView& view =
        view_.InstantiateView(Template<ZorvaChooseSuitView>(ZorvaTurnViewTemplates::ChooseSuitView), *parts_.turnViews.Get());
    suitView_ = &view;
    // Suits are the values 0 to 3. The illegal ones are hidden before the view is shown, so they
    // never appear as a choice.
    for (int s = 0; s < 4; ++s)
        if (!game_.IsSuitLegal(static_cast<CardSuit>(s))) view.HideSuit(static_cast<CardSuit>(s));
    // The subscription is held in a member because it must outlast this call: the suit is chosen
    // later, while the view is up.
    suitChosen_ = view.OnChooseSuit.Subscribe([this](CardSuit suit) { game_.SwitchTrump(suit); });
    ShowTurnView(view);
}

void ZorvaTable::OnDidPickSuit(ZorvaPlayer& player, CardSuit suit) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (seat) seat->DisablePlayerTurn();
    if (player.isLocal()) HideLocalHandAfterSequentialTurn();
    kZorvaTableBiddingLog.Info(Core::Format("player {0} picked the trump suit {1}", player.seatingIndex, Game::Common::SuitName(suit)));
    // Takes the suit from the event itself, as the bubble below does, so both agree whatever the
    // game reports as its current trump.
    SyncTrumpSuitToHandLayouts(suit, true);
    if (seat) {
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([ref, suit] {
            if (ZorvaUIPlayer* s = ref.Get()) s->ShowBid(ZorvaBidType::Hokum, suit, ZorvaDoublingType::None);
        });
    }
    ShowWinningBidderIndicator();
    if (player.isLocal()) HideTurnViews();
}

void ZorvaTable::OnShouldDouble(ZorvaPlayer& player) {
    // Bubble, ring and hand face come before the check for an open view, so a repeated prompt
    // still refreshes them while the view and its callbacks stay as they are.
    ShowWinningBidderIndicator();
    EnableTurnTimerFor(player, game_.playTimers().autoMiscActTimer, false);
    RevealLocalHand(animated_);
    // A second prompt while the view is up opens no second view.
    if (ZorvaDoublingView* open = doublingView_.Get(); open && open->state != ViewState::Hidden && open->state != ViewState::TransitioningOut)
        return;
    HideUnimportantViewsAndPopups();
    HideTurnViews();
    ZorvaDoublingView& view =
        view_.InstantiateView(Template<ZorvaDoublingView>(ZorvaTurnViewTemplates::DoublingView), *parts_.turnViews.Get());
    doublingView_ = &view;
    // The skip callback copies the seat index and so needs no reference to the player after this
    // method has returned.
    const int seatIndex = player.seatingIndex;
    ShowTurnView(view);
    view.SetDoublingType(
        game_.currentDoublingType(), game_.bidTracker().currentWinningBid, [this](ZorvaDoublingType type) { game_.Double(type); },
        [this, seatIndex] { game_.SkipDouble(seatIndex); });
}

void ZorvaTable::OnDidDouble(ZorvaPlayer& player, ZorvaDoublingType type) {
    ApplyDoublingBidIndicator(player.seatingIndex, type);
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) seat->DisablePlayerTurn();
    // Whoever doubled, the question is answered for this round.
    if (auto* v = doublingView_.Get(); v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut) v->Hide();
    // Dropping the handle lets the next doubling prompt open a new view instead of finding this
    // one.
    doublingView_ = {};
    RefreshHeader(false);
}

void ZorvaTable::OnDidSkipDouble(ZorvaPlayer& player) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (seat) seat->DisablePlayerTurn();
    // The winning bidder keeps its bid bubble when it skips; another seat shows Pass. With no
    // winning bidder the empty optional equals no seat index, so the seat also shows Pass.
    if (WinningBidderSeat() == player.seatingIndex) RefreshWinningBidderIndicator(player);
    else if (seat) {
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([ref] {
            if (ZorvaUIPlayer* s = ref.Get()) s->ShowBid(ZorvaBidType::Pass, std::nullopt, ZorvaDoublingType::None);
        });
    }
    // Unlike a double, a skip answers for one seat only, so the view stays up unless the local
    // seat skipped.
    if (player.isLocal()) HideTurnViews();
}

// ---- declarations

void ZorvaTable::OnShouldDeclare(ZorvaPlayer& player) {
    TryCollapseBidIndicatorsWhenPlayBegins();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    UICardLayout* hand = HandOf(player.seatingIndex);
    // Nothing is left to ask once the game has left DeclaringProjects, or when this player has
    // already settled its opening declaration and no trick is recorded. With one trick in
    // roundTricks the same flag no longer counts, and a local prompt opens the view again.
    const bool resolved = game_.state() != ZorvaGameState::DeclaringProjects ||
                          (game_.roundTricks().empty() && player.hasResolvedOpeningProject);
    if (resolved || !player.isLocal()) {
        if (player.isLocal()) {
            // A declaration view left from an earlier prompt is closed, since its question no
            // longer stands.
            if (auto* v = declareView_.Get(); v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut) v->Hide();
            declareView_ = {};
            RevealLocalHand(animated_);
        } else if (!resolved) {
            RevealLocalHand(animated_);
        }
        return;
    }
    // The view needs both the seat and its hand. Without them the prompt is answered with no
    // declaration, so the game does not wait for a choice nobody can make. Online there is no
    // engine and the handler's version, which takes no player, is used.
    if (!seat || !hand) {
        if (engine_) engine_->DeclareProject(player, nullptr, nullptr);
        else game_.DeclareProject(nullptr, nullptr);
        return;
    }
    EnableTurnTimerFor(player, game_.playTimers().autoPlayTimer, false);
    HideUnimportantViewsAndPopups();
    HideTurnViews();
    // A declaration can consist of several cards, so the hand accepts more than one selected card
    // while the view is open. For an opening declaration OnDidDeclare clears the selection and
    // turns this off again.
    hand->isMultiSelectionEnabled = true;
    RevealLocalHand(animated_);
    hand->EnsureCardsRegisteredForEvents();
    seat->ApplyMultiSelectionLocksForDeclaredProjects(player);
    ZorvaDeclareProjectView& view =
        view_.InstantiateView(Template<ZorvaDeclareProjectView>(ZorvaTurnViewTemplates::DeclareProjectView), *parts_.turnViews.Get());
    declareView_ = &view;
    ShowTurnView(view);
    // The callback keeps this pointer, so the player object must live as long as the view can
    // still answer.
    ZorvaPlayer* declarer = &player;
    view.Initialize(*seat, game_.bidTracker(), game_.currentTrumpSuit(),
                    [this, declarer](const std::optional<ZorvaProject>& first, const std::optional<ZorvaProject>& second) {
                        // Null stands for no declaration. The pointers lead into the view's own
                        // optionals and hold only during this call, so a receiver that needs a
                        // project later has to copy it.
                        const ZorvaProject* a = first ? &*first : nullptr;
                        const ZorvaProject* b = second ? &*second : nullptr;
                        return engine_ ? engine_->DeclareProject(*declarer, a, b) : game_.DeclareProject(a, b);
                    });
}

void ZorvaTable::OnDidDeclare(ZorvaPlayer& player, const ZorvaProject* first, const ZorvaProject* second) {
    const bool firstCommitted = ZorvaProject::IsCommittedDeclaration(first);
    const bool secondCommitted = ZorvaProject::IsCommittedDeclaration(second);
    if (firstCommitted || secondCommitted)
        kZorvaTableBiddingLog.Info(Core::Format("player {0} declare update: first={1}, second={2}", player.seatingIndex, firstCommitted, secondCommitted));
    else
        kZorvaTableBiddingLog.Info(Core::Format("player {0} did not select a PROJECT (skip)", player.seatingIndex));
    // The king and queen of trump show with their cards as soon as they are declared.
    if (firstCommitted && !secondCommitted && first->type == Game::Zorva::ProjectType::Zorva)
        if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) {
            // Reached only when this project is declared alone; together with a second committed
            // one it is not shown here. The voice lines run on their own, and the hide timer does
            // not wait for them.
            seat->ShowDeclaredProject(first, true);
            if (voiceCues) Core::FireAndForget(voiceCues->TriggerDeclaredProjectVoiceCues(player, first, second), "declaration lines");
            ScheduleProjectDisplayHide(player.seatingIndex);
        }
    // Once a trick is recorded, the ring, the view and the hand's selection are not touched here.
    if (!game_.roundTricks().empty()) return;
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) seat->DisablePlayerTurn();
    if (!player.isLocal()) return;
    // The view hides itself after its own choice; a choice made another way closes it here.
    if (auto* v = declareView_.Get(); v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut) v->Hide();
    declareView_ = {};
    if (UICardLayout* hand = HandOf(player.seatingIndex)) {
        // The selection is cleared while multi-selection is still on, then the mode is switched
        // off and the cards' visuals are reset.
        hand->DeselectMultipleSelectedCards();
        hand->isMultiSelectionEnabled = false;
        RevealLocalHand(animated_);
        hand->ResetInteractionVisuals(animated_);
    }
}

void ZorvaTable::OnWinProjectDeclaration(ZorvaPlayer& player) {
    const ZorvaProject* strongest = player.StrongestProject();
    kZorvaTableBiddingLog.Info(Core::Format("player {0} has winning project {1} and is in team: {2}", player.seatingIndex,
                           strongest ? Game::Zorva::ToString(strongest->type) : std::string(), player.teamIndex()));
    // The winner must be stored before the loop, because TryRevealWinningProjectForPlayer returns
    // at once without it. The loop catches up on seats already in the current trick; empty places
    // in the trick are skipped.
    winningProjectPlayerIndex_ = player.seatingIndex;
    winningProjectRevealedSeats_.clear();
    if (const ZorvaTrick* trick = game_.currentTrick())
        for (std::size_t i = 0; i < trick->players.size(); ++i)
            if (trick->players[i]) TryRevealWinningProjectForPlayer(*trick->players[i]);
}

void ZorvaTable::TryRevealWinningProjectForPlayer(const ZorvaPlayer& player) {
    // Projects are revealed only while roundTricks holds exactly one trick, and only for the
    // winner's team. If seat 1 won and shares a team with seat 3, both can show theirs, while
    // seats 0 and 2 return here.
    if (game_.roundTricks().size() != 1 || !winningProjectPlayerIndex_) return;
    const int winner = *winningProjectPlayerIndex_;
    if (winner < 0 || winner >= SeatCount() || game_.Players()[winner].teamIndex() != player.teamIndex()) return;
    if (player.projects.empty()) return;
    if (std::find(winningProjectRevealedSeats_.begin(), winningProjectRevealedSeats_.end(), player.seatingIndex) !=
        winningProjectRevealedSeats_.end())
        return;
    // The seat is noted even when it has no widget, so a second call for it in the same hand does
    // nothing.
    winningProjectRevealedSeats_.push_back(player.seatingIndex);
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) {
        seat->ShowDeclaredProjects(&player, true);
        ScheduleProjectDisplayHide(player.seatingIndex);
    }
}

void ZorvaTable::ScheduleProjectDisplayHide(int seatIndex) {
    if (seatIndex < 0 || seatIndex >= SeatCount()) return;
    Core::Loop& loop = Core::Loop::Current();
    Core::TimerId& pending = projectHideTimers_[static_cast<std::size_t>(seatIndex)];
    // A new display restarts the time: the seat's pending timer is cancelled, otherwise the older
    // one would hide the new cards too early. An id of 0 means no timer is pending.
    if (pending) loop.Cancel(std::exchange(pending, 0));
    const double delay = game_.playTimers().projectDisplayTimer;
    // A delay of zero or less hides the project at once instead of scheduling anything.
    if (delay <= 0) {
        if (ZorvaUIPlayer* seat = Seat(seatIndex)) seat->HideDeclaredProject();
        return;
    }
    pending = loop.Schedule(delay, [this, seatIndex] {
        // The slot is cleared first, so a later cancel does not use the id of a timer that has
        // already fired. The callback holds the table itself, so pending timers have to be
        // cancelled before the table goes.
        projectHideTimers_[static_cast<std::size_t>(seatIndex)] = 0;
        if (ZorvaUIPlayer* seat = Seat(seatIndex)) seat->HideDeclaredProject();
    });
}

void ZorvaTable::HideAllDeclaredProjects() {
    // Can be called without a current loop: the timers are then left alone, but the seats still
    // hide their projects.
    if (Core::Loop* loop = Core::Loop::CurrentOrNull())
        for (Core::TimerId& id : projectHideTimers_)
            if (id) loop->Cancel(std::exchange(id, 0));
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s)) seat->HideDeclaredProject();
}

}  // namespace Velmo::Frontend

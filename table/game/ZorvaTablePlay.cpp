/*
 * Carries the play of a hand from the engine's events to the table's views. A turn request clears
 * the old pile, starts the timer and opens the hand; a reported play moves a card view from hand
 * to pile; a finished trick is handed to a collection that runs on its own. A local tap only asks
 * the game to play, and the views follow the report. Two shared fields tie the steps together:
 * `collecting_` counts the collections in flight, and `awaitingIkkaResolutionForLocal_` marks a
 * local lead whose Ikka question is open.
 */
#include "table/game/ZorvaTable.h"

#include <algorithm>

#include "app/state/GameAssets.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Loop.h"
#include "table/voice/ZorvaVoiceCueHandler.h"
#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "ui/audio/Speakers.h"
#include "ui/text/Language.h"
#include "ui/views/View.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardBundle;

namespace {
const Core::Logger kZorvaTablePlayLog("[ZorvaTable] ");
}  // namespace

// ---- card play

bool ZorvaTable::HasPlayedInTrick(const ZorvaPlayer& player) const {
    // The engine's trick decides as soon as it holds a card; before that the pile is asked. The
    // pile may still show the finished trick, in which case a seat would seem to have played
    // already, so the turn handlers call MakePileReady first.
    const ZorvaTrick* trick = game_.currentTrick();
    if (trick && !trick->IsEmpty())
        return std::find(trick->players.begin(), trick->players.end(), &player) != trick->players.end();
    const ZorvaUIPile* pile = parts_.pile.Get();
    const ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    return pile && seat && pile->HasPlayerPlayed(*seat);
}

// Sweeps a finished trick off the pile when the next one has no card yet. It holds back while a
// collection is running and leaves the cards to that.
void ZorvaTable::MakePileReady() {
    const ZorvaTrick* trick = game_.currentTrick();
    ZorvaUIPile* pile = parts_.pile.Get();
    if ((!trick || trick->IsEmpty()) && pile && pile->HasPlays() && collecting_ == 0) {
        parts_.deck->PoolCards(pile->PopAllCards());
        if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
    }
}

void ZorvaTable::OnShouldPlay(ZorvaPlayer& player, const CardBundle& playable) {
    TryCollapseBidIndicatorsWhenPlayBegins();
    if (declareView_) HideTurnViews();
    MakePileReady();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    // The request can arrive after the seat's card is already down; opening the hand then would
    // offer a second play.
    if (HasPlayedInTrick(player)) {
        if (seat) seat->DisablePlayerTurn();
        return;
    }
    // This may switch off the local seat's turn mark, so it runs before the timer for the new turn
    // is started.
    ClearLocalIkkaAwaitingState();
    SyncIkkaHud();
    EnableTurnTimerFor(player, game_.playTimers().autoPlayTimer, true);
    UICardLayout* hand = HandOf(player.seatingIndex);
    if (!hand) return;
    // With an engine at hand any seat can be timed out; without one only the local seat can, and
    // only if the callback is set.
    const bool timedOut = engine_ ? engine_->IsPlayerTimedOut(player) : player.isLocal() && localTimedOut && localTimedOut();
    kZorvaTablePlayLog.Info(Core::Format("OnPlayerShouldPlayCard > {0} (timedOut={1})", player.seatingIndex, timedOut));
    // A seat in the idle time-out only gets its hand back; the server plays for it.
    if (timedOut && !engine_) {
        RestoreLocalHand();
        return;
    }
    EnablePlayTurn(player.seatingIndex, playable);
}

// Opens the local hand without starting a timer and without checking whether the seat has already
// played; both are left to the caller.
void ZorvaTable::EnableLocalPlayTurn(const CardBundle& playable) {
    if (ZorvaUIPlayer* seat = Seat(LocalSeat())) seat->EnablePlayerTurn();
    EnablePlayTurn(LocalSeat(), playable);
}

// Makes a hand playable. For the local seat, popups are closed and the hand is revealed first;
// another seat's hand is only turned face up if it isn't yet.
void ZorvaTable::EnablePlayTurn(int seatIndex, const CardBundle& playable) {
    UICardLayout* hand = HandOf(seatIndex);
    if (!hand) return;
    if (seatIndex == LocalSeat()) {
        HideUnimportantViewsAndPopups();
        RevealLocalHand(animated_);
    } else if (!hand->IsDisplayedFaceUp()) hand->FlipCards(true, animated_);
    hand->isMultiSelectionEnabled = false;
    hand->EnsureCardsRegisteredForEvents();
    hand->SetPlayingEnabled(true);
    hand->SetPlayableCards(playable);
    // A single legal card is selected in advance, since there is nothing to choose.
    if (playable.size() == 1) hand->SelectCard(playable.front());
}

// Announces a turn without the playable cards: the timer runs and the local hand is shown, but
// playing is not enabled until OnShouldPlay or EnableLocalPlayTurn supplies them.
void ZorvaTable::OnWillPlay(ZorvaPlayer& player) {
    TryCollapseBidIndicatorsWhenPlayBegins();
    MakePileReady();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (!seat) return;
    if (HasPlayedInTrick(player)) {
        seat->DisablePlayerTurn();
        return;
    }
    EnableTurnTimerFor(player, game_.playTimers().autoPlayTimer, true);
    if (player.isLocal()) RevealLocalHand(animated_);
}

// Shows the local hand and clears its interaction visuals, but leaves the playing state as it is.
void ZorvaTable::RestoreLocalHand() {
    UICardLayout* hand = HandOf(LocalSeat());
    if (!hand) return;
    if (!hand->IsDisplayedFaceUp()) hand->FlipCards(true, animated_);
    hand->ResetInteractionVisuals(true);
}

// Closes whatever waits for local input: popups, turn views, the turn mark, the hand's playability
// and a running Ikka offer. The cards themselves stay where they are.
void ZorvaTable::CloseLocalTurnViewsForTimeout() {
    HideUnimportantViewsAndPopups();
    HideTurnViews();
    if (ZorvaUIPlayer* seat = Seat(LocalSeat())) seat->DisablePlayerTurn();
    if (UICardLayout* hand = HandOf(LocalSeat())) hand->SetPlayingEnabled(false);
    if (auto* ikka = parts_.ikka.Get()) ikka->EndOffer();
}

bool ZorvaTable::HasLocalPlayedInTrick() const {
    const ZorvaPlayer* local = LocalPlayer();
    return local && HasPlayedInTrick(*local);
}

// Returns false for a view without a bound card and for a play the game rejects by throwing. The
// exception is logged and ends here, so the caller only has to look at the result.
bool ZorvaTable::OnLocalCardPlayed(UICard& view) {
    if (!view.card) return false;
    try {
        // The card moves only when the engine reports the play.
        game_.PlayCard(*view.card, Game::Common::PlaySource::Unknown);
        return true;
    } catch (const std::exception& e) {
        kZorvaTablePlayLog.Exception(e);
        return false;
    }
}

// Handles three cases: the report repeats the card on the pile, it replaces that card with
// another, or it is a new play. The first only closes the turn; the second undoes the shown play
// and then goes on like the third.
void ZorvaTable::OnDidPlay(ZorvaPlayer& player, const Card& card) {
    TryCollapseBidIndicatorsWhenPlayBegins();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    ZorvaUIPile* pile = parts_.pile.Get();
    // The echo of a play already on the pile.
    if (player.isLocal() && pile && seat && pile->HasPlays() && &pile->LastPlayer() == seat) {
        if (pile->LastCard().card == card) {
            if (UICardLayout* hand = HandOf(player.seatingIndex)) hand->SetPlayingEnabled(false);
            seat->DisablePlayerTurn();
            return;
        }
        // The server decided another card for the seat: the shown one goes back into the hand face
        // down and unplayable (it shows its face when the hand next turns up), the server's is played.
        UICard& shown = pile->LastCard();
        // The view is fetched before the pop, because afterwards LastCard would no longer be this
        // play.
        pile->PopLastPlay();
        if (UICardLayout* hand = HandOf(player.seatingIndex)) {
            shown.FlipImmediately(false, true);
            hand->AddCard(shown, false, true);
            shown.SetEnabledForPlaying(false);
        }
    }
    // The local lead of a Hokum trick opens the Ikka question.
    if (player.isLocal())
        awaitingIkkaResolutionForLocal_ = game_.bidTracker().currentWinningBid == ZorvaBidType::Hokum && pile && !pile->HasPlays();
    if (seat) seat->DisablePlayerTurn();
    // This puts the card on the pile, so the Ikka flag has to be set before it: afterwards
    // HasPlays would be true even for a lead. If a replaced lead was popped above, the pile is
    // empty again and the new card counts as the lead.
    PlayCardFromPlayer(player, card);
    if (player.isLocal())
        if (UICardLayout* hand = HandOf(player.seatingIndex)) {
            hand->SetPlayingEnabled(false);
            hand->ResetInteractionVisuals(true);
        }
}

// Moves one card view to the pile. The view is taken from the seat's hand by card if possible,
// otherwise it is some view of that hand, and with no usable hand the deck supplies it.
void ZorvaTable::PlayCardFromPlayer(ZorvaPlayer& player, const Card& card) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    ZorvaUIPile* pile = parts_.pile.Get();
    UIDeck* deck = parts_.deck.Get();
    if (!seat || !pile || !deck) return;
    UICardLayout* hand = seat->cardLayout.Get();
    UICard* view = hand ? hand->RemoveCard(card) : nullptr;
    // A hand of blank views has none that matches the card, so any one of them stands for it and
    // the hand still shrinks by one.
    if (!view && hand && hand->HasAnyCards()) view = hand->PopRandomCard();
    if (!view) view = &deck->GetCard(card);
    if (!view) {
        kZorvaTablePlayLog.Warning(Core::Format("PlayCardFromPlayer: {0} already absent from seat {1} and deck; skipping UI.", card.ToString(),
                                  player.seatingIndex));
        return;
    }
    // A view picked at random is blank or shows something else, so it is given the played card
    // before it reaches the pile.
    if (!view->card || *view->card != card) view->SetCard(card, deck->GetCardSprite(card));
    // A seat's declarations show with its first card of the hand.
    if (game_.roundTricks().empty() &&
        std::find(declarationsShown_.begin(), declarationsShown_.end(), player.seatingIndex) == declarationsShown_.end()) {
        // The seat is recorded even if it has no projects, so this block runs once per seat until
        // the list is reset.
        declarationsShown_.push_back(player.seatingIndex);
        if (!player.projects.empty()) seat->ShowDeclaredProjects(&player, false);
        if (voiceCues) Core::FireAndForget(voiceCues->TriggerDeclaredProjectVoiceCues(player), "declaration lines");
    }
    // Plays without animation are silent, so catching up on several cards makes no burst of sound.
    if (animated_ && GameAssets::SFX && !GameAssets::SFX->cardPlay.empty()) {
        const auto& clips = GameAssets::SFX->cardPlay;
        Speakers::Play(clips[static_cast<std::size_t>(view_.world().random().Range(0, static_cast<int>(clips.size())))], AudioKind::SFX);
    }
    pile->AddCard(*view, *seat, LocalSeat(), animated_);
    TryRevealWinningProjectForPlayer(player);
}

// Unlike the check in OnShouldPlay, this asks only the local callback and never the engine; an
// unset callback means not suppressed.
bool ZorvaTable::LocalSuppressed(const ZorvaPlayer& player) const { return player.isLocal() && localTimedOut && localTimedOut(); }

// A timer of zero or less falls back to the shared default. In a multiplayer match the window also
// ends with the turn: a 5 s timer with 3.2 s left gives 3.2 s, and a deadline already past gives 0
// rather than a negative time.
double ZorvaTable::IkkaWindowSeconds() const {
    const double configured = game_.playTimers().ikkaTimer;
    const double seconds = configured > 0 ? configured : ZorvaPlayTimers::Shared().ikkaTimer;
    if (!game_.IsMultiplayerMatch()) return seconds;
    return std::min(seconds, std::max(0.0, playTurnDeadline_ - Core::Loop::Current().Clock().Time()));
}

void ZorvaTable::OnShouldAnnounceIkka(ZorvaPlayer& player) {
    if (!player.isLocal()) return;
    SyncIkkaHud();
    ZorvaIkkaHud* ikka = parts_.ikka.Get();
    // A seat in the idle time-out, or a table without the button, announces at once.
    if (!ikka || LocalSuppressed(player)) {
        game_.AnnounceIkka(player);
        return;
    }
    // The offer's callbacks keep this pointer, so the player has to stay alive until the offer is
    // over.
    ZorvaPlayer* leader = &player;
    HideUnimportantViewsAndPopups();
    EnableIkkaTurnTimer(player);
    // Any earlier offer is closed first, so that its callbacks don't remain beside the new ones.
    ikka->EndOffer();
    ikka->BeginOffer(static_cast<float>(IkkaWindowSeconds()), [this, leader] { game_.AnnounceIkka(*leader); },
                     [this, leader] { game_.SkipIkka(*leader); });
}

void ZorvaTable::OnDidAnnounceIkka(ZorvaPlayer& player, bool announced, const Card& led) {
    const ZorvaTrick* trick = game_.currentTrick();
    // Silence only matters for an announced Ikka; a skipped one is handled as a skip whatever the
    // trick says.
    const bool silent = announced && trick && trick->isSilentIkka;
    if (!announced) kZorvaTablePlayLog.Info(Core::Format("player {0} skipped Ikka", player.seatingIndex));
    else if (silent) kZorvaTablePlayLog.Info(Core::Format("player {0} silent Ikka on {1}", player.seatingIndex, led.ToString()));
    else kZorvaTablePlayLog.Info(Core::Format("player {0} announced Ikka on {1}", player.seatingIndex, led.ToString()));
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    ZorvaIkkaHud* ikka = parts_.ikka.Get();
    if (seat) seat->DisablePlayerTurn();
    if (player.isLocal()) awaitingIkkaResolutionForLocal_ = false;
    // Neither a skip nor a silent Ikka puts a label on the seat; both just end the local offer.
    if (!announced || silent) {
        if (player.isLocal() && ikka) ikka->EndOffer();
        return;
    }
    if (seat) {
        // The callback may run after the seat's view is gone, so it holds a reference it can test
        // instead of the raw pointer.
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([ref] {
            if (ZorvaUIPlayer* s = ref.Get()) s->ShowBidStatus(Language::Translate("Games/Zorva", "IkkaLabel"));
        });
    }
    // The button shows the call while the trick is played; the offer itself is not ended here, so
    // an announcement that comes while the trick ends leaves it to its window.
    if (ikka && player.isLocal() && game_.state() == ZorvaGameState::Playing) ikka->MarkCalled();
}

// Does nothing unless a question is open; otherwise it would switch off a turn mark that belongs
// to an ordinary turn.
void ZorvaTable::ClearLocalIkkaAwaitingState() {
    if (!awaitingIkkaResolutionForLocal_) return;
    awaitingIkkaResolutionForLocal_ = false;
    if (ZorvaUIPlayer* seat = Seat(LocalSeat())) seat->DisablePlayerTurn();
    if (auto* ikka = parts_.ikka.Get()) ikka->EndOffer();
}

// Drops the open question along with the button, so a later turn doesn't try to close an offer
// from the old hand.
void ZorvaTable::HideIkkaHud() {
    awaitingIkkaResolutionForLocal_ = false;
    if (auto* ikka = parts_.ikka.Get()) ikka->SetVisible(false);
}

// Clears the marks of the trick, then copies the pile for the previous-trick view before the
// collection takes the cards away. With an empty pile or no deck it stops after the marks.
void ZorvaTable::OnTrickDidEnd(ZorvaPlayer& winner) {
    TurnMarksOff();
    ClearIkkaIndicatorFromCurrentTrick();
    awaitingIkkaResolutionForLocal_ = false;
    if (auto* ikka = parts_.ikka.Get(); ikka && ikka->state != ZorvaIkkaHud::HudState::Hidden) ikka->ResetToIdle();
    // PlayCardFromPlayer shows declarations under the same condition, so they come down at the end
    // of the trick they appeared in.
    if (game_.roundTricks().empty()) HideAllDeclaredProjects();
    ZorvaUIPile* pile = parts_.pile.Get();
    // The pile hands its cards to the collection at once, so a brisk next trick may end while the
    // previous one is still flying home: each trick gets its own collection.
    if (!pile || !pile->HasPlays() || !parts_.deck) return;
    if (auto* previous = parts_.previousRound.Get(); previous && parts_.players) {
        const auto inOrder = pile->GetCardsInLocalSeatingOrder();
        previous->Initialize(*parts_.players, std::vector<UICard*>(inOrder.begin(), inOrder.end()));
        previous->Show(true);
    }
    // Only the winner's seat index goes along, so the collection doesn't depend on the player
    // object while it runs.
    Core::FireAndForget(CollectTrick(winner.seatingIndex), "trick collection");
}

Core::Task<void> ZorvaTable::CollectTrick(int winnerSeat) {
    // Token and references are copied into the coroutine before it first suspends, so the check
    // after the await needs nothing from the table.
    const Core::CancellationToken token = cancel_.Token();
    Engine::Ref<ZorvaUIPile> pileRef = parts_.pile;
    Engine::Ref<UIDeck> deckRef = parts_.deck;
    ZorvaUIPile* pile = pileRef.Get();
    UIDeck* deck = deckRef.Get();
    if (!pile || !deck) co_return;
    // Counted before the animation starts, so MakePileReady and OnTeamDidWinHand see the
    // collection from its first moment.
    ++collecting_;
    Core::Task<void> collect =
        pile->HighlightWinnerThenAnimateCardsOut(Seat(winnerSeat), animated_, game_.playTimers().delayEndTrick, *deck);
    try {
        co_await collect;
    } catch (const Core::OperationCanceledException&) {
    }
    // A cancelled token can mean the table is gone, so not even the counter is touched. A
    // cancellation from elsewhere passes this check and is counted down as usual.
    if (token.IsCancellationRequested()) co_return;
    --collecting_;
    // The hand's last trick leaves no previous trick behind once it is home.
    const ZorvaGameState state = game_.state();
    // Only the last collection home may hide the view: with two in flight, the first leaves the
    // count at 1 and the second brings it to 0. In the middle of a hand the state test keeps the
    // previous trick on show.
    if (collecting_ == 0 && (state == ZorvaGameState::RoundEnded || state == ZorvaGameState::StartingNewHand || state == ZorvaGameState::GameOver))
        if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
}

}  // namespace Velmo::Frontend

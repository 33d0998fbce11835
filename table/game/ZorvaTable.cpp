/*
 * Turns the events of a running game into what the seats, hands, header and Ikka display show. The
 * constructor prepares the widgets and then subscribes; from there on control comes in through the
 * game's events, which mark turns, flip the local hand and rewrite the bid bubbles. The helpers
 * read the game's current state rather than keep copies, apart from a few flags for things that
 * happen once or must be remembered, such as the header's reveal. The game may be the local engine
 * or an online client, and widgets may be absent, so lookups return null and callers skip the
 * seat. Detach must run before the captured table goes away, and the destructor sees to that.
 */
#include "table/game/ZorvaTable.h"

#include "app/state/GameItemCatalog.h"
#include "app/state/GameItemContent.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"
#include "ui/views/Scene.h"
#include "ui/views/View.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardBundle;
using Game::Common::CardSuit;

namespace {
const Core::Logger kZorvaTableLog("[ZorvaTable] ");
}  // namespace

// The cast leaves engine_ null when the game is not a local engine, for example an online match
// client; code that needs engine settings has to test it first.
ZorvaTable::ZorvaTable(IZorvaHandler& game, View& view, ZorvaTableParts parts, bool animated)
    : game_(game), engine_(dynamic_cast<ZorvaGameCore*>(&game)), view_(view), parts_(std::move(parts)), animated_(animated) {
    if (ZorvaUIPlayerHandler* players = parts_.players.Get()) {
        players->Initialize(game_.Players().AllPlayers());
        // Seat() returns null while localPlayerIndex is -1, so this must come before the hand
        // lookup below. A local player that was already set on the handler is kept.
        if (LocalPlayer() && players->localPlayerIndex == -1) players->SetLocalPlayer(LocalSeat(), parts_.pile.Get());
        for (auto& seat : players->players)
            if (seat) seat->UpdateTeamColor();
        players->UpdatePlayerUIs();
        if (UICardLayout* local = HandOf(LocalSeat()); local && LocalPlayer()) {
            local->OnCardPlayed = [this](UICard& card) { return OnLocalCardPlayed(card); };
            // The hand starts locked, so no card can be played from it until playing is enabled
            // for a turn.
            local->SetPlayingEnabled(false);
        }
    }
    SetupRoundScoreIndicator();
    if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
    if (auto* ikka = parts_.ikka.Get()) ikka->SetVisible(false);
    // Declared combinations and the previous trick show the table's mini cards.
    if (const auto minis = ZorvaMiniCardSpriteConfig::ForTable()) {
        if (auto* previous = parts_.previousRound.Get()) previous->miniCardSprites = minis;
        if (ZorvaUIPlayerHandler* players = parts_.players.Get())
            for (auto& seat : players->players)
                if (seat) seat->miniCardSprites = minis;
    }
    // Subscribing comes last, so that the handlers find the seats, header and mini cards already
    // prepared.
    Subscribe();
}

ZorvaTable::~ZorvaTable() { Detach(); }

// May run more than once, as the destructor calls it again after an explicit call. The
// subscriptions go first so that no new event starts work while the rest is being undone.
void ZorvaTable::Detach() {
    events_.Clear();
    suitChosen_.Unsubscribe();
    cancel_.Cancel();
    // There may be no loop any more at teardown. Each id is set to 0 as its timer is cancelled, so
    // a second call finds nothing to cancel.
    if (Core::Loop* loop = Core::Loop::CurrentOrNull())
        for (Core::TimerId& id : projectHideTimers_)
            if (id) loop->Cancel(std::exchange(id, 0));
    // The callback captures this table, and the hand widget belongs to the scene's parts, so a
    // leftover callback could reach a destroyed table.
    if (UICardLayout* local = HandOf(LocalSeat())) local->OnCardPlayed = nullptr;
}

// ---- faces

std::shared_ptr<UIDeckConfig> ZorvaTable::LoadCardFaces() {
    auto config = std::make_shared<UIDeckConfig>();
    const auto fronts = GameItemCatalog::Shared().GetCardFrontGameItem(-1);
    if (fronts && fronts->IsLoaded()) {
        config->defaultCardDictionary = UIDeckConfig::MakeDictionary(*fronts);
    } else {
        // No face set at all: blank faces rather than a table that cannot deal.
        kZorvaTableLog.Warning("No card-front set is loaded: the cards show blank faces");
        for (int suit = 0; suit < 4; ++suit)
            for (int rank = 0; rank < CardFrontsGameItem::RanksPerSuit; ++rank)
                config->defaultCardDictionary.Set(Card::ToShort(static_cast<Game::Common::CardRank>(rank), static_cast<CardSuit>(suit)),
                                                  nullptr);
    }
    // Runs on both paths, after the default dictionary has been filled.
    config->LoadSelectedCardFronts();
    return config;
}

std::shared_ptr<Engine::Sprite> ZorvaTable::LoadCardBack() {
    auto& catalog = GameItemCatalog::Shared();
    std::shared_ptr<CardBackGameItem> back;
    if (GameServices::API())
        if (const auto& profile = UserState::Profile().value()) back = catalog.GetCardBackGameItem(profile->cardBackId);
    // Reached without services, without a profile, or when the profile's back is not in the
    // catalogue. If this lookup fails as well, the result is a null sprite.
    if (!back) back = catalog.GetCardBackGameItem(-1);
    return back ? back->cardBackSprite() : nullptr;
}

// ---- seats

ZorvaPlayer* ZorvaTable::LocalPlayer() const {
    for (ZorvaPlayer* p : game_.Players().AllPlayers())
        if (p && p->isLocal()) return p;
    return nullptr;
}

// Returns seat 0 when nobody is local, so the result alone does not prove that there is a local
// player. Callers that act on the local hand check LocalPlayer() too.
int ZorvaTable::LocalSeat() const {
    const ZorvaPlayer* local = LocalPlayer();
    return local ? local->seatingIndex : 0;
}

// Null for an index out of range and for as long as the handler has no local player, since the
// seats are not assigned to widgets until then.
ZorvaUIPlayer* ZorvaTable::Seat(int seatIndex) const {
    ZorvaUIPlayerHandler* players = parts_.players.Get();
    if (!players || seatIndex < 0 || seatIndex >= players->Count() || players->localPlayerIndex == -1) return nullptr;
    return &players->Item(seatIndex);
}

UICardLayout* ZorvaTable::HandOf(int seat) const {
    ZorvaUIPlayer* widget = Seat(seat);
    return widget ? widget->cardLayout.Get() : nullptr;
}

// Counts the filled slots only: with cards in two slots and the others empty the result is 2.
int ZorvaTable::StackCount() const {
    int n = 0;
    for (const auto& v : stack_) n += v ? 1 : 0;
    return n;
}

// ---- subscriptions

void ZorvaTable::Subscribe() {
    // Deal is started and not awaited, so the game's event returns at once while the dealing goes
    // on. The first phase starts from the dealer's seat, or seat 0 when there is no dealer; the
    // second uses the receiver's seat.
    events_ += game_.OnDealCardsPhase1.Subscribe([this](const Card&) {
        const ZorvaPlayer* dealer = game_.Players().Dealer;
        Core::FireAndForget(Deal(true, dealer ? dealer->seatingIndex : 0), "deal phase 1");
    });
    events_ += game_.OnDealCardsPhase2.Subscribe([this](ZorvaPlayer& receiver) {
        Core::FireAndForget(Deal(false, receiver.seatingIndex), "deal phase 2");
    });
    events_ += game_.OnBidPhase1Started.Subscribe([this] { OnBidPhaseStarted(); });
    events_ += game_.OnBidPhase1Ended.Subscribe([this] { OnBidPhaseEnded(true); });
    events_ += game_.OnBidPhase2Ended.Subscribe([this] { OnBidPhaseEnded(false); });
    events_ += game_.OnPlayerShouldBid.Subscribe([this](ZorvaPlayer& p) { OnShouldBid(p); });
    // Bidding goes seat by seat, so the mark is exclusive: the previous seat's mark goes off
    // first. When the turn is another player's, the local hand is turned face down again.
    events_ += game_.OnPlayerWillBid.Subscribe([this](ZorvaPlayer& p) {
        EnableTurnTimerFor(p, game_.playTimers().autoBidTimer, true);
        if (!p.isLocal()) HideLocalHandAfterSequentialTurn();
    });
    events_ += game_.OnPlayerDidBid.Subscribe([this](ZorvaPlayer& p, ZorvaBidType bid) { OnDidBid(p, bid); });
    events_ += game_.OnPlayerShouldPickSuit.Subscribe([this](ZorvaPlayer& p) { OnShouldPickSuit(p); });
    events_ += game_.OnPlayerWillPickSuit.Subscribe([this](ZorvaPlayer& p) {
        EnableTurnTimerFor(p, game_.playTimers().autoMiscActTimer, true);
        if (!p.isLocal()) HideLocalHandAfterSequentialTurn();
    });
    events_ += game_.OnPlayerDidPickSuit.Subscribe([this](ZorvaPlayer& p, CardSuit s) { OnDidPickSuit(p, s); });
    events_ += game_.OnPlayerShouldDouble.Subscribe([this](ZorvaPlayer& p) { OnShouldDouble(p); });
    // Not exclusive, unlike the bidding turns: marks already on other seats stay, so several seats
    // can be marked at once. The local hand is shown whoever's turn it is.
    events_ += game_.OnPlayerWillDouble.Subscribe([this](ZorvaPlayer& p) {
        EnableTurnTimerFor(p, game_.playTimers().autoMiscActTimer, false);
        RevealLocalHand(animated_);
    });
    events_ += game_.OnPlayerDidDouble.Subscribe([this](ZorvaPlayer& p, ZorvaDoublingType t) { OnDidDouble(p, t); });
    events_ += game_.OnPlayerDidSkipDouble.Subscribe([this](ZorvaPlayer& p) { OnDidSkipDouble(p); });
    // Clears what bidding left behind before play: marks, popups and old combinations go first,
    // then the bubbles are reduced to the winning bid, and the trump suit reaches the hands before
    // the local hand is revealed and sorted.
    events_ += game_.OnDeclareProjectsPhaseStarted.Subscribe([this] {
        TurnMarksOff();
        HideUnimportantViewsAndPopups();
        HideAllDeclaredProjects();
        TryCollapseBidIndicatorsWhenPlayBegins();
        SyncTrumpSuitToHandLayouts(game_.currentTrumpSuit(), true);
        RevealLocalHand(animated_);
    });
    events_ += game_.OnPlayerShouldDeclareProject.Subscribe([this](ZorvaPlayer& p) { OnShouldDeclare(p); });
    events_ += game_.OnPlayerWillDeclareProject.Subscribe([this](ZorvaPlayer& p) {
        // Called here as well as at the start of the phase; the collapsed flag makes the repeat do
        // nothing.
        TryCollapseBidIndicatorsWhenPlayBegins();
        EnableTurnTimerFor(p, game_.playTimers().autoPlayTimer, false);
        RevealLocalHand(animated_);
    });
    events_ += game_.OnPlayerDidDeclareProject.Subscribe(
        [this](ZorvaPlayer& p, const ZorvaProject* first, const ZorvaProject* second) { OnDidDeclare(p, first, second); });
    events_ += game_.OnPlayerWinProjectDeclaration.Subscribe([this](ZorvaPlayer& p) { OnWinProjectDeclaration(p); });
    events_ += game_.OnPlayerShouldPlayCard.Subscribe([this](ZorvaPlayer& p, const CardBundle& playable) { OnShouldPlay(p, playable); });
    events_ += game_.OnPlayerWillPlayCard.Subscribe([this](ZorvaPlayer& p) { OnWillPlay(p); });
    events_ += game_.OnPlayerDidPlayCard.Subscribe([this](ZorvaPlayer& p, const Card& c) { OnDidPlay(p, c); });
    events_ += game_.OnPlayerShouldAnnounceIkka.Subscribe([this](ZorvaPlayer& p, const Card&) { OnShouldAnnounceIkka(p); });
    events_ += game_.OnPlayerDidAnnounceIkka.Subscribe(
        [this](ZorvaPlayer& p, bool announced, const Card& led) { OnDidAnnounceIkka(p, announced, led); });
    events_ += game_.OnTrickWillEnd.Subscribe([this](ZorvaPlayer&) { TurnMarksOff(); });
    events_ += game_.OnTrickDidEnd.Subscribe([this](ZorvaPlayer& winner) { OnTrickDidEnd(winner); });
    events_ += game_.OnTotalScoresChanged.Subscribe([this](const std::array<int, 2>&) { RefreshHeader(false); });
    events_ += game_.OnTeamDidWinHand.Subscribe([this](int) { OnTeamDidWinHand(); });
    events_ += game_.OnHandWillRestart.Subscribe([this] { OnHandWillRestart(); });
    events_ += game_.OnGameEnded.Subscribe([this](int) { OnGameEnded(); });
}

void ZorvaTable::ShowTurnView(View& turnView) {
    auto* scene = dynamic_cast<Scene*>(&view_);
    // The table's view may itself be the scene; otherwise the scene it belongs to is used. The
    // turn view needs its scene set before Show.
    turnView.SetScene(scene ? scene : view_.scene());
    turnView.node().SetAsLastSibling();
    turnView.Show();
}

void ZorvaTable::HideUnimportantViewsAndPopups() {
    if (hideUnimportantViewsAndPopups) hideUnimportantViewsAndPopups();
}

// Views that are hidden or already on their way out are not hidden a second time. The references
// are dropped at once, so a view still animating out no longer counts as the open one.
void ZorvaTable::HideTurnViews() {
    for (View* v : std::initializer_list<View*>{bidView_.Get(), suitView_.Get(), doublingView_.Get(), declareView_.Get()})
        if (v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut) v->Hide();
    bidView_ = {};
    suitView_ = {};
    doublingView_ = {};
    declareView_ = {};
    suitChosen_.Unsubscribe();
    if (UICardLayout* local = HandOf(LocalSeat())) {
        // The selection is cleared while multi-selection is still on; switching the mode off first
        // would make this test fail and leave the cards selected.
        if (local->isMultiSelectionEnabled) local->DeselectMultipleSelectedCards();
        local->isMultiSelectionEnabled = false;
    }
}

void ZorvaTable::TurnMarksOff() {
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s)) seat->DisablePlayerTurn();
}

void ZorvaTable::RefreshHeader(bool bidJustFinalized) {
    auto* header = parts_.header.Get();
    if (!header) return;
    // Without a local player the scores are shown from team 0's side.
    header->Refresh(&game_, LocalPlayer() ? LocalPlayer()->teamIndex() : 0);
    header->RefreshWinningBid(&game_, bidJustFinalized);
}

// ---- the score header

// Online (a match client, or an engine that runs a match) the header slides in.
bool ZorvaTable::UsesHeaderIntro() const { return !engine_ || game_.IsMultiplayerMatch(); }

void ZorvaTable::SetupRoundScoreIndicator() {
    auto* header = parts_.header.Get();
    if (!header) return;
    const int team = LocalPlayer() ? LocalPlayer()->teamIndex() : 0;
    header->Initialize(game_.options().winningScore);
    header->SetLocalTeam(team);
    header->Refresh(&game_, team);
    // Where no intro is used the header counts as revealed from the start, so
    // TryRevealRoundScoreIndicatorOnce does nothing there. Otherwise it waits in its bid-phase
    // state until that method is called.
    roundScoreIndicatorRevealed_ = !UsesHeaderIntro();
    if (roundScoreIndicatorRevealed_) header->ShowImmediately();
    else header->PrepareForBidPhase();
}

void ZorvaTable::TryRevealRoundScoreIndicatorOnce() {
    auto* header = parts_.header.Get();
    if (roundScoreIndicatorRevealed_ || !header) return;
    // Set before the header is shown, so later calls return early and the intro plays at most
    // once. Scores are refreshed first, so the header appears with current numbers.
    roundScoreIndicatorRevealed_ = true;
    RefreshHeader(false);
    if (UsesHeaderIntro() && animated_) header->PlayIntroAnimation();
    else header->ShowImmediately();
}

// A table rebuilt during a bidding round that has not shown its header waits for the round's end.
void ZorvaTable::RestoreRoundScoreIndicatorVisibility() {
    auto* header = parts_.header.Get();
    if (!header || (!roundScoreIndicatorRevealed_ && game_.state() == ZorvaGameState::Bidding)) return;
    roundScoreIndicatorRevealed_ = true;
    header->ShowImmediately();
}

// The suit goes to every hand, but only hands shown face up are re-sorted. An empty suit is passed
// on as it is.
void ZorvaTable::SyncTrumpSuitToHandLayouts(std::optional<CardSuit> suit, bool resort) {
    for (int s = 0; s < SeatCount(); ++s)
        if (auto* hand = dynamic_cast<ZorvaUICardLayout*>(HandOf(s))) hand->SetTrumpSuit(suit, resort && hand->IsDisplayedFaceUp());
}

// ---- turn marks

void ZorvaTable::EnableTurnTimerFor(const ZorvaPlayer& player, double seconds, bool exclusive) {
    // Other marks go off before this seat is looked up, so they are cleared even if the seat has
    // no widget.
    if (exclusive) TurnMarksOff();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (!seat) return;
    // A turn counts down only where it can run out: online, or with the engine's time-outs on.
    if (!player.isAI() && seconds > 0 && (game_.IsMultiplayerMatch() || (engine_ && engine_->IsAutoPlayEnabled()))) {
        seat->EnablePlayerTurn(static_cast<float>(seconds), true);
        // Kept only for online matches, on the loop's clock: a 15-second turn that starts at time
        // 100 gives a deadline of 115.
        if (game_.IsMultiplayerMatch()) playTurnDeadline_ = Core::Loop::Current().Clock().Time() + seconds;
    } else
        seat->EnablePlayerTurn();
}

void ZorvaTable::EnableIkkaTurnTimer(const ZorvaPlayer& player) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (!seat) return;
    // The countdown is the Ikka window, not the play timer. A computer seat, a suppressed local
    // player or a window of zero or less gets a plain mark without a countdown.
    const double window = IkkaWindowSeconds();
    if (player.isAI() || LocalSuppressed(player) || window <= 0) seat->EnablePlayerTurn();
    else seat->EnablePlayerTurn(static_cast<float>(window), false);
}

// ---- the local hand's face

void ZorvaTable::RevealLocalHand(bool animated) {
    UICardLayout* hand = HandOf(LocalSeat());
    if (!hand || !LocalPlayer()) return;
    // The flag records the side the hand is meant to show, even when the flip is animated and
    // still under way.
    localHandFaceUp_ = true;
    hand->FlipCards(true, animated);
    hand->SortHand();
}

void ZorvaTable::HideLocalHandAfterSequentialTurn() {
    const ZorvaGameState state = game_.state();
    // Relies on the order of the game states: from Doubling up to and including TrickEnding the
    // hand stays face up, so a late bidding event cannot turn it over during play.
    if (state >= ZorvaGameState::Doubling && state <= ZorvaGameState::TrickEnding) return;
    UICardLayout* hand = HandOf(LocalSeat());
    if (!hand || !LocalPlayer()) return;
    localHandFaceUp_ = false;
    hand->FlipCards(false, animated_);
}

// ---- bubbles

std::optional<int> ZorvaTable::WinningBidderSeat() const {
    const ZorvaPlayer* winner = game_.bidTracker().currentWinningBidder;
    // A seat index outside the table counts as no winner, so callers can pass the result to Seat()
    // without a range check.
    if (!winner || winner->seatingIndex < 0 || winner->seatingIndex >= SeatCount()) return std::nullopt;
    return winner->seatingIndex;
}

bool ZorvaTable::MayShowWinningBubble() const {
    if (!WinningBidderSeat()) return false;
    const ZorvaBidType bid = game_.bidTracker().currentWinningBid;
    // A Hokum bid counts only once its trump suit is known, as the bubble shows that suit; San and
    // Ashkal need none. Any other bid shows no bubble.
    return (bid == ZorvaBidType::Hokum && game_.currentTrumpSuit()) || bid == ZorvaBidType::San || bid == ZorvaBidType::Ashkal;
}

void ZorvaTable::ApplyWinningBidIndicatorForSeat(ZorvaUIPlayer& seat) {
    // Draws for the same bids that MayShowWinningBubble accepts and leaves the bubble untouched
    // for others. The current doubling is included, so calling this again after a double updates
    // the text.
    const ZorvaBidType bid = game_.bidTracker().currentWinningBid;
    if (bid == ZorvaBidType::Hokum && game_.currentTrumpSuit()) seat.ShowBid(bid, game_.currentTrumpSuit(), game_.currentDoublingType());
    else if (bid == ZorvaBidType::San || bid == ZorvaBidType::Ashkal) seat.ShowBid(bid, std::nullopt, game_.currentDoublingType());
}

void ZorvaTable::ShowWinningBidderIndicator() {
    if (!MayShowWinningBubble()) return;
    if (ZorvaUIPlayer* seat = Seat(*WinningBidderSeat())) ApplyWinningBidIndicatorForSeat(*seat);
}

void ZorvaTable::RefreshWinningBidderIndicator(const ZorvaPlayer& player) {
    // An empty optional never equals a number, so this also returns when there is no winning
    // bidder.
    if (WinningBidderSeat() != player.seatingIndex) return;
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) seat->RefreshBidIndicator([this] { ShowWinningBidderIndicator(); });
}

std::optional<CardSuit> ZorvaTable::FirstRoundHokumSuit() const {
    // The trump suit goes before the public card's suit. If no trump is set yet and the public
    // card is a heart, a first-round Hokum shows hearts.
    if (game_.currentTrumpSuit()) return game_.currentTrumpSuit();
    if (game_.publicCard()) return game_.publicCard()->Suit;
    return std::nullopt;
}

void ZorvaTable::ApplyBidIndicatorAfterBid(const ZorvaPlayer& player, ZorvaBidType bid) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (!seat) return;
    std::optional<CardSuit> suit;
    // Only a first-round Hokum gets a suit here. In the second round the suit is picked after the
    // bid, so the bubble shows Hokum without one for now.
    if (bid == ZorvaBidType::Hokum && game_.bidTracker().isFirstRound) suit = FirstRoundHokumSuit();
    // The callback holds a reference instead of the raw pointer and resolves it when it runs, so a
    // seat widget that is gone by then is skipped.
    Engine::Ref<ZorvaUIPlayer> ref(seat);
    seat->RefreshBidIndicator([ref, bid, suit] {
        if (ZorvaUIPlayer* s = ref.Get()) s->ShowBid(bid, suit, ZorvaDoublingType::None);
    });
}

// Updates up to two bubbles: the seat that acted shows the doubling label, and the winning
// bidder's bubble is redrawn with the new doubling. If seat 1 doubles against a bid by seat 2,
// both change.
void ZorvaTable::ApplyDoublingBidIndicator(int seatIndex, ZorvaDoublingType type) {
    if (ZorvaUIPlayer* seat = Seat(seatIndex)) {
        const std::string label = ZorvaUIPlayer::GetLocalizedDoublingLabel(type);
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        // A type without a label leaves the acting seat's bubble as it was.
        if (!label.empty())
            seat->RefreshBidIndicator([ref, label] {
                if (ZorvaUIPlayer* s = ref.Get()) s->ShowBidStatus(label);
            });
    }
    const std::optional<int> winner = WinningBidderSeat();
    // When the winning bidder is the one who acted, its label must stay, so its bid is not drawn
    // over it.
    if (!winner || *winner == seatIndex) return;
    if (ZorvaUIPlayer* seat = Seat(*winner)) {
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([this, ref] {
            if (ZorvaUIPlayer* s = ref.Get()) ApplyWinningBidIndicatorForSeat(*s);
        });
    }
}

void ZorvaTable::ClearAllBidStatuses() {
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s)) seat->ClearBidStatus();
}

void ZorvaTable::ClearNonWinningBidderIndicators() {
    const std::optional<int> winner = WinningBidderSeat();
    // With no winning bidder the comparison holds for every seat, so all the bubbles are cleared.
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s); seat && s != winner) seat->ClearBidStatus();
}

void ZorvaTable::TryCollapseBidIndicatorsWhenPlayBegins() {
    const ZorvaGameState state = game_.state();
    // Happens once until the flag is reset, and only before the first trick of the hand is
    // finished; later the bubbles may carry other messages that must not be wiped.
    if (handBidIndicatorsCollapsed_ || !game_.roundTricks().empty()) return;
    if (state != ZorvaGameState::DeclaringProjects && state != ZorvaGameState::Playing) return;
    handBidIndicatorsCollapsed_ = true;
    ClearNonWinningBidderIndicators();
    ShowWinningBidderIndicator();
}

void ZorvaTable::ClearIkkaIndicatorFromCurrentTrick() {
    const ZorvaTrick* trick = game_.currentTrick();
    // Between tricks the current one is missing or empty, so the Ikka call is looked up in the
    // trick that has just finished.
    if ((!trick || trick->IsEmpty()) && !game_.roundTricks().empty()) trick = &game_.roundTricks().back();
    if (!trick || trick->IsEmpty() || !trick->isFirstCardIkka || !trick->players[0]) return;
    // The Ikka mark belongs to the card that was led, so the caller is the trick's first player.
    const int caller = trick->players[0]->seatingIndex;
    ZorvaUIPlayer* seat = Seat(caller);
    if (!seat) return;
    // A caller who also holds the winning bid gets that bid back in the bubble; for anyone else
    // the bubble is simply cleared.
    if (WinningBidderSeat() != caller || !MayShowWinningBubble()) {
        seat->ClearBidStatus();
        return;
    }
    seat->RefreshBidIndicator([this] { ShowWinningBidderIndicator(); });
}

void ZorvaTable::SyncIkkaHud() {
    ZorvaIkkaHud* ikka = parts_.ikka.Get();
    if (!ikka) return;
    const ZorvaGameState state = game_.state();
    // The display belongs to Hokum hands, and only while cards are being played or a trick is
    // ending. Elsewhere, bidding included, it is hidden.
    const bool visible = game_.bidTracker().currentWinningBid == ZorvaBidType::Hokum &&
                         (state == ZorvaGameState::Playing || state == ZorvaGameState::TrickEnding);
    // SetVisible is called only on a change, so this can be called after any event without
    // repeating a show or hide. Every state other than Hidden counts as visible.
    if (visible != (ikka->state != ZorvaIkkaHud::HudState::Hidden)) ikka->SetVisible(visible);
}

}  // namespace Velmo::Frontend

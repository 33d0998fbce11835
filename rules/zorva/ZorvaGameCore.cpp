/*
 * Runs a four-seat match as a state machine: deal, bidding, doubling, declarations, eight tricks,
 * scoring and the next hand. A move such as Bid, Double, DeclareProject or PlayCard checks state
 * and seat, changes the game, raises its event and then prompts the next seat or queues the next
 * step. Delayed steps come back through RunAction and answer deadlines through OnRunTimeoutAction.
 * A listener may make further moves inside a raise, which is why many methods test state_ again
 * afterwards. The cached legal cards hang on legalStamp_, so code that changes the trump, the
 * trick or the doubling must raise it.
 */
#include "rules/zorva/ZorvaGameCore.h"

#include <algorithm>
#include <bit>

#include "core/Format.h"
#include "core/Log.h"
#include "rules/common/InlineVector.h"
#include "rules/zorva/ZorvaGameHistory.h"
#include "rules/zorva/ZorvaMissionConditions.h"
#include "rules/zorva/ZorvaRevertData.h"
#include "rules/zorva/ZorvaScoreEvaluator.h"

namespace Game::Zorva {

namespace {
// A suit fills 13 neighbouring bits, one per rank: suit 2 covers bits 26 to 38. TrumpsAbove shifts
// by the same 13 per suit, so the two must change together.
constexpr std::uint64_t SuitMask(CardSuit s) { return std::uint64_t{0x1FFF} << (13 * static_cast<int>(s)); }

std::string OptSuitName(std::optional<CardSuit> s) { return s ? Common::SuitName(*s) : std::string(); }

// Per rank, the ranks 7 to Ace above it in the trump order (7 8 Q K 10 A 9 J); ranks below 7 are
// unranked, so every ranked card is above them.
constexpr std::array<std::uint64_t, 13> kTrumpsAboveRank = [] {
    // Rank numbers, weakest trump first: the 7 is rank 5 and the Jack, rank 9, closes the list as
    // the highest trump.
    constexpr int order[8] = {5, 6, 10, 11, 8, 12, 7, 9};
    std::array<std::uint64_t, 13> above{};
    for (int rank = 0; rank < 13; ++rank) {
        // Left at -1 for an unranked card, which starts the loop below at 0 and so puts all eight
        // ranked cards above it.
        int pos = -1;
        for (int i = 0; i < 8; ++i)
            if (order[i] == rank) pos = i;
        // Rank 7, the nine, sits at place 6, so its row gets the single bit 9, the Jack. The
        // Jack's own row stays empty.
        for (int i = pos + 1; i < 8; ++i) above[static_cast<std::size_t>(rank)] |= std::uint64_t{1} << order[i];
    }
    return above;
}();

// Cards of `hand` in `card`'s suit ranking above it in the trump order.
std::uint64_t TrumpsAbove(std::uint64_t hand, const Card& card) {
    const auto rank = static_cast<std::uint32_t>(card.Rank), suit = static_cast<std::uint32_t>(card.Suit);
    // From suit 5 on, the shift below would be 65 bits or more, which is undefined for a 64-bit
    // value; suit 4 still shifts by a defined 52.
    if (suit > 4) return 0;  // no card of such a suit is held
    // A rank outside the table borrows the row of rank 0, an unranked one, so each ranked card of
    // the suit counts as higher.
    const std::uint64_t above = rank < 13 ? kTrumpsAboveRank[rank] : kTrumpsAboveRank[0];
    return hand & (above << (13 * suit));
}

// A copy of a decision window's waiting seats (at most the four seats), made without the heap.
using SeatList = Common::InlineVector<ZorvaPlayer*, 4>;

// The window loops raise events while they walk the seats, and an answer given inside an event
// erases from the waiting list. Walking a copy keeps the loop's iterators valid.
SeatList Snapshot(const std::vector<ZorvaPlayer*>& seats) {
    SeatList copy;
    for (ZorvaPlayer* p : seats) copy.push_back(p);
    return copy;
}

// Raises an event only when someone listens: most games run with few or no subscribers, and the
// test inlines where the raise itself would be a call.
template <class E, class... A>
void Emit(const E& event, A&&... args) {
    if (event.HasSubscribers()) event.Raise(std::forward<A>(args)...);
}

// Seconds by which a deadline may count as due early, since the timer gets its delay rounded to
// float. At time 10, a deadline of 10.001 is due and one of 10.002 is not.
constexpr double kDeadlineTolerance = 0.0015;

// Holds a flag for the extent of a window's deadline tick (also when the tick leaves early).
class WindowTick {
public:
    explicit WindowTick(bool& flag) : flag_(flag) { flag_ = true; }
    ~WindowTick() { flag_ = false; }
    WindowTick(const WindowTick&) = delete;
    WindowTick& operator=(const WindowTick&) = delete;
    // Lowers the flag before the scope ends, because the tick's closing schedule call is ignored
    // while the flag is up. The destructor then lowers it again without effect.
    void End() { flag_ = false; }

private:
    bool& flag_;
};

template <class V>
bool Contains(const V& list, const ZorvaPlayer* p) {
    for (const ZorvaPlayer* q : list)  // at most four seats: a plain loop the compiler keeps inline
        if (q == p) return true;
    return false;
}
}  // namespace

// A new event of this interface needs its Clear here, or its listeners stay attached after
// Dispose. Four further events are cleared by Dispose itself.
void IZorvaEvents::ClearZorvaEvents() {
    OnComputerCharacterChanged.Clear(); OnStartGame.Clear(); OnDealCardsPhase1.Clear(); OnDealCardsPhase2.Clear();
    OnPlayerShouldBid.Clear(); OnPlayerWillBid.Clear(); OnPlayerDidBid.Clear(); OnPlayerShouldDouble.Clear();
    OnPlayerWillDouble.Clear(); OnPlayerDidDouble.Clear(); OnPlayerDidSkipDouble.Clear(); OnPlayerWillPickSuit.Clear();
    OnPlayerShouldPickSuit.Clear(); OnPlayerDidPickSuit.Clear(); OnBidPhase1Started.Clear();
    OnDeclareProjectsPhaseStarted.Clear(); OnBidPhase1Ended.Clear(); OnBidPhase2Ended.Clear();
    OnPlayerShouldPlayCard.Clear(); OnPlayerWillPlayCard.Clear(); OnPlayerDidPlayCard.Clear(); OnTrickWillEnd.Clear();
    OnTrickDidEnd.Clear(); OnTeamDidWinHand.Clear(); OnTotalScoresChanged.Clear(); OnPlayerShouldDeclareProject.Clear();
    OnPlayerWillDeclareProject.Clear(); OnPlayerDidDeclareProject.Clear(); OnPlayerWinProjectDeclaration.Clear();
    OnPlayerShouldAnnounceIkka.Clear(); OnPlayerWillAnnounceIkka.Clear(); OnPlayerDidAnnounceIkka.Clear();
    OnHandWillRestart.Clear(); OnGameEnded.Clear();
}

// ---------------------------------------------------------------- construction and life cycle

ZorvaGameCore::ZorvaGameCore(std::int32_t seed, const ZorvaOptions& options)
    : Common::BaseGame<ZorvaPlayer>(Common::GameSeed(seed)),
      autoSkipComputerDoubling(options.autoSkipComputerDoubling),
      autoIkka(options.autoIkka),
      options_(options),
      // The deck's generator and the dealer draw's are two generators on the seed: one is seeded,
      // the other copies it.
      deck_(BaseGame<ZorvaPlayer>::gameSeed().Generator()),
      actionRunner_(ZorvaAction::None, &ActionStep::Run, this, steps_),
      timeoutRunner_(ZorvaTimeoutAction::None,
                     [](void* g, ZorvaTimeoutAction a) { static_cast<ZorvaGameCore*>(g)->OnRunTimeoutAction(a); }, this, steps_),
      playTimers_(ZorvaPlayTimers::Shared()),
      bidTracker_(Players_, options.ghablekMode),
      teams_(ZorvaTeam::CreateBlueAndRedTeams()) {
    // A local static is set up once per process, on the first game built, and the language makes
    // that hold for games built on several threads too.
    static const bool registered = [] {
        ZorvaMissionConditions::RegisterTypes();
        return true;
    }();
    (void)registered;
    roundTricks_.reserve(8);
    teamRoundScores_.reserve(20);
    roundSummaries_.reserve(20);
    for (auto& team : teams_) team.score.reserve(24);  // a total per hand, without growing mid-game
    _waitingDoublePlayers.reserve(4);
    _waitingDeclarePlayers.reserve(4);
    deck_.InitializeCards(true);
    // A failed step is counted and its exception dropped. The handler captures this, so it may run
    // only while the game object lives.
    auto failed = [this](std::exception_ptr) { ++stepFailures_; };
    actionRunner_.onFailure = failed;
    timeoutRunner_.onFailure = failed;
}

// Queued steps and time-outs hold a raw pointer to this game; cancelling them keeps the runners
// from calling into a destroyed object.
ZorvaGameCore::~ZorvaGameCore() {
    actionRunner_.Cancel();
    timeoutRunner_.Cancel();
}

// Replaces the shared timers taken by the constructor and starts the history at once. The
// multiplayer factory starts none, and the saving code below does nothing without a history.
std::unique_ptr<ZorvaGameCore> ZorvaGameCore::CreateSinglePlayerGame(const ZorvaOptions& options, std::int32_t seed,
                                                                     const ZorvaPlayTimers& delayTimers,
                                                                     std::filesystem::path saveFolder) {
    auto g = std::make_unique<ZorvaGameCore>(seed, options);
    g->playTimers_ = delayTimers;
    g->saveFolder_ = std::move(saveFolder);
    g->RecordGameHistory();
    return g;
}

std::unique_ptr<ZorvaGameCore> ZorvaGameCore::CreateMultiplayerGame(const ZorvaOptions& options, std::int32_t seed,
                                                                    const ZorvaPlayTimers& delayTimers, int venueId) {
    auto g = std::make_unique<ZorvaGameCore>(seed, options);
    g->playTimers_ = delayTimers;
    g->multiplayerMatchData_.emplace(venueId);
    return g;
}

// May be called more than once: the history is built by the first call and later calls share it.
std::shared_ptr<ZorvaGameHistory> ZorvaGameCore::RecordGameHistory() {
    if (!gameHistory_) gameHistory_ = std::make_shared<ZorvaGameHistory>(*this);
    return gameHistory_;
}

// A caller of RecordGameHistory may still own a share of the history, so it must stop listening
// before this game lets go of its own share.
void ZorvaGameCore::CancelRecordGameHistory() {
    if (gameHistory_) gameHistory_->UnregisterEvents();
    gameHistory_.reset();
}

void ZorvaGameCore::EnableAIBehaviors(std::unique_ptr<IZorvaComputerPlayer> player) { behavior_ = std::move(player); }

void ZorvaGameCore::AssignComputerCharacters(const AvatarCatalog& avatars) {
    Common::AssignComputerCharactersTo(Players_.AllPlayers(), avatars);
}

// The order matters: teams are assigned before listeners hear of the start, and StartNewHand
// advances the drawn dealer once more before the first deal.
void ZorvaGameCore::StartGame() {
    Players_.SelectRandomDealer(gameSeed());
    ZorvaTeam::AssignPlayers(teams_, Players_.AllPlayers());
    Emit(OnStartGame);
    StartNewHand();
}

// Runs once; the flag goes up first, so a step or time-out that still arrives returns at its
// disposed test. The save comes while the score lists and listeners are still in place, and a
// failed save is logged rather than thrown so that the clearing below still happens.
void ZorvaGameCore::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    BaseGame<ZorvaPlayer>::Dispose();
    actionRunner_.Cancel();
    timeoutRunner_.Cancel();
    // A finished game is not written, since EndOfHand has already deleted its last saved game.
    if (!IsMultiplayerMatch() && gameHistory_ && !isGameOver_) {
        try {
            WriteSavedGameFiles();
        } catch (const std::exception& e) {
            Core::Log::Exception(e, "Could not write the saved game");
        }
    }
    teamRoundScores_.clear();
    roundSummaries_.clear();
    ClearZorvaEvents();
    OnPlayerWillEnterTimeout.Clear();
    OnBidIsTerminating.Clear();
    OnIkkaResolved.Clear();
    OnSaveFailed.Clear();
    if (gameHistory_) gameHistory_->UnregisterEvents();
}

// Expects gameHistory_ to be set, which Dispose tests before calling. Without a folder it warns
// and writes nothing.
void ZorvaGameCore::WriteSavedGameFiles() {
    if (saveFolder_.empty()) {
        Core::Log::Warning("No save folder set; the unfinished game is not saved");
        return;
    }
    gameHistory_->WriteToLastSavedGame(saveFolder_);
    gameHistory_->WriteToMatchHistory(saveFolder_);
}

// Replay must not write, because the game it is rebuilding is still incomplete and would replace
// the fuller saved one.
void ZorvaGameCore::SaveAfterTrick() {
    if (isReverting_ || IsMultiplayerMatch() || !gameHistory_ || isGameOver_) return;
    try {
        gameHistory_->WriteToLastSavedGame(saveFolder_);
    } catch (const std::exception& e) {
        Core::Log::Exception(e, "Could not save the game after a trick");
        // Each failure is logged, but once the flag is up listeners are not told again, so a full
        // disk does not raise a message after every trick.
        if (saveFailureReported_) return;
        saveFailureReported_ = true;
        Emit(OnSaveFailed, std::string(e.what()));
    }
}

// A new token releases the old one, so the weak pointer held by a prompt that is still due expires
// and that prompt does nothing.
void ZorvaGameCore::PauseGame() {
    actionRunner_.Pause();
    timeoutRunner_.Pause();
    // A re-prompt of an earlier resume that is still due would schedule steps while paused.
    resumeToken_ = std::make_shared<int>(0);
}

void ZorvaGameCore::ResumeGame() {
    actionRunner_.Resume();
    timeoutRunner_.Resume();
    Core::Loop* loop = Core::Loop::CurrentOrNull();
    if (!loop) return;
    // The delayed prompt holds a weak pointer only. A later pause or the end of this object
    // releases the token, and expired() is tested before disposed_ because the latter already
    // reads this object.
    std::weak_ptr<int> alive = resumeToken_;
    loop->Schedule(0.1, [this, alive] {
        if (alive.expired() || disposed_) return;
        PromptByState();
    });
}

// Asks again whatever the present state is waiting for. States between two steps have no prompt,
// since a queued step moves them on.
void ZorvaGameCore::PromptByState() {
    switch (state_) {
        case State::Bidding: WaitForActivePlayerBid(); break;
        case State::PickingTrumpSuit:
            if (bidTracker_.currentWinningBidder) PromptHokumBidderPickSuit(*bidTracker_.currentWinningBidder);
            break;
        case State::Doubling:
            if (!_waitingDoublePlayers.empty()) ReNotifyPendingDoublers();
            break;
        case State::DeclaringProjects:
            if (!_waitingDeclarePlayers.empty()) ReNotifyPendingDeclarers();
            break;
        case State::Playing:
            // A lead still waiting for its Ikka answer comes first: PlayCard refuses cards until
            // that is resolved, so a card prompt would lead nowhere.
            if (_pendingIkkaSeatIndex >= 0 && currentTrick_ && !currentTrick_->IsEmpty())
                PromptIkka(*currentTrick_->players[0], currentTrick_->cards[0]);
            else if (currentTrick_)
                WaitForActivePlayerCard();
            break;
        default: break;
    }
}

void ZorvaGameCore::ResumeAfterRestore() {
    // Cleared first: the prompts below schedule real deadlines, which replay suppresses.
    isReverting_ = false;
    PromptByState();
}

// Deals each seat one suit, the one with its seat number, from the Ace down: 3 gives Ace, King and
// Queen, and the upper limit of 8 ends at the 7.
void ZorvaGameCore::GiveCapot(int numCards) {
    numCards = std::clamp(numCards, 0, 8);
    for (ZorvaPlayer* p : Players_.AllPlayers()) {
        std::vector<Card> hand;
        for (int i = 0; i < numCards; ++i)
            hand.emplace_back(static_cast<CardRank>(static_cast<int>(CardRank::Ace) - i), static_cast<CardSuit>(p->seatingIndex));
        p->SetCardsInHand(hand);
    }
}

// ---------------------------------------------------------------- step dispatcher

void ZorvaGameCore::ActionStep::Run(void* game, ZorvaAction action) { static_cast<ZorvaGameCore*>(game)->RunAction(action); }

void ZorvaGameCore::RunAction(ZorvaAction action) {
    // Both runner paths test this, so a step that comes due after Dispose changes nothing.
    if (disposed_) return;
    // A computer seat's card, the step of nearly every decision, without the frame of the others.
    if (action == ZorvaAction::RunPlayEvent) {
        if (behavior_) behavior_->RunPlayEvent();
        return;
    }
    RunOtherAction(action);
}

void ZorvaGameCore::RunOtherAction(ZorvaAction action) {
    switch (action) {
        case ZorvaAction::StartBidding: StartBidding(); break;
        case ZorvaAction::StartDeclaringProjects: StartDeclaringProjects(); break;
        case ZorvaAction::StartPlaying: StartPlaying(); break;
        case ZorvaAction::RunBidEvent:
            // A bid step may come due after the bidding has moved on; the state test drops it.
            if (state_ == State::Bidding && behavior_) behavior_->RunBidEvent();
            break;
        case ZorvaAction::RunDoubleEvent:
            if (behavior_) behavior_->RunDoubleEvent();
            break;
        case ZorvaAction::RunSuitEvent:
            if (behavior_) behavior_->RunSuitEvent();
            break;
        case ZorvaAction::RunPlayEvent:
            if (behavior_) behavior_->RunPlayEvent();
            break;
        case ZorvaAction::EndTrick:
            if (currentTrick_ && currentTrick_->IsFull()) FinishTrick(true);
            break;
        case ZorvaAction::StartNextTrick: StartNextTrick(); break;
        case ZorvaAction::StartNewHand: StartNewHand(); break;
        case ZorvaAction::GameOver: Emit(OnGameEnded, ZorvaTeam::GetWinningTeamIndex(teams_)); break;
        case ZorvaAction::AutoPlayLastCard: {
            // PromptForCard queues this for the eighth trick, when a seat holds one card, so the
            // front card is the whole choice.
            ZorvaPlayer* p = Players_.ActivePlayer;
            if (state_ == State::Playing && p && !p->cards.empty()) PlayCard(*p, p->cards.front(), PlaySource::Unknown);
            break;
        }
        default: UnknownStep(action);
    }
}

void ZorvaGameCore::UnknownStep(ZorvaAction action) {
    throw std::logic_error(Core::Format("Game step {0} is not implemented", static_cast<int>(action)));
}

// ---------------------------------------------------------------- hand set-up and dealing

void ZorvaGameCore::StartNewHand() {
    SetState(State::StartingNewHand);
    // The first set-up puts the flag up, so each later hand announces the restart while the old
    // hand's data is still in place.
    if (_raiseHandWillRestartBeforeNextDeal) Emit(OnHandWillRestart);
    // Set before dealing: with zero delays the whole hand, and the next set-up, run inside the deal.
    _raiseHandWillRestartBeforeNextDeal = true;
    _pendingTrickWinner = nullptr;
    _pendingIkkaSeatIndex = -1;
    _projectsProcessedThisHand = false;
    _waitingDoublePlayers.clear();
    _doublingTimeoutDeadlines.clear();
    _waitingDeclarePlayers.clear();
    _declareTimeoutDeadlines.clear();
    publicCard_.reset();
    currentTrumpSuit_.reset();
    currentZorvaProjectHolder_.reset();
    deck_.Reset();
    Players_.Reset();
    bidTracker_.Reset();
    roundTricks_.clear();
    currentTrick_.reset();
    // The cards, the trump and the trick are all new. Without a new stamp, a seat dealt the same
    // cards again could get an old legal mask.
    ++legalStamp_;
    SetState(State::Ready);
    Players_.AdvanceDealer();
    deck_.shuffle();
    DealPhase1();
}

// Hands out 4 times 5 cards and turns one up. DealPhase2 adds 11 more and gives the turned card
// away, so 20 + 1 + 11 makes 32 cards, eight per seat.
void ZorvaGameCore::DealPhase1() {
    ZorvaPlayer* p = &Players_.Dealer->nextPlayer();
    for (int i = 0; i < 4; ++i) {
        deck_.DealCards(*p, 5);
        p = &p->nextPlayer();
    }
    publicCard_ = deck_.PopCard();
    SetState(State::Dealing);
    // The seat after the dealer bids first. It is made active before the event, so listeners
    // already see whose turn comes.
    Players_.SetActivePlayer(&Players_.Dealer->nextPlayer());
    Emit(OnDealCardsPhase1, *publicCard_);
    // The last work of every caller: the first deal ends StartGame, a new hand's step or a hand's end.
    ScheduleLastAction(ZorvaAction::StartBidding, playTimers_.delayAfterDealingPhase1);
}

void ZorvaGameCore::DealPhase2() {
    ZorvaPlayer* receiver = bidTracker_.GetPublicCardReceiver();
    // The public card is cleared once it is given away, so a second call ends here and deals
    // nothing twice. The receiver gets that card and two more, the others three each, and all
    // reach eight.
    if (!receiver || !publicCard_) return;
    receiver->AddCard(*publicCard_);
    publicCard_.reset();
    ZorvaPlayer* p = &receiver->nextPlayer();
    for (int i = 0; i < 3; ++i) {
        deck_.DealCards(*p, 3);
        p = &p->nextPlayer();
    }
    deck_.DealCards(*receiver, 2);
    SetState(State::ReadyForPlaying);
    Emit(OnDealCardsPhase2, *receiver);
    ScheduleAction(ZorvaAction::StartDeclaringProjects, playTimers_.delayAfterDealingPhase2);
}

// ---------------------------------------------------------------- bidding

void ZorvaGameCore::StartBidding() {
    // Drops a start step that arrives when the hand is no longer in its dealing state.
    if (state_ != State::Dealing) return;
    SetState(State::Bidding);
    Emit(OnBidPhase1Started);
    WaitForActivePlayerBid();
}

void ZorvaGameCore::WaitForActivePlayerBid() {
    ZorvaPlayer* active = Players_.ActivePlayer;
    if (!active) return;
    ZorvaPlayer& p = *active;
    // In the second round the standing Hokum bidder has no Hokum left to say once no confirmation
    // is open. What it still owes is a trump suit, so the state moves on instead of asking for a
    // bid.
    if (!bidTracker_.isFirstRound && bidTracker_.isHokumBid() && bidTracker_.currentWinningBidder == &p &&
        !bidTracker_.IsBidLegal(p, ZorvaBidType::Hokum)) {
        SetState(State::PickingTrumpSuit);
        PromptHokumBidderPickSuit(p);
        return;
    }
    // A computer seat, or a person played for after time-outs, gets a queued step. A seat that is
    // asked on this device gets a Should event, and a remote one a Will event with a time-out. The
    // suit and card prompts choose the same way.
    if (ShouldAutoPlayForActiveSeat(p)) {
        Emit(OnPlayerWillBid, p);
        ScheduleAction(ZorvaAction::RunBidEvent, playTimers_.delayAIBid);
    } else if (ShouldUseInteractivePrompt(p)) {
        Emit(OnPlayerShouldBid, p);
        if (p.isLocal()) ScheduleTimeout(ZorvaTimeoutAction::AutoBidTimeout, playTimers_.autoBidTimer);
    } else {
        Emit(OnPlayerWillBid, p);
        ScheduleTimeout(ZorvaTimeoutAction::AutoBidTimeout, playTimers_.autoBidTimer);
    }
}

bool ZorvaGameCore::Bid(ZorvaBidType bidType) {
    if (!Players_.ActivePlayer)
        throw std::logic_error("Unable to bid " + ToString(bidType) + " in state " + ToString(state_) + " active is -1 this is -1");
    return Bid(*Players_.ActivePlayer, bidType);
}

// Two cases are accepted: San from the Hokum bidder who is picking a suit, and a legal bid from
// the active seat while bidding. A bid that fits neither, or that MakeBid refuses, ends in the
// throw at the bottom, so false is not returned.
bool ZorvaGameCore::Bid(ZorvaPlayer& player, ZorvaBidType bidType) {
    CancelPendingTimeout();
    // The Hokum bidder may still turn to San instead of naming a suit. The trump is dropped and
    // the hand goes straight to AfterBidding, with no Ghablek window opened.
    if (state_ == State::PickingTrumpSuit && bidType == ZorvaBidType::San && &player == bidTracker_.currentWinningBidder) {
        currentTrumpSuit_.reset();
        ++legalStamp_;
        bidTracker_.ClearHokumConfirmation();
        bidTracker_.MakeBid(player, publicCard_, ZorvaBidType::San);
        Emit(OnPlayerDidBid, player, ZorvaBidType::San);
        Emit(OnBidPhase2Ended);
        AfterBidding();
        return true;
    }
    if (state_ == State::Bidding && &player == Players_.ActivePlayer) {
        // Read before MakeBid, which can change the tracker: the branches below depend on the
        // situation in which the bid was made.
        const bool wasConfirming = bidTracker_.isAwaitingHokumConfirmation;
        const bool wasWindowOpen = bidTracker_.isGhablekWindowOpen;
        const bool wasFirstRound = bidTracker_.isFirstRound;
        if (bidTracker_.MakeBid(player, publicCard_, bidType)) {
            // Hokum takes the public card's suit for now, and in the second round SwitchTrump
            // replaces it. San and Ashkal play without trump, and a pass leaves the trump as it
            // was.
            if (bidType == ZorvaBidType::Hokum && publicCard_) currentTrumpSuit_ = publicCard_->Suit;
            else if (bidType == ZorvaBidType::San || bidType == ZorvaBidType::Ashkal) currentTrumpSuit_.reset();
            ++legalStamp_;
            Emit(OnPlayerDidBid, player, bidType);
            // Tested first, because San inside an open window answers that window and must not
            // open another one as a fresh provisional bid.
            if (wasWindowOpen) {
                HandleGhablekAnswer(player, bidType);
            } else if (bidType == ZorvaBidType::San || bidType == ZorvaBidType::Ashkal) {
                HandleProvisionalBid(player, bidType, wasConfirming, wasFirstRound);
            } else if (bidType == ZorvaBidType::Hokum && wasConfirming) {
                // A confirmed Hokum keeps the public card's suit in the first round, so the
                // bidding is over. In the second round the bidder must name another suit first.
                bidTracker_.ClearHokumConfirmation();
                if (wasFirstRound) {
                    Emit(OnBidPhase2Ended);
                    AfterBidding();
                } else {
                    SetState(State::PickingTrumpSuit);
                    PromptHokumBidderPickSuit(player);
                }
            } else {
                // The seat after the dealer began, so the dealer's bid closes the round when no
                // Hokum stands.
                const bool wasDealer = &player == Players_.Dealer;
                Players_.AdvanceActivePlayer();
                ZorvaPlayer& next = *Players_.ActivePlayer;
                if (bidTracker_.isHokumBid() && &next == bidTracker_.currentWinningBidder) {
                    // The turn is back at the Hokum bidder, so the others have answered. Say seat
                    // 1 called Hokum and seats 2, 3 and 0 passed: seat 1 must now confirm, unless
                    // this is the first round with bid priority on and an Ace turned up, which
                    // settles the bid at once.
                    if (wasFirstRound && bidTracker_.isBidPriorityEnabled() && publicCard_ && publicCard_->Rank == CardRank::Ace) {
                        Emit(OnBidPhase2Ended);
                        AfterBidding();
                    } else {
                        bidTracker_.BeginHokumConfirmation();
                        WaitForActivePlayerBid();
                    }
                } else if (!bidTracker_.isHokumBid() && wasDealer) {
                    if (wasFirstRound) {
                        // Nobody took the first round. If the tracker refuses a second one, the
                        // bidding ends here.
                        if (bidTracker_.GoToSecondRound()) {
                            Emit(OnBidPhase1Ended);
                            WaitForActivePlayerBid();
                        } else {
                            Emit(OnBidPhase2Ended);
                            AfterBidding();
                        }
                    } else {
                        // Passed out twice: the hand is thrown in without scores, and a new one is
                        // dealt after the short delay.
                        ScheduleAction(ZorvaAction::StartNewHand, playTimers_.delayQuickRestartHand);
                    }
                } else {
                    WaitForActivePlayerBid();
                }
            }
            return true;
        }
    }
    throw std::logic_error("Unable to bid " + ToString(bidType) + " in state " + ToString(state_) + " active is " +
                           std::to_string(Players_.ActivePlayer ? Players_.ActivePlayer->seatingIndex : -1) + " this is " +
                           std::to_string(player.seatingIndex));
}

void ZorvaGameCore::HandleProvisionalBid(ZorvaPlayer& player, ZorvaBidType bid, bool wasConfirming, bool wasFirstRound) {
    bidTracker_.ClearHokumConfirmation();
    // A second-round Hokum bidder who turns to San while confirming asks for no window; the same
    // change in the first round may still open one.
    const bool suppress = wasConfirming && !wasFirstRound;
    if (bidTracker_.TryOpenGhablek(player, bid, suppress)) PromptGhablekResponder();
    else FinalizeBidding();
}

// Moves the turn to the responder, who may sit anywhere, and reuses the ordinary bid prompt.
// Having no responder left is the normal end of the bidding.
void ZorvaGameCore::PromptGhablekResponder() {
    ZorvaPlayer* responder = bidTracker_.GetCurrentGhablekResponder();
    if (!responder) {
        FinalizeBidding();
        return;
    }
    Players_.SetActivePlayer(responder);
    WaitForActivePlayerBid();
}

void ZorvaGameCore::HandleGhablekAnswer(ZorvaPlayer& player, ZorvaBidType bid) {
    // Either the window moves to the next seat, or it ends with the first bid kept or a
    // responder's claim taken over. None means the window did not know the answer, and it throws
    // because no seat would be prompted after it.
    switch (bidTracker_.AdvanceGhablekAfterAcceptedBid(player, bid)) {
        case GhablekResponseResult::AdvancedToNextResponder: PromptGhablekResponder(); break;
        case GhablekResponseResult::ProvisionalRetained: FinalizeBidding(); break;
        case GhablekResponseResult::Claimed:
            currentTrumpSuit_.reset();
            ++legalStamp_;
            FinalizeBidding();
            break;
        case GhablekResponseResult::None: throw std::logic_error("Invalid Ghablek response " + ToString(bid));
    }
}

// The confirmation and the window are closed before the event, so listeners and later legality
// questions see a settled bid.
void ZorvaGameCore::FinalizeBidding() {
    bidTracker_.ClearHokumConfirmation();
    bidTracker_.CloseGhablekWindow();
    if (bidTracker_.isFirstRound) Emit(OnBidPhase1Ended);
    else Emit(OnBidPhase2Ended);
    AfterBidding();
}

// The bidder is made active first, since ScheduleTimeout notes the active seat and
// OnRunTimeoutAction drops a time-out whose seat has changed.
void ZorvaGameCore::PromptHokumBidderPickSuit(ZorvaPlayer& bidder) {
    Players_.SetActivePlayer(&bidder);
    if (ShouldAutoPlayForActiveSeat(bidder)) {
        Emit(OnPlayerWillPickSuit, bidder);
        ScheduleAction(ZorvaAction::RunSuitEvent, playTimers_.delayAIBid);
    } else if (ShouldUseInteractivePrompt(bidder)) {
        Emit(OnPlayerShouldPickSuit, bidder);
        if (bidder.isLocal()) ScheduleTimeout(ZorvaTimeoutAction::AutoMiscTimeout, playTimers_.autoMiscActTimer);
    } else {
        Emit(OnPlayerWillPickSuit, bidder);
        if (bidder.isRemote()) ScheduleTimeout(ZorvaTimeoutAction::AutoMiscTimeout, playTimers_.autoMiscActTimer);
    }
}

bool ZorvaGameCore::SwitchTrump(CardSuit newSuit) {
    CancelPendingTimeout();
    // A first-round Hokum is bound to the public card's suit, so a choice exists in the second
    // round alone.
    if (state_ != State::PickingTrumpSuit || bidTracker_.isFirstRound)
        throw std::logic_error("Switching the trump suit can only take place in the second round of the bidding stage.");
    const int s = static_cast<int>(newSuit);
    // The public card's own suit was open in the first round and is refused here, as is a value
    // outside the four suits. The message carries all the suits involved.
    if (!publicCard_ || newSuit == publicCard_->Suit || s < 0 || s > 3)
        throw std::logic_error("You must pick a different suit when calling Hokum in the second round. Public card suit is " +
                               (publicCard_ ? Common::SuitName(publicCard_->Suit) : std::string()) + ", new suit is " +
                               Common::SuitName(newSuit) + ", game trump suit is " + OptSuitName(currentTrumpSuit_));
    currentTrumpSuit_ = newSuit;
    ++legalStamp_;
    Emit(OnPlayerDidPickSuit, *bidTracker_.currentWinningBidder, newSuit);
    Emit(OnBidPhase2Ended);
    AfterBidding();
    return true;
}

bool ZorvaGameCore::IsBidLegal(ZorvaBidType bidType) const {
    return Players_.ActivePlayer && bidTracker_.IsBidLegal(*Players_.ActivePlayer, bidType);
}

// Looks at the public card alone; SwitchTrump also tests the state, the round and the range.
// Without a public card no suit is legal.
bool ZorvaGameCore::IsSuitLegal(CardSuit newSuit) const { return publicCard_ && newSuit != publicCard_->Suit; }

void ZorvaGameCore::AfterBidding() {
    if (IsDoublingLegal(options_, bidTracker_.currentWinningBid, teamTotalScores())) {
        StartDoubling();
    } else {
        // A hand without a doubling phase must not keep the factor of the last hand, because
        // StartNewHand leaves this field alone and ScoreRound multiplies by it.
        currentDoublingType_ = ZorvaDoublingType::None;
        ++legalStamp_;
        DealPhase2();
    }
}

// ---------------------------------------------------------------- doubling

bool ZorvaGameCore::IsDoublingLegal(const ZorvaOptions& options, ZorvaBidType bid, const std::array<int, 2>& totals) {
    // Hokum may be doubled at any score once doubling is switched on.
    if (options.doublingStyle == ZorvaOptions::DoublingStyle::Disabled) return false;
    if (bid == ZorvaBidType::Hokum) return true;
    const int hi = std::max(totals[0], totals[1]), lo = std::min(totals[0], totals[1]);
    // Other bids may be doubled when one team is past 100 and the other is not: 101 to 100
    // qualifies, while 100 to 40 and 120 to 110 do not.
    return hi > 100 && lo <= 100;
}

void ZorvaGameCore::StartDoubling() {
    SetState(State::Doubling);
    currentDoublingType_ = ZorvaDoublingType::None;
    ++legalStamp_;
    _waitingDoublePlayers.clear();
    _doublingTimeoutDeadlines.clear();
    // The seats on either side of the bidder are its two opponents. With computer seats skipped
    // automatically, the list can stay empty.
    ZorvaPlayer* bidder = bidTracker_.currentWinningBidder;
    if (bidder) {
        AddDoubler(bidder->previousPlayer());
        AddDoubler(bidder->nextPlayer());
    }
    // A listener can answer inside its own notification. Each pass therefore tests that the window
    // is still open and the seat still waiting, and returns once a nested call has closed the
    // window and moved the hand on.
    const SeatList waiting = Snapshot(_waitingDoublePlayers);
    for (ZorvaPlayer* p : waiting) {
        if (state_ != State::Doubling) return;
        if (Contains(_waitingDoublePlayers, p)) NotifyDoubler(*p);
    }
    if (state_ != State::Doubling) return;
    // Nobody may double, or all have answered during the notifications, so no later answer would
    // come to end the phase.
    if (_waitingDoublePlayers.empty()) {
        EndDoubling();
    } else {
        ActivateWaitingSeat(_waitingDoublePlayers);
        ScheduleDoublingTimeoutForPending();
    }
}

// False tells the caller that no new seat waits: it is a skipped computer seat or is already
// listed. The deadline is a point in time, not a delay, so re-arming the timer does not lengthen
// it.
bool ZorvaGameCore::AddDoubler(ZorvaPlayer& player) {
    if (autoSkipComputerDoubling && player.isAI()) return false;
    if (Contains(_waitingDoublePlayers, &player)) return false;
    _waitingDoublePlayers.push_back(&player);
    if (ShouldScheduleSeatTimeout(player)) _doublingTimeoutDeadlines.Set(player.seatingIndex, Now() + GetDoublingTimeoutSeconds(player));
    return true;
}

void ZorvaGameCore::NotifyDoubler(ZorvaPlayer& player) {
    if (ShouldUseInteractivePrompt(player)) Emit(OnPlayerShouldDouble, player);
    else Emit(OnPlayerWillDouble, player);
}

// Several seats wait at once but there is one active seat. A person is preferred, so that the turn
// does not rest on a computer seat while somebody still has to answer.
void ZorvaGameCore::ActivateWaitingSeat(const std::vector<ZorvaPlayer*>& waiting) {
    if (waiting.empty()) return;
    for (ZorvaPlayer* p : waiting) {
        if (!p->isAI()) {
            Players_.SetActivePlayer(p);
            return;
        }
    }
    Players_.SetActivePlayer(waiting.front());
}

// Both opponents may be waiting with the other one active, so the local player is looked for in
// the waiting list before the active seat is taken.
bool ZorvaGameCore::Double(ZorvaDoublingType doubleType) {
    ZorvaPlayer* seat = nullptr;
    if (state_ == State::Doubling) {
        for (ZorvaPlayer* p : _waitingDoublePlayers)
            if (p->isLocal()) { seat = p; break; }
    }
    if (!seat) seat = Players_.ActivePlayer;
    if (!seat) {
        CancelPendingTimeout();
        return false;
    }
    return Double(*seat, doubleType);
}

bool ZorvaGameCore::Double(ZorvaPlayer& player, ZorvaDoublingType doublingType) {
    CancelPendingTimeout();
    if (options_.doublingStyle == ZorvaOptions::DoublingStyle::Disabled || state_ != State::Doubling ||
        !Contains(_waitingDoublePlayers, &player) || currentDoublingType_ == ZorvaDoublingType::Gahwa)
        return false;
    ZorvaDoublingType next;
    // A seat must name exactly the step that follows the present one under this bid; asking for
    // another step is refused and changes nothing.
    if (!ZorvaDoublingTypeExtensions::TryGetNext(currentDoublingType_, bidTracker_.currentWinningBid, next) || next != doublingType)
        return false;
    // The first doubling takes the chance from the other opponent too: the whole list goes, and
    // one answerer at most is put in below.
    _waitingDoublePlayers.clear();
    _doublingTimeoutDeadlines.clear();
    lastDoubler_ = &player;
    currentDoublingType_ = doublingType;
    ++legalStamp_;
    Emit(OnPlayerDidDouble, player, doublingType);
    // A listener may have moved the hand on during the raise; setting up an answerer now would
    // disturb the later phase.
    if (state_ != State::Doubling) return true;
    ZorvaPlayer* answerer = nullptr;
    const bool hokum = bidTracker_.currentWinningBid == ZorvaBidType::Hokum;
    // In Hokum the steps go back and forth. If seat 0 bid and seat 1 doubles, seat 0 may answer
    // with Triple, seat 1 with Quad, and seat 0 again after that. A doubled San gets no answerer,
    // and neither does the last step, so the phase ends.
    switch (doublingType) {
        case ZorvaDoublingType::Double:
            originalDoubler_ = &player;
            if (hokum) answerer = bidTracker_.currentWinningBidder;
            break;
        case ZorvaDoublingType::Triple: answerer = originalDoubler_; break;
        case ZorvaDoublingType::Quad:
            originalDoubler_ = &player;
            answerer = bidTracker_.currentWinningBidder;
            break;
        default: break;
    }
    if (answerer && AddDoubler(*answerer)) NotifyDoubler(*answerer);
    if (state_ != State::Doubling) return true;
    if (_waitingDoublePlayers.empty()) {
        EndDoubling();
    } else {
        ActivateWaitingSeat(_waitingDoublePlayers);
        ScheduleDoublingTimeoutForPending();
    }
    return true;
}

// Takes a seat number that may come from outside, so it is checked before use. A seat that is not
// waiting gets false, which makes a repeated skip harmless; the last skip ends the phase.
bool ZorvaGameCore::SkipDouble(int playerIndex) {
    CancelPendingTimeout();
    if (state_ != State::Doubling || !Players_.IsSeat(playerIndex)) return false;
    ZorvaPlayer& p = Players_[playerIndex];
    auto it = std::find(_waitingDoublePlayers.begin(), _waitingDoublePlayers.end(), &p);
    if (it == _waitingDoublePlayers.end()) return false;
    _waitingDoublePlayers.erase(it);
    _doublingTimeoutDeadlines.erase(playerIndex);
    Emit(OnPlayerDidSkipDouble, p);
    if (state_ != State::Doubling) return true;
    if (_waitingDoublePlayers.empty()) {
        EndDoubling();
    } else {
        ActivateWaitingSeat(_waitingDoublePlayers);
        ScheduleDoublingTimeoutForPending();
    }
    return true;
}

// The state test lets nested calls meet here without dealing twice. The doubling type is kept,
// because play and scoring still need it.
void ZorvaGameCore::EndDoubling() {
    if (state_ != State::Doubling) return;
    originalDoubler_ = lastDoubler_ = nullptr;
    _doublingTimeoutDeadlines.clear();
    _waitingDoublePlayers.clear();
    DealPhase2();
}

// Players go out as seat numbers, -1 for no doubler yet, and the waiting seats keep their order.
ZorvaDoublingState ZorvaGameCore::ExportDoublingState() const {
    std::vector<int> waiting;
    for (const ZorvaPlayer* p : _waitingDoublePlayers) waiting.push_back(p->seatingIndex);
    return ZorvaDoublingState(originalDoubler_ ? originalDoubler_->seatingIndex : -1, -1, std::move(waiting));
}

void ZorvaGameCore::ReNotifyPendingDoublers() {
    const SeatList waiting = Snapshot(_waitingDoublePlayers);
    for (ZorvaPlayer* p : waiting) {
        if (state_ != State::Doubling) return;
        if (!Contains(_waitingDoublePlayers, p)) continue;
        // Deadlines made during a zero-timer replay are already past; give the real answer time again.
        if (ShouldScheduleSeatTimeout(*p)) _doublingTimeoutDeadlines.Set(p->seatingIndex, Now() + GetDoublingTimeoutSeconds(*p));
        // A seat with no time-out any more (autoplay switched off after the replay) keeps no stale
        // deadline: a past one would make the window's tick re-arm itself at once, for ever.
        else _doublingTimeoutDeadlines.erase(p->seatingIndex);
        NotifyDoubler(*p);
    }
    if (state_ != State::Doubling || _waitingDoublePlayers.empty()) return;
    ActivateWaitingSeat(_waitingDoublePlayers);
    ScheduleDoublingTimeoutForPending();
}

// ---------------------------------------------------------------- declarations

void ZorvaGameCore::StartDeclaringProjects() {
    // A late or repeated step finds another state and must not open the window a second time.
    if (state_ != State::ReadyForPlaying) return;
    SetState(State::DeclaringProjects);
    _waitingDeclarePlayers.clear();
    _declareTimeoutDeadlines.clear();
    Emit(OnDeclareProjectsPhaseStarted);
    const double now = Now();  // nothing below runs the loop
    for (ZorvaPlayer* p : Players_.AllPlayers()) {
        // A seat that has already settled its declaration is not asked again.
        if (Contains(_waitingDeclarePlayers, p) || p->hasResolvedOpeningProject) continue;
        _waitingDeclarePlayers.push_back(p);
        if (ShouldScheduleSeatTimeout(*p)) _declareTimeoutDeadlines.Set(p->seatingIndex, now + GetDeclareTimeoutSeconds(*p));
    }
    if (isReverting_) {
        // Replay notifies nobody, but the meld holder must still be found or its points are lost.
        for (ZorvaPlayer* p : _waitingDeclarePlayers) EnsureZorvaProjectHolder(*p);
        ActivateWaitingSeat(_waitingDeclarePlayers);
        if (_waitingDeclarePlayers.empty()) EndDeclaringProjects();
        return;
    }
    const SeatList waiting = Snapshot(_waitingDeclarePlayers);
    for (ZorvaPlayer* p : waiting) {
        if (state_ != State::DeclaringProjects) return;
        // A seat can leave the list while an earlier one is being notified, for instance when a
        // deadline step runs in between.
        if (Contains(_waitingDeclarePlayers, p)) NotifyDeclarer(*p);
        RunStepsQueuedByDeclarer();
    }
    if (state_ != State::DeclaringProjects) return;
    if (_waitingDeclarePlayers.empty()) {
        EndDeclaringProjects();
    } else {
        ActivateWaitingSeat(_waitingDeclarePlayers);
        // The window's step ends here: a deadline already due (computer seats with no delay) is
        // answered at once rather than through the queue.
        ScheduleDeclareTimeoutForPending(true);
    }
}

// The meld is the Queen and King of trumps, which one hand at most can hold, so the first seat
// found settles it and later calls return early.
void ZorvaGameCore::EnsureZorvaProjectHolder(ZorvaPlayer& player) {
    if (bidTracker_.currentWinningBid != ZorvaBidType::Hokum || !currentTrumpSuit_ || currentZorvaProjectHolder_) return;
    if (auto meld = ZorvaProject::GetZorvaProject(player.cards, currentTrumpSuit_))
        currentZorvaProjectHolder_.emplace(&player, std::move(*meld));
}

// A holder with nothing else to declare is answered for with no project. Its meld is not lost: it
// stays in currentZorvaProjectHolder_ and is shown when the second of its cards is played.
void ZorvaGameCore::NotifyDeclarer(ZorvaPlayer& player) {
    EnsureZorvaProjectHolder(player);
    if (bidTracker_.currentWinningBid == ZorvaBidType::Hokum && currentZorvaProjectHolder_ &&
        currentZorvaProjectHolder_->first == &player &&
        !ZorvaProject::FindValidProject(player.cards, bidTracker_.currentWinningBid, currentTrumpSuit_)) {
        DeclareProject(player, nullptr, nullptr);
        return;
    }
    if (ShouldUseInteractivePrompt(player)) Emit(OnPlayerShouldDeclareProject, player);
    else Emit(OnPlayerWillDeclareProject, player);
}

// A seat that declares while being notified may leave a zero-delay deadline step for the others; it
// runs before the next seat is notified, and once it closes the window the rest waits its turn.
void ZorvaGameCore::DrainStepsQueuedByDeclarer() {
    steps_->DrainQueued([this] { return state_ == State::DeclaringProjects; });
}

bool ZorvaGameCore::IsWaitingToDeclareProject(const ZorvaPlayer& player) const {
    return state_ == State::DeclaringProjects && Contains(_waitingDeclarePlayers, &player);
}

// Looks for the local player among the waiting seats first, then takes the active seat if it
// waits. With neither, nothing is declared.
bool ZorvaGameCore::DeclareProject(const ZorvaProject* first, const ZorvaProject* second) {
    ZorvaPlayer* seat = nullptr;
    if (state_ == State::DeclaringProjects) {
        for (ZorvaPlayer* p : _waitingDeclarePlayers)
            if (p->isLocal()) { seat = p; break; }
    }
    if (!seat && Players_.ActivePlayer && Contains(_waitingDeclarePlayers, Players_.ActivePlayer)) seat = Players_.ActivePlayer;
    if (!seat) return false;
    return DeclareProject(*seat, first, second);
}

bool ZorvaGameCore::DeclareProject(ZorvaPlayer& player, const ZorvaProject* first, const ZorvaProject* second) {
    if (state_ != State::DeclaringProjects || !Contains(_waitingDeclarePlayers, &player) || !roundTricks_.empty()) return false;
    const bool c1 = ZorvaProject::IsCommittedDeclaration(first);
    const bool c2 = ZorvaProject::IsCommittedDeclaration(second);
    // Null or uncommitted declarations mean the seat declares nothing. That is a full answer: it
    // is marked as resolved and leaves the window.
    if (!c1 && !c2) {
        player.hasResolvedOpeningProject = true;
        Emit(OnPlayerDidDeclareProject, player, nullptr, nullptr);
        LeaveDeclareWindow(player);
        return true;
    }
    // A lone project must come as the first argument; a second one without a first is refused.
    if (!c1) return false;
    return DeclareCommittedProjects(player, first, second, c2);
}

bool ZorvaGameCore::DeclareCommittedProjects(ZorvaPlayer& player, const ZorvaProject* first, const ZorvaProject* second,
                                             bool c2) {
    const ZorvaBidType bid = bidTracker_.currentWinningBid;
    // One card may not serve two combinations. The first mask holds cards of projects already
    // declared, the second those met in this call, so two declarations sharing a nine fail on that
    // nine. The seat's list is changed after all tests have passed, so a refusal leaves no
    // half-made declaration.
    std::uint64_t used = 0;
    for (const auto& existing : player.projects) used |= Common::CardsToMask(existing.cards);
    std::uint64_t seen = 0;
    for (const ZorvaProject* p : {first, second}) {
        if (!ZorvaProject::IsCommittedDeclaration(p)) continue;
        // A declaration must be the combination it claims to be, or it would score points it has not.
        if (p->type == ProjectType::Zorva) {
            const auto meld = ZorvaProject::GetZorvaProject(p->cards, currentTrumpSuit_);
            // The search may find the meld among other cards; the equal size makes sure no extra
            // cards are carried along.
            if (!meld || meld->cards.size() != p->cards.size()) return false;
        } else if (ZorvaProject::GetProjectType(p->cards, bid) != p->type) {
            return false;  // a classified combination holds exactly the declared cards
        }
        for (const Card& c : p->cards) {
            if ((seen & c.Mask()) || (used & c.Mask()) || !player.HasCard(c)) return false;
            seen |= c.Mask();
        }
    }
    player.projects.push_back(*first);
    if (c2) player.projects.push_back(*second);
    player.hasResolvedOpeningProject = true;
    // Taken after both insertions, because the second push_back can move the vector's storage and
    // leave an earlier pointer dangling.
    const ZorvaProject* f = &player.projects[player.projects.size() - (c2 ? 2 : 1)];
    const ZorvaProject* s = c2 ? &player.projects.back() : nullptr;
    Emit(OnPlayerDidDeclareProject, player, f, s);
    LeaveDeclareWindow(player);
    return true;
}

// The seat's deadline goes with it, so the next timer is set from the seats that remain. The last
// seat out starts the play.
void ZorvaGameCore::LeaveDeclareWindow(ZorvaPlayer& player) {
    std::erase(_waitingDeclarePlayers, &player);
    _declareTimeoutDeadlines.erase(player.seatingIndex);
    if (state_ != State::DeclaringProjects) return;
    if (_waitingDeclarePlayers.empty()) {
        EndDeclaringProjects();
    } else {
        ActivateWaitingSeat(_waitingDeclarePlayers);
        ScheduleDeclareTimeoutForPending();
    }
}

// Cancels the window's timer before leaving, and sets ReadyForPlaying because StartPlaying accepts
// no other state.
void ZorvaGameCore::EndDeclaringProjects() {
    if (state_ != State::DeclaringProjects) return;
    _waitingDeclarePlayers.clear();
    _declareTimeoutDeadlines.clear();
    CancelPendingTimeout();
    SetState(State::ReadyForPlaying);
    StartPlaying();
}

void ZorvaGameCore::AutoDeclareFor(ZorvaPlayer& player) {
    // A person's combinations are not declared without their say, so an unanswered window counts
    // as no project.
    if (!player.isAI()) {
        DeclareProject(player, nullptr, nullptr);
        return;
    }
    const ZorvaBidType bid = bidTracker_.currentWinningBid;
    if (player.cards.IsPlainSet()) {
        // Most hands hold no combination: told from the hand's set form, without building the list.
        if (!ZorvaProject::AnyValidProjectInSet(player.HandMask(), bid)) {
            DeclareProject(player, nullptr, nullptr);
            return;
        }
        if (player.projects.empty()) {
            // The search's own combinations are what DeclareProject accepts (each the type it
            // claims, no card shared or already declared): they go straight into the seat's list.
            if (state_ != State::DeclaringProjects || !Contains(_waitingDeclarePlayers, &player) || !roundTricks_.empty()) return;
            // Two at most, as many as DeclareProject takes. The test above found at least one, so
            // projects[0] exists for the event below.
            ZorvaProject::AppendValidProjectsInSet(player.HandMask(), bid, player.projects, 2);
            player.hasResolvedOpeningProject = true;
            const ZorvaProject* second = player.projects.size() >= 2 ? &player.projects[1] : nullptr;
            Emit(OnPlayerDidDeclareProject, player, &player.projects[0], second);
            LeaveDeclareWindow(player);
            return;
        }
    }
    const auto found = ZorvaProject::FindAllValidProjects(player.cards, bidTracker_.currentWinningBid, currentTrumpSuit_);
    const ZorvaProject* first = found.size() >= 1 ? &found[0] : nullptr;
    const ZorvaProject* second = found.size() >= 2 ? &found[1] : nullptr;
    // If the found pair is refused, for example because a card is already used, the seat declares
    // nothing instead of staying in the window.
    if (!DeclareProject(player, first, second)) DeclareProject(player, nullptr, nullptr);
}

void ZorvaGameCore::ResolveOpeningProjectForAutoPlaySeat(ZorvaPlayer& player) { AutoDeclareFor(player); }

// Does for a resumed or restored window what the doubling version does: waiting people get their
// full time again, and seats without a time-out lose old deadlines.
void ZorvaGameCore::ReNotifyPendingDeclarers() {
    const SeatList waiting = Snapshot(_waitingDeclarePlayers);
    for (ZorvaPlayer* p : waiting) {
        if (state_ != State::DeclaringProjects) return;
        if (!Contains(_waitingDeclarePlayers, p)) continue;
        if (ShouldScheduleSeatTimeout(*p)) _declareTimeoutDeadlines.Set(p->seatingIndex, Now() + GetDeclareTimeoutSeconds(*p));
        else _declareTimeoutDeadlines.erase(p->seatingIndex);
        NotifyDeclarer(*p);
        RunStepsQueuedByDeclarer();
    }
    if (state_ != State::DeclaringProjects || _waitingDeclarePlayers.empty()) return;
    ActivateWaitingSeat(_waitingDeclarePlayers);
    ScheduleDeclareTimeoutForPending();
}

// Goes round from the seat after the dealer and changes the candidate for a strictly better
// project: higher type first, then the rank of its first card. A full tie stays with the earlier
// seat. Callers make sure somebody holds a project; otherwise that first seat would be announced
// as winner.
void ZorvaGameCore::CompareProjects() {
    ZorvaPlayer* candidate = &Players_.Dealer->nextPlayer();
    ZorvaPlayer* p = candidate;
    for (int i = 0; i < 3; ++i) {
        p = &p->nextPlayer();
        if (!p->HasProject()) continue;
        if (!candidate->HasProject()) {
            candidate = p;
            continue;
        }
        const ZorvaProject* a = candidate->StrongestProject();
        const ZorvaProject* b = p->StrongestProject();
        if (static_cast<int>(b->type) > static_cast<int>(a->type)) {
            candidate = p;
        } else if (b->type == a->type) {
            const int ra = a->cards.empty() ? -1 : static_cast<int>(a->cards[0].Rank);
            const int rb = b->cards.empty() ? -1 : static_cast<int>(b->cards[0].Rank);
            if (ra < rb) candidate = p;
        }
    }
    // The win counts for the team: the partner's projects stay, and both opponents lose theirs
    // before scoring can count them.
    for (ZorvaPlayer* seat : Players_.AllPlayers())
        if (!seat->IsSameTeam(*candidate)) seat->projects.clear();
    Emit(OnPlayerWinProjectDeclaration, *candidate);
}

void ZorvaGameCore::CheckAndProcessProjects() {
    ZorvaPlayer* active = Players_.ActivePlayer;
    // Projects are settled once per hand, either here or by PromptForCard at the second trick.
    if (!active || _projectsProcessedThisHand) return;
    const ZorvaProject* mine = active->StrongestProject();
    const int myType = mine ? static_cast<int>(mine->type) : 0;
    bool rivalAtLeast = false, stillToPlayHolds = false;
    ZorvaPlayer* p = active;
    for (int i = 0; i < 4; ++i) {
        p = &p->nextPlayer();
        if (p == active) break;
        const ZorvaProject* s = p->StrongestProject();
        // An equal type counts as a threat too, since the comparison may still be lost on rank or
        // seat order. With no project of its own, the active seat has no rival here.
        if (p != &active->teammatePlayer() && s && mine && static_cast<int>(s->type) >= myType) rivalAtLeast = true;
        if (currentTrick_ && currentTrick_->IndexOfPlayer(*p) < 0 && p->HasProject()) stillToPlayHolds = true;
    }
    // Settles early when the active seat's project type beats both opponents, or when no seat
    // still to play in this trick holds a project. Otherwise the question stays open for a later
    // call.
    if (!rivalAtLeast || !stillToPlayHolds) {
        bool any = false;
        for (ZorvaPlayer* seat : Players_.AllPlayers()) any |= seat->HasProject();
        if (any) CompareProjects();
        _projectsProcessedThisHand = true;
    }
}

// Overwrites project in either case, so a refused set of cards leaves it empty rather than holding
// an earlier result.
bool ZorvaGameCore::IsProjectLegal(const std::vector<Card>& cards, std::optional<ZorvaProject>& project) const {
    project = ZorvaProject::GetProject(cards, bidTracker_.currentWinningBid, currentTrumpSuit_);
    return project.has_value();
}

// ---------------------------------------------------------------- card play

// Inline in the cache's refresh, its one caller: one call on a turn's first question, not two.
[[gnu::always_inline]] inline std::uint64_t ZorvaGameCore::LegalMaskFor(const ZorvaPlayer& player, std::uint64_t hand) const {
    if ((hand & (hand - 1)) == 0) return hand;  // at most one card
    // Hokum with no known suit is treated as a hand without trump, which keeps the trump reads
    // below valid.
    const bool hokum = bidTracker_.currentWinningBid == ZorvaBidType::Hokum && currentTrumpSuit_.has_value();
    const std::uint64_t trumpMask = hokum ? SuitMask(*currentTrumpSuit_) : 0;
    if (!currentTrick_ || currentTrick_->IsEmpty()) {
        // Under a closed doubling the leader must open with another suit while it has one. A hand
        // of trumps only may lead them.
        if (hokum && ZorvaDoublingTypeExtensions::IsClosedHokumDoubling(currentDoublingType_)) {
            const std::uint64_t nonTrump = hand & ~trumpMask;
            if (nonTrump) return nonTrump;
        }
        return hand;
    }
    const ZorvaTrick& trick = *currentTrick_;
    const CardSuit lead = trick.TrickSuit();
    const std::uint64_t inSuit = hand & SuitMask(lead);
    const ZorvaPlayer* winner = trick.currentWinningPlayer;
    // Seats are 0 to 3: the teams differ exactly when the seat numbers differ in parity.
    const bool opponentWinning = winner && ((winner->seatingIndex ^ player.seatingIndex) & 1) != 0;
    if (inSuit) {
        // On a trump lead a seat must beat an opponent's winning trump if it can. Against the Ace,
        // a hand with the King and the nine may play the nine alone; with the King alone, or with
        // the partner winning, any held trump will do.
        if (hokum && lead == *currentTrumpSuit_ && opponentWinning) {
            const std::uint64_t higher = TrumpsAbove(inSuit, trick.currentWinningCard());
            if (higher) return higher;
        }
        return inSuit;
    }
    // Without trump, a seat that cannot follow may throw any card.
    if (!hokum) return hand;
    const std::uint64_t trumps = hand & trumpMask;
    if (!trumps) return hand;
    // An opponent has already trumped the trick. The seat must go above that card, but it need not
    // waste a lower trump, so without a higher one the whole hand is free.
    if (winner && opponentWinning && trick.currentWinningCard().Suit == *currentTrumpSuit_) {
        const std::uint64_t higher = TrumpsAbove(trumps, trick.currentWinningCard());
        return higher ? higher : hand;
    }
    // The partner led: a lead called Ikka frees the seat from trumping. Otherwise it must trump
    // even if the partner is winning, because this test stands before the one that frees the
    // partner of a winner.
    if (trick.players[0] && trick.players[0]->seatingIndex == (player.seatingIndex + 2) % 4)
        return trick.isFirstCardIkka ? hand : trumps;
    if (!opponentWinning) return hand;
    return trumps;
}

// The answer is kept under player, hand, stamp and bid. Trump, trick and doubling are not part of
// that key and count through the stamp, so changing one of them without raising it would bring
// back an old mask.
std::uint64_t ZorvaGameCore::RefreshLegalCache(const ZorvaPlayer& player, std::uint64_t hand) const {
    LegalCache& c = legalCache_;
    c.player = &player;
    c.hand = hand;
    c.stamp = legalStamp_;
    c.bid = bidTracker_.currentWinningBid;
    c.legal = LegalMaskFor(player, hand);
    return c.legal;
}

CardBundle ZorvaGameCore::GetLegalCards(const ZorvaPlayer& player) const {
    const std::uint64_t hand = player.HandMask();
    const std::uint64_t legal = CachedLegalMask(player, hand);
    // Nothing is forbidden, so the hand's own list serves as it is. Otherwise the legal cards come
    // out in hand order.
    if (legal == hand) return player.cards;
    CardBundle out(player.cards.size());
    for (const Card& c : player.cards)
        if (legal & c.Mask()) out.push_back(c);
    return out;
}

bool ZorvaGameCore::IsLegalCard(const ZorvaPlayer& player, const Card& card) const {
    return (GetLegalCardMask(player) & Common::CardBit(card)) != 0;
}

bool ZorvaGameCore::IsPlayLegal(const Card& card) const {
    return Players_.ActivePlayer && IsPlayLegal(*Players_.ActivePlayer, card);
}

bool ZorvaGameCore::IsPlayLegal(const ZorvaPlayer& player, const Card& card) const {
    return state_ == State::Playing && &player == Players_.ActivePlayer && player.HasCard(card) && IsLegalCard(player, card);
}

// The rest of a played card, inline in PlayCard (the path of every card) and the Ikka answer.
[[gnu::always_inline]] inline void ZorvaGameCore::ContinueTrick() {
    if (!currentTrick_) return;
    if (currentTrick_->IsFull()) {
        // Leaving the Playing state makes PlayCard refuse cards while the full trick waits for its
        // ending step.
        SetState(State::TrickEnding);
        Emit(OnTrickWillEnd, *currentTrick_->currentWinningPlayer);
        ScheduleAction(ZorvaAction::EndTrick, playTimers_.delayEndTrick);
    } else {
        Players_.AdvanceActivePlayer();
        WaitForActivePlayerCard();
    }
}

bool ZorvaGameCore::PlayCard(const Card& card, PlaySource source) {
    if (!Players_.ActivePlayer) {
        CancelPendingTimeout();
        return false;
    }
    return PlayCard(*Players_.ActivePlayer, card, source);
}

// Moves the card from hand to trick before the event, so listeners see it on the table. The
// trick's winner is updated after that event and before the Ikka offer or the next turn, because
// the next seat's legal cards depend on who is winning.
bool ZorvaGameCore::PlayCard(ZorvaPlayer& player, const Card& cardRef, PlaySource) {
    // A copy: the caller's reference may point into this seat's hand, which RemoveCard changes.
    const Card card = cardRef;
    CancelPendingTimeout();
    // A lead waiting for its Ikka answer takes no further card (the leader is still the active seat).
    if (state_ != State::Playing || &player != Players_.ActivePlayer || !currentTrick_ || currentTrick_->IsFull() ||
        _pendingIkkaSeatIndex >= 0)
        return false;
    // The legal cards are held cards: a legal card's bit also says that the seat holds it.
    const std::uint64_t bit = Common::CardBit(card);
    if ((CachedLegalMask(player, player.HandMask()) & bit) == 0) return false;
    const std::size_t at = player.FindIndex(card);
    if (at == player.cards.size()) return false;
    player.RemoveHeldCardAt(at, bit);
    currentTrick_->Add(card, &player);
    Emit(OnPlayerDidPlayCard, player, card);
    // Only the meld holder's own cards can complete the meld.
    if (currentZorvaProjectHolder_ && currentZorvaProjectHolder_->first == &player) CheckZorvaMeldCompletion(player, card);
    currentTrick_->UpdateWinnerForLastCard(bidTracker_.currentWinningBid, currentTrumpSuit_);
    ++legalStamp_;  // after the winner: a listener above may have asked with the winner not yet updated
    // The question belongs to a lead alone, and while it is open the trick does not go on;
    // ResolveIkka calls ContinueTrick later.
    if (currentTrick_->cards.size() == 1 && CanOfferIkka(player, card)) AskIkka(player, card);
    else ContinueTrick();
    return true;
}

// Runs after the card has left the hand. With Hearts as trump, playing the King while the Queen is
// held stops at HasCard; playing the Queen later finds neither and shows the meld.
void ZorvaGameCore::CheckZorvaMeldCompletion(ZorvaPlayer& player, const Card& card) {
    if (bidTracker_.currentWinningBid != ZorvaBidType::Hokum || !currentZorvaProjectHolder_ ||
        currentZorvaProjectHolder_->first != &player || !currentTrumpSuit_)
        return;
    if (card.Suit != *currentTrumpSuit_ || (card.Rank != CardRank::Queen && card.Rank != CardRank::King)) return;
    const Card other(card.Rank == CardRank::Queen ? CardRank::King : CardRank::Queen, *currentTrumpSuit_);
    if (player.HasCard(other)) return;
    // A copy, because the holder is reset before the event and the listeners still get a pointer
    // to the meld.
    const ZorvaProject meld = currentZorvaProjectHolder_->second;
    // A meld already in the seat's list would otherwise be added again, and scoring counts each
    // entry.
    const bool duplicate = std::any_of(player.projects.begin(), player.projects.end(),
                                       [&](const ZorvaProject& p) { return p.type == meld.type && p.cards == meld.cards; });
    if (!duplicate && !meld.cards.empty()) player.projects.push_back(meld);
    currentZorvaProjectHolder_.reset();
    Emit(OnPlayerDidDeclareProject, player, &meld, nullptr);
}

// A lead qualifies when it is not a trump and no card left in any hand, the leader's own included,
// ranks above it in its suit. With the Ace gone, the next card down in the normal order qualifies.
bool ZorvaGameCore::CanOfferIkka(const ZorvaPlayer& player, const Card& card) const {
    if (bidTracker_.currentWinningBid != ZorvaBidType::Hokum || !currentTrick_) return false;
    const ZorvaTrick& t = *currentTrick_;
    if (t.cards.size() != 1 || t.players[0] != &player || !(t.cards[0] == card)) return false;
    if (currentTrumpSuit_ && card.Suit == *currentTrumpSuit_) return false;
    const CardRanking& normal = CardRanking::normalRanking();
    const int pos = normal.GetCardRanking(card);
    for (const ZorvaPlayer* seat : Players_.AllPlayers())
        for (const Card& c : seat->cards)
            if (c.Suit == card.Suit && normal.GetCardRanking(c) > pos) return false;
    return true;
}

// The pending seat is noted first, since ResolveIkka accepts an answer from that seat alone. An
// Ace, or a lead that empties the hand, is called without asking and marked as silent; the
// automatic setting also calls without asking, but not silently.
void ZorvaGameCore::AskIkka(ZorvaPlayer& leader, const Card& card) {
    _pendingIkkaSeatIndex = leader.seatingIndex;
    if (card.Rank == CardRank::Ace || leader.cards.empty()) {
        ResolveIkka(leader, true, true);
        return;
    }
    if (autoIkka) {
        ResolveIkka(leader, true, false);
        return;
    }
    if (isReverting_) return;  // the recorded answer resolves it
    PromptIkka(leader, card);
}

// A person gets an event and a time-out, and the trick waits. A computer seat is answered at once
// by its behavior, and with no behavior set it does not call.
void ZorvaGameCore::PromptIkka(ZorvaPlayer& leader, const Card& card) {
    if (!leader.isAI()) {
        if (leader.isLocal()) Emit(OnPlayerShouldAnnounceIkka, leader, card);
        else Emit(OnPlayerWillAnnounceIkka, leader);
        ScheduleTimeout(ZorvaTimeoutAction::IkkaTimeout, static_cast<float>(ComputeIkkaTimeoutSeconds()));
        return;
    }
    const bool call = behavior_ && behavior_->ShouldAnnounceIkka(card);
    ResolveIkka(leader, call, false);
}

bool ZorvaGameCore::ResolveIkka(ZorvaPlayer& player, bool callIkka, bool silent) {
    CancelPendingTimeout();
    if (player.seatingIndex != _pendingIkkaSeatIndex || !currentTrick_ || currentTrick_->IsEmpty()) return false;
    // Cleared before the events and the next turn, so a second answer is refused and PlayCard
    // takes cards again.
    _pendingIkkaSeatIndex = -1;
    if (callIkka) {
        currentTrick_->SetFirstCardAsIkka(silent);
        ++legalStamp_;
    }
    // Copied out, so the event does not hold a reference into a trick that a listener may change.
    const Card lead = currentTrick_->cards[0];
    Emit(OnIkkaResolved, player, callIkka, silent);
    Emit(OnPlayerDidAnnounceIkka, player, callIkka, lead);
    ContinueTrick();
    return true;
}

void ZorvaGameCore::WaitForActivePlayerCard() {
    ZorvaPlayer* active = Players_.ActivePlayer;
    if (!active) return;
    ZorvaPlayer& p = *active;
    // The second and the last trick have their own turns; every other turn of a computer seat is
    // a prompt and a step.
    const std::size_t collected = roundTricks_.size();
    // One collected trick means the second is under way and seven mean the last. Those two go
    // through PromptForCard, which settles projects or plays a person's last card.
    if (collected != 1 && collected != 7 && ShouldAutoPlayForActiveSeat(p)) {
        Emit(OnPlayerWillPlayCard, p);
        ScheduleAction(ZorvaAction::RunPlayEvent, playTimers_.delayAIPlay);
        return;
    }
    PromptForCard(p);
}

void ZorvaGameCore::PromptForCard(ZorvaPlayer& p) {
    auto anyProject = [this] {
        for (const ZorvaPlayer* seat : Players_.AllPlayers())
            if (seat->HasProject()) return true;
        return false;
    };
    // The last moment to compare projects if the first trick left the question open. The flag
    // keeps the later seats of this trick from comparing again.
    if (roundTricks_.size() == 1 && !_projectsProcessedThisHand && anyProject()) {
        CompareProjects();
        _projectsProcessedThisHand = true;
    } else if (autoPlayCardInLastRound && roundTricks_.size() == 7 && !p.isAI() && !isReverting_) {
        // A person's single remaining card is played for them after half a second. Replay skips
        // this, since a move of its own would clash with the recorded one.
        Emit(OnPlayerWillPlayCard, p);
        ScheduleAction(ZorvaAction::AutoPlayLastCard, 0.5f);
        return;
    }
    if (ShouldAutoPlayForActiveSeat(p)) {
        Emit(OnPlayerWillPlayCard, p);
        ScheduleAction(ZorvaAction::RunPlayEvent, playTimers_.delayAIPlay);
    } else {
        PromptWaitingSeatForCard(p);
    }
}

// Out of line: the legal-card list it may build would give every computer turn its frame.
void ZorvaGameCore::PromptWaitingSeatForCard(ZorvaPlayer& p) {
    if (ShouldUseInteractivePrompt(p)) {
        // The test stands outside Emit because its argument would be built before Emit could check
        // for listeners.
        if (OnPlayerShouldPlayCard.HasSubscribers()) Emit(OnPlayerShouldPlayCard, p, GetLegalCards(p));
        ScheduleTimeout(ZorvaTimeoutAction::AutoPlayTimeout, playTimers_.autoPlayTimer);
    } else {
        Emit(OnPlayerWillPlayCard, p);
        ScheduleTimeout(ZorvaTimeoutAction::AutoPlayTimeout, playTimers_.autoPlayTimer);
    }
}

// The seat after the dealer leads the first trick; later tricks are led by the last winner.
void ZorvaGameCore::StartPlaying() {
    if (state_ != State::ReadyForPlaying) return;
    SetState(State::Playing);
    StartTrick(Players_.Dealer->nextPlayer());
}

void ZorvaGameCore::StartTrick(ZorvaPlayer& leader) {
    currentTrick_.emplace();
    ++legalStamp_;
    Players_.SetActivePlayer(&leader);
    WaitForActivePlayerCard();
}

bool ZorvaGameCore::EndTrick() { return FinishTrick(false); }

// The flag says that this call is the last work of a running step, which lets the next step go
// through ScheduleLastAction. A direct EndTrick call cannot promise that and queues as usual.
bool ZorvaGameCore::FinishTrick(bool asStep) {
    if (!currentTrick_ || !currentTrick_->IsFull()) return false;
    ZorvaPlayer* winner = currentTrick_->currentWinningPlayer;
    Emit(OnTrickDidEnd, *winner);
    // The event above still sees the trick in place. It is stored before the reset, as scoring
    // reads the stored tricks.
    roundTricks_.push_back(*currentTrick_);
    currentTrick_.reset();
    ++legalStamp_;
    // Comes before the eighth trick is scored, so that save holds all tricks but not yet the
    // hand's points.
    if (!saveFolder_.empty()) SaveAfterTrick();
    if (roundTricks_.size() >= 8) {
        SetState(State::RoundEnded);
        int team = 0;
        ScoreRound(team);
        Emit(OnTeamDidWinHand, team);
        EndOfHand(asStep);
    } else {
        // Kept until the next-trick step runs, because the winner is to lead but must not play
        // during the pause.
        _pendingTrickWinner = winner;
        if (asStep) ScheduleLastAction(ZorvaAction::StartNextTrick, playTimers_.delayEndTrick);
        else ScheduleAction(ZorvaAction::StartNextTrick, playTimers_.delayEndTrick);
    }
    return true;
}

// The winner is taken out at once, so a repeated step finds none and does not replace a running
// trick.
void ZorvaGameCore::StartNextTrick() {
    if (!_pendingTrickWinner) return;
    ZorvaPlayer* leader = _pendingTrickWinner;
    _pendingTrickWinner = nullptr;
    SetState(State::Playing);
    StartTrick(*leader);
}

// ---------------------------------------------------------------- scoring and the end of a hand

bool ZorvaGameCore::CheckForCapot(int& capotWinningTeam) const {
    // Gives -1 unless one team won all eight tricks, so the output is set on each return path.
    capotWinningTeam = -1;
    if (roundTricks_.size() != 8) return false;
    const int team = roundTricks_[0].currentWinningPlayer ? roundTricks_[0].currentWinningPlayer->teamIndex() : -1;
    for (const auto& t : roundTricks_)
        if (!t.currentWinningPlayer || t.currentWinningPlayer->teamIndex() != team) return false;
    capotWinningTeam = team;
    return true;
}

void ZorvaGameCore::ScoreRound(int& winnerTeam) {
    // Counts raw points per team, converts them to game points, applies the doubling and then
    // shares them out by whether the bidding side made its bid. The results go to the team totals,
    // the score list and the summary.
    const ZorvaBidType bid = bidTracker_.currentWinningBid;
    const std::optional<CardSuit> trump = currentTrumpSuit_;
    const ZorvaPlayer* bidder = bidTracker_.currentWinningBidder;
    const int bidderSeat = bidder ? bidder->seatingIndex : -1;
    const int bidderTeam = bidder ? bidder->teamIndex() : -1;
    // Without a bidder, side 0 stands in, so the indexes below stay in range; the summary still
    // records -1.
    const int bidderSide = std::max(0, bidderTeam);
    const int otherSide = (bidderSide + 1) % 2;

    const auto trick = ZorvaTrick::GetRoundScores(roundTricks_, bid, trump);
    std::array<int, 2> ground{0, 0};
    int lastTrickTeam = -1;
    if (!roundTricks_.empty() && roundTricks_.back().currentWinningPlayer) {
        lastTrickTeam = roundTricks_.back().currentWinningPlayer->teamIndex();
        // The winner of the last trick gets 10 raw points extra.
        ground[static_cast<std::size_t>(lastTrickTeam)] = 10;
    }
    int capotTeam = -1;
    // capotTeam can be set with the option switched off, so the code below reads it only when
    // capot is true.
    const bool capot = CheckForCapot(capotTeam) && options_.capotEnabled();
    std::array<bool, 2> earned{};
    for (int t = 0; t < 2; ++t) {
        const auto u = static_cast<std::size_t>(t);
        // A side must have taken points before its projects count. In a capot the losing side gets
        // nothing, whatever it declared.
        earned[u] = capot ? t == capotTeam : trick[u] + ground[u] > 0;
    }
    std::array<int, 2> projectPts{0, 0}, doublable{0, 0}, meld{0, 0};
    std::array<std::vector<int>, 2> rawParts;
    auto count = [&](const ZorvaProject& p, int team) {
        const auto u = static_cast<std::size_t>(team);
        const int raw = p.GetRawTablePoints(bid);
        // A project worth nothing by either measure under this bid is left out. The others are
        // split: the Zorva meld goes its own way because doubling does not multiply it.
        if (raw <= 0 && p.GetScore(bid) <= 0) return;
        projectPts[u] += raw;
        if (raw > 0) rawParts[u].push_back(raw);
        (p.type == ProjectType::Zorva ? meld : doublable)[u] += raw;
    };
    // Still set when the meld was never shown in play. A shown one has been moved to the seat's
    // projects and the holder cleared, so it cannot count twice.
    if (currentZorvaProjectHolder_) {
        const int team = currentZorvaProjectHolder_->first->teamIndex();
        if (earned[static_cast<std::size_t>(team)]) count(currentZorvaProjectHolder_->second, team);
        currentZorvaProjectHolder_.reset();
    }
    for (ZorvaPlayer* seat : Players_.AllPlayers()) {
        if (!seat->HasProject() || !earned[static_cast<std::size_t>(seat->teamIndex())]) continue;
        for (const auto& p : seat->projects) count(p, seat->teamIndex());
    }
    std::array<int, 2> sumRaw{}, g{}, m{}, c{}, received{};
    for (std::size_t t = 0; t < 2; ++t) sumRaw[t] = trick[t] + ground[t] + projectPts[t];
    if (capot) {
        // A capot replaces the trick points with a fixed amount, 25 in Hokum and 44 otherwise, and
        // the winner's other projects are converted and added.
        g[static_cast<std::size_t>(capotTeam)] = bid == ZorvaBidType::Hokum ? 25 : 44;
        for (std::size_t t = 0; t < 2; ++t)
            if (doublable[t] >= 1) g[t] += ZorvaScoreEvaluator::ConvertRawPoints(doublable[t], bid);
    } else {
        for (std::size_t t = 0; t < 2; ++t) g[t] = ZorvaScoreEvaluator::ConvertRawPoints(trick[t] + ground[t] + doublable[t], bid);
        // Without projects a Hokum hand shares out 16 points, but rounding each side alone can
        // miss that. If the other side gets 6 and the bidders round to 11, the bidders are set to
        // 16 - 6 = 10.
        if (bid == ZorvaBidType::Hokum && projectPts[0] == 0 && projectPts[1] == 0 && g[0] + g[1] != 16)
            g[static_cast<std::size_t>(bidderSide)] = 16 - g[static_cast<std::size_t>(otherSide)];
    }
    // The doubling type's number is the factor, held at 1 or more so that a hand without doubling
    // keeps its points.
    const int multiplier = std::max(1, static_cast<int>(currentDoublingType_));
    for (std::size_t t = 0; t < 2; ++t) {
        m[t] = ZorvaScoreEvaluator::ConvertRawPoints(meld[t], bid);
        // The bid is judged on undoubled points, while the payment is doubled except for the meld.
        // With 10 points, a meld of 2 and a factor of 2, c is 12 and g becomes 22.
        c[t] = g[t] + m[t];
        g[t] = g[t] * multiplier + m[t];
    }
    const auto bs = static_cast<std::size_t>(bidderSide), os = static_cast<std::size_t>(otherSide);
    // The bidders fail when they have strictly less, and then the other side takes both shares. At
    // 7 to 9 without doubling the others get 16; an even result counts as made.
    if (c[bs] < c[os]) {
        winnerTeam = otherSide;
        received[os] = g[0] + g[1];
        received[bs] = 0;
    } else {
        winnerTeam = bidderSide;
        // A doubled hand goes whole to its winner. Undoubled, a made bid leaves each side its own
        // points.
        if (static_cast<int>(currentDoublingType_) >= static_cast<int>(ZorvaDoublingType::Double)) {
            received[bs] = g[0] + g[1];
            received[os] = 0;
        } else {
            received = g;
        }
    }
    teams_[0].addToScore(received[0]);
    teams_[1].addToScore(received[1]);
    teamRoundScores_.push_back(received);
    // Raised after the totals and the score list but before the summary is added, so a listener
    // here does not yet find this hand among the summaries.
    Emit(OnTotalScoresChanged, teamTotalScores());
    roundSummaries_.emplace_back(static_cast<int>(teamRoundScores_.size()) - 1, bid, trump, currentDoublingType_, bidderSeat,
                                 bidderTeam, ZorvaTeamScores(trick[0], trick[1]), ZorvaTeamScores(projectPts[0], projectPts[1]),
                                 std::move(rawParts[0]), std::move(rawParts[1]), ZorvaTeamScores(ground[0], ground[1]),
                                 ZorvaTeamScores(sumRaw[0], sumRaw[1]), ZorvaTeamScores(received[0], received[1]), lastTrickTeam,
                                 winnerTeam, capot);
}

// Starts another hand or ends the match. A capot lengthens the pause by its display time, read
// from the summary ScoreRound has just added.
void ZorvaGameCore::EndOfHand(bool asStep) {
    const auto totals = teamTotalScores();
    const int hi = std::max(totals[0], totals[1]);
    const bool lastCapot = !roundSummaries_.empty() && roundSummaries_.back().isCapot;
    const float afterHand = playTimers_.postRoundDelay + (lastCapot ? playTimers_.capotDisplayTimer : 0.f);
    // A Gahwa hand ends the match at any score. Otherwise it ends once the higher total reaches
    // the winning score.
    if (currentDoublingType_ != ZorvaDoublingType::Gahwa && hi < options_.winningScore) {
        if (asStep) ScheduleLastAction(ZorvaAction::StartNewHand, afterHand);
        else ScheduleAction(ZorvaAction::StartNewHand, afterHand);
        return;
    }
    isGameOver_ = true;
    SetState(State::GameOver);
    // A finished match must not be offered for continuing, so the file written after the last
    // trick is removed.
    if (!IsMultiplayerMatch() && gameHistory_ && !saveFolder_.empty()) ZorvaGameHistory::DeleteLastSavedGame(saveFolder_);
    CancelPendingTimeout();
    // The longer pause wins: with 2 seconds after the game, 3 after a round and 4 for a capot, it
    // is 3 + 4 = 7.
    const float delay = std::max(playTimers_.postGameOverDelay, afterHand);
    // Replay and games without delays raise the end at once instead of waiting on the queue.
    if (!isReverting_ && delay > 0.001f) ScheduleAction(ZorvaAction::GameOver, delay);
    else Emit(OnGameEnded, ZorvaTeam::GetWinningTeamIndex(teams_));
}

void ZorvaGameCore::EndGame() { EndOfHand(); }

// ---------------------------------------------------------------- time-outs

double ZorvaGameCore::Now() const {
    // Without a loop the time stands at 0. Deadlines and the ticks that test them all use this
    // clock, so they stay comparable.
    const Core::Loop* loop = Core::Loop::CurrentOrNull();
    return loop ? loop->Clock().Time() : 0.0;
}

bool ZorvaGameCore::IsPlayerTimedOut(const ZorvaPlayer& player) const {
    return autoPlayTracker() && autoPlayTracker()->IsPlayerTimedOut(player.seatingIndex);
}
// A person marked as timed out is played for like a computer seat, but both need a behavior and
// the computer play switched on.
bool ZorvaGameCore::ShouldAutoPlayForActiveSeat(const ZorvaPlayer& player) const {
    return behavior_ && isAIEnabled_ && (player.isAI() || IsPlayerTimedOut(player));
}
// With computer play switched off, a computer seat is asked as if it were local, so someone can
// act for it.
bool ZorvaGameCore::ShouldUseInteractivePrompt(const ZorvaPlayer& player) const {
    return player.isLocal() || (player.isAI() && !isAIEnabled_);
}
// Decides who gets a deadline in the doubling and declaration windows. Without an auto-play
// tracker a person has none and may wait as long as they like.
bool ZorvaGameCore::ShouldScheduleSeatTimeout(const ZorvaPlayer& player) const {
    return player.isAI() || IsPlayerTimedOut(player) || autoPlayTracker().has_value();
}

// Serves prompts with one seat on turn. Seat and state are stored with the timer, so
// OnRunTimeoutAction can tell whether the wait it measured is still the present one.
void ZorvaGameCore::ScheduleTimeout(ZorvaTimeoutAction action, float delaySeconds) {
    ZorvaPlayer* active = Players_.ActivePlayer;
    if (!autoPlayTracker() || !active || active->isAI() || disposed_) return;
    _timeoutSeatIndex = active->seatingIndex;
    _timeoutStateSnapshot = state_;
    // The turn's end is kept because a following Ikka question may use what is left of it, not a
    // fresh allowance.
    if (action == ZorvaTimeoutAction::AutoPlayTimeout) RecordPlayTurnTimeout(delaySeconds);
    timeoutRunner_.Set(action, delaySeconds);
}

// With -1 as the seat, a time-out for a single seat that still gets through is dropped.
void ZorvaGameCore::CancelPendingTimeout() {
    timeoutRunner_.Cancel();
    _timeoutSeatIndex = -1;
}

void ZorvaGameCore::RecordPlayTurnTimeout(double durationSeconds) {
    if (durationSeconds > 0) _playTurnTimeoutDeadline = Now() + durationSeconds;
    else _playTurnTimeoutDeadline.reset();
}

// With no deadline recorded, the full play time counts as left. The result is negative once the
// deadline has passed, which the caller below cuts to 0.
double ZorvaGameCore::GetRemainingPlayTurnSeconds() const {
    if (!_playTurnTimeoutDeadline) return playTimers_.autoPlayTimer;
    return *_playTurnTimeoutDeadline - Now();
}

// A timer of 0 or less falls back to the shared setting. The rest of the play turn is the cap: 8
// seconds for the question with 5 left on the turn gives 5.
double ZorvaGameCore::ComputeIkkaTimeoutSeconds() const {
    const double ikka = playTimers_.ikkaTimer > 0 ? playTimers_.ikkaTimer : ZorvaPlayTimers::Shared().ikkaTimer;
    return std::min(ikka, std::max(0.0, GetRemainingPlayTurnSeconds()));
}

void ZorvaGameCore::CountTimeout(ZorvaPlayer& player) {
    if (autoPlayTracker() && autoPlayTracker()->TimeoutPlayer(player.seatingIndex)) Emit(OnPlayerWillEnterTimeout, player);
}

// Seats that are played for answer after the short computer delay, the others after a person's
// full time.
double ZorvaGameCore::GetDoublingTimeoutSeconds(const ZorvaPlayer& player) const {
    return (player.isAI() || IsPlayerTimedOut(player)) ? playTimers_.delayAIBid : playTimers_.autoMiscActTimer;
}
double ZorvaGameCore::GetDeclareTimeoutSeconds(const ZorvaPlayer& player) const {
    return (player.isAI() || IsPlayerTimedOut(player)) ? playTimers_.delayAIPlay : playTimers_.autoPlayTimer;
}

void ZorvaGameCore::ScheduleDoublingTimeoutForPending() {
    ScheduleWindowTimeout(_waitingDoublePlayers, _doublingTimeoutDeadlines, State::Doubling);
}
void ZorvaGameCore::ScheduleDeclareTimeoutForPending(bool asLastOfStep) {
    if (inWindowTick_) return;  // the tick schedules once at its end
    ScheduleWindowTimeout(_waitingDeclarePlayers, _declareTimeoutDeadlines, State::DeclaringProjects, asLastOfStep);
}

// One timer serves all waiting seats by aiming at the earliest deadline. At time 10 with deadlines
// 12 and 15 it fires after 2 seconds; the tick answers for the seats then due and sets the timer
// again for the rest. No single seat owns it, hence -1.
void ZorvaGameCore::ScheduleWindowTimeout(const std::vector<ZorvaPlayer*>& waiting, const SeatDeadlines& deadlines,
                                          State windowState, bool asLastOfStep) {
    // Replay waits for the recorded answers: zero-delay deadlines would answer "no" for every seat first.
    if (isReverting_ || disposed_ || inWindowTick_ || state_ != windowState || waiting.empty()) return;
    std::optional<double> earliest;
    for (const ZorvaPlayer* p : waiting) {
        const double* deadline = deadlines.Find(p->seatingIndex);
        if (deadline && (!earliest || *deadline < *earliest)) earliest = *deadline;
    }
    // Nobody waiting has a deadline, so no timer is set and the window waits for answers.
    if (!earliest) return;
    timeoutRunner_.Cancel();
    _timeoutSeatIndex = -1;
    _timeoutStateSnapshot = windowState;
    const auto delay = static_cast<float>(std::max(0.0, *earliest - Now()));
    if (asLastOfStep) timeoutRunner_.SetAsLast(ZorvaTimeoutAction::AutoMiscTimeout, delay);
    else timeoutRunner_.Set(ZorvaTimeoutAction::AutoMiscTimeout, delay);
}

void ZorvaGameCore::HandleDoublingTimeoutTick() {
    if (state_ != State::Doubling || _waitingDoublePlayers.empty()) return;
    const double now = Now() + kDeadlineTolerance;
    // The due seats are gathered first, because answering for one erases it from the list this
    // loop walks.
    SeatList due;
    for (ZorvaPlayer* p : _waitingDoublePlayers) {
        const double* deadline = _doublingTimeoutDeadlines.Find(p->seatingIndex);
        if (deadline && *deadline <= now) due.push_back(p);
    }
    // Answers given below would each set the timer again; the raised flag holds that back until
    // the tick has been through all due seats.
    WindowTick tick(inWindowTick_);
    for (ZorvaPlayer* p : due) {
        if (state_ != State::Doubling) return;
        if (!Contains(_waitingDoublePlayers, p)) continue;
        if (!p->isAI()) {
            if (!autoPlayTracker()) continue;
            CountTimeout(*p);
            SkipDouble(p->seatingIndex);
        } else if (isAIEnabled_ && behavior_) {
            // RunDoubleEvent is not told a seat, so the seat is made active before the call.
            Players_.SetActivePlayer(p);
            behavior_->RunDoubleEvent();
            // A computer player that did not answer must not leave a past deadline spinning.
            if (state_ == State::Doubling && Contains(_waitingDoublePlayers, p)) SkipDouble(p->seatingIndex);
        } else {
            SkipDouble(p->seatingIndex);
        }
        // A seat still waiting after its turn loses its past deadline, or the timer set below
        // would fire again at once.
        if (state_ == State::Doubling && Contains(_waitingDoublePlayers, p)) _doublingTimeoutDeadlines.erase(p->seatingIndex);
    }
    tick.End();
    if (state_ == State::Doubling && !_waitingDoublePlayers.empty()) ScheduleDoublingTimeoutForPending();
}

// Works like the doubling tick: gather the due seats, answer for each while the window stays open,
// then set the timer once.
void ZorvaGameCore::HandleDeclareTimeoutTick() {
    if (state_ != State::DeclaringProjects || _waitingDeclarePlayers.empty()) return;
    const double now = Now() + kDeadlineTolerance;
    SeatList due;
    for (ZorvaPlayer* p : _waitingDeclarePlayers) {
        const double* deadline = _declareTimeoutDeadlines.Find(p->seatingIndex);
        if (deadline && *deadline <= now) due.push_back(p);
    }
    WindowTick tick(inWindowTick_);
    for (ZorvaPlayer* p : due) {
        if (state_ != State::DeclaringProjects) return;
        if (!Contains(_waitingDeclarePlayers, p)) continue;
        if (!p->isAI()) {
            if (!autoPlayTracker()) continue;
            CountTimeout(*p);
            DeclareProject(*p, nullptr, nullptr);
        } else if (isAIEnabled_) {
            // Needs no behavior, unlike doubling, because the combinations are found from the hand
            // itself.
            ResolveOpeningProjectForAutoPlaySeat(*p);
        } else {
            DeclareProject(*p, nullptr, nullptr);
        }
        if (state_ == State::DeclaringProjects && Contains(_waitingDeclarePlayers, p)) _declareTimeoutDeadlines.erase(p->seatingIndex);
    }
    tick.End();
    if (state_ == State::DeclaringProjects && !_waitingDeclarePlayers.empty()) ScheduleDeclareTimeoutForPending();
}

void ZorvaGameCore::OnRunTimeoutAction(ZorvaTimeoutAction action) {
    if (disposed_) return;
    // AutoMiscTimeout serves both windows and the suit choice. The windows must branch off here,
    // before the seat test below, because their timer carries seat -1 and would be dropped.
    if (action == ZorvaTimeoutAction::AutoMiscTimeout && state_ == State::DeclaringProjects) {
        HandleDeclareTimeoutTick();
        return;
    }
    if (action == ZorvaTimeoutAction::AutoMiscTimeout && state_ == State::Doubling) {
        HandleDoublingTimeoutTick();
        return;
    }
    ZorvaPlayer* active = Players_.ActivePlayer;
    // A time-out counts only if the same seat is active in the same state as when it was set;
    // otherwise the turn it measured is over.
    if (_timeoutSeatIndex < 0 || !active || _timeoutSeatIndex != active->seatingIndex || state_ != _timeoutStateSnapshot) return;
    ZorvaPlayer& p = *active;
    // A missed Ikka question does not count against the player, since the card itself was played
    // in time.
    if (action != ZorvaTimeoutAction::IkkaTimeout) CountTimeout(p);
    switch (action) {
        case ZorvaTimeoutAction::AutoBidTimeout:
            if (state_ != State::Bidding) break;
            // Without a behavior the seat passes, except for a Hokum bidder who is confirming:
            // Pass is not legal there, so Hokum is repeated.
            if (behavior_) behavior_->RunBidEvent();
            else Bid(p, bidTracker_.isAwaitingHokumConfirmation && bidTracker_.currentWinningBidder == &p ? ZorvaBidType::Hokum : ZorvaBidType::Pass);
            break;
        case ZorvaTimeoutAction::AutoMiscTimeout:
            if (state_ != State::PickingTrumpSuit) break;
            // Without a behavior, Hearts is taken, or Spades when the public card is a Heart, so
            // SwitchTrump is not handed the suit it refuses.
            if (behavior_) behavior_->RunSuitEvent();
            else if (publicCard_) SwitchTrump(publicCard_->Suit == CardSuit::Hearts ? CardSuit::Spades : CardSuit::Hearts);
            break;
        case ZorvaTimeoutAction::AutoPlayTimeout:
            if (behavior_) {
                behavior_->RunPlayEvent();
            } else {
                const std::uint64_t legal = GetLegalCardMask(p);
                // Plays the first legal card in hand order. The break is needed, as PlayCard
                // removes the card from the very list being walked.
                for (const Card& c : p.cards)
                    if (legal & c.Mask()) {
                        PlayCard(p, c, PlaySource::Unknown);
                        break;
                    }
            }
            break;
        case ZorvaTimeoutAction::IkkaTimeout:
            // No answer in time means the lead is not called, and the trick goes on.
            if (Players_.IsSeat(_pendingIkkaSeatIndex)) ResolveIkka(Players_[_pendingIkkaSeatIndex], false, false);
            break;
        default: break;
    }
}

// Sets the time-out again for a person the game is waiting for, chosen by state; for a seat it is
// not waiting for it does nothing. The two windows keep their stored deadlines, while single turns
// start a full new time.
void ZorvaGameCore::RescheduleAutoplayTimeoutFor(ZorvaPlayer& player) {
    if (player.isAI() || !autoPlayTracker()) return;
    switch (state_) {
        case State::Bidding:
            if (&player == Players_.ActivePlayer) ScheduleTimeout(ZorvaTimeoutAction::AutoBidTimeout, playTimers_.autoBidTimer);
            break;
        case State::PickingTrumpSuit:
            if (&player == bidTracker_.currentWinningBidder) ScheduleTimeout(ZorvaTimeoutAction::AutoMiscTimeout, playTimers_.autoMiscActTimer);
            break;
        case State::Doubling:
            if (Contains(_waitingDoublePlayers, &player)) ScheduleDoublingTimeoutForPending();
            break;
        case State::DeclaringProjects:
            if (Contains(_waitingDeclarePlayers, &player)) ScheduleDeclareTimeoutForPending();
            break;
        case State::Playing:
            if (&player != Players_.ActivePlayer) break;
            // After a lead with an open question the seat is still active but owes an answer, not
            // a card, so the Ikka time-out applies.
            if (player.seatingIndex == _pendingIkkaSeatIndex)
                ScheduleTimeout(ZorvaTimeoutAction::IkkaTimeout, static_cast<float>(ComputeIkkaTimeoutSeconds()));
            else
                ScheduleTimeout(ZorvaTimeoutAction::AutoPlayTimeout, playTimers_.autoPlayTimer);
            break;
        default: break;
    }
}

}  // namespace Game::Zorva

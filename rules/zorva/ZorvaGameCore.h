#pragma once
// The Zorva rules engine: one game in memory, advanced by scheduled steps and driven through
// IZorvaHandler.
//
// Rules played: four seats in two partnerships (seats 0+2 and 1+3), 32 cards (7 to Ace). Five cards
// each and a public card; two bidding rounds of Pass, Hokum (trump = the public card's suit in round
// one, another suit named in round two), San (no trump) and Ashkal (San with the public card going to
// the bidder's partner); a Hokum bidder confirms when the turn returns, and the Ghablek window lets
// earlier opponents take a San or Ashkal away with a San. The opponents may double (Double, then the
// bidder Triple under Hokum, the doubler Quad, the bidder Gahwa; a Gahwa hand ends the game). Projects
// (runs, four of a rank, king and queen of trump) are declared before the first card and compared at
// the second trick. Followers must follow suit; under Hokum they must over-trump an opposing trump and
// must trump when void (an Ikka lead by the partner frees them). Hands score card points, ten for the
// last trick, projects and capot, converted to game points; the game ends at the winning score.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "rules/common/BaseGame.h"
#include "rules/common/Deck.h"
#include "rules/zorva/ActionRunner.h"
#include "rules/zorva/IZorvaComputerPlayer.h"
#include "rules/zorva/IZorvaHandler.h"

namespace Game::Zorva {

class ZorvaGameHistory;
struct ZorvaDoublingState;

// Thrown by LoadGame when a recorded decision is refused or a replayed step fails: the rebuilt game
// would differ from the recorded one.
class ZorvaReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ZorvaGameCore : public Common::BaseGame<ZorvaPlayer>, public IZorvaHandler {
public:
    using State = ZorvaGameState;
    static constexpr int MaxDeclaredProjectsPerOpeningLead = 2;

    ZorvaGameCore(std::int32_t seed, const ZorvaOptions& options);
    ~ZorvaGameCore() override;
    ZorvaGameCore(const ZorvaGameCore&) = delete;
    ZorvaGameCore& operator=(const ZorvaGameCore&) = delete;

    // A new single-player game recording its history. `saveFolder` is the persistent-data folder that
    // Dispose writes the saved game and the match history into (empty: nothing is written).
    static std::unique_ptr<ZorvaGameCore> CreateSinglePlayerGame(const ZorvaOptions& options, std::int32_t seed,
                                                                 const ZorvaPlayTimers& delayTimers,
                                                                 std::filesystem::path saveFolder = {});
    static std::unique_ptr<ZorvaGameCore> CreateMultiplayerGame(const ZorvaOptions& options, std::int32_t seed,
                                                                const ZorvaPlayTimers& delayTimers, int venueId);
    // Rebuilds a started game by replaying the history with zero timers (isReverting set until the
    // caller's ResumeAfterRestore). Throws ZorvaReplayError when the replay does not rebuild the
    // recorded game, or the error of an operation that threw.
    static std::unique_ptr<ZorvaGameCore> LoadGame(std::shared_ptr<ZorvaGameHistory> gameHistory,
                                                   std::filesystem::path saveFolder = {});

    // ---- flags the table sets
    bool autoSkipComputerDoubling = false;
    bool autoIkka = false;
    bool autoPlayCardInLastRound = true;

    // ---- base game
    bool isGameFresh() const override { return state_ == State::Ready; }
    bool isAIEnabled() const override { return isAIEnabled_; }
    void SetAIEnabled(bool enabled) override { isAIEnabled_ = enabled; }
    Common::PlayerHandler<ZorvaPlayer>& players() override { return Players_; }
    Common::GameSeed& gameSeed() override { return BaseGame<ZorvaPlayer>::gameSeed(); }
    void StartGame() override;
    void Dispose() override;
    bool IsDisposed() const { return disposed_; }

    // ---- recording, computer player, characters
    std::shared_ptr<ZorvaGameHistory> RecordGameHistory();
    void CancelRecordGameHistory();
    std::shared_ptr<ZorvaGameHistory> gameHistory() const { return gameHistory_; }
    const std::filesystem::path& saveFolder() const { return saveFolder_; }
    void SetSaveFolder(std::filesystem::path folder) { saveFolder_ = std::move(folder); }
    // Attaches the computer player (replacing any); the engine owns it.
    void EnableAIBehaviors(std::unique_ptr<IZorvaComputerPlayer> player);
    IZorvaComputerPlayer* behavior() const { return behavior_.get(); }
    void AssignComputerCharacters(const AvatarCatalog& avatars);

    // ---- pacing
    void SetPlayTimers(const ZorvaPlayTimers& timers) { playTimers_ = timers; }
    void PauseGame();
    void ResumeGame();
    void GiveCapot(int numCards);

    // ---- IZorvaOperations: state
    const ZorvaOptions& options() const override { return options_; }
    ZorvaPlayerHandler& Players() override { return Players_; }
    const ZorvaPlayerHandler& Players() const override { return Players_; }
    std::optional<CardSuit> currentTrumpSuit() const override { return currentTrumpSuit_; }
    ZorvaDoublingType currentDoublingType() const override { return currentDoublingType_; }
    const ZorvaPlayTimers& playTimers() const override { return playTimers_; }
    const ZorvaTrick* currentTrick() const override { return currentTrick_ ? &*currentTrick_ : nullptr; }
    const std::vector<ZorvaTrick>& roundTricks() const override { return roundTricks_; }
    ZorvaBidTracker& bidTracker() override { return bidTracker_; }
    const ZorvaBidTracker& bidTracker() const override { return bidTracker_; }
    std::array<ZorvaTeam, 2>& teams() override { return teams_; }
    std::array<int, 2> teamTotalScores() const override { return ZorvaTeam::GetTotalScores(teams_); }
    const std::vector<std::array<int, 2>>& teamRoundScores() const override { return teamRoundScores_; }
    const std::vector<ZorvaRoundSummary>& roundSummaries() const override { return roundSummaries_; }
    State state() const override { return state_; }
    std::optional<Card> publicCard() const override { return publicCard_; }
    int lastDoublingPlayerIndex() const override { return lastDoubler_ ? lastDoubler_->seatingIndex : -1; }
    bool IsMultiplayerMatch() const override { return multiplayerMatchData_.has_value(); }
    const MultiplayerMatchData* multiplayerMatchData() const override {
        return multiplayerMatchData_ ? &*multiplayerMatchData_ : nullptr;
    }
    bool IsRoundOver() const { return roundTricks_.size() >= 8; }
    bool IsGameOver() const { return isGameOver_; }
    bool isReverting() const { return isReverting_; }
    ZorvaPlayer* originalDoubler() const { return originalDoubler_; }
    const std::vector<ZorvaPlayer*>& waitingDoublePlayers() const { return _waitingDoublePlayers; }
    const std::vector<ZorvaPlayer*>& waitingDeclarePlayers() const { return _waitingDeclarePlayers; }
    const std::optional<std::pair<ZorvaPlayer*, ZorvaProject>>& currentZorvaProjectHolder() const {
        return currentZorvaProjectHolder_;
    }
    const Common::ZorvaDeck& deck() const { return deck_; }

    // ---- IZorvaOperations: operations (interface forms act for the active or waiting local seat)
    bool Double(ZorvaDoublingType doubleType) override;
    bool Double(ZorvaPlayer& player, ZorvaDoublingType doublingType);
    bool SkipDouble(int playerIndex) override;
    bool IsBidLegal(ZorvaBidType bidType) const override;
    bool IsSuitLegal(CardSuit newSuit) const override;
    bool IsPlayLegal(const Card& card) const override;
    bool IsPlayLegal(const ZorvaPlayer& player, const Card& card) const;
    bool Bid(ZorvaBidType bidType) override;
    bool Bid(ZorvaPlayer& player, ZorvaBidType bidType);
    bool PlayCard(const Card& card, PlaySource source) override;
    bool PlayCard(ZorvaPlayer& player, const Card& card, PlaySource source);
    bool PlayAICard(ZorvaPlayer& player, const Card& card, PlaySource source) { return PlayCard(player, card, source); }
    bool CanOfferIkka(const ZorvaPlayer& player, const Card& card) const override;
    bool AnnounceIkka(ZorvaPlayer& player) override { return ResolveIkka(player, true, false); }
    bool SkipIkka(ZorvaPlayer& player) override { return ResolveIkka(player, false, false); }
    bool ResolveIkka(ZorvaPlayer& player, bool callIkka, bool silent);
    int GetPendingIkkaSeatIndex() const { return _pendingIkkaSeatIndex; }
    bool SwitchTrump(CardSuit newSuit) override;
    bool IsProjectLegal(const std::vector<Card>& cards, std::optional<ZorvaProject>& project) const override;
    bool DeclareProject(const ZorvaProject* first, const ZorvaProject* second) override;
    bool DeclareProject(ZorvaPlayer& player, const ZorvaProject* first, const ZorvaProject* second);
    // DeclareProject's checks and recording of at least one committed declaration.
    [[gnu::noinline]] bool DeclareCommittedProjects(ZorvaPlayer& player, const ZorvaProject* first, const ZorvaProject* second,
                                                    bool c2);
    bool IsWaitingToDeclareProject(const ZorvaPlayer& player) const;
    void MarkOpeningProjectResolved(ZorvaPlayer& player) { player.hasResolvedOpeningProject = true; }
    void CheckAndProcessProjects();

    // ---- card play
    // The seat's own hand when every held card is legal, else a new bundle in hand order.
    CardBundle GetLegalCards(const ZorvaPlayer& player) const;
    // Mask (bit rank + 13 x suit) of the seat's legal cards; allocation-free.
    std::uint64_t GetLegalCardMask(const ZorvaPlayer& player) const { return CachedLegalMask(player, player.HandMask()); }
    bool IsLegalCard(const ZorvaPlayer& player, const Card& card) const;
    bool EndTrick();
    bool CheckForCapot(int& capotWinningTeam) const;
    static bool IsDoublingLegal(const ZorvaOptions& options, ZorvaBidType bid, const std::array<int, 2>& totals);

    // ---- restore and snapshot queries
    void ResumeAfterRestore();
    void ReNotifyPendingDoublers();
    void ReNotifyPendingDeclarers();
    std::optional<Card> GetPublicCardSnapshot() const { return publicCard_; }
    std::pair<bool, int> GetTrumpSuitSnapshot() const {
        return {currentTrumpSuit_.has_value(), currentTrumpSuit_ ? static_cast<int>(*currentTrumpSuit_) : -1};
    }
    ZorvaDoublingType GetDoublingTypeSnapshot() const { return currentDoublingType_; }
    int GetLastDoublerIndexSnapshot() const { return lastDoublingPlayerIndex(); }
    ZorvaDoublingState ExportDoublingState() const;

    // ---- time-outs (the predicates are public for the computer player and tests)
    bool IsPlayerTimedOut(const ZorvaPlayer& player) const;
    bool ShouldAutoPlayForActiveSeat(const ZorvaPlayer& player) const;
    bool ShouldUseInteractivePrompt(const ZorvaPlayer& player) const;
    bool ShouldScheduleSeatTimeout(const ZorvaPlayer& player) const;
    double GetRemainingPlayTurnSeconds() const;
    double GetIkkaTimeoutSeconds() const { return ComputeIkkaTimeoutSeconds(); }
    double ComputeIkkaTimeoutSeconds() const;
    void RescheduleAutoplayTimeoutFor(ZorvaPlayer& player);
private:
    // The step handler of the action runner, called directly from its dispatch.
    struct ActionStep {
        static void Run(void* game, ZorvaAction action);
    };

public:
    const ActionRunner<ZorvaAction, ActionStep>& actionRunner() const { return actionRunner_; }
    const ActionRunner<ZorvaTimeoutAction>& timeoutRunner() const { return timeoutRunner_; }

    // ---- engine-only events
    Core::Event<ZorvaPlayer&> OnPlayerWillEnterTimeout;
    Core::Event<> OnBidIsTerminating;
    // An Ikka question resolved (seat, called, silent); recorded so replay answers it the same way.
    Core::Event<ZorvaPlayer&, bool, bool> OnIkkaResolved;
    // The unfinished game could not be saved after a trick (the reason); raised once per game.
    Core::Event<const std::string&> OnSaveFailed;

private:
    friend class ZorvaGameHistory;

    // The answer deadlines of a decision window by seat (seats 0 to 3), kept without map nodes.
    class SeatDeadlines {
    public:
        void Set(int seat, double time) {
            if (seat < 0 || seat >= 4) return;
            times_[static_cast<std::size_t>(seat)] = time;
            present_ |= 1u << seat;
        }
        const double* Find(int seat) const {
            return seat >= 0 && seat < 4 && (present_ >> seat & 1u) ? &times_[static_cast<std::size_t>(seat)] : nullptr;
        }
        void erase(int seat) {
            if (seat >= 0 && seat < 4) present_ &= ~(1u << seat);
        }
        void clear() { present_ = 0; }

    private:
        std::array<double, 4> times_{};
        unsigned present_ = 0;
    };

    // flow
    void RunAction(ZorvaAction action);
    [[gnu::noinline]] void RunOtherAction(ZorvaAction action);
    [[noreturn, gnu::cold]] static void UnknownStep(ZorvaAction action);
    void StartNewHand();
    void DealPhase1();
    void StartBidding();
    void WaitForActivePlayerBid();
    void HandleProvisionalBid(ZorvaPlayer& player, ZorvaBidType bid, bool wasConfirming, bool wasFirstRound);
    void PromptGhablekResponder();
    void HandleGhablekAnswer(ZorvaPlayer& player, ZorvaBidType bid);
    void FinalizeBidding();
    void PromptHokumBidderPickSuit(ZorvaPlayer& bidder);
    void AfterBidding();
    void DealPhase2();
    void StartDoubling();
    bool AddDoubler(ZorvaPlayer& player);
    void NotifyDoubler(ZorvaPlayer& player);
    void ActivateWaitingSeat(const std::vector<ZorvaPlayer*>& waiting);
    void EndDoubling();
    void StartDeclaringProjects();
    void NotifyDeclarer(ZorvaPlayer& player);
    void RunStepsQueuedByDeclarer() {
        if (steps_->HasQueued()) DrainStepsQueuedByDeclarer();
    }
    [[gnu::noinline]] void DrainStepsQueuedByDeclarer();
    void LeaveDeclareWindow(ZorvaPlayer& player);
    void EndDeclaringProjects();
    void EnsureZorvaProjectHolder(ZorvaPlayer& player);
    void AutoDeclareFor(ZorvaPlayer& player);
    void CompareProjects();
    void StartPlaying();
    void StartTrick(ZorvaPlayer& leader);
    void WaitForActivePlayerCard();
    // The rest of a turn: the project comparison, the automatic last card and the other seats' prompts.
    [[gnu::noinline]] void PromptForCard(ZorvaPlayer& p);
    // A turn of a seat the engine does not play itself: the local seat's prompt or a remote seat's wait.
    [[gnu::noinline]] void PromptWaitingSeatForCard(ZorvaPlayer& p);
    void ContinueTrick();
    void CheckZorvaMeldCompletion(ZorvaPlayer& player, const Card& card);
    void AskIkka(ZorvaPlayer& leader, const Card& card);
    void StartNextTrick();
    void ScoreRound(int& winnerTeam);
    void EndOfHand(bool asStep = false);
    void EndGame();
    void PromptByState();
    void PromptIkka(ZorvaPlayer& leader, const Card& card);
    void SetState(State s) { state_ = s; }
    void ScheduleAction(ZorvaAction action, float delay) { if (!disposed_) actionRunner_.Set(action, delay); }
    // ScheduleAction as the last work of a step whose callers up to the step runner do nothing after it.
    void ScheduleLastAction(ZorvaAction action, float delay) { if (!disposed_) actionRunner_.SetAsLast(action, delay); }
    // EndTrick as the step itself (`asStep`): its next step is then the last work of the step.
    bool FinishTrick(bool asStep);

    // time-outs
    void ScheduleTimeout(ZorvaTimeoutAction action, float delaySeconds);
    void CancelPendingTimeout();
    void OnRunTimeoutAction(ZorvaTimeoutAction action);
    void RecordPlayTurnTimeout(double durationSeconds);
    void CountTimeout(ZorvaPlayer& player);
    void ScheduleDoublingTimeoutForPending();
    // `asLastOfStep`: set as the last work of the running step (see ActionRunner::SetAsLast).
    void ScheduleDeclareTimeoutForPending(bool asLastOfStep = false);
    void ScheduleWindowTimeout(const std::vector<ZorvaPlayer*>& waiting, const SeatDeadlines& deadlines, State windowState,
                               bool asLastOfStep = false);
    double GetDoublingTimeoutSeconds(const ZorvaPlayer& player) const;
    double GetDeclareTimeoutSeconds(const ZorvaPlayer& player) const;
    void HandleDoublingTimeoutTick();
    void HandleDeclareTimeoutTick();
    void ResolveOpeningProjectForAutoPlaySeat(ZorvaPlayer& player);
    double Now() const;

    // legality on masks
    std::uint64_t LegalMaskFor(const ZorvaPlayer& player, std::uint64_t hand) const;
    // LegalMaskFor, kept for the turn: asked again for the same seat and hand while the trick,
    // contract, trump and doubling stand, it answers without the rules.
    std::uint64_t CachedLegalMask(const ZorvaPlayer& player, std::uint64_t hand) const {
        const LegalCache& c = legalCache_;
        if (c.player == &player && c.hand == hand && c.stamp == legalStamp_ && c.bid == bidTracker_.currentWinningBid) return c.legal;
        return RefreshLegalCache(player, hand);
    }
    std::uint64_t RefreshLegalCache(const ZorvaPlayer& player, std::uint64_t hand) const;
    void WriteSavedGameFiles();
    // Keeps the saved game up to date after each trick, so a crash loses at most the running trick.
    void SaveAfterTrick();
    void ReplayHistory(const ZorvaGameHistory& history);
    void FlushReplayWindows(int nextKey);

    bool isAIEnabled_ = true;
    ZorvaOptions options_;
    ZorvaPlayerHandler Players_;
    State state_ = State::Ready;
    Common::ZorvaDeck deck_;
    std::optional<CardSuit> currentTrumpSuit_;
    std::shared_ptr<StepTrampoline> steps_ = std::make_shared<StepTrampoline>();
    ActionRunner<ZorvaAction, ActionStep> actionRunner_;
    ActionRunner<ZorvaTimeoutAction> timeoutRunner_;
    int _timeoutSeatIndex = -1;
    State _timeoutStateSnapshot = State::Ready;
    int _pendingIkkaSeatIndex = -1;
    ZorvaPlayer* _pendingTrickWinner = nullptr;
    std::optional<double> _playTurnTimeoutDeadline;
    ZorvaPlayTimers playTimers_;
    std::optional<std::pair<ZorvaPlayer*, ZorvaProject>> currentZorvaProjectHolder_;
    std::optional<Card> publicCard_;
    ZorvaBidTracker bidTracker_;
    ZorvaDoublingType currentDoublingType_ = static_cast<ZorvaDoublingType>(0);
    ZorvaPlayer* originalDoubler_ = nullptr;
    ZorvaPlayer* lastDoubler_ = nullptr;
    bool _projectsProcessedThisHand = false;
    std::vector<ZorvaPlayer*> _waitingDoublePlayers;
    SeatDeadlines _doublingTimeoutDeadlines;
    std::vector<ZorvaPlayer*> _waitingDeclarePlayers;
    SeatDeadlines _declareTimeoutDeadlines;
    std::optional<ZorvaTrick> currentTrick_;
    bool isReverting_ = false;
    bool saveFailureReported_ = false;
    std::unique_ptr<IZorvaComputerPlayer> behavior_;
    std::vector<ZorvaTrick> roundTricks_;
    std::array<ZorvaTeam, 2> teams_;
    std::vector<std::array<int, 2>> teamRoundScores_;
    std::vector<ZorvaRoundSummary> roundSummaries_;
    bool isGameOver_ = false;
    std::optional<MultiplayerMatchData> multiplayerMatchData_;
    std::shared_ptr<ZorvaGameHistory> gameHistory_;
    std::filesystem::path saveFolder_;
    bool _raiseHandWillRestartBeforeNextDeal = false;
    bool disposed_ = false;
    // Set while a window's deadline tick answers its due seats: the tick schedules the next deadline
    // once at its end, so the answers in between leave the time-out runner alone.
    bool inWindowTick_ = false;
    int stepFailures_ = 0;
    // Moves on whenever legal cards may change other than by the hand: the current trick (a new or
    // collected trick, a card, an Ikka mark), the trump or the doubling.
    std::uint32_t legalStamp_ = 0;
    struct LegalCache {
        const ZorvaPlayer* player = nullptr;
        std::uint64_t hand = 0, legal = 0;
        std::uint32_t stamp = 0;
        ZorvaBidType bid{};
    };
    mutable LegalCache legalCache_;
    std::shared_ptr<int> resumeToken_ = std::make_shared<int>(0);
};

}  // namespace Game::Zorva

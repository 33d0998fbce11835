#pragma once
// The widgets of one single-player table driven by the rules engine's events: the deal into the
// hands and onto the pile, the bubbles and turn views of bidding, trump, doubling and declarations,
// the local hand's turn, cards flying to the pile, the trick's collection, the previous trick, the
// score header and the Ikka button. The scene owns it for the life of its engine.
#include <functional>
#include <memory>
#include <array>
#include <optional>
#include <vector>

#include "core/Cancellation.h"
#include "core/Event.h"
#include "core/Loop.h"
#include "rules/zorva/IZorvaHandler.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "table/cards/UIDeck.h"
#include "table/game/ZorvaTableDealer.h"
#include "table/pile/UIPile.h"
#include "table/seats/ZorvaUIPlayer.h"
#include "table/turns/ZorvaTurnViews.h"
#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"

namespace Velmo::Frontend {

class ZorvaVoiceCueHandler;

// The table's parts as the scene's builder sets them.
struct ZorvaTableParts {
    Engine::Ref<ZorvaUIPlayerHandler> players;
    Engine::Ref<ZorvaUIPile> pile;
    Engine::Ref<UIDeck> deck;
    Engine::Ref<ZorvaRoundScoreIndicator> header;
    Engine::Ref<PreviousRoundCards> previousRound;
    Engine::Ref<ZorvaIkkaHud> ikka;
    Engine::NodeHandle dealStack, turnViews;
};

class ZorvaTable final : public IZorvaDealTable {
public:
    // `view` shows the turn views (the scene). Seats the players, gives the local hand the pile and
    // subscribes to the engine; `animated` plays the deal, the flights and the collections.
    ZorvaTable(Game::Zorva::IZorvaHandler& game, View& view, ZorvaTableParts parts, bool animated);
    ~ZorvaTable() override;
    ZorvaTable(const ZorvaTable&) = delete;
    ZorvaTable& operator=(const ZorvaTable&) = delete;

    void SetAnimated(bool animated) { animated_ = animated; }
    // Online, the table learns of the local seat's idle time-out from the match (the engine
    // answers itself otherwise): a timed-out seat's prompts only restore its hand.
    std::function<bool()> localTimedOut;
    // The scene's popups that must not cover a turn (score sheet, audio settings, missions): hidden
    // before a turn view of the local seat opens and before its play turn.
    std::function<void()> hideUnimportantViewsAndPopups;
    // The game's voice lines (the scene's): the seats speak their declarations.
    ZorvaVoiceCueHandler* voiceCues = nullptr;
    // The local hand turned face up with its interaction visuals reset (time-out enter and return).
    void RestoreLocalHand();
    // Closes the local seat's turn views and stops its hand accepting plays.
    void CloseLocalTurnViewsForTimeout();
    // The local play turn with these playable cards, as a play prompt enables it.
    void EnableLocalPlayTurn(const Game::Common::CardBundle& playable);
    bool HasLocalPlayedInTrick() const;
    // The engine's events reach nothing from here on; running deals end cancelled.
    void Detach();
    // The whole table drawn for the engine's state at once, without waiting for events: hands, the
    // public card, the trick on the pile, bubbles, declarations, the local hand's face, the previous
    // trick, the header, the dealer mark and the Ikka button (a continued game, a rejoined match).
    void RebuildUIFromGameState();

    // What the table remembers of the hand's declarations and bubbles.
    std::optional<int> winningProjectPlayerIndex() const { return winningProjectPlayerIndex_; }
    const std::vector<int>& winningProjectRevealedSeats() const { return winningProjectRevealedSeats_; }
    const std::vector<int>& openingProjectShownSeats() const { return declarationsShown_; }
    bool handBidIndicatorsCollapsed() const { return handBidIndicatorsCollapsed_; }
    // The local seat led a Hokum trick and its Ikka question is still open.
    bool awaitingIkkaResolutionForLocal() const { return awaitingIkkaResolutionForLocal_; }
    // The score header has been shown in this game: at once on the device, online from the end of
    // the first bidding round (or the rebuild of a hand past its bidding).
    bool roundScoreIndicatorRevealed() const { return roundScoreIndicatorRevealed_; }
    // The strongest declaration over seats 0 to 3 (the earlier seat on equal strength).
    std::optional<int> InferWinningProjectPlayerIndex() const;

    const ZorvaTableParts& parts() const { return parts_; }
    // A trick's cards are still highlighted on the pile or on their way to the winner.
    bool IsCollectingTrick() const { return collecting_ > 0; }
    ZorvaUIPlayer* Seat(int seatIndex) const;
    // The turn view up for the local seat, if any.
    ZorvaBidView* bidView() const { return bidView_.Get(); }
    ZorvaChooseSuitView* suitView() const { return suitView_.Get(); }
    ZorvaDoublingView* doublingView() const { return doublingView_.Get(); }
    ZorvaDeclareProjectView* declareView() const { return declareView_.Get(); }
    // Views of the deal stack not yet dealt.
    int StackCount() const;
    // The step of each card of the deal stack over the one below, on both axes.
    static constexpr float DealStackOffsetPixels = 0.4f;

    // The card faces: the catalogue's first card-front set, then the profile's selection. Without
    // any set the faces stay blank (logged once).
    static std::shared_ptr<UIDeckConfig> LoadCardFaces();
    static std::shared_ptr<Engine::Sprite> LoadCardBack();

    // IZorvaDealTable
    void BuildPhase1Stack(const std::vector<ZorvaDealEntry>& queue, int leftovers) override;
    bool BuildPhase2Stack(int count) override;
    void DealNextFromStack(const ZorvaDealEntry& entry, int finalHandCount, float flightSeconds) override;
    void ReturnStackToPool() override;
    Core::Task<void> ShowPublicCardAnimated(float seconds) override;
    void ShowPublicCard() override;
    Core::Task<void> HidePublicCard(int receiverSeat, bool animated, float collectSeconds, float leadInSeconds,
                                   float flyOutSeconds) override;
    void AddReceivedPublicCard(int receiverSeat) override;
    void LockExistingCardsToFinalFan(int seat, int finalHandCount, float flightSeconds) override;
    void ClearDealFanTargets() override;
    void AddCardsAtOnce(int seat, int from, int to) override;
    void ReturnAllTableCardsToDeck() override;
    void RefreshDealerIndicators() override;
    void PlayDealSound() override;
    int FinalHandCount(int seat) const override;

private:
    using ZorvaPlayer = Game::Zorva::ZorvaPlayer;
    using Card = Game::Common::Card;

    void Subscribe();
    Game::Zorva::ZorvaPlayer* LocalPlayer() const;
    int LocalSeat() const;
    UICardLayout* HandOf(int seat) const;
    UICard& ViewFor(int seat, int handIndex);
    Engine::Vec3 DealOrigin() const;
    Engine::Vec2 DealStackCardSize() const;
    void Stack(UICard& view, Engine::Vec3 origin, Engine::Vec2 size);
    void ShowTurnView(View& turnView);
    void HideUnimportantViewsAndPopups();

    Core::Task<void> Deal(bool phase1, int seat);
    void OnBidPhaseStarted();
    void OnBidPhaseEnded(bool firstPhase);
    void OnShouldBid(ZorvaPlayer& player);
    void OnDidBid(ZorvaPlayer& player, Game::Zorva::ZorvaBidType bid);
    void OnShouldPickSuit(ZorvaPlayer& player);
    void OnDidPickSuit(ZorvaPlayer& player, Game::Common::CardSuit suit);
    void OnShouldDouble(ZorvaPlayer& player);
    void OnDidDouble(ZorvaPlayer& player, Game::Zorva::ZorvaDoublingType type);
    void OnDidSkipDouble(ZorvaPlayer& player);
    void OnShouldDeclare(ZorvaPlayer& player);
    void OnDidDeclare(ZorvaPlayer& player, const Game::Zorva::ZorvaProject* first, const Game::Zorva::ZorvaProject* second);
    void OnShouldPlay(ZorvaPlayer& player, const Game::Common::CardBundle& playable);
    void OnWillPlay(ZorvaPlayer& player);
    void EnablePlayTurn(int seatIndex, const Game::Common::CardBundle& playable);
    void OnDidPlay(ZorvaPlayer& player, const Card& card);
    void PlayCardFromPlayer(ZorvaPlayer& player, const Card& card);
    void OnShouldAnnounceIkka(ZorvaPlayer& player);
    void OnDidAnnounceIkka(ZorvaPlayer& player, bool announced, const Card& led);
    // The seat's turn UI is held back: the local seat in the idle time-out.
    bool LocalSuppressed(const ZorvaPlayer& player) const;
    // The Ikka window: the game's Ikka timer (the default one without); online no longer than
    // what is left of the turn.
    double IkkaWindowSeconds() const;
    void ClearLocalIkkaAwaitingState();
    void HideIkkaHud();
    void OnTrickDidEnd(ZorvaPlayer& winner);
    Core::Task<void> CollectTrick(int winnerSeat);
    void OnTeamDidWinHand();
    void OnHandWillRestart();
    void OnGameEnded();
    void MakePileReady();
    bool HasPlayedInTrick(const ZorvaPlayer& player) const;
    void TurnMarksOff();
    void HideTurnViews();
    void RefreshHeader(bool bidJustFinalized);
    bool UsesHeaderIntro() const;
    void SetupRoundScoreIndicator();
    void TryRevealRoundScoreIndicatorOnce();
    void RestoreRoundScoreIndicatorVisibility();
    bool OnLocalCardPlayed(UICard& view);

    // Bubbles of the bids, doubling and the Ikka.
    std::optional<int> WinningBidderSeat() const;
    bool MayShowWinningBubble() const;
    void ApplyWinningBidIndicatorForSeat(ZorvaUIPlayer& seat);
    void ShowWinningBidderIndicator();
    void RefreshWinningBidderIndicator(const ZorvaPlayer& player);
    void ApplyBidIndicatorAfterBid(const ZorvaPlayer& player, Game::Zorva::ZorvaBidType bid);
    void ApplyDoublingBidIndicator(int seat, Game::Zorva::ZorvaDoublingType type);
    void ClearAllBidStatuses();
    void ClearNonWinningBidderIndicators();
    void TryCollapseBidIndicatorsWhenPlayBegins();
    void ClearIkkaIndicatorFromCurrentTrick();
    std::optional<Game::Common::CardSuit> FirstRoundHokumSuit() const;
    // The turn ring: with a countdown where the turn can run out.
    void EnableTurnTimerFor(const ZorvaPlayer& player, double seconds, bool exclusive);
    void EnableIkkaTurnTimer(const ZorvaPlayer& player);
    // The local hand's face during bidding.
    void RevealLocalHand(bool animated);
    void HideLocalHandAfterSequentialTurn();
    // Declarations on the seats.
    void OnWinProjectDeclaration(ZorvaPlayer& player);
    void TryRevealWinningProjectForPlayer(const ZorvaPlayer& player);
    void ScheduleProjectDisplayHide(int seat);
    void HideAllDeclaredProjects();
    void SyncIkkaHud();
    // The steps of the rebuild.
    void RestoreBidIndicatorsFromHandler();
    void RestoreLocalHandVisibilityFromHandler();
    void RestorePreviousRoundCards();
    void RestoreIkkaHudFromHandler();
    void SyncTrumpSuitToHandLayouts(std::optional<Game::Common::CardSuit> suit, bool resort);

    Game::Zorva::IZorvaHandler& game_;
    Game::Zorva::ZorvaGameCore* engine_;  // null online
    View& view_;
    ZorvaTableParts parts_;
    bool animated_;
    Core::SubscriptionBag events_;
    Core::CancellationSource cancel_;
    std::vector<Engine::Ref<UICard>> stack_;  // the deal stack, its top last
    Engine::Ref<UICard> stackPublic_;
    std::vector<Engine::Ref<UICard>> leftovers_;
    Engine::Ref<ZorvaBidView> bidView_;
    Engine::Ref<ZorvaChooseSuitView> suitView_;
    Engine::Ref<ZorvaDoublingView> doublingView_;
    Engine::Ref<ZorvaDeclareProjectView> declareView_;
    Core::Subscription suitChosen_;
    int collecting_ = 0;  // trick collections in flight
    std::vector<int> declarationsShown_;  // seats whose declared types showed with their first card
    std::optional<int> winningProjectPlayerIndex_;
    std::vector<int> winningProjectRevealedSeats_;
    bool handBidIndicatorsCollapsed_ = false;
    bool roundScoreIndicatorRevealed_ = false;
    bool awaitingIkkaResolutionForLocal_ = false;
    double playTurnDeadline_ = 0;  // the engine time the local online turn runs out
    bool localHandFaceUp_ = false;  // the face the local hand is turned to (a flip may be under way)
    std::array<Core::TimerId, 4> projectHideTimers_{};
};

}  // namespace Velmo::Frontend

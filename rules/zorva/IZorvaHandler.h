#pragma once
// The single contract through which the table scene drives and watches one game of Zorva. The rules
// engine (ZorvaGameCore) and the online match client implement it and raise the same events in the
// same order.
//
// Should/Will/Did: a Should event asks the seat to decide on this device; a Will event says the
// decision comes from elsewhere (computer player, time-out, remote seat, automatic last card); a Did
// event reports an accepted decision.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/Event.h"
#include "rules/common/BaseGame.h"
#include "rules/zorva/ZorvaBidTracker.h"
#include "rules/zorva/ZorvaOptions.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaProject.h"
#include "rules/zorva/ZorvaRoundSummary.h"
#include "rules/zorva/ZorvaTrick.h"

namespace Game::Zorva {

using Common::MultiplayerMatchData;
using GameEndedDelegate = std::function<void(int winnerIndex)>;

class IZorvaEvents {
public:
    virtual ~IZorvaEvents() = default;

    Core::Event<ZorvaPlayer&> OnComputerCharacterChanged;
    Core::Event<> OnStartGame;
    Core::Event<const Card&> OnDealCardsPhase1;
    Core::Event<ZorvaPlayer&> OnDealCardsPhase2;
    Core::Event<ZorvaPlayer&> OnPlayerShouldBid;
    Core::Event<ZorvaPlayer&> OnPlayerWillBid;
    Core::Event<ZorvaPlayer&, ZorvaBidType> OnPlayerDidBid;
    Core::Event<ZorvaPlayer&> OnPlayerShouldDouble;
    Core::Event<ZorvaPlayer&> OnPlayerWillDouble;
    Core::Event<ZorvaPlayer&, ZorvaDoublingType> OnPlayerDidDouble;
    Core::Event<ZorvaPlayer&> OnPlayerDidSkipDouble;
    Core::Event<ZorvaPlayer&> OnPlayerWillPickSuit;
    Core::Event<ZorvaPlayer&> OnPlayerShouldPickSuit;
    Core::Event<ZorvaPlayer&, CardSuit> OnPlayerDidPickSuit;
    Core::Event<> OnBidPhase1Started;
    Core::Event<> OnDeclareProjectsPhaseStarted;
    Core::Event<> OnBidPhase1Ended;
    Core::Event<> OnBidPhase2Ended;
    Core::Event<ZorvaPlayer&, const CardBundle&> OnPlayerShouldPlayCard;
    Core::Event<ZorvaPlayer&> OnPlayerWillPlayCard;
    Core::Event<ZorvaPlayer&, const Card&> OnPlayerDidPlayCard;
    Core::Event<ZorvaPlayer&> OnTrickWillEnd;
    Core::Event<ZorvaPlayer&> OnTrickDidEnd;
    Core::Event<int> OnTeamDidWinHand;
    Core::Event<const std::array<int, 2>&> OnTotalScoresChanged;
    Core::Event<ZorvaPlayer&> OnPlayerShouldDeclareProject;
    Core::Event<ZorvaPlayer&> OnPlayerWillDeclareProject;
    // first and second may be null (no project).
    Core::Event<ZorvaPlayer&, const ZorvaProject*, const ZorvaProject*> OnPlayerDidDeclareProject;
    Core::Event<ZorvaPlayer&> OnPlayerWinProjectDeclaration;
    Core::Event<ZorvaPlayer&, const Card&> OnPlayerShouldAnnounceIkka;
    Core::Event<ZorvaPlayer&> OnPlayerWillAnnounceIkka;
    Core::Event<ZorvaPlayer&, bool, const Card&> OnPlayerDidAnnounceIkka;
    Core::Event<> OnHandWillRestart;
    Core::Event<int> OnGameEnded;

    // Drops every handler of the 34 events.
    void ClearZorvaEvents();
};

class IZorvaOperations {
public:
    virtual ~IZorvaOperations() = default;

    virtual const ZorvaOptions& options() const = 0;
    virtual ZorvaPlayerHandler& Players() = 0;
    virtual const ZorvaPlayerHandler& Players() const = 0;
    virtual std::optional<CardSuit> currentTrumpSuit() const = 0;
    // 0 until the first hand's bidding ends.
    virtual ZorvaDoublingType currentDoublingType() const = 0;
    virtual const ZorvaPlayTimers& playTimers() const = 0;
    // nullptr between collecting a trick and starting the next.
    virtual const ZorvaTrick* currentTrick() const = 0;
    virtual const std::vector<ZorvaTrick>& roundTricks() const = 0;
    virtual ZorvaBidTracker& bidTracker() = 0;
    virtual const ZorvaBidTracker& bidTracker() const = 0;
    virtual std::array<ZorvaTeam, 2>& teams() = 0;
    virtual std::array<int, 2> teamTotalScores() const = 0;
    virtual const std::vector<std::array<int, 2>>& teamRoundScores() const = 0;
    virtual const std::vector<ZorvaRoundSummary>& roundSummaries() const = 0;
    virtual ZorvaGameState state() const = 0;
    virtual std::optional<Card> publicCard() const = 0;
    virtual int lastDoublingPlayerIndex() const = 0;
    virtual bool IsMultiplayerMatch() const = 0;
    virtual const MultiplayerMatchData* multiplayerMatchData() const = 0;

    virtual bool Double(ZorvaDoublingType doubleType) = 0;
    virtual bool SkipDouble(int playerIndex) = 0;
    virtual bool IsBidLegal(ZorvaBidType bidType) const = 0;
    virtual bool IsSuitLegal(CardSuit newSuit) const = 0;
    virtual bool IsPlayLegal(const Card& card) const = 0;
    // Throws std::logic_error when the bid is not accepted.
    virtual bool Bid(ZorvaBidType bidType) = 0;
    virtual bool PlayCard(const Card& card, PlaySource source) = 0;
    virtual bool CanOfferIkka(const ZorvaPlayer& player, const Card& card) const = 0;
    virtual bool AnnounceIkka(ZorvaPlayer& player) = 0;
    virtual bool SkipIkka(ZorvaPlayer& player) = 0;
    // Throws std::logic_error when not accepted.
    virtual bool SwitchTrump(CardSuit newSuit) = 0;
    virtual bool IsProjectLegal(const std::vector<Card>& cards, std::optional<ZorvaProject>& project) const = 0;
    virtual bool DeclareProject(const ZorvaProject* first, const ZorvaProject* second) = 0;
};

class IZorvaHandler : public IZorvaOperations, public IZorvaEvents, public virtual Common::IGame<ZorvaPlayer> {
public:
    virtual void Dispose() = 0;
};

}  // namespace Game::Zorva

#pragma once
// The computer player. It holds no strategy: the behaviour tree decides, over the condition
// properties this class computes from its card tracker, and the action the tree reaches becomes a
// rules-engine operation for the active seat.
//
// A seat always moves: when the tree reaches no action, or proposes a bid, suit, double or card the
// engine refuses, a legal default is played instead (pass or the confirming Hokum, the first legal
// suit, skip the double, the first legal card) and a warning is logged. Without this a computer
// seat would wait for ever, and a doubling deadline re-armed at zero delay would recurse.
#include <memory>
#include <optional>

#include "ai/behaviors/BehaviorTree.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"
#include "ai/zorva/ZorvaCardTracker.h"
#include "rules/zorva/IZorvaComputerPlayer.h"
#include "rules/zorva/ZorvaGameCore.h"

namespace Game::Zorva {

class ZorvaAIBehavior final : public IZorvaComputerPlayer,
                              public Behaviors::IConditionSource,
                              public IBidConditions,
                              public IPlayConditions {
public:
    enum class AceCountType { All = 0, Sequence = 1, NonSequence = 2 };
    enum class SquenceCountType { All = 0, NoAces = 1 };

    ZorvaAIBehavior(std::shared_ptr<const Behaviors::BehaviorTree> tree, ZorvaGameCore& game);

    // Builds a computer player for the tree and hands it to the engine; returns it.
    static ZorvaAIBehavior& EnableAIBehaviors(ZorvaGameCore& game, std::shared_ptr<const Behaviors::BehaviorTree> tree);
    // Replaces the tree of the attached computer player, or attaches one.
    static ZorvaAIBehavior& ReloadAIBehaviorTree(ZorvaGameCore& game, std::shared_ptr<const Behaviors::BehaviorTree> tree);

    void SetBehaviorTree(std::shared_ptr<const Behaviors::BehaviorTree> tree) { behaviorTree = std::move(tree); }
    const std::shared_ptr<const Behaviors::BehaviorTree>& BehaviorTree() const { return behaviorTree; }
    ZorvaCardTracker& cardTracker() const { return cardTracker_; }

    // ---- turns
    void RunBidEvent() override;
    void RunSuitEvent() override;
    void RunDoubleEvent() override;
    void RunPlayEvent() override;
    bool ShouldAnnounceIkka(const Card& card) override;

    // How many decisions needed a default move since construction (the tree gave none, or one the
    // engine refused).
    int FallbackCount() const { return fallbackCount_; }
    // How many moves the tree proposed that the engine refused (each was replaced).
    int RefusedCount() const { return refusedCount_; }

    // ---- action callbacks
    void OnBehaviorBidAction(Behaviors::IActionHandler* action);
    void OnBehaviorSuitAction(Behaviors::IActionHandler* action);
    void OnBehaviorDoubleAction(Behaviors::IActionHandler* action);
    void OnBehaviorPlayAction(Behaviors::IActionHandler* action);
    ZorvaBidType ChooseGhablekFallback() const;

    // ---- card choosers (none: no candidate)
    std::optional<Card> GetAnyCard() const;
    std::optional<Card> GetStarterCard() const;
    std::optional<Card> GetWinningCard(bool lowestCard) const;
    std::optional<Card> GetDiscardCard() const;
    std::optional<Card> GetHighestShayi5Card(bool exludeRulers) const;
    std::optional<Card> GetLowestShayi5Card(bool exludeRulers) const;
    std::optional<Card> GetOneAwayFromShayi5ValueCard(bool exludeRulers) const;
    std::optional<Card> GetOneAwayFromShayi5NonValueCard(bool exludeRulers) const;
    std::optional<Card> GetOneAwayFromCutValueCard(bool exludeRulers) const;
    std::optional<Card> GetOneAwayFromCutNonValueCard(bool exludeRulers) const;
    std::optional<Card> GetExtremRuler(bool high) const;
    std::optional<Card> GetPossibleEatForFriend() const;
    std::optional<Card> BadDiscard() const;
    std::optional<Card> GoodDiscard() const;
    std::optional<Card> ChooseCard(PlayAction::PlayType playType) const;

    // ---- condition properties
#define ZORVA_OVERRIDE_CONDITION(kind, name) Condition##kind name() const override;
    ZORVA_BID_CONDITIONS(ZORVA_OVERRIDE_CONDITION)
    ZORVA_PLAY_CONDITIONS(ZORVA_OVERRIDE_CONDITION)
#undef ZORVA_OVERRIDE_CONDITION

    // The counting operations behind the bid-time properties; each predicts the second deal first.
    int GetEstimatedScore(ZorvaBidType bidType) const;
    int numValueCards(CardSuit trump) const;
    int numNonValueCards(CardSuit trump) const;
    int getNumAces(ZorvaBidType bidType, AceCountType countType) const;
    int getNumShayi5Sequence(ZorvaBidType bidType, SquenceCountType countType) const;
    int getNumOneAwayFromShayi5s(ZorvaBidType bidType) const;

private:
    void UpdateCards() const;
    // Rebuilds the tracker with the predicted second deal; keeps the real hands when there is
    // nothing to predict (no public card or too few undealt cards, as during card play).
    void Predict(ZorvaBidType bidType) const;
    ZorvaPlayer& Seat() const;
    bool HasSeat() const { return game_.Players().ActivePlayer != nullptr; }
    std::optional<CardSuit> Trump() const { return game_.currentTrumpSuit(); }
    Cards LegalCards() const;
    const ZorvaTrick* Trick() const;  // null when there is no trick or it is empty
    Cards EatingCards() const;
    bool HasLegalCardIn(const SuitList& suits, std::optional<CardSuit> skip) const;
    std::optional<Card> OneAwayChooser(const SuitList& suits, bool valueCards, bool exludeRulers) const;
    int CountLegalRulers() const;

    void Fallback(const char* what) const;
    void Refused(const std::string& move);
    void DefaultBid();
    void DefaultSuit();
    bool TryBid(ZorvaBidType bid);
    bool TrySwitchTrump(CardSuit suit);

    std::shared_ptr<const Behaviors::BehaviorTree> behaviorTree;
    ZorvaGameCore& game_;
    mutable ZorvaCardTracker cardTracker_;
    bool decided_ = false;  // set by a callback that carried out a move
    mutable int fallbackCount_ = 0;
    int refusedCount_ = 0;
};

}  // namespace Game::Zorva

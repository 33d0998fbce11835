#pragma once
// One player's hand: card views fanned on an arc, eased toward their slots every frame. The local
// player's hand is also the input surface of card play: it keeps the selected card, lifts it, lets
// the player drag it, and turns a double tap, an upward flick, a drop on the trick pile or a tap on
// the pile into one play request. It also serves the multi-selection of a declared combination and
// the fixed fan targets a deal flies cards to.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/Event.h"
#include "core/Task.h"
#include "rules/common/Card.h"
#include "table/cards/UICard.h"
#include "table/pile/IPileTouchHandler.h"

namespace Velmo::Frontend {

// The fan's geometry, shared by the layouts of a table; these are the defaults.
struct UICardLayoutConfig {
    float anchorX = 0;
    float anchorY = -7.5f;
    Engine::Vec2 cardSize{100, 100};
    float cardSpacing = 5;         // degrees between neighbours
    float defaultCardHeight = 0.8f;  // lift of a selected card along its own up direction
    float cardSpreadFactor = 1;
    int cardSpreadReach = 3;
};

struct FanPose {
    Engine::Vec2 localPos;
    float localZRot = 0;
};

class UICardLayout : public ICardEvents {
public:
    static constexpr double SelectionPauseAfterRemoval = 0.35;
    static constexpr double ResortDelayAfterSuitRunsOut = 0.8;
    static constexpr double FlipStagger = 0.08;

    std::shared_ptr<UICardLayoutConfig> config;
    bool isPlayingEnabled = false;
    bool isSelectionEnabled = false;
    bool isMultiSelectionEnabled = false;
    UICardList uicards;  // left to right, also the draw order
    std::optional<SuitSortDict> uicardsSortDict;
    std::optional<int> selectedCardIndex;
    std::optional<int> draggedCardIndex;
    std::optional<int> lastSelectedDragCardIndex;
    double disableSelectionUntil = 0;
    // The play request, installed by the table scene; its answer is not used.
    std::function<bool(UICard&)> OnCardPlayed;
    Core::Event<> onMultiSelectionChanged;
    std::map<const UICard*, FanPose> dealFanTargets;
    std::set<const UICard*> dealTweeningCards;

    // ---- set-up and content
    void InitializeLocalPlayer(IPileTouchHandler& pile);
    void AddCard(UICard& card, bool isFlipImmediately, bool preserveWorldPosition = false);
    void AddCards(const std::vector<UICard*>& cards, bool isFlipImmediately, bool sortCards);
    void AddCardForDeal(UICard& card, bool flipImmediately, int finalIndex, int finalTotalCards, double flyDurationSeconds);
    void LockExistingCardsToFinalFan(int finalTotalCards, double flyDurationSeconds);
    void TweenCardToFanSlot(UICard* card, int cardIndex, int totalCards, double flyDurationSeconds);
    void ClearDealFanTargets();
    FanPose GetFanLocalPose(int cardIndex, int totalCards) const;
    // No card: the first view. Otherwise the first view that is concealed or holds an equal card.
    UICard* GetCard(std::optional<Card> card = std::nullopt) const;
    UICard* RemoveCard(std::optional<Card> card = std::nullopt);
    // The caller makes sure the hand is not empty.
    UICard* PopRandomCard();
    // Ends any selection and drag, then hands every view out left to right and empties the hand.
    std::vector<UICard*> PopAllCards();
    void SortHand();
    void FlipCards(bool isFlipFaceUp, bool animated = true);
    bool IsDisplayedFaceUp() const;
    bool HasAnyCards() const { return !uicards.empty(); }
    int CardCount() const { return static_cast<int>(uicards.size()); }
    Engine::Vec2 GetCardSize() const { return config ? config->cardSize : Engine::Vec2{100, 100}; }
    bool TryGetCardsWorldCenter(Engine::Vec3& worldCenter) const;
    Engine::Vec3 GetLayoutWorldCenter() const;
    bool IsLocalPlayer() const { return pile_ != nullptr; }

    // ---- play state
    void SetPlayingEnabled(bool enable) { isPlayingEnabled = enable; }
    void SetPlayableCards(const Game::Common::CardBundle& playableCards);
    void ResetInteractionVisuals(bool keepPlayingDisabled);
    void EnsureCardsRegisteredForEvents();
    void SelectCard(const Card& card);
    bool HasCardSelected() const;
    // Throws std::logic_error "no card selected" or "selected is {0}".
    UICard& SelectedCard() const;
    void DeselectSelectedCard();
    void DragSelectedCard();
    void StopDraggingCard();
    std::vector<UICard*> GetSelectedCards() const;
    void DeselectMultipleSelectedCards();
    void ApplyMultiSelectionCardAvailability(const std::function<bool(const Card&)>& canInteract);
    void PlaySelectedCard();

    // ---- what the card views report
    bool OnWillSelectCard(UICard& card) override;
    void OnDeselectCard(UICard& card) override;
    void OnDropCard(UICard& card) override;
    void OnSwipePlayCard(UICard& card) override;
    void OnClickCard(UICard& card) override;
    bool IsMultiSelectionEnabled() const override { return isMultiSelectionEnabled; }

    // Negative when x goes before y: views with a card first, then by suit key, then rank descending.
    virtual int SortCardsComparison(const UICard& x, const UICard& y) const;

protected:
    void OnUpdate() override;
    void OnTeardown() override;

private:
    const UICardLayoutConfig& Config() const;
    int IndexOf(const UICard& card) const;
    UICard* At(std::optional<int> index) const;
    IPileTouchHandler* Pile() const;
    UICard* RemoveAt(int index);
    static Core::Task<void> ResortAfterDelay(Engine::Ref<UICardLayout> self);
    void DragCheck();
    void Ease(float dt);
    double Now() const;

    IPileTouchHandler* pile_ = nullptr;
    Engine::Ref<Engine::Component> pileAlive_;  // set when the pile is a component
    Core::Subscription pileTouched_;
};

// The game's hand: it knows the trump suit and orders one suit's cards by the game's ranking.
class ZorvaUICardLayout : public UICardLayout {
public:
    std::optional<CardSuit> trumpSuit;
    void SetTrumpSuit(std::optional<CardSuit> suit, bool sortHand);
    int SortCardsComparison(const UICard& x, const UICard& y) const override;
};

}  // namespace Velmo::Frontend

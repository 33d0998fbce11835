#pragma once
// The trick pile in the middle of the table: one slot per table position (0 in front of the local
// player, then in seat order), the play-in of each card, the highlight of the card that won and
// the collection of the trick toward the winner, after which the views go back to the card pool.
// It is the drop and tap target of the local hand. The game's pile adds the public card shown
// during bidding and remembers the trick's cards by table position.
#include <array>
#include <vector>

#include "core/Event.h"
#include "core/Task.h"
#include "engine/EventSystem.h"
#include "engine/Tween.h"
#include "table/cards/UIDeck.h"
#include "table/pile/IPileTouchHandler.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class UICardLayout;

// What the pile needs of a seat widget: the game seat it shows, whether it is the local player,
// its hand and its panel (where collected cards fly).
class IPileSeat {
public:
    virtual ~IPileSeat() = default;
    virtual int PileSeatIndex() const = 0;
    virtual bool IsLocalSeat() const = 0;
    virtual UICardLayout* SeatCardLayout() const = 0;
    virtual Engine::Node* SeatPanelImage() const = 0;  // none when the seat has no panel
    virtual Engine::Node& SeatNode() const = 0;
};

class UIPile : public Element, public IPileTouchHandler, public Engine::IPointerClickHandler {
public:
    static constexpr Engine::Vec2 DefaultPileCardSize{192, 192};
    static constexpr double CollectStagger = 0.15;
    static constexpr double CollectFlightSeconds = 0.8;

    Engine::NodeHandle playArea;
    std::vector<Engine::NodeHandle> cardRoots;
    std::vector<Engine::Ref<UICard>> cards;  // in the order played
    std::vector<IPileSeat*> players;         // the seat of each card, parallel to `cards`
    int translatedIndex = 0;
    Core::Event<> onPileTouched;
    float cardTilt = 0;
    Engine::Tween _tweener;

    Engine::Vec2 pileCardSize() const { return _pileCardSize; }
    float canvasScale() const { return scale_; }

    void AddCard(UICard& uicard, IPileSeat& uiplayer, int centerPlayerIndex, bool animated);
    Engine::Tween AnimatePlayerCard(Engine::Node& cardParent, IPileSeat& uiplayer, UICard& uicard, float scaleModifier);
    bool HasPlays() const { return !cards.empty(); }
    UICard& LastCard() const;
    IPileSeat& LastPlayer() const;
    bool HasPlayerPlayed(const IPileSeat& uiplayer) const;
    void PopLastPlay();
    virtual std::vector<UICard*> PopAllCards();

    // Highlights the winner's card, waits, then flies the trick to the winner; a cancelled wait
    // (the pile destroyed) ends at once with every view back in the pool.
    Core::Task<void> HighlightWinnerThenAnimateCardsOut(IPileSeat* targetPlayer, bool animated,
                                                       double collectCardsAfterSeconds, UIDeck& deck);
    Core::Task<void> AnimateCardsOut(UIDeck& deck, std::vector<UICard*> outCards, IPileSeat* targetPlayer, bool animated);
    static void HideAndResetCard(UIDeck* deck, UICard* uic);

    // IPileTouchHandler
    Engine::RectTransform* pileAreaTransform() override;
    Core::Subscription SubscribePileTouched(std::function<void()> handler) override {
        return onPileTouched.Subscribe(std::move(handler));
    }
    void OnPointerClick(Engine::PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnTeardown() override;
    Engine::Node* SlotRoot(int index) const;
    static void PlaySound(bool pileEat);
    void LayInSlot(UICard& card, Engine::Node& root) const;
    // The collection's flights; touches no member of the pile, which may be gone meanwhile.
    static Core::Task<void> CollectOut(Engine::Ref<UIDeck> deck, std::vector<UICard*> outCards, Engine::Vec3 target,
                                       bool animated, Core::CancellationToken token);

    Engine::Vec2 _pileCardSize = DefaultPileCardSize;
    float scale_ = 1;
};

class ZorvaUIPile final : public UIPile {
public:
    static constexpr int PublicCardRootIndex = 2;

    UICard* publicCard() const { return _publicCard.Get(); }
    std::array<Engine::Ref<UICard>, 4> _arrangedCardsArray;

    void AddCard(UICard& uicard, IPileSeat& uiplayer, int centerPlayerIndex, bool animated);
    std::array<UICard*, 4> GetCardsInLocalSeatingOrder() const;
    std::vector<UICard*> PopAllCards() override;
    // Throws std::logic_error when no public card is shown.
    CardSuit GetPublicCardSuit() const;
    UICard& ShowPublicCard(UICard& card);
    Core::Task<void> ShowPublicCardAnimated(UICard& card, double durationSeconds);
    Core::Task<void> HidePublicCard(IPileSeat* targetPlayer, bool playerWonCard, bool animated,
                                    double collectCardsAfterSeconds, double flyLeadInSeconds, double flyDurationSeconds);
    void ReturnPublicCardToDeck(UIDeck& deck);
    // Where the public card flies: the middle of the receiver's hand, else its panel or the seat.
    static Engine::Vec3 GetPublicCardFlyTarget(const IPileSeat& targetPlayer);

    std::unique_ptr<Engine::Component> Clone() const override { return nullptr; }

private:
    Engine::Ref<UICard> _publicCard;
};

// The game's pile on the 1920 × 1080 table: a drop area in the middle and four slots around it
// (0 toward the local player at the bottom, 1 to the right, 2 across, 3 to the left).
Engine::Node& BuildZorvaPile(Engine::World& world, Engine::Node* parent);

}  // namespace Velmo::Frontend

#pragma once
// The on-screen view of one playing card: face or back, flips, the greyed look of a card that may
// not be played, and the raw pointer handling that a hand turns into card-play gestures. The view
// decides nothing about play; it reports to its listener (the hand it lies in).
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/EventSystem.h"
#include "engine/Graphics.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "rules/common/Card.h"

namespace Velmo::Frontend {

using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;

class UICard;

// What a card view reports to the hand it lies in. A component, so that a card can hold it by a
// reference that reads as null once the hand is gone.
class ICardEvents : public Engine::Component {
public:
    virtual bool OnWillSelectCard(UICard& card) = 0;
    virtual void OnDeselectCard(UICard& card) = 0;
    virtual void OnDropCard(UICard& card) = 0;
    virtual void OnSwipePlayCard(UICard& card) = 0;
    virtual void OnClickCard(UICard& card) = 0;
    // Taps toggle cards in and out of a multi-selection (a hand declaring a combination).
    virtual bool IsMultiSelectionEnabled() const { return false; }
};

class UICard : public Engine::Component,
               public Engine::IPointerDownHandler,
               public Engine::IPointerUpHandler,
               public Engine::IPointerEnterHandler,
               public Engine::IPointerExitHandler,
               public Engine::IDragHandler {
public:
    using SpriteRef = std::shared_ptr<Engine::Sprite>;

    static constexpr Engine::Vec3 DefaultTiltVector{0, 0, 0};
    static constexpr Engine::Color disabledCardColor{0.6f, 0.6f, 0.6f, 1};
    static constexpr double colorTweenDuration = 0.4;
    static constexpr double doubleTapThresholdInSeconds = 0.2;
    static constexpr double flipHalfDuration = 0.14;
    static constexpr float flickPixels = 40;
    // One pointer for every card view: set by a press on any card, cleared by the release.
    static inline bool isPointerDown = false;

    std::optional<Card> card;  // none for a concealed card whose value is unknown
    Engine::Ref<Engine::Image> cardImage;
    SpriteRef backSprite;
    SpriteRef cardSprite;  // the face
    bool isFacingUp = false;
    Engine::Ref<ICardEvents> cardEventListener;
    Engine::Tween flipTween;
    Engine::Tween flipDelaySequence;
    double lastTapTime = -std::numeric_limits<double>::infinity();
    bool isSelected = false;
    bool isDragged = false;

    Engine::RectTransform& rectTransform() const { return Engine::Component::rectTransform(); }

    void SetCard(std::optional<Card> value, SpriteRef sprite);
    void FlipImmediately(bool flipFacingUp, bool interruptAnimation = false);
    void FlipAnimated(bool flipFacingUp, double delay, bool useSimpleFlip);
    void FlipAnimated(bool flipFacingUp, bool useSimpleFlip);
    void CancelPendingFlipDelays();
    void InterruptFlipAnimationKeepPose();
    bool IsFlipping() const { return flipTween.IsActive(); }

    bool isEnabledForPlaying() const { return isEnabledForPlaying_; }
    void SetEnabledForPlaying(bool enabled);
    Engine::Tween TweenColor(Engine::Color color);
    void SetColor(Engine::Color color);
    void StopDragging();
    // Stops every tween of the view (its own and its image's colour) and any pending flip.
    void KillTweens();

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnPointerEnter(Engine::PointerEventData& e) override;
    void OnPointerExit(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTeardown() override;

private:
    Engine::Image& Image();
    ICardEvents* Listener() const { return cardEventListener.Get(); }
    bool InMultiSelection() const {
        const ICardEvents* l = Listener();
        return l && l->IsMultiSelectionEnabled();
    }
    void ShowSide(bool faceUp);
    double Now() const;

    bool isEnabledForPlaying_ = true;
};

using UICardList = std::vector<Engine::Ref<UICard>>;
using SuitSortDict = std::map<CardSuit, int>;
// Negative when x goes before y.
using CardComparisonFn = std::function<int(const UICard&, const UICard&)>;

// Animation helpers of card views. Every tween they start takes the card view as its id, so
// stopping the card's tweens stops all of them.
struct UICardExtensions {
    static constexpr double MoveIntoPileDuration = 0.55;
    static constexpr double FlipIntoPileDuration = 0.7;

    static void Reposition(UICard& card, Engine::Vec2 newPosition, float newRotation, bool useLocalPosition);
    static Engine::Tween PlayIntoPile(UICard& card, Engine::Node& target, Engine::Vec3 offset, Engine::Vec2 targetScale);
    static Engine::Tween FlipAndPlayIntoPile(UICard& card, Engine::Node& target, Engine::Vec3 offset,
                                             Engine::Vec2 targetScale, bool flipFacingUp);
    static Engine::Tween AnimateIntoPile(UICard& card, Engine::Node& target, Engine::Vec3 offset, Engine::Vec2 targetScale,
                                         double duration, bool useDoMove, bool animateTiltX, bool normalizeYawRoll);
    // Transitions the view's rectangle size (not its scale).
    static Engine::Tween DoScale(UICard& card, Engine::Vec2 targetScale, double duration);
    static Engine::Tween DoMove(UICard& card, Engine::Node& target, Engine::Vec3 offset, double duration);
    static Engine::Tween AnimateRotationToPileLayout(UICard* card, Engine::Node* target, double duration, bool includeTiltX);
    static Engine::Tween AnimatePileTiltX(UICard* card, Engine::Node* target, double duration);
    static Engine::Tween DoFade(UICard& card, float targetAlpha);
    static Engine::Tween DoFadeOut(UICard& card, bool disableWhenComplete);

    // The suit sort keys of the suits among the views that hold a card (the map is made when
    // missing, cleared when `reset`).
    static void AdjustSuitSortDict(const UICardList& cards, std::optional<SuitSortDict>& sortDict, bool reset);
    // Sorts the list and sets each view's draw order to its place.
    static void SortCards(UICardList& cards, const CardComparisonFn& comparison);
    // The shorter way from `from` to `to`, t clamped to [0, 1].
    static float LerpAngle(float from, float to, float t);
};

}  // namespace Velmo::Frontend

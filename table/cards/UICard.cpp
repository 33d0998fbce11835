/*
 * Shows one card as a face or a back, turns it over, tints it, and translates pointer events into
 * calls on its listener; the helpers at the end send cards into piles, fade them and sort them.
 * ShowSide changes the sprite and isFacingUp together, and immediate and animated flips both go
 * through it. Callbacks that run later hold the view through a Ref and check it, since the view
 * may be gone by then. Flips, moves and delayed calls carry the view as their id, which is how
 * KillTweens finds them.
 */
#include "table/cards/UICard.h"

#include <algorithm>
#include <cmath>

#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using Engine::Tween;
using Engine::Vec2;
using Engine::Vec3;

namespace {

// The selected card back of the signed-in user, when a profile is held and the catalogue has it.
std::shared_ptr<Engine::Sprite> SelectedCardBack() {
    if (!GameServices::API()) return nullptr;
    const auto& profile = UserState::Profile().value();
    if (!profile) return nullptr;
    const auto item = GameItemCatalog::Shared().GetCardBackGameItem(profile->cardBackId);
    return item ? item->cardBackSprite() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- UICard

void UICard::OnCreate() { Image(); }

// Takes the node's image or adds one, and caches it as a Ref; if the cached image is gone, the
// lookup simply runs again.
Engine::Image& UICard::Image() {
    if (Engine::Image* image = cardImage.Get()) return *image;
    Engine::Image* image = node().GetComponent<Engine::Image>();
    if (!image) {
        image = &node().AddComponent<Engine::Image>();
        image->preserveAspect = true;
    }
    cardImage = image;
    return *image;
}

// The user's chosen back replaces the one the pool gave the view. A null result keeps that one,
// and a view showing its face only stores the new back until it is turned over.
void UICard::OnStart() {
    if (auto back = SelectedCardBack()) {
        backSprite = std::move(back);
        if (!isFacingUp) Image().SetSprite(backSprite);
    }
}

void UICard::OnTeardown() { KillTweens(); }

double UICard::Now() const { return world().clock().Time(); }

void UICard::ShowSide(bool faceUp) {
    Image().SetSprite(faceUp ? cardSprite : backSprite);
    isFacingUp = faceUp;
}

// With a value the current side is kept: a face-down view stays on its back and the new face waits
// in cardSprite.
void UICard::SetCard(std::optional<Card> value, SpriteRef sprite) {
    card = value;
    cardSprite = std::move(sprite);
    // A view without a value cannot show a face.
    if (!card && isFacingUp) FlipImmediately(false, true);
    // Needed even when the side is unchanged, because the image still holds the previous sprite.
    ShowSide(isFacingUp);
}

// Without interruptAnimation a running flip goes on, and its half-way callback still shows the
// side it was started for. With it the flip is killed and the tilt reset, since a killed flip
// leaves the card turned part way.
void UICard::FlipImmediately(bool flipFacingUp, bool interruptAnimation) {
    CancelPendingFlipDelays();
    if (interruptAnimation && flipTween.IsActive()) {
        flipTween.Kill();
        flipTween = {};
        rectTransform().SetLocalEulerAngles(DefaultTiltVector);
    }
    if (flipFacingUp != isFacingUp) ShowSide(flipFacingUp);
}

void UICard::CancelPendingFlipDelays() {
    if (flipDelaySequence.IsValid()) flipDelaySequence.Kill();
    flipDelaySequence = {};
}

void UICard::InterruptFlipAnimationKeepPose() {
    CancelPendingFlipDelays();
    if (flipTween.IsValid()) flipTween.Kill();
    flipTween = {};
}

// While a flip is running the delay is ignored and the request goes straight to the other
// overload, which can redirect the flip. Otherwise the new delay replaces a pending one, so the
// last request counts.
void UICard::FlipAnimated(bool flipFacingUp, double delay, bool useSimpleFlip) {
    CancelPendingFlipDelays();
    if (flipTween.IsActive() || delay <= 0) {
        FlipAnimated(flipFacingUp, useSimpleFlip);
        return;
    }
    if (isFacingUp == flipFacingUp) return;
    Engine::Ref<UICard> self(this);
    flipDelaySequence = world()
                            .tweens()
                            .DelayedCall(delay,
                                         [self, flipFacingUp, useSimpleFlip] {
                                             if (UICard* c = self.Get()) {
                                                 // Dropped first, because FlipAnimated begins by
                                                 // killing a pending delay, which here would be the
                                                 // very call now running.
                                                 c->flipDelaySequence = {};
                                                 c->FlipAnimated(flipFacingUp, useSimpleFlip);
                                             }
                                         },
                                         false)
                            .SetId(this)
                            .SetTarget(node(), this);
}

// Turns the card in two halves of 0.14 s, 0.28 s in all, swapping the sprite between them. A
// request for the side already shown does nothing unless a flip is running.
void UICard::FlipAnimated(bool flipFacingUp, bool useSimpleFlip) {
    CancelPendingFlipDelays();
    const bool running = flipTween.IsActive();
    if (isFacingUp == flipFacingUp && !running) return;
    InterruptFlipAnimationKeepPose();
    Engine::RectTransform& rt = rectTransform();
    Engine::Ref<UICard> self(this);
    auto clear = [self] {
        if (UICard* c = self.Get()) c->flipTween = {};
    };
    // This is also reached before the swap: a face-down card that is 0.05 s into a flip up and is
    // asked to face down still has isFacingUp false, so it only turns back.
    if (isFacingUp == flipFacingUp) {
        // A flip under way had already swapped the face: turn back to rest.
        flipTween = Engine::Tweens::Rotate(rt, DefaultTiltVector, flipHalfDuration, Engine::RotateMode::Fast)
                        .SetId(this)
                        .OnComplete(clear);
        return;
    }
    Engine::Sequence seq = world().tweens().NewSequence();
    if (useSimpleFlip)
        seq.Append(Engine::Tweens::Rotate(rt, {0, -90, 0}, flipHalfDuration, Engine::RotateMode::FastBeyond360));
    else
        seq.Append(Engine::Tweens::Rotate(rt, {90, 0, 0}, flipHalfDuration, Engine::RotateMode::LocalAxisAdd));
    // After a quarter turn the card is edge-on, so neither the sprite change nor the jump to the
    // opposite quarter turn is seen. The second half then turns from there to rest.
    seq.AppendCallback([self, flipFacingUp, useSimpleFlip] {
        UICard* c = self.Get();
        if (!c) return;
        c->ShowSide(flipFacingUp);
        c->rectTransform().SetEulerAngles(useSimpleFlip ? Vec3{0, 90, 0} : Vec3{-90, 0, 0});
    });
    seq.Append(Engine::Tweens::Rotate(rt, DefaultTiltVector, flipHalfDuration, Engine::RotateMode::Fast));
    seq.SetId(this).SetTarget(node(), this).OnComplete(clear);
    flipTween = seq;
}

// Changes the flag and the tint only. The pointer handlers here do not consult the flag, so a
// greyed card still reports to its listener, which has to decide.
void UICard::SetEnabledForPlaying(bool enabled) {
    isEnabledForPlaying_ = enabled;
    TweenColor(enabled ? Engine::Color::White() : disabledCardColor);
}

Tween UICard::TweenColor(Engine::Color color) {
    return TweenExtensions::TweenColor(Image(), color, colorTweenDuration);
}

void UICard::SetColor(Engine::Color color) {
    Engine::Image& image = Image();
    // A colour tween still running would overwrite the new colour at its next step.
    world().tweens().Kill(&image);
    image.color = color;
}

void UICard::StopDragging() {
    if (!isDragged) return;
    // Cleared before the report, so a call made from within OnDropCard stops at the guard and the
    // drop is not reported twice.
    isDragged = false;
    if (ICardEvents* l = Listener()) l->OnDropCard(*this);
}

void UICard::KillTweens() {
    CancelPendingFlipDelays();
    // Only the handle is dropped here; the flip itself ends in Kill(this), through the id given in
    // FlipAnimated. The tilt stays as it is, and the pool levels it when it hands the view out
    // again.
    flipTween = {};
    Engine::TweenManager& tweens = world().tweens();
    tweens.Kill(this);
    if (Engine::Image* image = cardImage.Get()) tweens.Kill(image);
}

// A press on a selected card within 0.2 s of this view's previous press plays it. If a press at
// 10.00 selects the card and it stays selected, one at 10.15 plays it, while one at 10.50 is a
// click. lastTapTime starts at minus infinity, so a first press never counts as a double tap.
void UICard::OnPointerDown(Engine::PointerEventData&) {
    isPointerDown = true;
    ICardEvents* l = Listener();
    if (!l) return;
    const double now = Now();
    if (l->IsMultiSelectionEnabled()) {
        l->OnClickCard(*this);
    } else if (isSelected) {
        if (now - lastTapTime <= doubleTapThresholdInSeconds) l->OnSwipePlayCard(*this);
        else l->OnClickCard(*this);
    } else if (l->OnWillSelectCard(*this)) {
        isSelected = true;
    } else {
        l->OnClickCard(*this);
    }
    lastTapTime = now;
}

void UICard::OnPointerUp(Engine::PointerEventData&) {
    // Cleared before the early return: the flag is shared, and left set it would let other cards
    // be selected by mere hovering.
    isPointerDown = false;
    if (!Listener() || InMultiSelection()) return;
    // Every release reports a drop; the hand ignores it when no drag is in progress.
    isDragged = true;
    StopDragging();
}

// Lets a held press slide from card to card: the press may have begun on another view, and this
// one is selected if the listener agrees.
void UICard::OnPointerEnter(Engine::PointerEventData&) {
    ICardEvents* l = Listener();
    if (!l || l->IsMultiSelectionEnabled() || !isPointerDown || isSelected) return;
    if (l->OnWillSelectCard(*this)) isSelected = true;
}

void UICard::OnPointerExit(Engine::PointerEventData&) {
    ICardEvents* l = Listener();
    if (!l || l->IsMultiSelectionEnabled() || !isPointerDown || !isSelected) return;
    // Cleared before the call, so the listener already sees the card as deselected.
    isSelected = false;
    l->OnDeselectCard(*this);
}

// Tests the delta of a single event without adding events up: 41 plays the card, 40 does not, and
// a slow drag may never get there.
void UICard::OnDrag(Engine::PointerEventData& e) {
    ICardEvents* l = Listener();
    if (!l || l->IsMultiSelectionEnabled() || !isSelected) return;
    // Screen y grows upwards: an upward flick plays the card.
    if (e.delta.y > flickPixels) l->OnSwipePlayCard(*this);
}

// ---------------------------------------------------------------- UICardExtensions

float UICardExtensions::LerpAngle(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // fmod keeps the sign of the difference, and the two corrections bring it into (-180, 180].
    // From 350 to 10 the raw -340 becomes 20, so t = 0.5 gives 360; the result is not wrapped.
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360;
    if (delta > 180) delta -= 360;
    return from + delta * t;
}

// World placement keeps the view's depth, while local placement sets z to 0. The rotation is local
// either way and clears any tilt on x and y.
void UICardExtensions::Reposition(UICard& card, Vec2 newPosition, float newRotation, bool useLocalPosition) {
    Engine::RectTransform& rt = card.rectTransform();
    if (useLocalPosition) {
        rt.SetLocalPosition({newPosition.x, newPosition.y, 0});
    } else {
        const Vec3 world = rt.position();
        rt.SetPosition({newPosition.x, newPosition.y, world.z});
    }
    rt.SetLocalEulerAngles({0, 0, newRotation});
}

// Yaw and roll turn to 0 on the way, and the card joins the target node only on arrival.
Tween UICardExtensions::PlayIntoPile(UICard& card, Engine::Node& target, Vec3 offset, Vec2 targetScale) {
    return AnimateIntoPile(card, target, offset, targetScale, MoveIntoPileDuration, false, true, true);
}

Tween UICardExtensions::FlipAndPlayIntoPile(UICard& card, Engine::Node& target, Vec3 offset, Vec2 targetScale,
                                            bool flipFacingUp) {
    // The simple flip takes 0.28 s of the 0.7 s move and turns the card about y, so yaw and roll
    // are left out of the pile rotation. The re-parenting at 0.35 s falls after the flip.
    card.FlipAnimated(flipFacingUp, true);
    return AnimateIntoPile(card, target, offset, targetScale, FlipIntoPileDuration, true, true, false);
}

// Size, rotation and position run as separate tweens of equal length, and only the position tween
// is returned. The target's position is read once at the start, so a pile that moves later is not
// followed.
Tween UICardExtensions::AnimateIntoPile(UICard& card, Engine::Node& target, Vec3 offset, Vec2 targetScale,
                                        double duration, bool useDoMove, bool animateTiltX, bool normalizeYawRoll) {
    DoScale(card, targetScale, duration);
    if (normalizeYawRoll) AnimateRotationToPileLayout(&card, &target, duration, animateTiltX);
    else if (animateTiltX) AnimatePileTiltX(&card, &target, duration);
    if (useDoMove) return DoMove(card, target, offset, duration);
    Engine::Ref<UICard> self(card);
    const Engine::NodeHandle to = target.Handle();
    return Engine::Tweens::Move(card.rectTransform(), target.rect().position() + offset, duration)
        .SetId(&card)
        .OnComplete([self, to] {
            UICard* c = self.Get();
            Engine::Node* t = to.Get();
            if (c && t) c->node().SetParent(t, true);
        });
}

Tween UICardExtensions::DoScale(UICard& card, Vec2 targetScale, double duration) {
    return Engine::Tweens::SizeDelta(card.rectTransform(), targetScale, duration).SetId(&card);
}

// The delayed re-parenting has the card as its id too, so killing the card's tweens cancels it and
// a pooled view is not pulled into a pile afterwards.
Tween UICardExtensions::DoMove(UICard& card, Engine::Node& target, Vec3 offset, double duration) {
    Engine::Ref<UICard> self(card);
    const Engine::NodeHandle to = target.Handle();
    // Re-parented half way, so the card changes drawing layer in mid-flight.
    card.world()
        .tweens()
        .DelayedCall(duration / 2,
                     [self, to] {
                         UICard* c = self.Get();
                         Engine::Node* t = to.Get();
                         if (c && t) c->node().SetParent(t, true);
                     },
                     false)
        .SetId(&card)
        .SetTarget(card.node(), &card);
    return Engine::Tweens::Move(card.rectTransform(), target.rect().position() + offset, duration).SetId(&card);
}

// Each step writes all three angles from the start captured here, so it would compete with a flip
// running at the same time. Without a target, or without includeTiltX, x keeps its start value.
Tween UICardExtensions::AnimateRotationToPileLayout(UICard* card, Engine::Node* target, double duration,
                                                    bool includeTiltX) {
    if (!card) return {};
    const Vec3 start = card->rectTransform().eulerAngles();
    const float targetX = includeTiltX && target ? target->rect().eulerAngles().x : start.x;
    Engine::Ref<UICard> self(card);
    return card->world()
        .tweens()
        .VirtualFloat(0, 1, duration,
                      [self, start, targetX](float t) {
                          if (UICard* c = self.Get())
                              c->rectTransform().SetEulerAngles(
                                  {LerpAngle(start.x, targetX, t), LerpAngle(start.y, 0, t), LerpAngle(start.z, 0, t)});
                      })
        .SetId(card)
        .SetTarget(card->node(), card);
}

Tween UICardExtensions::AnimatePileTiltX(UICard* card, Engine::Node* target, double duration) {
    if (!card || !target) return {};
    const Vec3 start = card->rectTransform().eulerAngles();
    const float targetX = target->rect().eulerAngles().x;
    Engine::Ref<UICard> self(card);
    return card->world()
        .tweens()
        .VirtualFloat(start.x, targetX, duration,
                      [self](float x) {
                          if (UICard* c = self.Get()) {
                              // y and z are read afresh at each step, which leaves them to a flip
                              // running alongside.
                              const Vec3 now = c->rectTransform().eulerAngles();
                              c->rectTransform().SetEulerAngles({x, now.y, now.z});
                          }
                      })
        .SetId(card)
        .SetTarget(card->node(), card);
}

// The target colour is white with the given alpha, so a card greyed to 0.6 also brightens as it
// fades.
Tween UICardExtensions::DoFade(UICard& card, float targetAlpha) {
    return card.TweenColor({1, 1, 1, targetAlpha}).SetId(&card);
}

// The image stays at alpha 0 afterwards, even once the node is inactive; PoolCards sets it back to
// white.
Tween UICardExtensions::DoFadeOut(UICard& card, bool disableWhenComplete) {
    Engine::Ref<UICard> self(card);
    return DoFade(card, 0).OnComplete([self, disableWhenComplete] {
        if (UICard* c = self.Get(); c && disableWhenComplete) c->node().SetActive(false);
    });
}

void UICardExtensions::AdjustSuitSortDict(const UICardList& cards, std::optional<SuitSortDict>& sortDict, bool reset) {
    bool hearts = false, spades = false, diamonds = false, clubs = false;
    for (const auto& ref : cards) {
        const UICard* c = ref.Get();
        // Views that are gone and concealed cards add no suit, and neither do jokers, which fall
        // to the default case.
        if (!c || !c->card) continue;
        switch (c->card->Suit) {
            case CardSuit::Hearts: hearts = true; break;
            case CardSuit::Spades: spades = true; break;
            case CardSuit::Diamonds: diamonds = true; break;
            case CardSuit::Clubs: clubs = true; break;
            default: break;
        }
    }
    if (!sortDict) sortDict.emplace();
    else if (reset) sortDict->clear();
    Game::Common::CardComparison::AdjustSuitSortDict(*sortDict, hearts, spades, diamonds, clubs, reset);
}

void UICardExtensions::SortCards(UICardList& cards, const CardComparisonFn& comparison) {
    std::stable_sort(cards.begin(), cards.end(), [&](const Engine::Ref<UICard>& a, const Engine::Ref<UICard>& b) {
        const UICard* x = a.Get();
        const UICard* y = b.Get();
        // Two destroyed views count as equal, which keeps the ordering strict, as std::stable_sort
        // requires.
        if (!x || !y) return x && !y;  // a destroyed view goes last
        return comparison(*x, *y) < 0;
    });
    // Live views come first in the list, so their indices run from 0 without gaps.
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (UICard* c = cards[i].Get()) c->node().SetSiblingIndex(static_cast<int>(i));
}

}  // namespace Velmo::Frontend

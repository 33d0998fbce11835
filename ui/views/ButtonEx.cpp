/*
 * Extends the engine button with a click sound, state visuals and one asynchronous click handler.
 * Selection changes arrive in DoStateTransition, which starts the scale tween and then a tint or a
 * sprite swap; the tints are kept in a list so that the next change can stop them. A click runs
 * the handler in a coroutine that disables the button until the handler ends, whether it succeeds
 * or fails.
 */
#include "ui/views/ButtonEx.h"

#include <cmath>

#include "app/state/GameAssets.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"

namespace Velmo::Frontend {

ButtonEx::ClickSoundPlayer ButtonEx::uiClickPlayer;

void ButtonEx::SetAsyncOnClickListener(AsyncListener listener) {
    if (!asyncOnClickListener) {
        Engine::Ref<ButtonEx> self(this);
        // The subscription reads the member at click time, so replacing handler A by B needs no
        // new subscription: the next click runs B.
        onClick.SubscribeForever([self] {
            if (self && self->asyncOnClickListener) Core::FireAndForget(self->RunAsyncClick(), "ButtonEx click");
        });
    }
    asyncOnClickListener = std::move(listener);
}

namespace {
// The innermost error of a chain of nested errors.
std::exception_ptr Innermost(std::exception_ptr error) {
    // Each pass unwraps one level: for an error A wrapping B wrapping C, the third pass returns C.
    // The bound of 16 ends the loop on deeper chains.
    for (int depth = 0; depth < 16; ++depth) {
        try {
            std::rethrow_exception(error);
        } catch (const std::nested_exception& nested) {
            if (!nested.nested_ptr()) return error;
            error = nested.nested_ptr();
        } catch (...) {
            return error;
        }
    }
    return error;
}
}  // namespace

Core::Task<void> ButtonEx::RunAsyncClick() {
    Engine::Ref<ButtonEx> self(this);
    // The path is read before the await because the node may be gone when a failure is logged.
    const std::string context = node().Path();
    AsyncListener listener = asyncOnClickListener;  // kept alive in this frame while it runs
    SetInteractable(false);
    asyncRunning_ = true;
    std::exception_ptr failure;
    // The error is held rather than passed on, so the button is enabled again after a failed
    // handler too.
    try {
        auto task = listener();
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(Innermost(failure));
        } catch (const std::exception& e) {
            Core::Log::Error(context + ": " + e.what());
        } catch (...) {
            Core::Log::Error(context + ": the click handler failed");
        }
    }
    // Tested only after logging, so a handler that fails after destroying its own button is still
    // reported.
    if (!self) co_return;
    asyncRunning_ = false;
    SetInteractable(true);
}

void ButtonEx::PlayClickSound() {
    if (!uiClickPlayer) return;
    // Without an asset registry the player is still called, with a null clip.
    std::shared_ptr<Media::AudioClip> clip = GameAssets::SFX ? GameAssets::SFX->buttonClick : nullptr;
    uiClickPlayer(clip);
}

void ButtonEx::OnPointerDown(Engine::PointerEventData& e) {
    Engine::Button::OnPointerDown(e);
    PlayClickSound();
}

void ButtonEx::Tint(Engine::Graphic& graphic, Engine::Color color, double duration) {
    if (duration <= 0) {
        graphic.color = color;
        return;
    }
    tints_.push_back(Engine::Tweens::Color(graphic, color, duration).SetUpdate(true).SetEase(Engine::Ease::Linear));
}

void ButtonEx::DoStateTransition(Engine::SelectionState state, bool instant) {
    if (!node().activeInHierarchy()) return;
    Engine::Color stateColor = Engine::Color::Black();
    std::shared_ptr<Engine::Sprite> stateSprite;
    switch (state) {
        case Engine::SelectionState::Normal: stateColor = colors.normalColor; break;
        case Engine::SelectionState::Highlighted: stateColor = colors.highlightedColor; stateSprite = spriteState.highlightedSprite; break;
        case Engine::SelectionState::Pressed: stateColor = colors.pressedColor; stateSprite = spriteState.pressedSprite; break;
        case Engine::SelectionState::Selected: stateColor = colors.selectedColor; stateSprite = spriteState.selectedSprite; break;
        case Engine::SelectionState::Disabled: stateColor = colors.disabledColor; stateSprite = spriteState.disabledSprite; break;
    }
    // An animateScale within 0.001 of 1 starts no scale tween. With 0.9, Pressed shrinks the
    // button to 0.9 and every other state brings it to 1.
    if (std::fabs(animateScale - 1.0f) > 0.001f) {
        const float to = state == Engine::SelectionState::Pressed ? animateScale : 1.0f;
        Engine::Tweens::Scale(node().rect(), Engine::Vec3{to, to, to}, colors.fadeDuration).SetId(TweenId());
    }
    switch (transition) {
        case Transition::ColorTint: {
            // Earlier tints are stopped first, or an unfinished one would keep writing its old
            // colour over the new one.
            for (auto& t : tints_) t.Kill();
            tints_.clear();
            const Engine::Color color = stateColor * colors.colorMultiplier;
            const double duration = instant ? 0.0 : colors.fadeDuration;
            if (Engine::Graphic* g = targetGraphic.Get()) Tint(*g, color, duration);
            for (auto& other : otherTargetGraphics)
                if (Engine::Graphic* g = other.Get()) Tint(*g, color, duration);
            break;
        }
        case Transition::SpriteSwap:
            // Normal leaves stateSprite null, which clears the override set by an earlier state.
            if (auto* image = dynamic_cast<Engine::Image*>(targetGraphic.Get())) image->overrideSprite = stateSprite;
            break;
        case Transition::None: break;
    }
}

void ButtonEx::OnTeardown() {
    Engine::Button::OnTeardown();
    // Tints are started without an id, so they are killed one by one; the scale tween is found
    // through TweenId().
    for (auto& t : tints_) t.Kill();
    tints_.clear();
    world().tweens().Kill(TweenId());
}

}  // namespace Velmo::Frontend

/*
 * Drives one button through the states hidden, idle, offered and called. BeginOffer stores two
 * callbacks and starts a pulse and a timeout routine; a press, the timeout or EndOffer closes the
 * offer. Each of these goes through StopOfferEffects, which stops the routines and drops the
 * callbacks, so at most one callback runs per offer. ApplyVisuals draws the button from the state
 * and has to follow a state change.
 */
#include "table/widgets/ZorvaIkkaHud.h"

#include <algorithm>

#include "engine/World.h"

namespace Velmo::Frontend {

float ZorvaIkkaHud::PulseScale(float elapsed, float window, float min, float max) {
    const float half = window / 2;
    auto smooth = [](float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return 3 * t * t - 2 * t * t * t;
    };
    // Returning first keeps a zero window away from the divisions below.
    if (elapsed >= window) return min;
    if (elapsed < half) return min + (max - min) * smooth(elapsed / half);
    return max + (min - max) * smooth((elapsed - half) / half);
}

void ZorvaIkkaHud::OnCreate() {
    if (ikkaButton) click_ = ikkaButton->onClick.Subscribe([this] { OnPressed(); });
    // The idle look is drawn under a borrowed state, so a state set before creation is kept.
    const HudState kept = state;
    state = HudState::Idle;
    ApplyVisuals();
    state = kept;
}

void ZorvaIkkaHud::OnDisable() {
    // Routines stop with the node; forget their ids so a later stop does not name a reused one.
    if (pulseRoutine_) world().routines().Stop(pulseRoutine_);
    if (timeoutRoutine_) world().routines().Stop(timeoutRoutine_);
    pulseRoutine_ = timeoutRoutine_ = 0;
    if (auto* o = outline.Get()) o->rect().SetLocalScale({outlineScaleMin, outlineScaleMin, 1});
}

void ZorvaIkkaHud::SetVisible(bool visible) {
    if (visible) {
        node().SetActive(true);
        if (state == HudState::Hidden) state = HudState::Idle;
        ApplyVisuals();
        return;
    }
    StopOfferEffects();
    state = HudState::Hidden;
    const HudState kept = state;
    state = HudState::Idle;
    ApplyVisuals();
    state = kept;
    node().SetActive(false);
}

void ZorvaIkkaHud::BeginOffer(float windowSeconds, std::function<void()> ikka, std::function<void()> timeout) {
    if (state == HudState::Offered) return;
    // Must come before the callbacks are stored, because it clears both.
    StopOfferEffects();
    state = HudState::Offered;
    onIkka = std::move(ikka);
    onTimeout = std::move(timeout);
    ApplyVisuals();
    const float window = std::max(windowSeconds, 0.01f);
    if (!isActiveAndEnabled()) return;  // routines need a running host; the offer stays pressable
    pulseRoutine_ = Engine::StartRoutine(*this, Pulse(window));
    // Without a timeout callback no timeout runs, and the offer stays open until a press or
    // another call ends it.
    if (onTimeout) timeoutRoutine_ = Engine::StartRoutine(*this, Timeout(window));
}

void ZorvaIkkaHud::EndOffer() {
    if (state != HudState::Offered) return;
    StopOfferEffects();
    state = HudState::Idle;
    ApplyVisuals();
}

void ZorvaIkkaHud::MarkCalled() {
    StopOfferEffects();
    state = HudState::Called;
    ApplyVisuals();
}

void ZorvaIkkaHud::ResetToIdle() {
    StopOfferEffects();
    state = HudState::Idle;
    ApplyVisuals();
}

void ZorvaIkkaHud::OnPressed() {
    if (state != HudState::Offered) return;
    // Copied first because StopOfferEffects clears onIkka, and called last so that the callback
    // finds the state at Called and can begin a new offer.
    auto callback = onIkka;
    StopOfferEffects();
    state = HudState::Called;
    ApplyVisuals();
    if (callback) callback();
}

void ZorvaIkkaHud::ApplyVisuals() {
    if (background) {
        const auto& sprite = state == HudState::Called ? enabledBackgroundSprite : disabledBackgroundSprite;
        if (sprite) background->SetSprite(sprite);
    }
    // Only an outline that is off is reset, so a redraw does not disturb a running pulse.
    if (auto* o = outline.Get(); o && !o->activeSelf()) {
        o->rect().SetLocalScale({outlineScaleMin, outlineScaleMin, 1});
        o->SetActive(true);
    }
    if (ikkaButton) ikkaButton->SetInteractable(state == HudState::Offered);
    if (textOverlay)
        textOverlay->SetAlpha(state == HudState::Offered || state == HudState::Called ? 1.0f : disabledTextAlpha);
}

void ZorvaIkkaHud::StopOfferEffects() {
    if (timeoutRoutine_) world().routines().Stop(timeoutRoutine_);
    if (pulseRoutine_) world().routines().Stop(pulseRoutine_);
    timeoutRoutine_ = pulseRoutine_ = 0;
    if (auto* o = outline.Get()) o->rect().SetLocalScale({outlineScaleMin, outlineScaleMin, 1});
    onIkka = nullptr;
    onTimeout = nullptr;
}

Engine::Routine ZorvaIkkaHud::Pulse(float window) {
    float elapsed = 0;
    while (elapsed < window && state == HudState::Offered) {
        co_await Engine::WaitFrame{};
        elapsed += static_cast<float>(world().clock().DeltaTime());
        if (auto* o = outline.Get()) {
            const float s = PulseScale(elapsed, window, outlineScaleMin, outlineScaleMax);
            o->rect().SetLocalScale({s, s, 1});
        }
    }
    if (auto* o = outline.Get()) o->rect().SetLocalScale({outlineScaleMin, outlineScaleMin, 1});
    pulseRoutine_ = 0;
}

Engine::Routine ZorvaIkkaHud::Timeout(float window) {
    if (window > 0) co_await Engine::WaitSeconds{window};
    // Cleared before EndOffer so that StopOfferEffects does not stop the very routine that is
    // running this code.
    timeoutRoutine_ = 0;
    if (state != HudState::Offered) co_return;
    auto callback = onTimeout;
    EndOffer();
    if (callback) callback();
}

}  // namespace Velmo::Frontend

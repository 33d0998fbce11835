#pragma once
// The local player's Ikka button: lit while the game offers the announcement, its outline pulsing
// once over the offer window, one press accepted; a press or the end of the window reports back.
#include <functional>
#include <memory>

#include "engine/Graphics.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class ZorvaIkkaHud : public Element {
public:
    enum class HudState { Hidden = 0, Idle = 1, Offered = 2, Called = 3 };

    std::function<void()> onIkka, onTimeout;
    HudState state = HudState::Hidden;
    Engine::Ref<Engine::Button> ikkaButton;
    Engine::Ref<Engine::Image> background;
    std::shared_ptr<Engine::Sprite> disabledBackgroundSprite, enabledBackgroundSprite;
    Engine::NodeHandle outline;
    Engine::Ref<Engine::Graphic> textOverlay;
    float disabledTextAlpha = 0.45f;
    float outlineScaleMin = 0.8f, outlineScaleMax = 0.9f;

    void SetVisible(bool visible);
    void BeginOffer(float windowSeconds, std::function<void()> onIkka, std::function<void()> onTimeout);
    void EndOffer();
    void MarkCalled();
    void ResetToIdle();

    // The smoothstep pulse scale at `elapsed` seconds of a window of `window` seconds.
    static float PulseScale(float elapsed, float window, float min, float max);

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    void OnPressed();
    void ApplyVisuals();
    void StopOfferEffects();
    Engine::Routine Pulse(float window);
    Engine::Routine Timeout(float window);
    Engine::RoutineId pulseRoutine_ = 0, timeoutRoutine_ = 0;
    Core::Subscription click_;
};

}  // namespace Velmo::Frontend

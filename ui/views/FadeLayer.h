#pragma once
// A full-screen coloured layer: it fades in from transparent black when it starts, and fades out
// and destroys itself on request. Popups put one behind them; the scene host uses one for the black
// cross-fade between scenes.
#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"

namespace Velmo::Frontend {

class FadeLayer : public Engine::Component {
public:
    static constexpr double kFadeDuration = 0.2;

    // The image whose colour is animated; its template colour is the layer's default colour.
    Engine::Ref<Engine::Image> fadeImage;
    Engine::Ref<Engine::Button> interactButton;
    std::optional<Engine::Color> targetColor;
    std::function<void()> onShown;

    void SetAlpha(float alpha);
    void HideThenDestroy();
    // Adds a button to the layer the first time and `action` as a listener of its click.
    void SetInteractAction(std::function<void()> action);

protected:
    void OnStart() override;
    void OnTeardown() override;
};

}  // namespace Velmo::Frontend

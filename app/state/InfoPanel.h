#pragma once
// The small bubble shown next to a control: it fades in when it starts and, at the next press
// anywhere, fades out and destroys itself.
#include <cstdint>

#include "core/Event.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "ui/views/ObjectSwitcher.h"

namespace Velmo::Frontend {

class InfoPanel : public Engine::Component {
public:
    enum class DisplayPosition : std::int32_t { Over = 0, Under = 1 };
    static constexpr float kMargin = 20;
    static constexpr double kFadeDuration = 0.2;

    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    // First: the plain panel; second: the panel with a shadow.
    ObjectSwitcher<Engine::Image, Engine::Image> panelImageSwitcher;
    Engine::Ref<Engine::TextLabel> label;
    float yMargin = kMargin;  // editor value; placement uses the fixed margin
    Core::Event<> OnWillHide;

    void ShowAtTransform(Engine::Node& control, DisplayPosition position, bool withShadow);
    void ShowAtPosition(float rectHeight, DisplayPosition position);
    bool IsHiding() const { return hiding_; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnTeardown() override;

private:
    void BeginHide();
    bool hiding_ = false;
    std::uint64_t startFrame_ = 0;
};

}  // namespace Velmo::Frontend

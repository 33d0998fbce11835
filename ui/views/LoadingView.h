#pragma once
// The full-screen loading view: a loading mark that grows in when it starts, and an optional
// progress bar.
#include "engine/Selectable.h"
#include "ui/views/View.h"

namespace Velmo::Frontend {

class LoadingView : public View {
public:
    Engine::NodeHandle loadingAnimationTransform;
    // Inactive in the template.
    Engine::Ref<Engine::Slider> progressSlider;
    bool isProgressShown = false;

    void ShowProgress();
    // Moves the bar to `progressPercentage` (0 to 1) in 0.2 s; also a progress-report callback.
    void SetProgress(float progressPercentage);

protected:
    void OnStart() override;
    void OnTeardown() override;
};

}  // namespace Velmo::Frontend

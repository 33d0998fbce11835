#pragma once
// Shown when the catalogue found items without content: it downloads them one at a time with a bar
// of the items done, then goes on to the main menu.
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "ui/views/Popup.h"

namespace Velmo::Frontend {

class DownloadingContentPopup : public Popup {
public:
    static constexpr const char* kTemplate = "DownloadingContentPopup";
    Engine::NodeHandle loadingAnimationTransform;
    Engine::Ref<Engine::Slider> progressSlider;
    bool isProgressShown = false;

    void SetProgress(float progress);
    void ShowProgress();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTeardown() override;
};

}  // namespace Velmo::Frontend

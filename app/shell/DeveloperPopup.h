#pragma once
// The developer popup: switches the back-end environment at run time. Choosing another environment
// and closing rebuilds every service for it (the replaced ones disposed), empties the item catalogue,
// returns to the starting scene and stores the choice for the next start. Local is not offered.
// The activator opens it on three fingers lifted together from a touch screen or on a key (F10, for
// the keyboard), taken only while access is granted.
#include <optional>
#include <string>

#include "api/contracts/AuthContracts.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "ui/views/Element.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend {

class DeveloperPopup : public Popup {
public:
    static constexpr const char* kTemplate = "DeveloperPopup";
    using APIEnvironment = API::Contracts::APIEnvironment;

    std::shared_ptr<Engine::Sprite> disabledButtonSprite, enabledButtonSprite;
    Engine::Ref<TextButton> stagingButton, localButton, localHostedButton, productionButton;
    Engine::Ref<Engine::TextLabel> apiEnvironmentLabel;
    Engine::Ref<TextButton> closeButton;
    APIEnvironment apiEnv = APIEnvironment::Local;

    static std::string GetEnvironmentDisplayName(APIEnvironment env);
    void UpdateButtons();
    void OnSetEnvironment(APIEnvironment env);

    static void RegisterTemplate(Engine::World& world);
    // The rebuild for `env` (what closing the popup runs when the choice changed).
    static void SwitchEnvironment(Engine::World& world, APIEnvironment env);

protected:
    void OnCreate() override;
    void ViewWillHide() override;

private:
    std::vector<Core::Subscription> clicks_;
};

// The developer gesture: exactly three fingers on the screen, all lifted in one frame, or F10, opens
// the popup over the current scene when the activator is on and access is still granted. It does
// not listen while its popup is open, and again once that popup is gone.
class DeveloperPopupHotkey : public Element {
public:
    static constexpr Engine::Key kKey = Engine::Key::F10;
    static bool DetectOpenInputCommand(const Engine::Input& input);

protected:
    void OnUpdate() override;

private:
    Engine::Ref<DeveloperPopup> popup_;
};

}  // namespace Velmo::Frontend

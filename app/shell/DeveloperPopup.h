#pragma once
// The developer popup: switches the back-end environment at run time. Choosing another environment
// and closing rebuilds every service for it (the replaced ones disposed), empties the item catalogue,
// returns to the starting scene and stores the choice for the next start. Local is not offered.
// On this desktop the activator's gesture is a key (F10), taken only while access is granted.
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

// The desktop stand-in of the developer gesture: F10 opens the popup over the current scene when the
// activator is on and access is still granted, and never a second one.
class DeveloperPopupHotkey : public Element {
public:
    static constexpr Engine::Key kKey = Engine::Key::F10;

protected:
    void OnUpdate() override;
};

}  // namespace Velmo::Frontend

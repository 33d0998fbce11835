#pragma once
// The one message box of the application: a title, a message, a confirm button that is always
// shown, an optional cancel button, and extra buttons made in the cancel button's image.
#include <functional>
#include <vector>

#include "engine/Graphics.h"
#include "engine/World.h"
#include "ui/text/Term.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend {

class DialogPopup : public Popup {
public:
    using Action = std::function<void()>;
    static constexpr const char* kTemplate = "DialogPopup";

    Engine::Ref<Engine::TextLabel> titleLabel;
    Engine::Ref<Engine::TextLabel> messageLabel;
    Engine::Ref<TextButton> confirmButton;
    // Shown only when asked for; extra buttons are made in its image.
    Engine::Ref<TextButton> cancelButton;
    // Makes one button of the dialog's button row (the template's button builder).
    Engine::World::TemplateBuilder buttonBuilder;
    bool hideOnConfirm = true;

    DialogPopup& ShowConfirmation(const ITerm& title, const ITerm& message, Action onConfirm,
                                  const ITerm* confirmButtonText = nullptr, bool showCancel = false,
                                  const ITerm* cancelButtonText = nullptr);
    void SetCancelAction(Action onCancel);
    void HideOnConfirm(bool hide) { hideOnConfirm = hide; }
    // A new button after the others, in the cancel button's current state and look, captioned with
    // `term`; it runs `onClicked` and then closes the dialog when `hideOnClick`.
    TextButton& AddButton(const ITerm& term, Action onClicked, bool hideOnClick);
    const std::vector<Engine::Ref<TextButton>>& ExtraButtons() const { return extraButtons_; }

    void OnConfirmClicked();
    void OnCancelClicked();

    // Registers the dialog's template with the world.
    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;

private:
    Action onConfirm_;
    Action onCancel_;
    std::vector<Engine::Ref<TextButton>> extraButtons_;
    std::vector<Core::Subscription> clicks_;
};

}  // namespace Velmo::Frontend

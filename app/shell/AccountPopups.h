#pragma once
// The popups that change an existing account: its password, its user name (for a price), its
// deletion after typing its name, and a guest's upgrade to an e-mail account. Each shows the loading
// view while its request runs and its errors through the dialog catalogue; a failed request leaves
// the popup open with the fields as typed.
#include <functional>
#include <string>
#include <vector>

#include "app/shell/SignInViews.h"
#include "engine/Graphics.h"
#include "engine/InputField.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend {

class ChangePasswordPopup : public Popup {
public:
    static constexpr const char* kTemplate = "ChangePasswordPopup";
    Engine::Ref<Engine::InputField> currentPasswordInput;
    Engine::Ref<Engine::InputField> newPasswordInput;
    Engine::Ref<Engine::InputField> confirmNewPasswordInput;
    Engine::Ref<TextButton> backButton;
    Engine::Ref<TextButton> confirmButton;

    void OnConfirmClicked();
    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;

private:
    std::vector<Core::Subscription> clicks_;
};

class ChangeUsernamePopup : public Popup {
public:
    static constexpr const char* kTemplate = "ChangeUsernamePopup";
    Engine::Ref<Engine::InputField> newUsernameInput;
    Engine::Ref<Engine::TextLabel> changeUsernameCostLabel;
    Engine::Ref<TextButton> backButton;
    Engine::Ref<TextButton> confirmButton;

    void OnConfirmClicked();
    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    std::vector<Core::Subscription> clicks_;
};

class DeleteAccountPopup : public Popup {
public:
    static constexpr const char* kTemplate = "DeleteAccountPopup";
    Engine::Ref<Engine::InputField> usernameInput;
    Engine::Ref<Engine::TextLabel> message;
    Engine::Ref<TextButton> deleteButton;
    Engine::Ref<TextButton> cancelButton;

    // The name the user types to confirm: "Guest-<id>" for a guest, else the user name.
    static std::string FriendlyUsername();
    void ValidateUsername(const std::string& text);
    void OnDeleteClicked();
    static void RegisterTemplate(Engine::World& world);

    // What follows a deletion: sign out, leave the match server, back to the sign-in scene. The
    // settings screen may install its own.
    static std::function<void()>& SignOut();
    static void DefaultSignOut();

protected:
    void OnCreate() override;

private:
    std::vector<Core::Subscription> clicks_;
};

class UpgradeGuestAccountPopup : public Popup {
public:
    static constexpr const char* kTemplate = "UpgradeGuestAccountPopup";
    Engine::Ref<SignUpPanel> signUpPanel;

    void OnConfirmClicked(const SignUpPanel::Form& form);
    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;

private:
    std::vector<Core::Subscription> subscriptions_;
};

// The choice of a user name for a platform sign-in that needs one: confirm is enabled while the typed
// name is a valid user name; it hides the popup and hands the name on.
class SetUsernamePopup : public Popup {
public:
    static constexpr const char* kTemplate = "SetUsernamePopup";
    Engine::Ref<Engine::InputField> usernameInput;
    Engine::Ref<TextButton> cancelButton;
    Engine::Ref<TextButton> confirmButton;
    std::function<void(const std::string&)> onConfirm;

    void OnUsernameChanged(const std::string& text);
    void OnConfirmClicked();
    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    std::vector<Core::Subscription> clicks_;
};

}  // namespace Velmo::Frontend

#pragma once
// The sub-views of the sign-in scene: the welcome view (guest, register, log in), the log-in view,
// the sign-up view with its reusable form, and the forgotten-password view. None goes on to the
// main menu itself: a successful sign-in raises the sign-in service's event and the scene's loading
// run takes over. While a request runs the loading view shows; a failure hides it and shows the
// catalogue's error.
#include <string>
#include <tuple>
#include <utility>

#include "api/client/AuthenticationService.h"
#include "core/Event.h"
#include "engine/Graphics.h"
#include "engine/InputField.h"
#include "engine/World.h"
#include "ui/views/ButtonExWithDisabledInteraction.h"
#include "ui/views/TextControls.h"
#include "ui/views/View.h"

namespace Velmo::Frontend {

namespace ShellStyle {
class FormCard;
}

class WelcomeView : public View {
public:
    static constexpr const char* kTemplate = "WelcomeView";
    Engine::Ref<TextButton> guestButton;
    Engine::Ref<TextButton> signUpButton;
    Engine::Ref<TextButton> loginButton;
    // Further sign-in buttons; the platform sign-in is not offered on this platform.
    Engine::NodeHandle moreSignInOptionsRoot;
    Engine::Ref<TextButton> signInAppleButton;

    void OnGuestButtonClicked();
    void OnRegisterButtonClicked();
    void OnLoginButtonClicked();
    // The platform sign-in: its credential goes to the back end; the platform's refusal is shown.
    void OnSignInAppleButtonClicked();
    // Sends the platform credential (with a chosen user name once the back end asked for one); a
    // missing, invalid or taken name leads to the user-name popup, as often as the user tries.
    static void DoSignInWithApple(std::string identityToken, std::string authCode, std::string username);
    static void ShowSetUsernamePopup(std::string identityToken, std::string authCode);

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;

private:
    std::vector<Core::Subscription> clicks_;
};

class LoginView : public View {
public:
    static constexpr const char* kTemplate = "LoginView";
    Engine::Ref<Engine::InputField> usernameInput;
    Engine::Ref<Engine::InputField> passwordInput;
    Engine::Ref<TextButton> forgotPasswordButton;
    Engine::Ref<TextButton> loginButton;
    Engine::Ref<TextButton> backButton;

    // (email, username): an identifier with an at sign is the e-mail address, otherwise the user name.
    static std::pair<std::string, std::string> SplitIdentifier(const std::string& identifier);

    void OnLoginClicked();
    void OnForgotPasswordClicked();
    void OnBackClicked();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;

private:
    std::vector<Core::Subscription> clicks_;
};

// The account form of the sign-up view and of the guest upgrade: e-mail, user name, password and its
// confirmation. Confirm is enabled while the three checked fields are valid; it raises OnConfirm only
// when the password and its confirmation are the same.
class SignUpPanel : public Engine::Component {
public:
    using Form = std::tuple<std::string, std::string, std::string>;  // (email, username, password)

    Engine::Ref<Engine::InputField> usernameInput;
    Engine::Ref<Engine::InputField> emailInput;
    Engine::Ref<Engine::InputField> passwordInput;
    Engine::Ref<Engine::InputField> passwordConfirmInput;
    Engine::Ref<TextButton> confirmButton;
    Engine::Ref<TextButton> backButton;
    bool isUserNamePresent = false;
    bool isEmailPresent = false;
    bool isPasswordPresent = false;

    Core::Event<const Form&> OnConfirm;
    Core::Event<> OnBack;

    void OnUsernameChanged(const std::string& text);
    void OnEmailChanged(const std::string& text);
    void OnPasswordChanged(const std::string& text);
    void OnConfirmClicked();

    // Builds the form's rows into a form card (the template part both users share).
    static SignUpPanel& Build(Engine::Node& root, ShellStyle::FormCard& card);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void SetOnConfirmActive();
    std::vector<Core::Subscription> subscriptions_;
};

class SignUpView : public View {
public:
    static constexpr const char* kTemplate = "SignUpView";
    Engine::Ref<SignUpPanel> signUpPanel;

    void OnConfirmClicked(const SignUpPanel::Form& form);
    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;

private:
    std::vector<Core::Subscription> subscriptions_;
};

class ForgotPasswordView : public View {
public:
    static constexpr const char* kTemplate = "ForgotPasswordView";
    Engine::Ref<Engine::InputField> emailInput;
    Engine::Ref<TextButton> forgotUsernameButton;
    Engine::Ref<Engine::InputField> usernameInput;
    Engine::Ref<TextButton> forgotEmailButton;
    Engine::Ref<ButtonExWithDisabledInteraction> resetPasswordButton;
    Engine::Ref<TextButton> backButton;
    Engine::Ref<Engine::CanvasGroup> resetByEmailCanvas;
    Engine::Ref<Engine::CanvasGroup> resetByUsernameCanvas;
    bool isResettingByEmail = true;

    void SetResettingByEmail(bool resetByEmail, bool animated);
    void OnEmailChanged(const std::string& text);
    void OnUsernameChanged(const std::string& text);
    void OnConfirmClicked();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    std::vector<Core::Subscription> subscriptions_;
};

// Runs one account request behind the loading view (no bar); `onDone` sees the result on the main
// thread, after the loading view is hidden, unless the view that asked (`owner`) is gone by then.
void RunBehindLoading(Engine::NodeHandle owner,
                      Core::Task<API::Client::AuthenticationService::SuccessResult> request,
                      std::function<void(const API::Client::AuthenticationService::SuccessResult&)> onDone,
                      bool hideOnSuccess = true);

}  // namespace Velmo::Frontend

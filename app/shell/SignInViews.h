#pragma once
// The first two sub-views of the sign-in scene: the welcome view (guest, register, log in) and the
// log-in view. Neither goes on to the main menu itself: a successful sign-in raises the sign-in
// service's event and the scene's loading run takes over. While a request runs the loading view
// shows; a failure hides it and shows the catalogue's sign-in error.
#include <string>
#include <utility>

#include "engine/InputField.h"
#include "engine/World.h"
#include "ui/views/TextControls.h"
#include "ui/views/View.h"

namespace Velmo::Frontend {

class WelcomeView : public View {
public:
    static constexpr const char* kTemplate = "WelcomeView";
    Engine::Ref<TextButton> guestButton;
    Engine::Ref<TextButton> signUpButton;
    Engine::Ref<TextButton> loginButton;
    // Further sign-in buttons; the platform sign-in is not offered on this platform.
    Engine::NodeHandle moreSignInOptionsRoot;

    void OnGuestButtonClicked();
    void OnRegisterButtonClicked();
    void OnLoginButtonClicked();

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

}  // namespace Velmo::Frontend

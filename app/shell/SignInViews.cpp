#include "app/shell/SignInViews.h"

#include "app/shell/ConnectionHandling.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/shell/ShellStyle.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "media/Sprites.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/Scene.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {

using L = Localizations;

using namespace ShellStyle;
constexpr float kWidth = 560, kHeight = 88;

std::shared_ptr<ViewTransition> PopUp() {
    return std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}

Engine::Node& Row(Engine::World& world, const char* name, Engine::Node& parent, float y) {
    Engine::Node& node = world.CreateNode(name, &parent);
    node.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.rect().SetAnchoredPosition({0, y});
    node.rect().SetSizeDelta({kWidth, kHeight});
    return node;
}

Engine::Ref<TextButton> Button(Engine::World& world, const char* name, Engine::Node& parent, float y, const Term& caption,
                               bool primary) {
    TextButton& button = BuildTextButton(world, &parent, name, {kWidth, kHeight}, primary, 38);
    button.node().rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    button.node().rect().SetAnchoredPosition({0, y});
    LanguageExtensions::SetTranslationTerm(*button.TextComponent(), caption);
    return Engine::Ref<TextButton>(&button);
}

Engine::Ref<Engine::InputField> Field(Engine::World& world, const char* name, Engine::Node& parent, float y, const Term& hint,
                                      bool password) {
    Engine::Node& node = Row(world, name, parent, y);
    auto& plate = node.AddComponent<Engine::Image>();
    plate.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(static_cast<int>(kWidth), static_cast<int>(kHeight), 20, kField)));
    auto& field = node.AddComponent<Engine::InputField>();
    field.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    field.contentType = password ? Engine::InputField::ContentType::Password : Engine::InputField::ContentType::Standard;
    field.characterLimit = password ? 128 : 120;
    Engine::Node& textNode = world.CreateNode("Text", &node);
    textNode.rect().StretchToParent();
    auto& text = textNode.AddComponent<Engine::TextLabel>();
    text.SetFontSize(36);
    text.color = kText;
    text.verticalAlignment = Engine::VerticalAlignment::Middle;
    text.SetMargins(28, 0, 28, 0);
    text.raycastTarget = false;
    field.textComponent = Engine::Ref<Engine::TextLabel>(&text);
    Engine::Node& hintNode = world.CreateNode("Placeholder", &node);
    hintNode.rect().StretchToParent();
    auto& hintLabel = hintNode.AddComponent<Engine::TextLabel>();
    hintLabel.SetFontSize(36);
    hintLabel.color = {kText.r, kText.g, kText.b, 0.45f};
    hintLabel.verticalAlignment = Engine::VerticalAlignment::Middle;
    hintLabel.SetMargins(28, 0, 28, 0);
    hintLabel.raycastTarget = false;
    LanguageExtensions::SetTranslationTerm(hintLabel, hint);
    field.placeholder = Engine::Ref<Engine::Graphic>(&hintLabel);
    return Engine::Ref<Engine::InputField>(&field);
}

Engine::Node& ViewRoot(Engine::World& world, const char* name, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(name, parent);
    root.rect().StretchToParent();
    return root;
}

Engine::Node& BuildWelcome(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = ViewRoot(world, WelcomeView::kTemplate, parent);
    auto& view = root.AddComponent<WelcomeView>();
    view.guestButton = Button(world, "Guest", root, -200, L::Authentication::Guest(), true);
    view.loginButton = Button(world, "Login", root, -310, L::Authentication::SignIn(), false);
    view.signUpButton = Button(world, "SignUp", root, -420, L::Authentication::SignUp(), false);
    Engine::Node& more = Row(world, "MoreSignInOptions", root, -500);
    view.moreSignInOptionsRoot = more.Handle();
    return root;
}

Engine::Node& BuildLogin(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = ViewRoot(world, LoginView::kTemplate, parent);
    auto& view = root.AddComponent<LoginView>();
    view.usernameInput = Field(world, "Username", root, -195, L::Authentication::UsernameOrEmailPlaceholder(), false);
    view.passwordInput = Field(world, "Password", root, -293, L::Authentication::PasswordPlaceholder(), true);
    view.loginButton = Button(world, "Login", root, -391, L::Authentication::SignIn(), true);
    view.forgotPasswordButton = Button(world, "ForgotPassword", root, -489, L::Authentication::ForgotPasswordButton(), false);
    view.backButton = Button(world, "Back", root, 440, L::General::Back(), false);
    view.backButton->node().rect().SetAnchors({0, 1}, {0, 1});
    view.backButton->node().rect().SetPivot({0, 1});
    view.backButton->node().rect().SetAnchoredPosition({40, -40});
    view.backButton->node().rect().SetSizeDelta({240, kHeight});
    return root;
}

// A click handler that reaches the view through its node, so a late click on a gone view does nothing.
template <class V>
std::function<void()> Call(const V& view, void (V::*member)()) {
    Engine::NodeHandle self = view.node().Handle();
    return [self, member] {
        if (Engine::Node* n = self.Get())
            if (auto* v = n->GetComponent<V>()) (v->*member)();
    };
}

// Runs one sign-in request behind the loading view; a failure hides it and shows the sign-in error
// (without a connection: the not-connected dialog, whose Retry sends the same request again).
using SignInRequest = std::function<Core::Task<API::Client::AuthenticationService::SuccessResult>(
    API::Client::AuthenticationService&)>;

void RunSignIn(SignInRequest request) {
    auto* auth = GameServices::AuthenticationService();
    SceneState* host = AppState::scene();
    if (!auth || !host) return;
    host->ShowLoading();
    Core::FireAndForget(
        [](SignInRequest request, Core::Task<API::Client::AuthenticationService::SuccessResult> pending) -> Core::Task<void> {
            auto result = co_await pending;
            if (result.IsSuccess()) co_return;  // the scene's loading run takes over
            SceneState* host = AppState::scene();
            if (!host) co_return;
            host->HideLoading();
            if (const auto& error = result.Error())
                ConnectionHandling::ShowRequestFailure(*host, *error, [request] { RunSignIn(request); },
                                                       [host, error] { LocalizationExtensions::ShowSignInError(*host, *error); });
        }(request, request(*auth)),
        "sign-in request");
}

void Replace(BaseView& current, const TemplateRef& next) {
    auto* scene = current.scene();
    if (!scene || !next) {
        Core::Log::Warning("A sign-in view is not part of this build");
        return;
    }
    scene->ReplaceView(current, Template<BaseView>(next), nullptr, PopUp());
}

}  // namespace

void WelcomeView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildWelcome); }

void WelcomeView::OnCreate() {
    View::OnCreate();
    viewTransition = PopUp();
    if (guestButton) clicks_.push_back(guestButton->onClick.Subscribe(Call(*this, &WelcomeView::OnGuestButtonClicked)));
    if (signUpButton) clicks_.push_back(signUpButton->onClick.Subscribe(Call(*this, &WelcomeView::OnRegisterButtonClicked)));
    if (loginButton) clicks_.push_back(loginButton->onClick.Subscribe(Call(*this, &WelcomeView::OnLoginButtonClicked)));
    // The further options hold the platform sign-in, which this platform does not offer.
    if (Engine::Node* more = moreSignInOptionsRoot.Get())
        more->SetActive(GameServices::GetAppInfo().CurrentPlatform() == API::Contracts::Platform::iOS);
}

void WelcomeView::OnGuestButtonClicked() {
    const Services::DeviceFacts device = GameServices::Platform().device;
    RunSignIn([device](API::Client::AuthenticationService& auth) { return auth.LoginAsGuest(device.uniqueId, device.model); });
}

void WelcomeView::OnRegisterButtonClicked() { Replace(*this, GameAssets::Templates.Authentication.SignUpView); }
void WelcomeView::OnLoginButtonClicked() { Replace(*this, GameAssets::Templates.Authentication.LoginView); }

void LoginView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildLogin); }

std::pair<std::string, std::string> LoginView::SplitIdentifier(const std::string& identifier) {
    if (identifier.find('@') != std::string::npos) return {identifier, std::string()};
    return {std::string(), identifier};
}

void LoginView::OnCreate() {
    View::OnCreate();
    viewTransition = PopUp();
    if (loginButton) clicks_.push_back(loginButton->onClick.Subscribe(Call(*this, &LoginView::OnLoginClicked)));
    if (forgotPasswordButton)
        clicks_.push_back(forgotPasswordButton->onClick.Subscribe(Call(*this, &LoginView::OnForgotPasswordClicked)));
    if (backButton) clicks_.push_back(backButton->onClick.Subscribe(Call(*this, &LoginView::OnBackClicked)));
}

void LoginView::OnLoginClicked() {
    if (!usernameInput || !passwordInput) return;
    auto [email, username] = SplitIdentifier(usernameInput->text());
    RunSignIn([email, username, password = passwordInput->text()](API::Client::AuthenticationService& auth) {
        return auth.Login(email, username, password);
    });
}

void LoginView::OnForgotPasswordClicked() { Replace(*this, GameAssets::Templates.Authentication.ForgotPasswordView); }
void LoginView::OnBackClicked() { Replace(*this, GameAssets::Templates.Authentication.WelcomeView); }

}  // namespace Velmo::Frontend

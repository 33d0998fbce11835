/*
 * Builds the welcome, login, sign-up and password-reset views in code and turns their clicks into
 * account requests. RegisterTemplate ties a view to its builder, the builder lays out the nodes
 * and fills the view's references, and OnCreate subscribes to them. A click either swaps the view
 * through Replace or sends a request; most requests go through RunBehindLoading, which shows the
 * loading view, waits and hands the result back. The Apple sign-in has its own path, which can
 * come round again through a username popup. Work that outlasts a click keeps node handles and
 * asks AppState for the scene host again after a wait.
 */
#include "app/shell/SignInViews.h"

#include "api/QzCoreAPI.h"
#include "api/client/AppleSignIn.h"
#include "app/shell/AccountPopups.h"
#include "app/shell/ConnectionHandling.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/shell/ShellStyle.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "kit/Builder.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/Scene.h"
#include "ui/views/TransitionExtensions.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {

using L = Localizations;
using namespace ShellStyle;
using SuccessResult = API::Client::AuthenticationService::SuccessResult;

// Makes a new transition at each call: a view gets its own in OnCreate, and Replace makes another
// for the swap.
std::shared_ptr<ViewTransition> PopUp() {
    return std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}

Kit::B ViewRoot(Engine::World& world, const char* name, Engine::Node* parent) {
    return Kit::At(world, name, parent).Stretch();
}

// ---- templates

// Under the start screen's name and suits: three buttons, the first the gold one.
Engine::Node& BuildWelcome(Engine::World& world, Engine::Node* parent) {
    // The references filled in below are the ones OnCreate subscribes to. It passes over an unset
    // one, so a button that is built but not stored in the view would do nothing.
    Kit::B root = ViewRoot(world, WelcomeView::kTemplate, parent);
    auto& view = root.Add<WelcomeView>();
    // Three rows of 84 at a step of 106 leave gaps of 22 and fill the height exactly: 3 * 84 + 2 *
    // 22 = 296. A further button needs a new height and new positions.
    Kit::B column = root.Child("Buttons").Pos({0, -236}).Size({560, 296});
    const Engine::Vec2 size{560, 84};
    view.guestButton = CaptionedButton(column.Child("GuestSlot").Pos({0, 106}).Size(size), "Guest", size, Look::Primary,
                                       L::Authentication::Guest());
    view.loginButton = CaptionedButton(column.Child("LoginSlot").Pos({0, 0}).Size(size), "Login", size, Look::Secondary,
                                       L::Authentication::SignIn());
    view.signUpButton = CaptionedButton(column.Child("SignUpSlot").Pos({0, -106}).Size(size), "SignUp", size,
                                        Look::Secondary, L::Authentication::SignUp());
    Kit::B more = root.Child("MoreSignInOptions").Pos({0, -470}).Size(size);
    // OnCreate switches this whole group on or off by platform, so whatever is placed under it
    // shows or hides with the Apple button.
    view.moreSignInOptionsRoot = more->Handle();
    view.signInAppleButton = CaptionedButton(more.Child("AppleSlot").Size(size), "SignInApple", size, Look::Secondary,
                                             L::Authentication::SignInWithApple());
    return root;
}

Engine::Node& BuildLogin(Engine::World& world, Engine::Node* parent) {
    Kit::B root = ViewRoot(world, LoginView::kTemplate, parent);
    auto& view = root.Add<LoginView>();
    FormCard card(root, {960, 600}, L::Authentication::Labels::SignInAccount(), true, true);
    view.usernameInput = FormField(card, "Username", L::Authentication::UsernameOrEmailPlaceholder(), false);
    view.passwordInput = FormField(card, "Password", L::Authentication::PasswordPlaceholder(), true, 128);
    card.Gap(10);
    view.loginButton = FormButton(card, "Login", L::Authentication::SignIn(), Look::Primary);
    view.forgotPasswordButton = FormButton(card, "ForgotPassword", L::Authentication::ForgotPasswordButton(), Look::Secondary);
    // The card makes the back button itself; the view only keeps a reference, for OnCreate to
    // subscribe to.
    view.backButton = card.backButton();
    return root;
}

Engine::Node& BuildSignUp(Engine::World& world, Engine::Node* parent) {
    Kit::B root = ViewRoot(world, SignUpView::kTemplate, parent);
    auto& view = root.Add<SignUpView>();
    FormCard card(root, {960, 720}, L::Authentication::Labels::CreateAccount(), true, true);
    // The panel becomes a second component on the same root node as the view. It holds the fields
    // and their checks, and the view hears from it through OnConfirm and OnBack.
    view.signUpPanel = SignUpPanel::Build(root, card);
    return root;
}

// One way of resetting: its explanation, its field and the switch to the other way, cross-faded.
Engine::CanvasGroup& ResetMode(Kit::B panel, const char* name, const Term& note, const Term& hint,
                               Engine::Ref<Engine::InputField>& field, const Term& switchCaption,
                               Engine::Ref<TextButton>& switchButton) {
    // The field and switchButton parameters are outputs, set to what is built here. Both modes
    // stretch over the same card panel and so lie on top of each other; SetResettingByEmail
    // decides which one is seen and takes input.
    Kit::B mode = panel.Child(name).Stretch();
    // One group over the whole mode lets the note, the field and the switch fade and stop taking
    // clicks together.
    auto& group = mode.Add<Engine::CanvasGroup>();
    auto& text = Kit::Label(mode.Child("Note").Pos({0, 150}).Size({720, 96}), "", {.size = 30, .color = kMutedText});
    ShellStyle::Translate(text, note);
    Kit::B slot = mode.Child("Field").Pos({0, 40}).Size({FormCard::kRowWidth, FormCard::kRowHeight});
    field = Field(slot, "Input", {FormCard::kRowWidth, FormCard::kRowHeight}, hint, false, 120);
    field->node().rect().StretchToParent();
    Kit::B switchSlot = mode.Child("Switch").Pos({0, -200}).Size({FormCard::kRowWidth, 70});
    switchButton = CaptionedButton(switchSlot, "Button", {FormCard::kRowWidth, 70}, Look::Secondary, switchCaption, 30);
    switchButton->node().rect().StretchToParent();
    return group;
}

Engine::Node& BuildForgotPassword(Engine::World& world, Engine::Node* parent) {
    Kit::B root = ViewRoot(world, ForgotPasswordView::kTemplate, parent);
    auto& view = root.Add<ForgotPasswordView>();
    FormCard card(root, {960, 640}, L::Authentication::Labels::ResetPassword(), true, true);
    // The switch on the e-mail panel is stored as forgotUsernameButton and leads to the username
    // panel; the one on the username panel is forgotEmailButton and leads back. OnCreate relies on
    // this pairing.
    view.resetByEmailCanvas = ResetMode(card.panel(), "ByEmail", L::Authentication::Labels::ResetPasswordByEmailDesc(),
                                        L::Authentication::EmailPlaceholder(), view.emailInput,
                                        L::Authentication::Labels::ResetPasswordDontRememberEmail(), view.forgotUsernameButton);
    view.resetByUsernameCanvas = ResetMode(
        card.panel(), "ByUsername", L::Authentication::Labels::ResetPasswordByUsernameDesc(),
        L::Authentication::UsernamePlaceholder(), view.usernameInput,
        L::Authentication::Labels::ResetPasswordDontRememberUsername(), view.forgotEmailButton);
    // The reset button sits on the card's panel, outside both modes, so it stays in place while
    // they cross-fade and serves whichever is current.
    Kit::B resetSlot = card.panel().Child("Reset").Pos({0, -70}).Size({FormCard::kRowWidth, FormCard::kRowHeight});
    Engine::TextLabel* caption = nullptr;
    // This button type carries the disabledTranslationTerm that SetResettingByEmail changes with
    // the mode; a plain captioned button would not do here.
    auto& reset = PlateButton<ButtonExWithDisabledInteraction>(resetSlot, "Button", {FormCard::kRowWidth, FormCard::kRowHeight},
                                                               Look::Primary, 38, &caption);
    reset.node().rect().StretchToParent();
    ShellStyle::Translate(*caption, L::Authentication::ResetPasswordButton());
    view.resetPasswordButton = reset;
    view.backButton = card.backButton();
    return root;
}

// ---- requests

void Replace(BaseView& current, const TemplateRef& next) {
    // Without a scene or a template the current view simply stays, and the log line is the only
    // trace of the click.
    auto* scene = current.scene();
    if (!scene || !next) {
        Core::Log::Warning("A sign-in view is not part of this build");
        return;
    }
    scene->ReplaceView(current, Template<BaseView>(next), nullptr, PopUp());
}

// A request of the sign-in views, made again when the player retries it.
using SignInRequest = std::function<Core::Task<SuccessResult>(API::Client::AuthenticationService&)>;
using ErrorDialog = std::function<void(SceneState&, const API::Contracts::APIError&)>;

// A sign-in request: a failure hides the loading view and shows the sign-in error (without a
// connection: the not-connected dialog, whose Retry sends the same request again); a success leaves
// the loading view to the scene's loading run.
void RunSignIn(Engine::NodeHandle owner, SignInRequest request, ErrorDialog showError) {
    // The request is kept as a function and not as a task, so each try, the first or a retry,
    // makes a task of its own from the same captured values.
    auto* auth = GameServices::AuthenticationService();
    if (!auth) return;
    RunBehindLoading(
        owner, request(*auth),
        [owner, request, showError](const SuccessResult& result) {
            SceneState* host = AppState::scene();
            // A success stops here, and so does a failure without an error object. In the second
            // case RunBehindLoading has already hidden the loading view, and no dialog follows.
            if (!host || !result.IsError() || !result.Error()) return;
            const auto error = result.Error();  // kept whole: the error's kind and details are its own type's
            ConnectionHandling::ShowRequestFailure(
                *host, *error, [owner, request, showError] { RunSignIn(owner, request, showError); },
                [host, error, showError] { showError(*host, *error); });
        },
        false);
}

}  // namespace

// Shows the loading view, awaits the request and passes the result to onDone, but only if the
// owner's node still exists. A failure always hides the loading view; a success does so only with
// hideOnSuccess, because a sign-in is followed by another loading run. Without a scene host
// nothing is awaited and onDone is not called.
void RunBehindLoading(Engine::NodeHandle owner, Core::Task<SuccessResult> request,
                      std::function<void(const SuccessResult&)> onDone, bool hideOnSuccess) {
    SceneState* host = AppState::scene();
    if (!host) return;
    host->ShowLoading();
    // The lambda captures nothing and takes everything as parameters. A coroutine keeps its
    // parameters in its own frame, while captures would be gone with the temporary lambda at the
    // first wait.
    Core::FireAndForget(
        [](Engine::NodeHandle self, Core::Task<SuccessResult> pending,
           std::function<void(const SuccessResult&)> done, bool hideOnSuccess) -> Core::Task<void> {
            const SuccessResult result = co_await pending;
            SceneState* host = AppState::scene();
            // Comes before the owner check: if the view was closed during the wait, a failed
            // request must still take the loading view down.
            if (host && (result.IsError() || hideOnSuccess)) host->HideLoading();
            if (!self.Get()) co_return;
            if (done) done(result);
        }(std::move(owner), std::move(request), std::move(onDone), hideOnSuccess),
        "account request");
}

// ---- WelcomeView

void WelcomeView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildWelcome); }

void WelcomeView::OnCreate() {
    View::OnCreate();
    viewTransition = PopUp();
    if (guestButton) clicks_.push_back(guestButton->onClick.Subscribe(Bound(*this, &WelcomeView::OnGuestButtonClicked)));
    if (signUpButton) clicks_.push_back(signUpButton->onClick.Subscribe(Bound(*this, &WelcomeView::OnRegisterButtonClicked)));
    if (loginButton) clicks_.push_back(loginButton->onClick.Subscribe(Bound(*this, &WelcomeView::OnLoginButtonClicked)));
    if (signInAppleButton)
        clicks_.push_back(signInAppleButton->onClick.Subscribe(Bound(*this, &WelcomeView::OnSignInAppleButtonClicked)));
    // The further options hold the platform sign-in, which this platform does not offer.
    if (Engine::Node* more = moreSignInOptionsRoot.Get())
        more->SetActive(GameServices::GetAppInfo().CurrentPlatform() == API::Contracts::Platform::iOS);
}

void WelcomeView::OnGuestButtonClicked() {
    // Copied at the click, so a retry signs in with the same device id and model.
    const Services::DeviceFacts device = GameServices::Platform().device;
    RunSignIn(
        node().Handle(),
        [device](API::Client::AuthenticationService& auth) { return auth.LoginAsGuest(device.uniqueId, device.model); },
        LocalizationExtensions::ShowSignInError);
}

void WelcomeView::OnSignInAppleButtonClicked() {
    // First the platform's own sign-in, which gives the tokens, then the web request in
    // DoSignInWithApple. The loading view is not shown during the first part; DoSignInWithApple
    // puts it up for the second.
    Core::FireAndForget(
        [](Engine::NodeHandle self) -> Core::Task<void> {
            API::Client::AppleSignInService service;
            auto signingIn = service.SignInAsync();
            const API::Client::AppleSignInResult result = co_await signingIn;
            // Done before the first check, so that each early return below leaves the service
            // disposed.
            service.Dispose();
            SceneState* host = AppState::scene();
            if (!self.Get() || !host) co_return;
            if (!result.first) {
                // Without a credential the error is named after its code: 7 gives "7", while a
                // missing code or the unknown one gives "Unknown".
                const int code = result.second.value_or(API::Client::AppleSignInManager::UnknownErrorCode);
                const std::string name = code == API::Client::AppleSignInManager::UnknownErrorCode ? "Unknown" : std::to_string(code);
                LocalizationExtensions::ShowSignInError(*host, API::Contracts::APIError(name));
                co_return;
            }
            // The first try sends an empty username. If the server wants one, the answer is
            // ChooseUsername and the popup takes over.
            DoSignInWithApple(result.first->identityToken, result.first->authorizationCode, std::string());
        }(node().Handle()),
        "platform sign-in");
}

// Needs no view object and works through the current scene host, so the username popup can call it
// again with the same tokens. A typical run is a call with an empty name, the answer
// ChooseUsername, the popup, then a second call with the typed name.
void WelcomeView::DoSignInWithApple(std::string identityToken, std::string authCode, std::string username) {
    SceneState* host = AppState::scene();
    auto* auth = GameServices::AuthenticationService();
    if (!host || !auth) return;
    host->ShowLoading();
    // The strings are moved into the coroutine's own parameters, but auth goes in by reference, so
    // the service has to outlive the request.
    Core::FireAndForget(
        [](API::Client::AuthenticationService& auth, std::string token, std::string code, std::string name) -> Core::Task<void> {
            auto request = auth.LoginWithApple(token, code, name);
            auto result = co_await request;
            // A success leaves the loading view to the scene's loading run.
            if (!result.IsError()) co_return;
            SceneState* host = AppState::scene();
            if (!host) co_return;
            // The loading view goes before any dialog or popup is shown, and also when the failure
            // carries no error object.
            host->HideLoading();
            const auto error = result.Error();
            if (!error) co_return;
            using API::Contracts::SignInAppleResult;
            // The errorEnum is looked at only when the error is not a basic API one. Of its
            // values, all but Unauthorized are taken as a problem with the username; Unauthorized
            // and the basic errors get the general sign-in dialog below.
            const bool nameProblem = !error->IsBasicAPIError() && error->errorEnum != SignInAppleResult::Unauthorized;
            if (nameProblem && error->errorEnum == SignInAppleResult::ChooseUsername) {
                ShowSetUsernamePopup(token, code);
            } else if (nameProblem) {
                // ChooseUsername was dealt with above, so what is left is either a duplicate or,
                // for any other value, reported as an invalid name.
                const Term message = error->errorEnum == SignInAppleResult::DuplicateUsername
                                         ? L::Authentication::Messages::DuplicateUsernameError()
                                         : L::Authentication::Messages::InvalidUsernameError();
                const Term caption = L::Authentication::NewUsernameLabel();
                // Confirming the message opens the popup again with the same tokens, so the player
                // can go on trying names without a new platform sign-in.
                SceneStateExtensions::ShowMessage(*host, L::Authentication::NewUsernameLabel(), message,
                                                  [token, code] { ShowSetUsernamePopup(token, code); }, &caption, true);
            } else {
                LocalizationExtensions::ShowSignInError(*host, *error);
            }
        }(*auth, std::move(identityToken), std::move(authCode), std::move(username)),
        "platform sign-in request");
}

void WelcomeView::ShowSetUsernamePopup(std::string identityToken, std::string authCode) {
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    const TemplateRef& tmpl = GameAssets::Templates.Authentication.SetUsernamePopup;
    // Without a current scene or a popup template the sign-in ends here, with no message.
    if (!scene || !tmpl) return;
    auto& popup = scene->ShowPopup(Template<SetUsernamePopup>(tmpl));
    // The tokens travel inside the popup's callback and are passed on by copy, so a second confirm
    // still has them.
    popup.onConfirm = [token = std::move(identityToken), code = std::move(authCode)](const std::string& name) {
        DoSignInWithApple(token, code, name);
    };
}

void WelcomeView::OnRegisterButtonClicked() { Replace(*this, GameAssets::Templates.Authentication.SignUpView); }
void WelcomeView::OnLoginButtonClicked() { Replace(*this, GameAssets::Templates.Authentication.LoginView); }

// ---- LoginView

void LoginView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildLogin); }

// Fills one side and leaves the other empty, going only by whether there is an '@': "a@b" gives
// {"a@b", ""} and "player1" gives {"", "player1"}. Empty input leaves both sides empty. The text
// is not checked any further here.
std::pair<std::string, std::string> LoginView::SplitIdentifier(const std::string& identifier) {
    if (identifier.find('@') != std::string::npos) return {identifier, std::string()};
    return {std::string(), identifier};
}

void LoginView::OnCreate() {
    View::OnCreate();
    viewTransition = PopUp();
    if (loginButton) clicks_.push_back(loginButton->onClick.Subscribe(Bound(*this, &LoginView::OnLoginClicked)));
    if (forgotPasswordButton)
        clicks_.push_back(forgotPasswordButton->onClick.Subscribe(Bound(*this, &LoginView::OnForgotPasswordClicked)));
    if (backButton) clicks_.push_back(backButton->onClick.Subscribe(Bound(*this, &LoginView::OnBackClicked)));
    // Enter in the password field signs in, as the button does.
    if (passwordInput)
        clicks_.push_back(passwordInput->onSubmit.Subscribe([call = Bound(*this, &LoginView::OnLoginClicked)](const std::string&) {
            // The submitted text is not used; OnLoginClicked reads both fields itself.
            call();
        }));
}

// The fields are read at the click and copied into the request, so a retry sends what was typed
// then, even if the fields have changed since.
void LoginView::OnLoginClicked() {
    if (!usernameInput || !passwordInput) return;
    auto [email, username] = SplitIdentifier(usernameInput->text());
    RunSignIn(
        node().Handle(),
        [email, username, password = passwordInput->text()](API::Client::AuthenticationService& auth) {
            return auth.Login(email, username, password);
        },
        LocalizationExtensions::ShowSignInError);
}

void LoginView::OnForgotPasswordClicked() { Replace(*this, GameAssets::Templates.Authentication.ForgotPasswordView); }
void LoginView::OnBackClicked() { Replace(*this, GameAssets::Templates.Authentication.WelcomeView); }

// ---- SignUpPanel

SignUpPanel& SignUpPanel::Build(Engine::Node& root, FormCard& card) {
    // The component is added to the root that is passed in, while its fields and buttons are made
    // on the card.
    auto& panel = root.AddComponent<SignUpPanel>();
    panel.emailInput = FormField(card, "Email", L::Authentication::EmailPlaceholder(), false);
    panel.usernameInput = FormField(card, "Username", L::Authentication::UsernamePlaceholder(), false, 40);
    panel.passwordInput = FormField(card, "Password", L::Authentication::PasswordPlaceholder(), true, 128);
    panel.passwordConfirmInput = FormField(card, "PasswordConfirm", L::Authentication::PasswordConfirmPlaceholder(), true, 128);
    card.Gap(10);
    panel.confirmButton = FormButton(card, "Confirm", L::Authentication::SignUp(), Look::Primary);
    panel.backButton = card.backButton();
    return panel;
}

// The repeated password gets no change handler: it plays no part in enabling the button and is
// compared only when the player confirms.
void SignUpPanel::OnCreate() {
    Engine::NodeHandle self = node().Handle();
    if (confirmButton) subscriptions_.push_back(confirmButton->onClick.Subscribe(Bound(*this, &SignUpPanel::OnConfirmClicked)));
    if (backButton)
        subscriptions_.push_back(backButton->onClick.Subscribe([self] {
            // Goes through the node handle and finds the panel again, so a click that comes after
            // the panel has gone raises nothing.
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<SignUpPanel>()) p->OnBack.Raise();
        }));
    if (emailInput) subscriptions_.push_back(emailInput->onValueChanged.Subscribe(Bound(*this, &SignUpPanel::OnEmailChanged)));
    if (usernameInput)
        subscriptions_.push_back(usernameInput->onValueChanged.Subscribe(Bound(*this, &SignUpPanel::OnUsernameChanged)));
    if (passwordInput)
        subscriptions_.push_back(passwordInput->onValueChanged.Subscribe(Bound(*this, &SignUpPanel::OnPasswordChanged)));
}

void SignUpPanel::OnStart() {
    // The flags are reset after the texts. Whatever the change handlers make of the cleared
    // fields, the panel starts with all three flags false and the button off.
    for (auto* field : {usernameInput.Get(), emailInput.Get(), passwordInput.Get(), passwordConfirmInput.Get()})
        if (field) field->SetText("");
    isUserNamePresent = isEmailPresent = isPasswordPresent = false;
    if (confirmButton) confirmButton->SetInteractable(false);
}

void SignUpPanel::OnUsernameChanged(const std::string& text) {
    isUserNamePresent = API::Client::UserValidations::IsValidUsername(text);
    SetOnConfirmActive();
}
void SignUpPanel::OnEmailChanged(const std::string& text) {
    isEmailPresent = API::Client::UserValidations::IsValidEmailAddress(text);
    SetOnConfirmActive();
}
void SignUpPanel::OnPasswordChanged(const std::string& text) {
    isPasswordPresent = API::Client::UserValidations::IsValidPassword(text);
    SetOnConfirmActive();
}

// Each change handler updates its own flag and then comes here, so the button follows the last
// edit of any of the three fields. With the name and e-mail valid and the password not yet, it
// stays off.
void SignUpPanel::SetOnConfirmActive() {
    if (confirmButton) confirmButton->SetInteractable(isUserNamePresent && isEmailPresent && isPasswordPresent);
}

void SignUpPanel::OnConfirmClicked() {
    if (!passwordInput || !passwordConfirmInput || !emailInput || !usernameInput) return;
    // A mismatch shows the dialog and raises no event. The fields keep their text, so the player
    // can correct just the one that is wrong.
    if (passwordInput->text() != passwordConfirmInput->text()) {
        if (SceneState* host = AppState::scene()) LocalizationExtensions::ShowSignUpError_PasswordsDontMatch(*host);
        return;
    }
    OnConfirm.Raise(Form{emailInput->text(), usernameInput->text(), passwordInput->text()});
}

// ---- SignUpView

void SignUpView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildSignUp); }

void SignUpView::OnCreate() {
    View::OnCreate();
    viewTransition = PopUp();
    // Without a panel the view still has its transition, but nothing on it is wired.
    if (!signUpPanel) return;
    subscriptions_.push_back(signUpPanel->OnConfirm.Subscribe(Bound(*this, &SignUpView::OnConfirmClicked)));
    Engine::NodeHandle self = node().Handle();
    // The panel only announces the back click; which view follows is decided here.
    subscriptions_.push_back(signUpPanel->OnBack.Subscribe([self] {
        if (Engine::Node* n = self.Get())
            if (auto* v = n->GetComponent<SignUpView>()) Replace(*v, GameAssets::Templates.Authentication.WelcomeView);
    }));
}

void SignUpView::OnConfirmClicked(const SignUpPanel::Form& form) {
    // Taken apart by position, so the order must match the one in which Form declares its members
    // and SignUpPanel fills them: e-mail, username, password. The request below captures copies,
    // since form is only a reference to the event's argument.
    const auto& [email, username, password] = form;
    RunSignIn(
        node().Handle(),
        [email, username, password](API::Client::AuthenticationService& auth) { return auth.Register(email, username, password); },
        LocalizationExtensions::ShowSignUpError);
}

// ---- ForgotPasswordView

void ForgotPasswordView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildForgotPassword); }

void ForgotPasswordView::OnCreate() {
    View::OnCreate();
    viewTransition = PopUp();
    Engine::NodeHandle self = node().Handle();
    // Makes the click handler for one switch button. It holds only the handle and the wanted mode,
    // and always asks for the animated swap.
    auto mode = [self](bool byEmail) {
        return [self, byEmail] {
            if (Engine::Node* n = self.Get())
                if (auto* v = n->GetComponent<ForgotPasswordView>()) v->SetResettingByEmail(byEmail, true);
        };
    };
    if (emailInput) subscriptions_.push_back(emailInput->onValueChanged.Subscribe(Bound(*this, &ForgotPasswordView::OnEmailChanged)));
    if (usernameInput)
        subscriptions_.push_back(usernameInput->onValueChanged.Subscribe(Bound(*this, &ForgotPasswordView::OnUsernameChanged)));
    if (forgotUsernameButton) subscriptions_.push_back(forgotUsernameButton->onClick.Subscribe(mode(false)));
    if (forgotEmailButton) subscriptions_.push_back(forgotEmailButton->onClick.Subscribe(mode(true)));
    if (resetPasswordButton)
        subscriptions_.push_back(resetPasswordButton->onClick.Subscribe(Bound(*this, &ForgotPasswordView::OnConfirmClicked)));
    if (backButton)
        subscriptions_.push_back(backButton->onClick.Subscribe([self] {
            if (Engine::Node* n = self.Get())
                if (auto* v = n->GetComponent<ForgotPasswordView>()) Replace(*v, GameAssets::Templates.Authentication.LoginView);
        }));
}

// Each start begins in e-mail mode, without a cross-fade, as there is no earlier mode to fade
// from.
void ForgotPasswordView::OnStart() {
    View::OnStart();
    SetResettingByEmail(true, false);
}

void ForgotPasswordView::SetResettingByEmail(bool resetByEmail, bool animated) {
    // The panel to leave is worked out from the wanted mode and not from isResettingByEmail, so
    // the first call, made before any mode was chosen, also ends with just one panel active.
    Engine::CanvasGroup* from = resetByEmail ? resetByUsernameCanvas.Get() : resetByEmailCanvas.Get();
    Engine::CanvasGroup* to = resetByEmail ? resetByEmailCanvas.Get() : resetByUsernameCanvas.Get();
    if (from && to) {
        // Keyed by the mode flag, not the view: a swap must never kill the view's own show tween.
        if (animated) {
            CanvasGroupExtensions::ReplaceWith(*from, *to, &isResettingByEmail);
        } else {
            // The cross-fade's end state at once (a sequence finished in one step runs its
            // middle callback after the last fade, which would leave the new panel clear).
            world().tweens().Kill(&isResettingByEmail);
            from->interactable = from->blocksRaycasts = false;
            from->node().SetActive(false);
            to->interactable = to->blocksRaycasts = true;
            to->alpha = 1;
            to->node().SetActive(true);
        }
    }
    isResettingByEmail = resetByEmail;
    // Both fields are emptied at each switch, so nothing typed in one mode is carried into the
    // other. This runs even when a panel is missing. Clearing may call the change handlers, which
    // set the reset button too, so the button is dealt with after it.
    if (emailInput) emailInput->SetText("");
    if (usernameInput) usernameInput->SetText("");
    if (resetPasswordButton) {
        // The term is set before the button is disabled, so that the caption for the disabled
        // state already belongs to the new mode.
        resetPasswordButton->disabledTranslationTerm =
            LocalizationTerm{"Authentication", resetByEmail ? "ForgotPasswordButtonEnterEmailButton"
                                                            : "ForgotPasswordButtonEnterUsernameButton"};
        // Stays off until a change handler finds the new mode's field filled in well enough.
        resetPasswordButton->SetInteractable(false);
    }
}

void ForgotPasswordView::OnEmailChanged(const std::string& text) {
    const auto at = text.find('@');
    // Asks only for at least one character on each side of the first '@': "a@b" enables the
    // button, while "@b" (at is 0) and "a@" (at + 1 equals the size, 2) do not. The test for npos
    // has to stay, because npos also passes at > 0.
    if (resetPasswordButton) resetPasswordButton->SetInteractable(at != std::string::npos && at > 0 && at + 1 < text.size());
}

void ForgotPasswordView::OnUsernameChanged(const std::string& text) {
    // Needs at least four units of length: "abc" leaves the button off, "abcd" turns it on. This
    // is a looser test than the IsValidUsername check used at sign-up.
    if (resetPasswordButton) resetPasswordButton->SetInteractable(API::Client::UserValidations::Utf16Length(text) > 3);
}

// Only the field of the current mode goes into the request; the other member keeps its default.
// The request does not go through RunSignIn, so a failure shows the general error dialog with no
// retry.
void ForgotPasswordView::OnConfirmClicked() {
    auto* api = GameServices::API();
    if (!api || !emailInput || !usernameInput) return;
    API::Contracts::ForgotPasswordRequest request;
    if (isResettingByEmail) request.email = emailInput->text();
    else request.username = usernameInput->text();
    // If the view has gone by the time the answer comes, RunBehindLoading drops this callback, and
    // neither the error nor the success message is shown.
    RunBehindLoading(node().Handle(), api->Authentication().ForgotPassword(std::move(request)), [](const SuccessResult& result) {
        SceneState* host = AppState::scene();
        if (!host) return;
        if (result.IsError()) {
            if (result.Error()) LocalizationExtensions::ShowError(*host, *result.Error());
            return;
        }
        SceneStateExtensions::ShowMessage(*host, L::Misc::Success(), L::Authentication::Labels::ForgotPasswordSuccessMessage());
    });
}

}  // namespace Velmo::Frontend

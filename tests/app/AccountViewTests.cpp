/*
 * Drives the sign-in forms and account popups through their fields and buttons, then checks button
 * states, request bodies, dialogs and which views stay open. Scripted answers go into routes under
 * method and path before the click that needs them; held takes a completion source instead, so a
 * test can decide when the answer arrives. After a click, PumpRequests carries the request to its
 * answer, and Seconds gives views and dialogs time to open or close. Tests of a signed-in account
 * first load a profile, because the popups take the account's name from it.
 */
#include "SignInViewSupport.h"

#include "api/QzCoreAPI.h"
#include "app/shell/DeveloperPopup.h"
#include "app/shell/DownloadingContentPopup.h"
#include "app/shell/LinkOpener.h"
#include "app/state/UserState.h"
#include "engine/TestInput.h"
#include "ui/text/LanguageExtensions.h"

using namespace Velmo::Frontend;
using namespace SignInTest;
using API::Client::ScriptedAnswer;

namespace {

// The stored name guest_5f2a differs from the name the popup shows, Guest-17, so a test can tell
// which of the two was matched and which was sent.
constexpr const char* kGuestProfile =
    R"({"id":17,"userId":17,"username":"guest_5f2a","userType":"Guest","xp":0,"level":1,"avatarId":1})";
// Three letters are too few for the sign-up form, yet the delete popup accepts this name, because
// there the typed text has to match the profile and meets no length rule.
constexpr const char* kUserProfile =
    R"({"id":8,"userId":8,"username":"Ann","userType":"User","xp":0,"level":1,"avatarId":1})";
// The error dialog turns this entry into one line of field name, colon and reason: "NewPassword:
// Too short".
constexpr const char* kValidation =
    R"({"errorType":"ValidationError","message":"Invalid","validationErrors":{"NewPassword":["Too short"]}})";

// A request without a route of its own gets status 200 and an empty object, so tests script just
// the answers that matter to them.
struct AccountFixture : ViewFixture {
    AccountFixture() { answer = {200, "{}"}; }

    // The signed-in profile, as the loading run would have fetched it.
    void HoldProfile(const char* profileJson) {
        routes["GET /profile/current"] = {200, profileJson};
        auto task = GameServices::API()->Profile().UserProfile().Fetch(true);
        PumpRequests();
        // ASSERT macros return from the enclosing function, so this helper must return void, and a
        // failure here ends the helper and not the calling test.
        ASSERT_TRUE(task.IsCompleted());
        ASSERT_TRUE(UserState::Profile().value().has_value());
    }
    Scene& Menu() {
        Scene& scene = ShowPlainScene();
        Seconds(0.5);
        return scene;
    }
    // P must supply kTemplate. The returned reference is the popup the scene now shows, so a test
    // can compare its address with FindSubView to prove that the same popup is still open and was
    // not replaced by a new one.
    template <class P>
    P& Open(Scene& scene) {
        P& popup = scene.ShowPopup(Template<P>(P::kTemplate));
        Seconds(0.5);
        return popup;
    }
    // A missing button counts as disabled, so the reference is tested before it is used.
    static bool Enabled(const Engine::Ref<TextButton>& b) { return b && b->interactable(); }
    // Reads the last dialog in the list. With no dialog it gives an empty string, so a comparison
    // fails normally and back() is not called on an empty list.
    std::string DialogTitle() const { return Dialogs().empty() ? std::string() : Dialogs().back()->titleLabel->text(); }
};

}  // namespace

// ---- sign-up form

TEST_F(AccountFixture, TheSignUpFormEnablesConfirmOnlyWhileTheThreeCheckedFieldsAreValid) {
    AuthenticationScene& scene = Start();
    scene.FindSubView<WelcomeView>()->signUpButton->onClick.Raise();
    Seconds(0.5);
    SignUpView* view = scene.FindSubView<SignUpView>();
    ASSERT_NE(view, nullptr);
    SignUpPanel& form = *view->signUpPanel;
    EXPECT_FALSE(Enabled(form.confirmButton)) << "starts disabled";
    // The steps build on each other, since a field keeps its text until a later step changes it.
    // Step 2 enables the button because the e-mail and "Anne" were entered in steps 0 and 1; step
    // 3 shortens the name to "Ann" and disables it again. Names and passwords need four
    // characters, and an e-mail needs text on both sides of the @.
    const struct {
        Engine::Ref<Engine::InputField> SignUpPanel::*field;
        std::string text;
        bool enabled;
    } steps[] = {
        {&SignUpPanel::emailInput, "ann@example.com", false},
        {&SignUpPanel::usernameInput, "Anne", false},
        {&SignUpPanel::passwordInput, "pass", true},
        {&SignUpPanel::usernameInput, "Ann", false},  // three characters
        {&SignUpPanel::usernameInput, "Anne", true},
        {&SignUpPanel::passwordConfirmInput, "", true},  // the confirmation is not checked while typing
        {&SignUpPanel::emailInput, "@example.com", false},
        {&SignUpPanel::emailInput, "ann@", false},
        {&SignUpPanel::emailInput, "a@b", true},
        {&SignUpPanel::usernameInput, std::string(41, 'x'), true},  // the field stops at 40
        {&SignUpPanel::passwordInput, std::string(129, 'p'), true},  // and this one at 128
        {&SignUpPanel::passwordInput, "abc", false},
        {&SignUpPanel::passwordInput, "abcd", true},
    };
    int i = 0;
    for (const auto& step : steps) {
        (form.*step.field)->SetText(step.text);
        EXPECT_EQ(Enabled(form.confirmButton), step.enabled) << "step " << i;
        ++i;
    }
    // The rule itself refuses a 41-character name, whatever the field lets through.
    form.OnUsernameChanged(std::string(41, 'x'));
    // Calling the handler directly goes around the field's limit, so all 41 characters reach the
    // check. E-mail and password are still valid from the last steps, which leaves the name alone
    // to decide: 41 is refused and 40 is the longest accepted.
    EXPECT_FALSE(Enabled(form.confirmButton));
    form.OnUsernameChanged(std::string(40, 'x'));
    EXPECT_TRUE(Enabled(form.confirmButton));
}

TEST_F(AccountFixture, SignUpSendsNothingWhenThePasswordsDifferAndShowsTheFailureWithItsReason) {
    AuthenticationScene& scene = Start();
    scene.FindSubView<WelcomeView>()->signUpButton->onClick.Raise();
    Seconds(0.5);
    SignUpPanel& form = *scene.FindSubView<SignUpView>()->signUpPanel;
    form.emailInput->SetText("ann@example.com");
    form.usernameInput->SetText("Anne");
    form.passwordInput->SetText("secret1");
    // Differs from the password just in the case of its first letter, so the comparison has to be
    // case-sensitive to catch it.
    form.passwordConfirmInput->SetText("Secret1");
    form.confirmButton->onClick.Raise();
    PumpRequests();
    EXPECT_EQ(transport->CountCalls("POST", "/auth/register-email"), 0u);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->messageLabel->text(), Term("Authentication/Messages", "SignUpFailed_PasswordsDontMatch").Translate());
    // The dialog must be closed before the next attempt, because the later check expects exactly
    // one dialog and reads the first in the list.
    Dialogs()[0]->confirmButton->onClick.Raise();
    Seconds(0.5);

    routes["POST /auth/register-email"] = {400, R"({"errorType":"ValidationError","message":"Invalid","validationErrors":{"Username":["Taken"]}})"};
    // Correcting the confirmation is enough to send the form; the other fields still hold what was
    // typed before the first attempt.
    form.passwordConfirmInput->SetText("secret1");
    form.confirmButton->onClick.Raise();
    PumpRequests();
    const auto body = LastBody("/auth/register-email");
    EXPECT_EQ(body.value("email", "?"), "ann@example.com");
    EXPECT_EQ(body.value("username", "?"), "Anne");
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_NE(Dialogs()[0]->messageLabel->text().find("Username: Taken"), std::string::npos) << Dialogs()[0]->messageLabel->text();
    // The loading view must be gone after a failure too, or it would stay over the form the user
    // has to correct.
    EXPECT_EQ(host->loadingView(), nullptr);
    EXPECT_NE(scene.FindSubView<SignUpView>(), nullptr) << "the form stays as typed";
    EXPECT_EQ(form.usernameInput->text(), "Anne");
    // The request body did contain the password, so this shows that sending it left no copy in the
    // log.
    EXPECT_FALSE(log.Contains("secret1"));
}

// ---- forgotten password

TEST_F(AccountFixture, TheResetButtonFollowsTheModesRules) {
    AuthenticationScene& scene = Start();
    LoginView& login = OpenLogin(scene);
    login.forgotPasswordButton->onClick.Raise();
    Seconds(0.5);
    ForgotPasswordView* view = scene.FindSubView<ForgotPasswordView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isResettingByEmail);
    EXPECT_TRUE(view->resetByEmailCanvas->node().activeInHierarchy());
    EXPECT_GT(view->resetByEmailCanvas->alpha, 0.99f) << "the e-mail way shows from the start";
    EXPECT_FALSE(view->resetByUsernameCanvas->node().activeSelf());
    auto enabled = [&] { return view->resetPasswordButton->interactable(); };
    EXPECT_FALSE(enabled());
    // The first @ needs at least one character before it and one after it. In "a@@" the second @
    // serves as the character after, so that text passes, while "ab@" has nothing there and fails.
    const struct {
        const char* text;
        bool enabled;
    } emails[] = {{"a@b", true}, {"@ab", false}, {"ab@", false}, {"ab", false}, {"a@@", true}, {"", false}};
    for (const auto& c : emails) {
        view->emailInput->SetText(c.text);
        EXPECT_EQ(enabled(), c.enabled) << c.text;
    }
    view->emailInput->SetText("ann@example.com");
    view->forgotUsernameButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_FALSE(view->isResettingByEmail);
    EXPECT_EQ(view->emailInput->text(), "") << "a mode switch empties both fields";
    EXPECT_FALSE(enabled());
    // The disabled button carries its own caption, which tells the user what to enter. It has to
    // change with the mode, so the term is checked here and again after switching back.
    ASSERT_TRUE(view->resetPasswordButton->disabledTranslationTerm.has_value());
    EXPECT_EQ(view->resetPasswordButton->disabledTranslationTerm->term, "ForgotPasswordButtonEnterUsernameButton");
    EXPECT_GT(view->resetByUsernameCanvas->alpha, 0.99f);
    EXPECT_LT(view->resetByEmailCanvas->alpha, 0.01f);
    // Four characters are the minimum here as well, and a 41-character entry leaves the button
    // enabled.
    const struct {
        std::string text;
        bool enabled;
    } names[] = {{"abc", false}, {"abcd", true}, {std::string(41, 'n'), true}, {"", false}};
    for (const auto& c : names) {
        view->usernameInput->SetText(c.text);
        EXPECT_EQ(enabled(), c.enabled) << c.text;
    }
    view->forgotEmailButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_TRUE(view->isResettingByEmail);
    EXPECT_EQ(view->resetPasswordButton->disabledTranslationTerm->term, "ForgotPasswordButtonEnterEmailButton");
}

TEST_F(AccountFixture, AResetRequestCarriesOneIdentifierAndTheViewStaysOpen) {
    AuthenticationScene& scene = Start();
    OpenLogin(scene).forgotPasswordButton->onClick.Raise();
    Seconds(0.5);
    ForgotPasswordView& view = *scene.FindSubView<ForgotPasswordView>();
    view.emailInput->SetText("ann@example.com");
    view.resetPasswordButton->onClick.Raise();
    PumpRequests();
    auto body = LastBody("/auth/forgot-password");
    EXPECT_EQ(body.value("email", "?"), "ann@example.com");
    // An absent key and a null value both count as not sent. The contains test has to come first,
    // because operator[] on a non-const JSON object would insert the missing key.
    EXPECT_TRUE(!body.contains("username") || body["username"].is_null());
    EXPECT_EQ(DialogTitle(), Term("Misc", "Success").Translate());
    EXPECT_EQ(Dialogs().back()->messageLabel->text(), Term("Authentication/Labels", "ForgotPasswordSuccessMessage").Translate());
    Dialogs().back()->confirmButton->onClick.Raise();
    Seconds(0.5);

    // A mode switch empties both fields, so the user name has to be typed after this call and not
    // before it.
    view.SetResettingByEmail(false, false);
    Seconds(0.1);
    view.usernameInput->SetText("Anne");
    routes["POST /auth/forgot-password"] = {404, R"({"errorType":"NotFound","message":"No such user"})"};
    view.resetPasswordButton->onClick.Raise();
    PumpRequests();
    body = LastBody("/auth/forgot-password");
    EXPECT_EQ(body.value("username", "?"), "Anne");
    EXPECT_TRUE(!body.contains("email") || body["email"].is_null());
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(DialogTitle(), Term("General", "Error").Translate());
    EXPECT_NE(Dialogs()[0]->messageLabel->text(), "");
    // Comparing addresses shows that the view is the one opened at the start, so neither the
    // success nor the failure closed it.
    EXPECT_EQ(scene.FindSubView<ForgotPasswordView>(), &view);
    EXPECT_EQ(host->loadingView(), nullptr);
}

// ---- delete account

TEST_F(AccountFixture, AGuestDeletesByTypingItsFriendlyNameInAnyCaseAndTheRequestCarriesTheStoredName) {
    HoldProfile(kGuestProfile);
    Scene& menu = Menu();
    auto& popup = Open<DeleteAccountPopup>(menu);
    // The friendly name is formed from the id, 17, and not from the stored name guest_5f2a.
    EXPECT_NE(popup.message->text().find("Guest-17"), std::string::npos) << popup.message->text();
    // The whole text must match, ignoring case. "Guest-1" is too short, "Guest-170" has a digit
    // too many, and the leading space in " Guest-17" is not trimmed away. The stored name is
    // refused as well, since the popup does not show it to the guest.
    const struct {
        const char* typed;
        bool enabled;
    } cases[] = {{"", false},         {"Guest-1", false},  {"Guest-17", true}, {"guest-17", true},
                 {"GUEST-17", true},  {"Guest-170", false}, {"guest_5f2a", false}, {" Guest-17", false}};
    for (const auto& c : cases) {
        popup.usernameInput->SetText(c.typed);
        EXPECT_EQ(Enabled(popup.deleteButton), c.enabled) << c.typed;
    }
    popup.usernameInput->SetText("gUeSt-17");
    routes["POST /auth/delete"] = {500, R"({"errorType":"UnknownError","message":"Try later"})"};
    popup.deleteButton->onClick.Raise();
    PumpRequests();
    // The typed text just unlocks the button: "gUeSt-17" was entered, but the request names the
    // account as the profile stores it.
    EXPECT_EQ(LastBody("/auth/delete").value("username", "?"), "guest_5f2a");
    EXPECT_EQ(Dialogs().back()->messageLabel->text(),
              Term("Authentication/Messages", "DeleteAccountFailed").WithArgs(std::string("Try later\n")).Translate());
    EXPECT_EQ(menu.FindSubView<DeleteAccountPopup>(), &popup) << "a failure leaves the popup open";

    Dialogs().back()->confirmButton->onClick.Raise();
    // The second attempt reuses the open popup and its text, so nothing has to be typed again
    // after a failure.
    routes["POST /auth/delete"] = {200, "{}"};
    popup.deleteButton->onClick.Raise();
    PumpRequests();
    Seconds(0.5);
    EXPECT_NE(dynamic_cast<AuthenticationScene*>(host->currentScene()), nullptr) << "signed out to the sign-in scene";
}

TEST_F(AccountFixture, AUserTypesItsUserNameInAnotherCaseAndTheRequestNamesTheStoredSpelling) {
    HoldProfile(kUserProfile);
    auto& popup = Open<DeleteAccountPopup>(Menu());
    popup.usernameInput->SetText("ANN");
    EXPECT_TRUE(Enabled(popup.deleteButton));
    popup.deleteButton->onClick.Raise();
    PumpRequests();
    EXPECT_EQ(LastBody("/auth/delete").value("username", "?"), "Ann");
}

// ---- change password

TEST_F(AccountFixture, ChangingThePasswordChecksTheConfirmationThenSendsTheProfilesName) {
    HoldProfile(kUserProfile);
    Scene& menu = Menu();
    auto& popup = Open<ChangePasswordPopup>(menu);
    popup.currentPasswordInput->SetText("old-pass");
    popup.newPasswordInput->SetText("new-pass");
    popup.confirmNewPasswordInput->SetText("new-pas");
    popup.confirmButton->onClick.Raise();
    PumpRequests();
    // The confirmation is compared before anything is sent, so a mismatch costs no request. The
    // dialog reuses the message of the sign-up form.
    EXPECT_EQ(transport->CountCalls("POST", "/auth/change-password"), 0u);
    EXPECT_EQ(Dialogs().back()->messageLabel->text(), Term("Authentication/Messages", "SignUpFailed_PasswordsDontMatch").Translate());
    Dialogs().back()->confirmButton->onClick.Raise();
    Seconds(0.5);

    popup.confirmNewPasswordInput->SetText("new-pass");
    routes["POST /auth/change-password"] = {400, kValidation};
    // Taken just before the click, so the later comparison covers this one attempt and ignores
    // records made earlier in the test.
    const std::int64_t before = DiagnosticsCount();
    popup.confirmButton->onClick.Raise();
    PumpRequests();
    auto body = LastBody("/auth/change-password");
    EXPECT_EQ(body.value("username", "?"), "Ann");
    EXPECT_EQ(body.value("currentPassword", "?"), "old-pass");
    EXPECT_EQ(body.value("newPassword", "?"), "new-pass");
    EXPECT_EQ(Dialogs().back()->messageLabel->text(),
              Term("Authentication/Messages", "ChangePasswordError").WithArgs(std::string("NewPassword: Too short\n")).Translate());
    EXPECT_EQ(DiagnosticsCount(), before) << "validation errors are not recorded";
    EXPECT_EQ(menu.FindSubView<ChangePasswordPopup>(), &popup);
    Dialogs().back()->confirmButton->onClick.Raise();
    Seconds(0.5);

    // All three fields still hold their text after the failure, so changing the answer and
    // clicking again is enough.
    routes["POST /auth/change-password"] = {200, "{}"};
    popup.confirmButton->onClick.Raise();
    PumpRequests();
    Seconds(0.5);
    EXPECT_EQ(DialogTitle(), Term("Authentication/Labels", "PasswordChangeSuccessTitle").Translate());
    EXPECT_EQ(menu.FindSubView<ChangePasswordPopup>(), nullptr) << "success closes the popup";
    // Covers both passwords over three attempts: the local mismatch, the refused request and the
    // accepted one.
    EXPECT_FALSE(log.Contains("old-pass") || log.Contains("new-pass"));
}

// ---- change user name

TEST_F(AccountFixture, AUserNameChangeShowsSuccessWhileProfileAndWalletRefetchAndClosesAfterBoth) {
    HoldProfile(kUserProfile);
    // The constants have to be loaded before the popup opens, because its cost label is filled
    // from them. The price is 10 gems and 0 coins, so the label must contain "10".
    routes["GET /constants/current"] = {200, R"({"changeUsernameCost":{"coins":0,"gems":10}})"};
    auto constants = GameServices::API()->Constants().Constants().Fetch(true);
    PumpRequests();
    Scene& menu = Menu();
    auto& popup = Open<ChangeUsernamePopup>(menu);
    EXPECT_NE(popup.changeUsernameCostLabel->text().find("10"), std::string::npos) << popup.changeUsernameCostLabel->text();

    routes["POST /wallet/spend/change-username"] = {400, R"({"errorType":"EnumError","message":"InsufficientBalance","errorEnum":"InsufficientBalance"})"};
    popup.newUsernameInput->SetText("Annie");
    const std::int64_t before = DiagnosticsCount();
    popup.confirmButton->onClick.Raise();
    PumpRequests();
    EXPECT_EQ(LastBody("/wallet/spend/change-username").value("newUsername", "?"), "Annie");
    EXPECT_EQ(DialogTitle(), Term("Authentication/Messages", "ChangeUsernameError").Translate());
    // The dialog text is looked up by the errorEnum value: InsufficientBalance leads to the term
    // WalletDeductError.InsufficientBalance, so the server's own message is not shown.
    EXPECT_EQ(Dialogs().back()->messageLabel->text(), Term("Wallet", "WalletDeductError.InsufficientBalance").Translate());
    // Unlike a validation error in the password popup, a refused payment is recorded, and exactly
    // once.
    EXPECT_EQ(DiagnosticsCount(), before + 1) << "one record for the failure";
    Dialogs().back()->confirmButton->onClick.Raise();
    Seconds(0.5);

    routes["POST /wallet/spend/change-username"] = {200, "{}"};
    // Two separate sources let the test finish the fetches one at a time. With ordinary routes
    // both would be answered in the same pump, and the state in between could not be observed.
    auto profile = std::make_shared<Core::TaskCompletionSource<ScriptedAnswer>>();
    auto wallet = std::make_shared<Core::TaskCompletionSource<ScriptedAnswer>>();
    held["GET /profile/current"] = profile;
    held["GET /wallet/current"] = wallet;
    popup.confirmButton->onClick.Raise();
    PumpRequests();
    // The success dialog appears as soon as the rename is accepted, while both fetches are still
    // unanswered.
    EXPECT_EQ(DialogTitle(), Term("Authentication/Labels", "UsernameChangeSuccessTitle").Translate());
    EXPECT_EQ(menu.FindSubView<ChangeUsernamePopup>(), &popup) << "open while the fetches run";
    profile->TrySetResult({200, R"({"id":8,"userId":8,"username":"Annie","userType":"User","xp":0,"level":1,"avatarId":1})"});
    PumpRequests();
    EXPECT_EQ(menu.FindSubView<ChangeUsernamePopup>(), &popup) << "the wallet is still on its way";
    // The last outstanding answer. The popup closes after this one, which shows that it waits for
    // both fetches and not just the first.
    wallet->TrySetResult({200, R"({"balance":{"coins":0,"gems":0}})"});
    PumpRequests();
    Seconds(0.5);
    EXPECT_EQ(menu.FindSubView<ChangeUsernamePopup>(), nullptr);
    EXPECT_EQ(UserState::Profile().value()->username.value_or(""), "Annie");
}

// ---- guest upgrade

TEST_F(AccountFixture, TheGuestUpgradeKeepsItsFormOnFailureAndClosesAfterTheProfileRefetch) {
    HoldProfile(kGuestProfile);
    Menu();
    auto& popup = SceneStateExtensions::ShowUpgradeGuestAccountPopup(*host);
    Seconds(0.5);
    SignUpPanel& form = *popup.signUpPanel;
    form.emailInput->SetText("ann@example.com");
    form.usernameInput->SetText("Anne");
    form.passwordInput->SetText("secret1");
    form.passwordConfirmInput->SetText("secret1");
    ASSERT_TRUE(Enabled(form.confirmButton));
    routes["POST /auth/upgrade"] = {409, R"({"errorType":"ObjectAlreadyExists","message":"Email in use"})"};
    form.confirmButton->onClick.Raise();
    PumpRequests();
    EXPECT_EQ(Dialogs().back()->messageLabel->text(),
              Term("Authentication/Messages", "NewAccountFailed").WithArgs(std::string("Email in use\n")).Translate());
    EXPECT_NE(host->currentScene()->FindSubView<UpgradeGuestAccountPopup>(), nullptr);
    Dialogs().back()->confirmButton->onClick.Raise();
    Seconds(0.5);

    routes["POST /auth/upgrade"] = {200, "{}"};
    // Loading the profile at the start has already added to this count, so the check after the
    // upgrade looks for one more than this value and not for a fixed total.
    const std::size_t fetches = transport->CountCalls("GET", "/profile/current");
    form.confirmButton->onClick.Raise();
    PumpRequests();
    Seconds(0.5);
    EXPECT_EQ(transport->CountCalls("GET", "/profile/current"), fetches + 1);
    EXPECT_EQ(host->currentScene()->FindSubView<UpgradeGuestAccountPopup>(), nullptr);
    EXPECT_EQ(host->loadingView(), nullptr);
}

// ---- the scene's own controls

TEST_F(AccountFixture, TheLanguageToggleSetsTheLanguageAndFollowsIt) {
    AuthenticationScene& scene = Start();
    ASSERT_TRUE(scene.languageToggle);
    EXPECT_FALSE(scene.languageToggle->IsOn());
    EXPECT_TRUE(Engine::Testing::ClickNode(*world, scene.languageToggle->node()));
    Frames(1);
    EXPECT_EQ(Language::Current(), LanguageName::Arabic);
    // Arabic text is shaped for display before it reaches the label, so the expected caption has
    // to be shaped too; the plain translation would not match.
    EXPECT_EQ(scene.FindSubView<WelcomeView>()->guestButton->Text(),
              LanguageExtensions::Shape(Term("Authentication", "Guest").Translate()))
        << "the captions follow the language";
    // The language is changed here without touching the toggle, which must follow by itself. It
    // also puts the shared language setting back to English before the test ends.
    Language::SetLanguage(LanguageName::English);
    Seconds(0.5);
    EXPECT_FALSE(scene.languageToggle->IsOn());
}

TEST_F(AccountFixture, TheLegalLinksOpenOnlyOverHttps) {
    // The links are static, so they are set before the scene starts and cleared at the end to keep
    // them out of other tests. One uses https and the other plain http, so that a single run shows
    // both outcomes.
    AuthenticationScene::SetLegalLinks("https://zorva.example.com/privacy", "http://zorva.example.com/terms");
    AuthenticationScene& scene = Start();
    EXPECT_TRUE(Engine::Testing::ClickNode(*world, scene.privacyPolicyButton->node()));
    EXPECT_TRUE(Engine::Testing::ClickNode(*world, scene.termsOfServiceButton->node()));
    // Both clicks reported a hit, so the missing second entry means that the http link was refused
    // and not that its button was missed.
    EXPECT_EQ(opened, std::vector<std::string>{"https://zorva.example.com/privacy"});
    AuthenticationScene::SetLegalLinks({}, {});
}

// ---- pictures

TEST_F(PictureFixture, TheFormsAndAccountPopupsInBothLanguages) {
    // This test makes no checks of its own; it walks through the forms and saves a picture of
    // each, with the language as the file name's ending. The guest profile is loaded first because
    // the delete popup needs a name to show and match.
    answer = {200, "{}"};
    routes["GET /profile/current"] = {200, kGuestProfile};
    auto fetched = GameServices::API()->Profile().UserProfile().Fetch(true);
    PumpRequests();
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        const std::string suffix = language == LanguageName::Arabic ? "ar" : "en";
        Language::SetLanguage(language);
        AuthenticationScene& scene = Start();
        LoginView& login = OpenLogin(scene);
        login.usernameInput->SetText("ann@example.com");
        Save("app-signin-login-" + suffix + ".png");
        login.forgotPasswordButton->onClick.Raise();
        Seconds(0.6);
        Save("app-signin-forgot-" + suffix + ".png");
        // The sign-up button is on the welcome view, so the walk goes back from the
        // forgotten-password view to login and from there to welcome.
        scene.FindSubView<ForgotPasswordView>()->backButton->onClick.Raise();
        Seconds(0.6);
        scene.FindSubView<LoginView>()->backButton->onClick.Raise();
        Seconds(0.6);
        scene.FindSubView<WelcomeView>()->signUpButton->onClick.Raise();
        Seconds(0.6);
        scene.FindSubView<SignUpView>()->signUpPanel->emailInput->SetText("ann@example.com");
        Save("app-signin-signup-" + suffix + ".png");

        Scene& menu = ShowPlainScene();
        Seconds(0.5);
        auto& remove = menu.ShowPopup(Template<DeleteAccountPopup>(DeleteAccountPopup::kTemplate));
        Seconds(0.5);
        remove.usernameInput->SetText("guest-17");
        Save("app-account-delete-" + suffix + ".png");
        // The delete popup is hidden before the next one opens, so that it does not appear in the
        // password picture.
        remove.Hide(false);
        Seconds(0.5);
        menu.ShowPopup(Template<ChangePasswordPopup>(ChangePasswordPopup::kTemplate));
        Seconds(0.5);
        Save("app-account-password-" + suffix + ".png");
    }
}

TEST_F(PictureFixture, TheLoadingViewMidProgressInBothLanguages) {
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        const std::string suffix = language == LanguageName::Arabic ? "ar" : "en";
        Language::SetLanguage(language);
        // The lambdas below capture these two by reference, so both are declared ahead of them and
        // outlive the loading run of this pass.
        std::shared_ptr<Core::TaskCompletionSource<API::Contracts::APIResult>> data;
        SignInLoading::ProgressCallback progress;
        AuthenticationScene::isSignedIn = [] { return true; };
        AuthenticationScene::stepsFactory = [&] {
            SignInLoading::Steps steps;
            // Hands the progress callback to the test and then waits on a source that the test
            // controls. Loading therefore stands still at a chosen point for as long as the
            // picture needs.
            steps.loadData = [&](SignInLoading::ProgressCallback p) -> Core::Task<API::Contracts::APIResult> {
                progress = std::move(p);
                data = std::make_shared<Core::TaskCompletionSource<API::Contracts::APIResult>>();
                // This copy lives in the coroutine and keeps the source alive while it waits,
                // independently of the outer variable.
                auto keep = data;
                co_return co_await keep->GetTask();
            };
            return steps;
        };
        Start();
        ASSERT_TRUE(progress);
        progress(0.6f);
        Seconds(0.5);
        auto* loading = host->loadingView();
        ASSERT_NE(loading, nullptr);
        ASSERT_TRUE(loading->progressSlider);
        // The reported 0.6 appears as 0.45 on the slider, which is 0.6 × 0.75, so the callback's
        // value is not shown as it stands.
        EXPECT_NEAR(loading->progressSlider->value(), 0.45f, 0.01f);
        Save("app-signin-loading-" + suffix + ".png");
        // Completing the source with a failure ends the waiting load, so this run is finished
        // before the next language starts its own.
        data->TrySetResult(API::Contracts::APIResult::Failure(std::make_shared<API::Contracts::APIError>("stop")));
        Seconds(0.5);
    }
}

// ---- the developer environment switch while requests of the old facade are under way

// The switch rebuilds the services while a plain request and the change-of-name popup wait for their
// answers; the late answers reach the facade that sent them (the sanitizer build checks that nothing
// freed is touched), and the new services are not offline.
TEST_F(AccountFixture, AnEnvironmentSwitchWithRequestsUnderWayTouchesNoReplacedFacadeAndLeavesOfflineMode) {
    HoldProfile(kUserProfile);
    Scene& menu = Menu();
    // The launcher the switch reads its settings from; never started here.
    Engine::Node& launcherNode = world->CreateNode("Launcher");
    // The node is made inactive before the launcher is added; this order keeps the component from
    // starting.
    launcherNode.SetActive(false);
    launcherNode.AddComponent<ZorvaGameLauncher>().appInfo.appVersion = "1.4";
    // Offline mode is turned on first, so that finding it off after the switch proves the rebuild
    // reset it.
    GameServices::SetIsOfflineMode(true);

    auto profile = std::make_shared<Core::TaskCompletionSource<ScriptedAnswer>>();
    auto rename = std::make_shared<Core::TaskCompletionSource<ScriptedAnswer>>();
    auto wallet = std::make_shared<Core::TaskCompletionSource<ScriptedAnswer>>();
    held["GET /profile/current"] = profile;
    held["POST /wallet/spend/change-username"] = rename;
    held["GET /wallet/current"] = wallet;
    // Taken before the switch and used just to start the fetch below. The switch replaces this
    // facade, so the pointer must not be used after it.
    API::Client::QzCoreAPI* old = GameServices::API();
    auto fetch = old->Profile().UserProfile().Fetch(true);
    auto& popup = Open<ChangeUsernamePopup>(menu);
    popup.newUsernameInput->SetText("Annie");
    popup.confirmButton->onClick.Raise();
    PumpRequests();
    // Makes sure that the rename is really under way; otherwise the switch would happen with no
    // popup request waiting and the test would prove little.
    ASSERT_EQ(transport->CountCalls("POST", "/wallet/spend/change-username"), 1u);

    DeveloperPopup::SwitchEnvironment(*world, API::Contracts::APIEnvironment::LocalHosted);
    ASSERT_NE(GameServices::API(), nullptr);
    EXPECT_EQ(GameServices::API()->environment(), API::Contracts::APIEnvironment::LocalHosted);
    EXPECT_FALSE(GameServices::IsOfflineMode()) << "the rebuilt services start online";
    Seconds(0.5);

    // The answers arrive after the switch: the name change succeeded, so its popup fetches the profile
    // and the wallet again, on the facade it started with.
    rename->TrySetResult({200, "{}"});
    profile->TrySetResult({200, R"({"id":8,"userId":8,"username":"Annie","userType":"User","xp":0,"level":1,"avatarId":1})"});
    PumpRequests();
    // The popup asks for the wallet after the rename has succeeded, so this answer follows a pump
    // that gave it the chance to send that request.
    wallet->TrySetResult({200, R"({"balance":{"coins":0,"gems":0}})"});
    PumpRequests();
    Seconds(0.5);
    EXPECT_TRUE(fetch.IsCompleted());
    // The old fetch has completed with a profile, yet the new facade's holder is still empty, so
    // the two do not share their stored values.
    EXPECT_FALSE(GameServices::API()->Profile().UserProfile().value().has_value())
        << "nothing of the old environment reaches the new facade";
}

/*
 * Checks what the sign-in views send and what they show for each kind of answer. A typical test
 * scripts an answer, raises a button's event, pumps the requests, then compares the recorded call
 * and the dialog's translated text and captions. Counts of calls, runs and diagnostics tell a
 * request that was really sent, or a loading run that really began, from a view that merely looks
 * right. The picture tests follow the same path in English and Arabic and save what was drawn.
 */
#include "SignInViewSupport.h"

using namespace Velmo::Frontend;
using namespace SignInTest;


TEST(LoginView, AnAtSignMakesTheIdentifierTheEmailAddress) {
    // One at sign anywhere is enough: "@ann" and "ann@" go out as addresses although neither is a
    // complete one. An empty identifier leaves both parts empty.
    const struct {
        const char* identifier;
        const char* email;
        const char* username;
    } cases[] = {
        {"ann@example.com", "ann@example.com", ""}, {"ann", "", "ann"}, {"@ann", "@ann", ""}, {"ann@", "ann@", ""}, {"", "", ""},
    };
    for (const auto& c : cases) {
        auto [email, username] = LoginView::SplitIdentifier(c.identifier);
        EXPECT_EQ(email, c.email) << c.identifier;
        EXPECT_EQ(username, c.username) << c.identifier;
    }
}

TEST_F(ViewFixture, TheWelcomeViewHidesThePlatformSignInAndLeadsToTheLoginView) {
    AuthenticationScene& scene = Start();
    WelcomeView* welcome = scene.FindSubView<WelcomeView>();
    ASSERT_NE(welcome, nullptr);
    // The options are hidden through their root node; the button below it still exists, which the
    // refusal test further down relies on.
    EXPECT_FALSE(welcome->moreSignInOptionsRoot.Get()->activeSelf());
    EXPECT_EQ(welcome->guestButton->Text(), Term("Authentication", "Guest").Translate());
    LoginView& login = OpenLogin(scene);
    // The login view takes the place of the welcome view rather than lying over it.
    EXPECT_EQ(scene.FindSubView<WelcomeView>(), nullptr);
    // From here on `login` must not be used: going back removes the view it refers to.
    login.backButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_NE(scene.FindSubView<WelcomeView>(), nullptr);
    EXPECT_EQ(scene.FindSubView<LoginView>(), nullptr);
}

TEST_F(ViewFixture, AFailedLoginShowsTheSignInErrorOverTheLoginView) {
    AuthenticationScene& scene = Start();
    LoginView& login = OpenLogin(scene);
    login.usernameInput->SetText("ann@example.com");
    login.passwordInput->SetText("hunter22");
    // Read before the click, so the difference below counts what this one failure reported.
    const std::int64_t before = DiagnosticsCount();
    login.loginButton->onClick.Raise();
    PumpRequests();
    const auto body = LastBody("/auth/login");
    // The default "?" sets a missing field apart from an empty one: the unused user name has to be
    // sent as "", not left out.
    EXPECT_EQ(body.value("email", "?"), "ann@example.com");
    EXPECT_EQ(body.value("username", "?"), "");
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->titleLabel->text(), Term("Authentication", "SignIn").Translate());
    EXPECT_EQ(DiagnosticsCount(), before + 1);
    EXPECT_EQ(host->loadingView(), nullptr);
    EXPECT_FALSE(log.Contains("hunter22")) << "the password never reaches the log";
    Dialogs()[0]->confirmButton->onClick.Raise();
    Seconds(0.5);
    // Compares addresses, so the view has to be the very same one, not a new one opened after the
    // dialog.
    EXPECT_EQ(scene.FindSubView<LoginView>(), &login);
    EXPECT_EQ(runs, 0);

    // Only the identifier changes. LastBody() reads the newest call, and the first one carried an
    // empty user name, so "ann" can come only from a second request.
    login.usernameInput->SetText("ann");
    login.loginButton->onClick.Raise();
    PumpRequests();
    EXPECT_EQ(LastBody("/auth/login").value("username", "?"), "ann");
    EXPECT_EQ(LastBody("/auth/login").value("email", "?"), "");
}

TEST_F(ViewFixture, ASuccessfulLoginHandsOverToTheLoadingRunWhichLeavesTheLoginViewOnFailure) {
    AuthenticationScene& scene = Start();
    LoginView& login = OpenLogin(scene);
    // The login route has no entry in `routes`, so this general answer serves it and the sign-in
    // succeeds.
    answer = {200, R"({"userId":5,"accessToken":{"token":"a5","expiresAt":"2099-01-01T00:00:00Z"},"refreshToken":{"token":"r5","expiresAt":"2099-01-01T00:00:00Z"}})"};
    login.usernameInput->SetText("ann");
    login.passwordInput->SetText("hunter22");
    login.loginButton->onClick.Raise();
    PumpRequests();
    EXPECT_EQ(runs, 1) << "the sign-in event starts the scene's loading run";
    // The transport answered 200, so this dialog comes from the fixture's loading step, which
    // fails as not connected.
    ASSERT_EQ(Dialogs().size(), 1u) << "the run's not-connected dialog";
    Dialogs()[0]->cancelButton->onClick.Raise();
    Seconds(0.5);
    // Cancelling the failed run leaves the player where the sign-in began, with the same login
    // view and no way back through the welcome view.
    EXPECT_EQ(scene.FindSubView<LoginView>(), &login);
    EXPECT_EQ(scene.FindSubView<WelcomeView>(), nullptr);
    EXPECT_FALSE(log.Contains("hunter22"));
}


TEST_F(PictureFixture, TheWelcomeAndLoginViewsWithAnErrorInBothLanguages) {
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        const std::string suffix = language == LanguageName::Arabic ? "ar" : "en";
        // Set before the scene is shown, so the views come up in this language. The suffix keeps
        // the two sets of pictures from overwriting each other.
        Language::SetLanguage(language);
        AuthenticationScene& scene = Start();
        Save("app-signin-welcome-" + suffix + ".png");
        LoginView& login = OpenLogin(scene);
        login.usernameInput->SetText("ann");
        login.passwordInput->SetText("hunter22");
        login.loginButton->onClick.Raise();
        PumpRequests();
        // Gives the dialog time to finish opening before its picture is taken.
        Seconds(0.5);
        // The first round leaves its dialog open. The count is still one in the second, because
        // Dialogs() reads the current scene and Start() has shown a new one.
        ASSERT_EQ(Dialogs().size(), 1u);
        Save("app-signin-login-error-" + suffix + ".png");
        // Looks at the text the field displays, not at the value it holds.
        EXPECT_EQ(login.passwordInput->textComponent->text().find("hunter22"), std::string::npos) << "the password is masked";
    }
}

TEST_F(ViewFixture, AFailedGuestSignInShowsTheSignInErrorOverTheWelcomeView) {
    AuthenticationScene& scene = Start();
    WelcomeView* welcome = scene.FindSubView<WelcomeView>();
    ASSERT_NE(welcome, nullptr);
    // A server that answers with a fault is not a lost connection: the dialog carries the server's
    // message and has Confirm alone, without Retry or Play offline.
    answer = {500, R"({"errorType":"UnknownError","message":"The server failed"})"};
    welcome->guestButton->onClick.Raise();
    PumpRequests();
    EXPECT_EQ(transport->CountCalls("POST", "/auth/login-guest"), 1u);
    ASSERT_EQ(Dialogs().size(), 1u);
    // The message goes in as an argument with a line break at its end, so the expected text needs
    // the "\n" too.
    EXPECT_EQ(Dialogs()[0]->messageLabel->text(),
              Term("Authentication/Messages", "SignInFailed").WithArgs(std::string("The server failed\n")).Translate());
    EXPECT_EQ(ActiveCaptions(*Dialogs()[0]), std::vector<std::string>{Term("General", "Confirm").Translate()});
    EXPECT_EQ(host->loadingView(), nullptr);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(scene.FindSubView<WelcomeView>(), welcome);
}

// Nothing answering (a fresh machine without a server): the sign-in views offer the way into
// offline play instead of a dead end, and Retry sends the very same request again.
TEST_F(ViewFixture, WithoutAConnectionTheSignInViewsOfferRetryAndPlayOffline) {
    // Status 0 and 502 must look the same to the player, for the guest route and for the login
    // route alike.
    const struct {
        int status;
        bool guest;
        const char* route;
    } cases[] = {{0, true, "/auth/login-guest"}, {502, true, "/auth/login-guest"}, {0, false, "/auth/login"}, {502, false, "/auth/login"}};
    int offline = 0;
    // Holds the local counter by reference, so it must not be called after the test body ends; the
    // base destructor clears the hooks.
    LocalizationExtensions::Hooks().enterOfflineMode = [&] { ++offline; };
    const std::string retry = Term("Authentication/Labels", "Retry").Translate(),
                      cancel = Term("General", "Cancel").Translate(),
                      playOffline = Term("Authentication/Labels", "PlayOffline").Translate();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.route);
        // A new scene for each case, while the transport and its list of calls are shared by all
        // four.
        AuthenticationScene& scene = Start();
        answer = {c.status, ""};
        if (c.guest) {
            scene.FindSubView<WelcomeView>()->guestButton->onClick.Raise();
        } else {
            LoginView& login = OpenLogin(scene);
            login.usernameInput->SetText("ann");
            login.passwordInput->SetText("hunter22");
            login.loginButton->onClick.Raise();
        }
        // Taken after the click, which has already recorded its request. In the first case
        // `before` is 1 and Retry makes it 2; the second case uses the same route, so it starts
        // from 3 and ends at 4.
        const auto before = transport->CountCalls("POST", c.route);
        PumpRequests();
        ASSERT_EQ(Dialogs().size(), 1u);
        EXPECT_EQ(Dialogs()[0]->messageLabel->text(), Term("Authentication/Messages", "SignInFailed_NotConnected").Translate());
        EXPECT_EQ(ActiveCaptions(*Dialogs()[0]), (std::vector<std::string>{retry, cancel, playOffline}));
        EXPECT_EQ(host->loadingView(), nullptr);

        ASSERT_TRUE(Press(*Dialogs()[0], retry));
        PumpRequests();
        EXPECT_EQ(transport->CountCalls("POST", c.route), before + 1) << "Retry sends the request again";
        if (!c.guest) {
            // The retry carries the typed name again without the view being filled in a second
            // time.
            EXPECT_EQ(LastBody(c.route).value("username", "?"), "ann");
        }
        // One dialog, not two: Retry closed the first before the second failure opened its own.
        ASSERT_EQ(Dialogs().size(), 1u) << "still nothing answering: the dialog again";
        // The counter runs on over the cases, so each one checks a step of one. It is compared
        // right after the press, with no frame between, so the hook has to run within the click.
        const int entered = offline;
        ASSERT_TRUE(Press(*Dialogs()[0], playOffline));
        EXPECT_EQ(offline, entered + 1);
        Seconds(0.5);
        // Playing offline must not start the scene's loading run.
        EXPECT_EQ(runs, 0);
    }
}

// The platform sign-in, reached through its flow (its button stays hidden here): the back end's
// answer decides between the user-name popup, a dialog that leads to it, and the sign-in error; a
// chosen name goes out with the same identity token and code, as often as the user tries.
TEST_F(ViewFixture, ThePlatformSignInAsksForAUserNameUntilTheBackEndTakesOne) {
    const std::string unauthorized = R"({"errorType":"EnumError","message":"Unauthorized","errorEnum":"Unauthorized"})";
    // Puts the value into both the message and the enum field, as in
    // {"errorType":"EnumError","message":"ChooseUsername","errorEnum":"ChooseUsername"}, with
    // status 400.
    auto enumError = [](const char* value) {
        return API::Client::ScriptedAnswer{400, std::string(R"({"errorType":"EnumError","message":")") + value +
                                                    R"(","errorEnum":")" + value + R"("})"};
    };
    struct Case {
        const char* name;
        API::Client::ScriptedAnswer answer;
        bool popup;            // the user-name popup opens at once
        const char* message;   // else the dialog's message key (group/term), or the sign-in error
    };
    // Three outcomes: `popup` true opens the popup directly, a message key expects the dialog that
    // leads to it, and neither of the two means the plain sign-in error.
    const Case cases[] = {
        {"choose", enumError("ChooseUsername"), true, nullptr},
        {"invalid", enumError("InvalidUsername"), false, "InvalidUsernameError"},
        {"duplicate", enumError("DuplicateUsername"), false, "DuplicateUsernameError"},
        {"unauthorized", {400, unauthorized}, false, nullptr},
        {"server fault", {500, R"({"errorType":"UnknownError","message":"The server failed"})"}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Calls add up over the cases, so each compares with its own start: the first goes from 0
        // to 1 and 2, the next from 2 to 3 and 4. The two error cases add one call each.
        const auto before = transport->CountCalls("POST", "/auth/login-apple");
        // Assigning replaces the duplicate-name answer that the previous case left on this route.
        routes["POST /auth/login-apple"] = c.answer;
        WelcomeView::DoSignInWithApple("identity-token-1", "code-1", "");
        PumpRequests();
        ASSERT_EQ(transport->CountCalls("POST", "/auth/login-apple"), before + 1);
        EXPECT_EQ(host->loadingView(), nullptr);
        auto* scene = host->currentScene();
        if (c.popup) {
            // Choosing a first name is no error, so no dialog may stand before the popup.
            EXPECT_TRUE(Dialogs().empty());
            EXPECT_NE(scene->FindSubView<SetUsernamePopup>(), nullptr);
        } else if (c.message) {
            ASSERT_EQ(Dialogs().size(), 1u);
            EXPECT_EQ(Dialogs()[0]->messageLabel->text(), Term("Authentication/Messages", c.message).Translate());
            // Confirm is relabelled as the way to a new name, and Cancel is the way out; the popup
            // itself is not open yet.
            EXPECT_EQ(ActiveCaptions(*Dialogs()[0]),
                      (std::vector<std::string>{Term("Authentication", "NewUsernameLabel").Translate(), Term("General", "Cancel").Translate()}));
            EXPECT_EQ(scene->FindSubView<SetUsernamePopup>(), nullptr);
            Dialogs()[0]->confirmButton->onClick.Raise();
            Seconds(0.5);
            EXPECT_NE(scene->FindSubView<SetUsernamePopup>(), nullptr) << "the dialog's confirm opens the popup";
        } else {
            ASSERT_EQ(Dialogs().size(), 1u);
            EXPECT_EQ(Dialogs()[0]->titleLabel->text(), Term("Authentication", "SignIn").Translate());
            EXPECT_EQ(scene->FindSubView<SetUsernamePopup>(), nullptr);
            // An ordinary error offers no name to choose, so the popup steps below do not apply.
            continue;
        }
        // Both ways in meet here: opened at once, or through the dialog's confirm button.
        SetUsernamePopup* popup = scene->FindSubView<SetUsernamePopup>();
        ASSERT_NE(popup, nullptr);
        Seconds(0.5);
        // Only a valid user name can be confirmed.
        EXPECT_FALSE(popup->confirmButton->interactable());
        // Two characters are too few, while "Sami_77" with its underscore and digits passes. The
        // button has to follow each change of the text.
        popup->usernameInput->SetText("ab");
        EXPECT_FALSE(popup->confirmButton->interactable());
        popup->usernameInput->SetText("Sami_77");
        ASSERT_TRUE(popup->confirmButton->interactable());
        // Set before the click, so the second attempt is refused as a taken name whatever the
        // first answer was.
        routes["POST /auth/login-apple"] = enumError("DuplicateUsername");
        popup->confirmButton->onClick.Raise();
        PumpRequests();
        // Exactly one more request: the confirmed popup sends the sign-in again by itself.
        ASSERT_EQ(transport->CountCalls("POST", "/auth/login-apple"), before + 2);
        const auto body = LastBody("/auth/login-apple");
        // With "" as the default a missing field fails the comparison instead of throwing. The
        // code was given once, at the start of the flow, and has to survive the popup.
        EXPECT_EQ(body.value("newUsername", ""), "Sami_77");
        EXPECT_EQ(body.value("authCode", ""), "code-1");
        // A taken name: the dialog again, which leads to a new popup.
        ASSERT_FALSE(Dialogs().empty());
        EXPECT_EQ(Dialogs().back()->messageLabel->text(), Term("Authentication/Messages", "DuplicateUsernameError").Translate());
        // The dialog is already up while the confirmed popup is still closing, so its absence is
        // checked after half a second.
        Seconds(0.5);
        EXPECT_EQ(scene->FindSubView<SetUsernamePopup>(), nullptr) << "the confirmed popup closed";
    }
}

// The platform's own refusal never reaches the back end: the sign-in error names the platform's code.
TEST_F(ViewFixture, ThePlatformSignInsRefusalShowsTheSignInError) {
    AuthenticationScene& scene = Start();
    WelcomeView* welcome = scene.FindSubView<WelcomeView>();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(welcome->signInAppleButton);
    // The event is raised directly, since the button's root is hidden and a player could not press
    // it here.
    welcome->signInAppleButton->onClick.Raise();
    PumpRequests();
    // With no call made, the error text below cannot come from the fixture's 401 answer.
    EXPECT_EQ(transport->CountCalls("POST", "/auth/login-apple"), 0u);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->messageLabel->text(),
              Term("Authentication/Messages", "SignInFailed").WithArgs(std::string("Unknown\n")).Translate());
}

// The user-name popup of the platform sign-in and the invitation to a friendly match, for a look.
TEST_F(PictureFixture, TheUserNamePopupAndTheInvitationInBothLanguages) {
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        const std::string suffix = language == LanguageName::Arabic ? "ar" : "en";
        Language::SetLanguage(language);
        Start();
        // Makes the back end ask for a name, the shortest way to the popup: no dialog comes first.
        routes["POST /auth/login-apple"] = {400, R"({"errorType":"EnumError","message":"ChooseUsername","errorEnum":"ChooseUsername"})"};
        WelcomeView::DoSignInWithApple("identity-token-1", "code-1", "");
        PumpRequests();
        SetUsernamePopup* popup = host->currentScene()->FindSubView<SetUsernamePopup>();
        ASSERT_NE(popup, nullptr);
        Seconds(0.5);
        popup->usernameInput->SetText("Sami_77");
        // A short wait, so the picture shows the typed name and the confirm button as enabled.
        Seconds(0.3);
        EXPECT_TRUE(popup->confirmButton->interactable());
        Save("app-signin-username-" + suffix + ".png");
        // Closes the popup before the invitation opens, so that it does not appear in the second
        // picture.
        popup->cancelButton->onClick.Raise();
        Seconds(0.5);
        EXPECT_EQ(host->currentScene()->FindSubView<SetUsernamePopup>(), nullptr);
        // Does nothing, so turning the invitation down below has no effect through this hook. It
        // is set before the popup is shown.
        LocalizationExtensions::Hooks().rejectMatchInvite = [](std::int32_t) {};
        LocalizationExtensions::ShowInviteReceivedPopup(*host, "Layla", 77, 3, 12, 40, Multiplayer::Shared::TeamPreference::Team1);
        Seconds(0.5);
        Save("app-invitation-" + suffix + ".png");
        // The invitation is the last dialog in the list; it is closed so that the next language
        // starts without it.
        Dialogs().back()->cancelButton->onClick.Raise();
        Seconds(0.5);
    }
}

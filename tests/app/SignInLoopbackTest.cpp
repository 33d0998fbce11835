// The sign-in scene, its views and the account popups against the back-end double on loopback,
// driven by pointer presses and typed text as a player would, each step checked in the double's
// journal.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "LoopbackClientSupport.h"
#include "api/QzCoreAPI.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "app/shell/AccountPopups.h"
#include "app/shell/DownloadingContentPopup.h"
#include "app/shell/SharedTemplates.h"
#include "app/shell/SignInViews.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/UserState.h"
#include "engine/TestInput.h"
#include "io/Http.h"
#include "peers/backend/BackendServer.h"
#include "ui/views/LoadingView.h"

using namespace Velmo::Frontend;
using namespace SignInTest;

namespace {

struct LoopbackSignIn : LoopbackClient {
    Peers::Backend::BackendServer server;

    LoopbackSignIn() {
        server.Start(0);
        UseBackend(server.BaseUrl());
    }
    ~LoopbackSignIn() override {
        // No request of the client may be in flight when the server goes.
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        server.Stop();
    }

    std::size_t Count(const std::string& method, const std::string& path) const { return server.Count(method, path); }
    int LastStatus(const std::string& method, const std::string& path) const {
        const auto journal = server.Journal();
        for (auto it = journal.rbegin(); it != journal.rend(); ++it)
            if (it->method == method && it->path == path) return it->status;
        return -1;
    }
    void LogIn(const std::string& identifier, const std::string& password) {
        Tap(View<WelcomeView>()->loginButton->node());
        Settle();
        LoginView* login = View<LoginView>();
        ASSERT_NE(login, nullptr);
        Type(login->usernameInput, identifier);
        Type(login->passwordInput, password);
        Tap(login->loginButton->node());
    }
};

}  // namespace

TEST_F(LoopbackSignIn, AGuestRegistersLogsInResetsChangesItsPasswordAndDeletesTheAccount) {
    host->ShowScene(Template<AuthenticationScene>(ViewSystemAssets::kStartingScene));
    ASSERT_TRUE(Until([&] { return AtWelcome(); }));
    Settle();

    // A guest sign-in runs the whole loading run to the main menu.
    Tap(View<WelcomeView>()->guestButton->node());
    ASSERT_TRUE(Until([&] { return AtMenu(); })) << Where();
    EXPECT_EQ(LastStatus("POST", "/auth/login-guest"), 200);
    EXPECT_GE(Count("GET", "/profile/current"), 1u);
    ASSERT_TRUE(UserState::Profile().value().has_value());
    EXPECT_EQ(UserState::Profile().value()->userType, API::Contracts::UserType::Guest);
    // This package ships no item content, so the catalogue is out of date: the content popup asked
    // the content address for every item's archive before the main menu.
    EXPECT_TRUE(log.Contains("Catalog status OutOfDate")) << Where();
    std::size_t archives = 0;
    for (const auto& e : server.Journal())
        if (e.method == "GET" && e.path.rfind("/content/", 0) == 0 && e.path.size() > 12 &&
            e.path.compare(e.path.size() - 12, 12, "/archive.zip") == 0)
            ++archives;
    EXPECT_EQ(archives, GameItemCatalog::Shared().gameItems().size());
    EXPECT_GT(archives, 0u);

    SignOut();

    // Registration with an e-mail address signs in.
    Tap(View<WelcomeView>()->signUpButton->node());
    Settle();
    SignUpPanel& form = *View<SignUpView>()->signUpPanel;
    EXPECT_FALSE(form.confirmButton->interactable());
    Type(form.emailInput, "anne@example.com");
    Type(form.usernameInput, "AnneB");
    Type(form.passwordInput, "first-pass");
    Type(form.passwordConfirmInput, "first-pass");
    ASSERT_TRUE(form.confirmButton->interactable());
    Tap(form.confirmButton->node());
    ASSERT_TRUE(Until([&] { return AtMenu(); })) << Where();
    EXPECT_EQ(LastStatus("POST", "/auth/register-email"), 200);
    EXPECT_EQ(UserState::Profile().value()->username.value_or(""), "AnneB");

    SignOut();

    // Log in by user name.
    LogIn("AnneB", "first-pass");
    ASSERT_TRUE(Until([&] { return AtMenu(); })) << Where();
    EXPECT_EQ(LastStatus("POST", "/auth/login"), 200);
    {
        const auto journal = server.Journal();
        std::string body;
        for (const auto& e : journal)
            if (e.path == "/auth/login") body = e.body;
        EXPECT_NE(body.find("\"AnneB\""), std::string::npos) << body;
    }

    SignOut();

    // A reset link for the e-mail address; the view stays open.
    Tap(View<WelcomeView>()->loginButton->node());
    Settle();
    Tap(View<LoginView>()->forgotPasswordButton->node());
    Settle();
    ForgotPasswordView* forgot = View<ForgotPasswordView>();
    ASSERT_NE(forgot, nullptr);
    Type(forgot->emailInput, "anne@example.com");
    Tap(forgot->resetPasswordButton->node());
    ASSERT_TRUE(Until([&] { return !Dialogs().empty(); }));
    EXPECT_EQ(LastStatus("POST", "/auth/forgot-password"), 200);
    EXPECT_EQ(Dialogs().back()->titleLabel->text(), Term("Misc", "Success").Translate());
    DismissDialog();
    ASSERT_EQ(View<ForgotPasswordView>(), forgot);
    Tap(forgot->backButton->node());
    Settle();
    Tap(View<LoginView>()->backButton->node());
    Settle();

    // Change the password from the menu, then sign in with the new one only.
    LogIn("anne@example.com", "first-pass");
    ASSERT_TRUE(Until([&] { return AtMenu(); })) << Where();
    auto& change = host->currentScene()->ShowPopup(Template<ChangePasswordPopup>(ChangePasswordPopup::kTemplate));
    Settle();
    Type(change.currentPasswordInput, "first-pass");
    Type(change.newPasswordInput, "second-pass");
    Type(change.confirmNewPasswordInput, "second-pass");
    Tap(change.confirmButton->node());
    ASSERT_TRUE(Until([&] { return !Dialogs().empty(); }));
    EXPECT_EQ(LastStatus("POST", "/auth/change-password"), 200);
    EXPECT_EQ(Dialogs().back()->titleLabel->text(), Term("Authentication/Labels", "PasswordChangeSuccessTitle").Translate());
    DismissDialog();
    EXPECT_EQ(View<ChangePasswordPopup>(), nullptr);

    SignOut();
    LogIn("AnneB", "first-pass");
    ASSERT_TRUE(Until([&] { return !Dialogs().empty(); })) << "the old password is refused";
    EXPECT_GE(LastStatus("POST", "/auth/login"), 400);
    DismissDialog();
    LoginView* login = View<LoginView>();
    ASSERT_NE(login, nullptr) << "the login view stays after the failure";
    login->passwordInput->SetText("");
    Type(login->passwordInput, "second-pass");
    Tap(login->loginButton->node());
    ASSERT_TRUE(Until([&] { return AtMenu(); })) << Where();

    // Delete the account by typing its name in another case; the sign-in scene follows.
    auto& remove = host->currentScene()->ShowPopup(Template<DeleteAccountPopup>(DeleteAccountPopup::kTemplate));
    Settle();
    EXPECT_FALSE(remove.deleteButton->interactable());
    Type(remove.usernameInput, "anneb");
    ASSERT_TRUE(remove.deleteButton->interactable());
    Tap(remove.deleteButton->node());
    ASSERT_TRUE(Until([&] { return AtWelcome(); })) << "deleted, signed out: " << LastStatus("POST", "/auth/delete") << " " << Where();
    EXPECT_EQ(LastStatus("POST", "/auth/delete"), 200);

    Settle();
    LogIn("AnneB", "second-pass");
    ASSERT_TRUE(Until([&] { return !Dialogs().empty(); })) << "the deleted account cannot sign in";
    EXPECT_NE(LastStatus("POST", "/auth/login"), 200);
    for (const char* secret : {"first-pass", "second-pass"}) EXPECT_FALSE(log.Contains(secret)) << secret;
}

// A data folder whose copy of the shipped items is damaged (a file stands where the copy's folder
// belongs, so the copy cannot be written): "Play as guest" signs in and loads the data, then the
// catalogue fails; within five seconds the loading view has gone and a dialog offers Retry and Play
// offline, in the player's language.
TEST_F(LoopbackSignIn, ADamagedShippedCopyEndsTheGuestSignInInADialogWithRetryAndOfflinePlayWithinFiveSeconds) {
    // A package with shipped items (the source assets plus an item index and one file).
    const auto package = shell.dir / "package";
    std::filesystem::create_directories(package / "GameAssets" / "cb-01");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZORVA_SOURCE_DIR) / "assets"))
        std::filesystem::create_directory_symlink(entry.path(), package / entry.path().filename());
    std::ofstream(package / "GameAssets" / "cb-01" / "back.png") << "png";
    std::ofstream(package / "GameAssets" / "_game-items-index.json") << R"({"indexGuid":"baked-0001","files":["cb-01/back.png"]})";
    auto paths = Io::AppPaths::Current();
    paths.assets = package;
    Io::AppPaths::Override(paths);
    std::filesystem::create_directories(paths.persistentData / "GameAssets");
    std::ofstream(paths.persistentData / "GameAssets" / "BakedGameAssets") << "damaged";

    host->ShowScene(Template<AuthenticationScene>(ViewSystemAssets::kStartingScene));
    ASSERT_TRUE(Until([&] { return AtWelcome(); }));
    Settle();
    const auto tapped = std::chrono::steady_clock::now();
    Tap(View<WelcomeView>()->guestButton->node());
    ASSERT_TRUE(Until([&] { return !Dialogs().empty() || AtMenu(); }, 20000)) << Where();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tapped).count();
    EXPECT_EQ(LastStatus("POST", "/auth/login-guest"), 200);
    ASSERT_EQ(Dialogs().size(), 1u) << Where();
    DialogPopup& dialog = *Dialogs().front();
    EXPECT_EQ(dialog.messageLabel->text(), Term("Authentication/Messages", "SignInFailed_FailedToLoadData").Translate());
    EXPECT_NE(ButtonCaptioned(dialog, Term("Authentication/Labels", "Retry").Translate()), nullptr);
    EXPECT_NE(ButtonCaptioned(dialog, Term("Authentication/Labels", "PlayOffline").Translate()), nullptr);
    EXPECT_LT(seconds, 5.0) << "the dialog came " << seconds << " s after the tap";
    Settle();
    EXPECT_EQ(host->loadingView(), nullptr) << "the loading view has gone";
    EXPECT_FALSE(AtMenu());
}

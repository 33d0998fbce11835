/*
 * Opens the game's message, error, purchase and invitation dialogs on a plain scene, raises their
 * buttons and compares labels, captions, recorded diagnostics and opened links with expected
 * values. Expected texts are mostly looked up through terms at run time, so these checks depend on
 * the key chosen and not on the wording. Tests built on DialogFixture share its host and scene,
 * and they replace hooks or API values before the dialog or click that reads them. Whether a
 * dialog has gone is judged through a node handle after time has passed, because closing is not
 * expected to be instant. The info panel and the link opener are tested alongside.
 */
#include "SignInTestSupport.h"

#include "api/QzCoreAPI.h"
#include "app/shell/SharedTemplates.h"
#include "app/state/InfoPanel.h"
#include "ui/text/Language.h"

using namespace Velmo::Frontend;
using namespace SignInTest;
using API::Contracts::APIError;
using API::Contracts::APIErrorOf;
using API::Contracts::APIValidationError;

namespace {

// The result is a copy in the language current at the call, so take it after any
// Language::SetLanguage that should affect it.
std::string T(const char* group, const char* term) { return Term(group, term).Translate(); }

// GoogleTest builds a new fixture object for each test, so the scene is shown again before each
// body runs. The scene pointer only refers to what ShowPlainScene returned; the fixture does not
// delete it.
struct DialogFixture : SignInFixture {
    Scene* scene = nullptr;
    DialogFixture() {
        scene = &ShowPlainScene();
        Frames(1);
    }
    DialogPopup& OnlyDialog() {
        auto dialogs = Dialogs();
        EXPECT_EQ(dialogs.size(), 1u);
        return *dialogs.front();
    }
    // The handle is taken before the wait because the dialog reference may dangle afterwards,
    // while the handle turns false once its node is gone. The call itself moves time on by half a
    // second, and after a true result the dialog must not be touched again.
    bool Closed(DialogPopup& dialog) {
        Engine::NodeHandle handle = dialog.node().Handle();
        Seconds(0.5);
        return !handle;
    }
};

}  // namespace

// Walks a table of errors through GetErrorMessage. Every non-empty result ends in a newline, which
// is why other tests add "\n" to the argument of SignInFailed.
TEST(GetErrorMessage, TurnsEachKindOfErrorIntoItsDisplayText) {
    ShellTest::Shell shell;  // the built-in texts
    const std::string notConnected = Term("General", "NotConnectedError").Translate();
    // A missing text would make the expected value just a newline, and the two connection rows
    // could then pass without showing any words.
    ASSERT_FALSE(notConnected.empty());

    // Messages of one field are joined by a comma and a space, and each field makes one line. The
    // two messages for user.email therefore share the first line and user.password gets the
    // second.
    auto twoFields = std::make_shared<APIValidationError>(
        API::Contracts::ValidationErrorMap{{"user.email", {"is taken", "is too long"}}, {"user.password", {"is weak"}}});
    // A typed error gives an empty text by itself, as the InsufficientBalance row shows. With a
    // validation error attached, the field lines are used instead, here "name: bad" and a newline.
    auto typedWithValidation = std::make_shared<APIErrorOf<API::Contracts::WalletDeductError>>();
    typedWithValidation->validationError =
        std::make_shared<APIValidationError>(API::Contracts::ValidationErrorMap{{"name", {"bad"}}});
    auto unknown = std::make_shared<APIError>("Internal server error");
    unknown->SetErrorType(API::Contracts::APIErrorType::UnknownError);

    const struct {
        const char* what;
        std::shared_ptr<APIError> error;
        std::string expected;
    } cases[] = {
        {"two fields, in map order", twoFields, "user.email: is taken, is too long\nuser.password: is weak\n"},
        {"empty validation map", std::make_shared<APIValidationError>(), ""},
        {"no answer", std::make_shared<API::Contracts::NotConnectedError>(), notConnected + "\n"},
        {"bad gateway", std::make_shared<API::Contracts::BadGatewayError>(), notConnected + "\n"},
        {"typed error: its text is its value's name", APIErrorOf<API::Contracts::WalletDeductError>::FromEnum(API::Contracts::WalletDeductError::InsufficientBalance),
         ""},
        {"typed error with validation", typedWithValidation, "name: bad\n"},
        {"plain error", unknown, "Internal server error\n"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed label tells which row
    // failed.
    for (const auto& c : cases) EXPECT_EQ(LocalizationExtensions::GetErrorMessage(*c.error), c.expected) << c.what;
}

TEST_F(DialogFixture, ASignInErrorRecordsOnePlainErrorAndNoValidationError) {
    const std::int64_t before = DiagnosticsCount();
    APIError plain("Invalid username or password");
    DialogPopup& first = LocalizationExtensions::ShowSignInError(*host, plain);
    EXPECT_EQ(DiagnosticsCount(), before + 1);
    EXPECT_EQ(first.titleLabel->text(), T("Authentication", "SignIn"));
    // The message is nested in the SignInFailed sentence with the newline that GetErrorMessage
    // puts after a plain error, so leaving it out of the expected argument would break the match.
    EXPECT_EQ(first.messageLabel->text(),
              Term("Authentication/Messages", "SignInFailed").WithArgs("Invalid username or password\n").Translate());
    EXPECT_EQ(ActiveCaptions(first), std::vector<std::string>{T("General", "Confirm")});

    APIValidationError validation(API::Contracts::ValidationErrorMap{{"password", {"is required"}}});
    LocalizationExtensions::ShowSignInError(*host, validation);
    // The baseline is not taken again after the first dialog, so a count still at before + 1
    // proves that the second call recorded nothing.
    EXPECT_EQ(DiagnosticsCount(), before + 1) << "validation errors are not recorded";
    EXPECT_EQ(Dialogs().size(), 2u) << "a second dialog opens above the first";
}

TEST_F(DialogFixture, TimeOutAndBadGatewayBothShowTheNotConnectedText) {
    // One expected string serves both error types, so the test fails if either of them gets a
    // wording of its own.
    const std::string expected = Term("Authentication/Messages", "SignInFailed")
                                     .WithArgs(Term("General", "NotConnectedError").Translate() + "\n")
                                     .Translate();
    EXPECT_EQ(LocalizationExtensions::ShowSignInError(*host, API::Contracts::NotConnectedError()).messageLabel->text(), expected);
    EXPECT_EQ(LocalizationExtensions::ShowSignInError(*host, API::Contracts::BadGatewayError()).messageLabel->text(), expected);
}

TEST_F(DialogFixture, ConfirmRunsItsActionAndClosesUnlessToldToStay) {
    int confirmed = 0;
    DialogPopup& stays = SceneStateExtensions::ShowMessage(*host, ConstantTerm("t"), ConstantTerm("m"), [&] { ++confirmed; });
    // Without this the first click would start closing the dialog, and the second could not show
    // that the action runs once per click.
    stays.HideOnConfirm(false);
    stays.confirmButton->onClick.Raise();
    stays.confirmButton->onClick.Raise();
    EXPECT_EQ(confirmed, 2);
    // This check lets half a second pass, so it also shows that neither of the two clicks started
    // a delayed close.
    EXPECT_FALSE(Closed(stays));

    int cancelled = 0;
    DialogPopup& closes = SceneStateExtensions::ShowConfirmation(*host, ConstantTerm("t"), ConstantTerm("m"), [&] { ++confirmed; });
    closes.SetCancelAction([&] { ++cancelled; });
    EXPECT_EQ(ActiveCaptions(closes), (std::vector<std::string>{T("General", "Confirm"), T("General", "Cancel")}));
    closes.cancelButton->onClick.Raise();
    EXPECT_EQ(cancelled, 1);
    // The count is still the 2 left by the first dialog, so cancelling ran the cancel action and
    // not the confirm action, although both lambdas share the counter.
    EXPECT_EQ(confirmed, 2);
    EXPECT_TRUE(Closed(closes));
}

TEST_F(DialogFixture, AnExtraButtonOnADialogWithoutCancelIsVisible) {
    DialogPopup& dialog = SceneStateExtensions::ShowMessage(*host, ConstantTerm("t"), ConstantTerm("m"));
    // The rest of the test only means something if the cancel button starts out hidden, since the
    // new button is made from it and could inherit the inactive state. Hence ASSERT, which stops
    // the test here.
    ASSERT_FALSE(dialog.cancelButton->node().activeSelf());
    int clicks = 0;
    TextButton& extra = dialog.AddButton(ConstantTerm("Later"), [&] { ++clicks; }, false);
    EXPECT_TRUE(extra.node().activeSelf());
    EXPECT_FALSE(dialog.cancelButton->node().activeSelf()) << "the button it was made from stays hidden";
    EXPECT_EQ(extra.node().parent(), dialog.cancelButton->node().parent());
    // Sibling indexes start at zero, so the last of three children has index 2. The cast keeps the
    // subtraction and the comparison in signed integers.
    EXPECT_EQ(extra.node().GetSiblingIndex(), static_cast<int>(extra.node().parent()->childCount()) - 1) << "after the others";
    EXPECT_EQ(ActiveCaptions(dialog), (std::vector<std::string>{T("General", "Confirm"), "Later"}));
    extra.onClick.Raise();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Closed(dialog)) << "hideOnClick false keeps the dialog";

    // The same action is used with the closing flag set. The counter going from 1 to 2 shows that
    // the action still runs when the button also closes the dialog.
    TextButton& closing = dialog.AddButton(ConstantTerm("Close"), [&] { ++clicks; }, true);
    closing.onClick.Raise();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(Closed(dialog));
}

TEST_F(DialogFixture, TheNotConnectedDialogOffersRetryCancelAndPlayOffline) {
    int retries = 0, cancels = 0, offline = 0;
    LocalizationExtensions::Hooks().enterOfflineMode = [&] { ++offline; };
    const std::int64_t before = DiagnosticsCount();
    DialogPopup& dialog = LocalizationExtensions::ShowSignInError_NotConnected(*host, [&] { ++retries; }, [&] { ++cancels; });
    EXPECT_EQ(DiagnosticsCount(), before + 1);
    // Asks for one recent event and expects it to be the one recorded by opening the dialog, so
    // nothing that records diagnostics should be put between the two.
    auto events = GameServices::Diagnostics()->GetRecentEvents(1).ReadAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0]->ToString().find("Not Connected"), std::string::npos) << events[0]->ToString();
    EXPECT_EQ(dialog.messageLabel->text(), T("Authentication/Messages", "SignInFailed_NotConnected"));
    const std::string retry = T("Authentication/Labels", "Retry"), cancel = T("General", "Cancel"),
                      playOffline = T("Authentication/Labels", "PlayOffline");
    // The vector comparison checks the order as well as the presence of the buttons: retry, then
    // cancel, then the offline button.
    EXPECT_EQ(ActiveCaptions(dialog), (std::vector<std::string>{retry, cancel, playOffline}));
    ASSERT_TRUE(Press(dialog, playOffline));
    EXPECT_EQ(offline, 1);
    // Neither counter can go below zero, so a sum of 0 means that neither of the other two actions
    // ran.
    EXPECT_EQ(retries + cancels, 0);
    EXPECT_TRUE(Closed(dialog));
}

TEST_F(DialogFixture, TheUpdateDialogWithAListingStaysOpenAndOpensTheStoreEachTime) {
    API::Contracts::AppListing listing;
    listing.app = API::Contracts::App::Zorva;
    listing.minVersion = "1.5";
    listing.appStoreLinks.android = "https://store.example/zorva";
    // The listing has to be in place before the dialog opens, because it decides the button
    // caption and what a click does. WithoutAListingTheUpdateDialogJustCloses covers the same call
    // with no listing set.
    GameServices::API()->AppListings().AppListings().OverrideValue({listing});
    int offline = 0;
    LocalizationExtensions::Hooks().enterOfflineMode = [&] { ++offline; };

    DialogPopup& dialog = LocalizationExtensions::ShowUpdateRequiredDialog(*host);
    EXPECT_EQ(dialog.messageLabel->text(), Term("Authentication/Messages", "UpdateRequiredMessage").WithArgs("Zorva").Translate());
    const std::string update = T("Authentication/Messages", "UpdateRequiredButton");
    ASSERT_EQ(ActiveCaptions(dialog), (std::vector<std::string>{update, T("Authentication/Labels", "PlayOffline")}));
    // Two clicks must give two entries in opened, so the button has to keep working after the
    // first visit to the store.
    dialog.confirmButton->onClick.Raise();
    dialog.confirmButton->onClick.Raise();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/zorva", "https://store.example/zorva"}));
    EXPECT_FALSE(Closed(dialog));
    // Playing offline is the way out that closes this dialog, in contrast to the update button,
    // which leaves it open.
    ASSERT_TRUE(Press(dialog, T("Authentication/Labels", "PlayOffline")));
    EXPECT_EQ(offline, 1);
    EXPECT_TRUE(Closed(dialog));
}

TEST_F(DialogFixture, TheUpdateDialogNeverOpensALinkThatIsNotHttps) {
    API::Contracts::AppListing listing;
    listing.app = API::Contracts::App::Zorva;
    // This address fails on more than one count, having both the http scheme and spaces.
    // LinkOpener.OpensOnlyPlainHttpsAddresses tries such faults one at a time.
    listing.appStoreLinks.android = "http://store.example/zorva; rm -rf ~";
    GameServices::API()->AppListings().AppListings().OverrideValue({listing});
    LocalizationExtensions::ShowUpdateRequiredDialog(*host).confirmButton->onClick.Raise();
    EXPECT_TRUE(opened.empty());
}

TEST_F(DialogFixture, WithoutAListingTheUpdateDialogJustCloses) {
    DialogPopup& dialog = LocalizationExtensions::ShowUpdateRequiredDialog(*host);
    // With no store to open, the first button carries the general confirm caption instead of the
    // update one, while playing offline is still offered.
    EXPECT_EQ(ActiveCaptions(dialog), (std::vector<std::string>{T("General", "Confirm"), T("Authentication/Labels", "PlayOffline")}));
    dialog.confirmButton->onClick.Raise();
    EXPECT_TRUE(Closed(dialog));
    EXPECT_TRUE(opened.empty());
}

TEST_F(DialogFixture, DisconnectReasonsPickTheirDialogOrNone) {
    using NetworkScopes::DisconnectReason;
    // The function returns a pointer because some reasons show no dialog. Callers must check for
    // null, as the ASSERT_NE lines below do before each dereference.
    EXPECT_EQ(LocalizationExtensions::ShowDisconnectedError(*host, DisconnectReason::ConnectionLost), nullptr);
    EXPECT_EQ(LocalizationExtensions::ShowDisconnectedError(*host, DisconnectReason::AccessTokenExpired), nullptr);
    EXPECT_TRUE(Dialogs().empty());

    DialogPopup* credentials = LocalizationExtensions::ShowDisconnectedError(*host, DisconnectReason::InvalidCredentials);
    ASSERT_NE(credentials, nullptr);
    EXPECT_EQ(credentials->messageLabel->text(), T("Authentication/Messages", "InvalidCredentialsMessage"));

    int connects = 0;
    // The hook is replaced before the dialog is opened, and the counter then proves that the only
    // button offered leads to a reconnect.
    LocalizationExtensions::Hooks().reconnectGameClient = [&] { ++connects; };
    DialogPopup* elsewhere = LocalizationExtensions::ShowDisconnectedError(*host, DisconnectReason::LoginFromAnotherDevice);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(ActiveCaptions(*elsewhere), std::vector<std::string>{T("Authentication/Messages", "PlayHereButtonLabel")});
    elsewhere->confirmButton->onClick.Raise();
    EXPECT_EQ(connects, 1);

    DialogPopup* version = LocalizationExtensions::ShowDisconnectedError(*host, DisconnectReason::IncompatibleVersion);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->titleLabel->text(), T("Authentication/Messages", "UpdateRequiredTitle"));
}

TEST_F(DialogFixture, TypedErrorsShowTheKeyOfTheirValue) {
    using namespace API::Contracts;
    // The key is the enumeration's name, a dot and the value's name, looked up in the group that
    // belongs to the dialog: SkipMissionError with InsufficientBalance gives
    // "SkipMissionError.InsufficientBalance" in "Missions/Errors".
    EXPECT_EQ(LocalizationExtensions::ShowMissionsError(*host, APIErrorOf<SkipMissionError>(SkipMissionError::InsufficientBalance))
                  .messageLabel->text(),
              T("Missions/Errors", "SkipMissionError.InsufficientBalance"));
    EXPECT_EQ(LocalizationExtensions::ShowMissionsError(*host, APIErrorOf<WalletDeductError>(WalletDeductError::NotFound))
                  .messageLabel->text(),
              T("General", "Error")) << "an enumeration outside the missions falls back";
    // Taken after the two mission dialogs, so anything they recorded does not count towards the
    // single event expected from the username dialog.
    const std::int64_t before = DiagnosticsCount();
    DialogPopup& name = LocalizationExtensions::ShowChangeUsernameError(
        *host, APIErrorOf<WalletDeductError>(WalletDeductError::InsufficientBalance));
    EXPECT_EQ(name.messageLabel->text(), T("Wallet", "WalletDeductError.InsufficientBalance"));
    EXPECT_EQ(DiagnosticsCount(), before + 1);
    EXPECT_TRUE(log.Contains("Wallet WalletDeductError.InsufficientBalance"));
    // If the term were missing, the label and the expected text could both be empty and the
    // comparison above would still pass.
    ASSERT_FALSE(T("Wallet", "WalletDeductError.InsufficientBalance").empty());
}

// Error dialogs read as sentences of the player's language: never an error type's or an error value's
// name, never an empty body.
TEST_F(DialogFixture, EveryErrorDialogShowsItsTranslatedTextInBothLanguages) {
    using namespace API::Contracts;
    // Kept out of the case table, since its text comes from the server and is expected word for
    // word after the loop, whatever the translations contain.
    auto serverError = std::make_shared<APIError>("The server could not finish the request");
    serverError->SetErrorType(APIErrorType::UnknownError);
    // A base APIError with an empty message and only its type set to NotConnected. The dialog has
    // to choose its text from that type, because neither the C++ class nor the message helps.
    auto statusZero = std::make_shared<APIError>("");
    statusZero->SetErrorType(APIErrorType::NotConnected);
    VirtualStoreItem storeItem;
    storeItem.gameItemId = 7;
    // Each row holds a function rather than a dialog, because the dialog must be opened again
    // after every language switch to pick up that language's text.
    struct Case {
        std::string what;
        std::function<DialogPopup&()> show;
        std::string name;  // the identifier that must not show
    };
    std::vector<Case> cases = {
        {"store, no answer", [&]() -> DialogPopup& { return LocalizationExtensions::ShowError(*host, NotConnectedError()); }, "NotConnected"},
        {"store, bad gateway", [&]() -> DialogPopup& { return LocalizationExtensions::ShowError(*host, BadGatewayError()); }, "BadGateway"},
        {"store, status 0", [&]() -> DialogPopup& { return LocalizationExtensions::ShowError(*host, *statusZero); }, "NotConnected"},
        {"sign-in, no answer", [&]() -> DialogPopup& { return LocalizationExtensions::ShowSignInError(*host, NotConnectedError()); },
         "NotConnected"},
    };
    // The loop variable is captured by value because the lambda runs long after the loop has
    // ended; the objects captured by reference live until the end of the test.
    for (int v = 0; v <= 3; ++v)
        cases.push_back({"purchase " + std::to_string(v), [&, v]() -> DialogPopup& {
                             return LocalizationExtensions::ShowPurchaseItemError(*host, storeItem, static_cast<StorePurchaseError>(v));
                         },
                         Core::EnumNameOrNumber(static_cast<StorePurchaseError>(v))});
    // Both enumerations are tried with the values 0 and 1, so one loop adds a coins row and a
    // reward row on each pass.
    for (int v = 0; v <= 1; ++v) {
        cases.push_back({"coins " + std::to_string(v), [&, v]() -> DialogPopup& {
                             return LocalizationExtensions::ShowPurchaseCoinsError(*host, static_cast<PurchaseCoinsError>(v));
                         },
                         Core::EnumNameOrNumber(static_cast<PurchaseCoinsError>(v))});
        cases.push_back({"reward " + std::to_string(v), [&, v]() -> DialogPopup& {
                             return LocalizationExtensions::ShowVideoRewardError(*host, APIErrorOf<WalletRewardError>(static_cast<WalletRewardError>(v)));
                         },
                         Core::EnumNameOrNumber(static_cast<WalletRewardError>(v))});
    }
    for (int v = 0; v <= 2; ++v)
        cases.push_back({"profile " + std::to_string(v), [&, v]() -> DialogPopup& {
                             return LocalizationExtensions::ShowProfileUpdateError(
                                 *host, APIErrorOf<UpdateProfileError>(static_cast<UpdateProfileError>(v)));
                         },
                         Core::EnumNameOrNumber(static_cast<UpdateProfileError>(v))});
    // The table has 4 fixed rows plus 4 purchase, 2 coins, 2 reward and 3 profile rows. These 15
    // rows in two languages open 30 dialogs, and the loop closes none of them.
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        Language::SetLanguage(language);
        for (const auto& c : cases) {
            // All rows fail on the same source lines, so the trace is what names the row and the
            // language in a failure report.
            SCOPED_TRACE(c.what + (language == LanguageName::Arabic ? " (ar)" : " (en)"));
            DialogPopup& dialog = c.show();
            const std::string text = dialog.messageLabel->text();
            EXPECT_FALSE(text.empty());
            // Looks for the bare identifier anywhere in the text, so a translated sentence with
            // "NotConnected" left inside it fails as well.
            EXPECT_EQ(text.find(c.name), std::string::npos) << text;
            EXPECT_EQ(text.find("[API Error"), std::string::npos) << text;
            EXPECT_EQ(dialog.messageLabel->rightToLeft, language == LanguageName::Arabic) << text;
        }
    }
    // The loop ends in Arabic, so English is set again before the exact comparisons.
    Language::SetLanguage(LanguageName::English);
    EXPECT_EQ(LocalizationExtensions::ShowError(*host, NotConnectedError()).messageLabel->text(), T("General", "NotConnectedError"));
    EXPECT_EQ(LocalizationExtensions::ShowError(*host, *serverError).messageLabel->text(), "The server could not finish the request");
}

TEST_F(DialogFixture, DialogsTakeTheDirectionOfTheirText) {
    Language::SetLanguage(LanguageName::Arabic);
    // The same message is opened twice and only the language set beforehand differs. The Arabic
    // dialog is checked before the switch, so the test does not say whether open dialogs change
    // direction.
    DialogPopup& dialog = LocalizationExtensions::ShowSignUpError_PasswordsDontMatch(*host);
    EXPECT_TRUE(dialog.titleLabel->rightToLeft);
    Language::SetLanguage(LanguageName::English);
    DialogPopup& english = LocalizationExtensions::ShowSignUpError_PasswordsDontMatch(*host);
    EXPECT_FALSE(english.titleLabel->rightToLeft);
}

TEST_F(DialogFixture, TheInfoPanelSitsTwentyUnitsOverOrUnderItsControl) {
    // The templates have to be registered before the info panel template can be instantiated from
    // this world.
    SharedTemplates::Register(*world);
    Engine::Node& control = world->CreateNode("Control", &scene->node());
    control.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    control.rect().SetSizeDelta({200, 60});
    const struct {
        InfoPanel::DisplayPosition position;
        float y;
        Engine::Vec2 pivot;
    } cases[] = {{InfoPanel::DisplayPosition::Under, -80, {0.5f, 1}}, {InfoPanel::DisplayPosition::Over, 80, {0.5f, 0}}};
    for (const auto& c : cases) {
        InfoPanel& panel = Template<InfoPanel>(SharedTemplates::kInfoPanel).Instantiate(*world, &control);
        // A horizontal offset other than zero is set first, since a panel starting at 0 could not
        // show whether ShowAtTransform keeps the value or resets it.
        panel.node().rect().SetAnchoredPosition({12, 0});
        panel.ShowAtTransform(control, c.position, true);
        const auto& rt = panel.node().rect();
        EXPECT_FLOAT_EQ(rt.anchoredPosition().y, c.y);
        EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 12) << "the horizontal place is kept";
        EXPECT_EQ(rt.pivot(), c.pivot);
        EXPECT_EQ(rt.anchorMin(), c.pivot);
        EXPECT_EQ(rt.anchorMax(), c.pivot);
        EXPECT_TRUE(panel.panelImageSwitcher.object2->node().activeSelf());
        // Removes the panel at once so the next position starts with a bare control. The rt
        // reference belongs to this node and must not be used after this line.
        panel.node().DestroyImmediate();
    }
}

TEST(LinkOpener, OpensOnlyPlainHttpsAddresses) {
    // The second row shows that a query and a fragment are allowed. The refused rows cover other
    // schemes, an empty host, a space, a line break, shell characters, a leading dash and an
    // upper-case scheme.
    const struct {
        const char* url;
        bool safe;
    } cases[] = {
        {"https://zorva.example/privacy", true},  {"https://zorva.example/a?b=c&d=e#f", true},
        {"http://zorva.example/privacy", false},  {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},            {"https://", false},
        {"https://x.example/a b", false},         {"https://x.example/$(reboot)'", false},
        {"https://x.example/\n--help", false},    {"-https://x.example", false},
        {"HTTPS://x.example", false},             {"https:///etc/passwd", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkOpener::IsSafeLink(c.url), c.safe) << c.url;
    std::vector<std::string> opened;
    LinkOpener::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The recorder must not be called for a refused address, which is why opened is later expected
    // to hold the https link alone.
    EXPECT_FALSE(LinkOpener::Open("http://zorva.example"));
    EXPECT_TRUE(LinkOpener::Open("https://zorva.example"));
    // The opener captures the local vector by reference, so it must be removed before the test
    // returns. The checks above are EXPECTs, so a failure among them still reaches this line.
    LinkOpener::SetOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://zorva.example"});
}

TEST_F(DialogFixture, PurchaseDialogsNameTheItemAndRecordThePurchase) {
    using namespace API::Contracts;
    VirtualGameItem item;
    item.id = 7;
    item.name = LocalizedString{"Royal back", "ظهر ملكي"};
    item.type = VirtualGameItemType::CardBack;
    VirtualStoreItem storeItem;
    // The store entry refers to the game item by this id, and it has to equal item.id for the
    // item's name to be found later.
    storeItem.gameItemId = 7;
    storeItem.price.coins = 500;
    int bought = 0;
    // The item is passed in here, so its name can be shown before the list of game items has been
    // filled.
    DialogPopup& confirm = LocalizationExtensions::ShowPurchaseItemConfirmation(*host, storeItem, item, [&] { ++bought; });
    EXPECT_EQ(confirm.titleLabel->text(), Term("Store", "PurchaseItemX").WithArgs("Royal back").Translate());
    EXPECT_EQ(ActiveCaptions(confirm).size(), 2u) << "confirm and cancel";
    // Read before the button is raised, so the event examined belongs to opening the confirmation
    // and not to the purchase action.
    auto events = GameServices::Diagnostics()->GetRecentEvents(1).ReadAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0]->ToString().find("CardBack item"), std::string::npos) << events[0]->ToString();
    confirm.confirmButton->onClick.Raise();
    EXPECT_EQ(bought, 1);

    // ShowPurchaseItemError receives only the store entry, so the name "Royal back" has to come
    // from this list through gameItemId 7.
    GameServices::API()->GameItems().VirtualGameItems().OverrideValue({item});
    DialogPopup& owned = LocalizationExtensions::ShowPurchaseItemError(*host, storeItem, StorePurchaseError::ItemAlreadyOwned);
    EXPECT_EQ(owned.messageLabel->text(),
              Term("Store/Messages", "StorePurchaseError.ItemAlreadyOwned").WithArgs("Royal back").Translate());
    // This error takes no item name, and its text comes from "Store/Errors", whereas the
    // already-owned message is looked up in "Store/Messages".
    DialogPopup& other = LocalizationExtensions::ShowPurchaseItemError(*host, storeItem, StorePurchaseError::InsufficientCurrency);
    EXPECT_EQ(other.titleLabel->text(), T("Store/Errors", "ErrorTitle"));
    EXPECT_EQ(other.messageLabel->text(), T("Store/Errors", "StorePurchaseError.InsufficientCurrency"));
}

TEST_F(DialogFixture, TheInfoPanelFadesInAndGoesAtTheNextPressAnywhere) {
    SharedTemplates::Register(*world);
    Engine::Node& control = world->CreateNode("Control", &scene->node());
    control.rect().SetSizeDelta({200, 60});
    InfoPanel& panel = Template<InfoPanel>(SharedTemplates::kInfoPanel).Instantiate(*world, &control);
    int willHide = 0;
    auto subscription = panel.OnWillHide.Subscribe([&] { ++willHide; });
    panel.ShowAtTransform(control, InfoPanel::DisplayPosition::Over, false);
    Engine::NodeHandle handle = panel.node().Handle();
    Frames(1);
    // One frame in, the panel must still be less than half visible; 0.25 seconds later it must be
    // fully opaque, so the fade has to finish within that time.
    EXPECT_LT(panel.canvasGroup->alpha, 0.5f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(panel.canvasGroup->alpha, 1.0f);
    EXPECT_EQ(willHide, 0);

    world->input().PointerDown({1700, 100});  // far from the panel
    Frames(1);
    world->input().PointerUp({1700, 100});
    // The event is raised when hiding begins, while the node still exists. The handle therefore
    // stays valid for the next frame and turns false only after the fade.
    EXPECT_EQ(willHide, 1);
    Frames(1);
    EXPECT_TRUE(handle) << "it fades out first";
    Seconds(0.3);
    EXPECT_FALSE(handle);
    // Checked again after the node has gone, to show that its removal does not raise the event a
    // second time.
    EXPECT_EQ(willHide, 1);
}

// An invitation to a friendly match: the inviter's values travel with the dialog; confirm closes
// an open lobby, accepts on the matchmaker and opens the lobby for the invitee; cancel declines.
TEST_F(DialogFixture, AnInvitationAcceptsIntoTheLobbyOrDeclines) {
    using namespace API::Contracts;
    using Multiplayer::Shared::TeamPreference;
    Venue friendly;
    friendly.id = 40;
    GameServices::API()->Venues().Venues().OverrideValue({friendly});
    // All the hooks write to one list, so comparing it checks the order of calls between different
    // hooks as well as their arguments.
    std::vector<std::string> trace;
    std::optional<Venue> lobbyVenue;
    PublicUserProfile lobbyInviter;
    auto& hooks = LocalizationExtensions::Hooks();
    hooks.hideFriendlyLobby = [&] { trace.push_back("lobby hidden"); };
    hooks.acceptMatchInvite = [&](std::int32_t id, TeamPreference team) {
        trace.push_back("accept " + std::to_string(id) + " team " + std::to_string(static_cast<int>(team)));
    };
    hooks.rejectMatchInvite = [&](std::int32_t id) { trace.push_back("reject " + std::to_string(id)); };
    hooks.showReceivedInviteLobby = [&](const std::optional<Venue>& venue, const PublicUserProfile& inviter, TeamPreference team) {
        trace.push_back("lobby shown team " + std::to_string(static_cast<int>(team)));
        lobbyVenue = venue;
        lobbyInviter = inviter;
    };
    // Returns an empty string when nothing has been recorded, so a search in it fails as an
    // ordinary expectation instead of reading past an empty list.
    auto lastEvent = [] {
        auto events = GameServices::Diagnostics()->GetRecentEvents(1).ReadAll();
        return events.empty() ? std::string() : events[0]->ToString();
    };

    // The numbers differ so that swapped arguments show up: 77 is the inviter's id and also the
    // invitation id, 3 the avatar, 12 the level and 40 the venue listed above.
    DialogPopup& invite = LocalizationExtensions::ShowInviteReceivedPopup(*host, "Layla", 77, 3, 12, 40, TeamPreference::Team2);
    EXPECT_EQ(invite.titleLabel->text(), T("Friends", "InviteReceived"));
    EXPECT_EQ(invite.messageLabel->text(), Term("Friends/Messages", "InviteReceived").WithArgs(std::string("Layla")).Translate());
    // Guards against a translation with no place for the name, where the label and the expected
    // text above would still agree.
    EXPECT_NE(invite.messageLabel->text().find("Layla"), std::string::npos);
    EXPECT_EQ(ActiveCaptions(invite), (std::vector<std::string>{T("General", "Confirm"), T("General", "Cancel")}));
    EXPECT_NE(lastEvent().find("Invite received from Layla with ID 77"), std::string::npos) << lastEvent();
    EXPECT_TRUE(trace.empty()) << "nothing is answered before the player chooses";
    invite.confirmButton->onClick.Raise();
    // An open lobby is hidden before the acceptance is sent, and the invitee's lobby is shown
    // last; any other order fails.
    EXPECT_EQ(trace, (std::vector<std::string>{"lobby hidden", "accept 77 team 2", "lobby shown team 2"}));
    EXPECT_NE(lastEvent().find("Invite accepted"), std::string::npos) << lastEvent();
    ASSERT_TRUE(lobbyVenue.has_value());
    EXPECT_EQ(lobbyVenue->id, 40);
    EXPECT_EQ(lobbyInviter.id, 77);
    EXPECT_EQ(lobbyInviter.userId, 77);
    EXPECT_EQ(lobbyInviter.username.value_or(""), "Layla");
    EXPECT_EQ(lobbyInviter.level, 12);
    EXPECT_EQ(lobbyInviter.avatarId, 3);
    EXPECT_EQ(lobbyInviter.userType, UserType::User);
    EXPECT_TRUE(Closed(invite));

    // An unlisted venue is logged and the lobby gets none; declining sends only the rejection.
    trace.clear();
    // Venue 99 is not in the overridden list, which holds only 40. The log entry is expected as
    // soon as the dialog opens, before any button is raised.
    DialogPopup& unknown = LocalizationExtensions::ShowInviteReceivedPopup(*host, "Omar", 81, 1, 4, 99, TeamPreference::None);
    EXPECT_TRUE(log.Contains("Could not find venue with id 99"));
    unknown.cancelButton->onClick.Raise();
    // The list must hold exactly this entry, so declining neither hides an open lobby nor shows a
    // new one.
    EXPECT_EQ(trace, std::vector<std::string>{"reject 81"});
    EXPECT_NE(lastEvent().find("Invite rejected"), std::string::npos) << lastEvent();
    EXPECT_TRUE(Closed(unknown));
}

/*
 * Builds the five account popups from code and runs what their buttons do. A registered template
 * name leads to a builder, which creates the node, adds the popup component and fills its widget
 * references; OnCreate then subscribes to the widgets it finds set. A confirm handler sends its
 * request behind the loading overlay and reports through the scene current at the time of the
 * reply, since the scene or the popup may be gone by then. Callbacks therefore hold node handles
 * and look the popup up again instead of keeping a pointer. The popup for choosing a name sends
 * nothing itself and passes the name to its onConfirm callback.
 */
#include "app/shell/AccountPopups.h"

#include "api/QzCoreAPI.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/shell/ShellStyle.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/Localizations.h"
#include "ui/views/Scene.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

namespace {

using L = Localizations;
using namespace ShellStyle;
using SuccessResult = API::Client::AuthenticationService::SuccessResult;

// Every popup gets a transition object of its own, so no animation state is shared between two
// that are open together.
void UsePopUpTransition(View& view) {
    view.viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}

// Makes a callback that closes the popup and may outlive it. P is deduced from the argument and is
// also the type looked up on the node, so pass the concrete popup, not a base reference.
template <class P>
std::function<void()> HideOf(const P& popup) {
    // Captures the handle by value; once the node is destroyed Get() returns null and the callback
    // does nothing.
    Engine::NodeHandle self = popup.node().Handle();
    return [self] {
        if (Engine::Node* n = self.Get())
            if (auto* p = n->GetComponent<P>()) p->Hide(true);
    };
}

// Ordinal comparison ignoring letter case (ASCII letters; other characters compare as they are).
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // Compares lengths in bytes. Two empty strings count as equal, which is why ValidateUsername
    // tests for an empty name itself.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Works on unsigned char so that bytes above 127 do not turn negative. 'G' is 71, and 71 -
        // 65 + 97 gives 103, which is 'g'. Bytes of a multi-byte UTF-8 letter pass through
        // unchanged, so an accented capital does not match its small form.
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The root fills its parent, so the card is laid out against the whole area and not against its
// own size.
Kit::B PopupRoot(Engine::World& world, const char* name, Engine::Node* parent) {
    return Kit::At(world, name, parent).Stretch();
}

// A confirm and a back button side by side at the bottom of the card.
std::pair<TextButton*, TextButton*> ButtonRow(FormCard& card, const Term& confirm, Look confirmLook) {
    // Takes one full row from the card, so the call has to come after the fields that should stand
    // above the buttons.
    Kit::B row = card.Next("Buttons", FormCard::kRowHeight, FormCard::kRowWidth);
    // Both buttons get half of what is left after a gap of 24: a row 600 wide would give two of
    // 288. The slots are pinned to opposite ends, and that leaves the gap in the middle.
    const Engine::Vec2 size{(FormCard::kRowWidth - 24) / 2, FormCard::kRowHeight};
    // Back on the leading side, confirm on the trailing one; both swap in a right-to-left language.
    Kit::B backSlot = row.Child("BackSlot").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size(size);
    // The button goes into a slot instead of straight into the row, because the slot is what gets
    // mirrored; the button is stretched to fill it and moves along.
    Kit::B confirmSlot = row.Child("ConfirmSlot").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Size(size);
    TextButton& back = CaptionedButton(backSlot, "Back", size, Look::Secondary, L::General::Back());
    TextButton& ok = CaptionedButton(confirmSlot, "Confirm", size, confirmLook, confirm);
    back.node().rect().StretchToParent();
    ok.node().rect().StretchToParent();
    backSlot.Add<LocalizedLayout>();
    confirmSlot.Add<LocalizedLayout>();
    // Confirm comes first in the pair although back is built first. Both have the same type, so a
    // swapped unpacking would compile and wire the confirm action to the closing button.
    return {&ok, &back};
}

// The card stacks its content in call order, so the order of the fields here is their order on
// screen. The popup only gets references to the widgets, and OnCreate relies on them being set.
Engine::Node& BuildChangePassword(Engine::World& world, Engine::Node* parent) {
    Kit::B root = PopupRoot(world, ChangePasswordPopup::kTemplate, parent);
    auto& popup = root.Add<ChangePasswordPopup>();
    FormCard card(root, {880, 600}, L::Authentication::Labels::ChangePassword(), false, false);
    popup.currentPasswordInput = FormField(card, "Current", L::Authentication::CurrentPasswordPlaceholder(), true, 128);
    popup.newPasswordInput = FormField(card, "New", L::Authentication::NewPasswordPlaceholder(), true, 128);
    popup.confirmNewPasswordInput = FormField(card, "Confirm", L::Authentication::PasswordConfirmPlaceholder(), true, 128);
    card.Gap(10);
    auto [ok, back] = ButtonRow(card, L::General::Confirm(), Look::Primary);
    popup.confirmButton = *ok;
    popup.backButton = *back;
    return root;
}

Engine::Node& BuildChangeUsername(Engine::World& world, Engine::Node* parent) {
    Kit::B root = PopupRoot(world, ChangeUsernamePopup::kTemplate, parent);
    auto& popup = root.Add<ChangeUsernamePopup>();
    FormCard card(root, {880, 500}, L::Authentication::Labels::ChangeUsername(), false, false);
    popup.newUsernameInput = FormField(card, "NewUsername", L::Authentication::NewUsernameLabel(), false, 40);
    // Created without a price; OnStart writes it once the component runs and the constants are at
    // hand.
    popup.changeUsernameCostLabel = FormNote(card, "Cost", 1);
    popup.changeUsernameCostLabel->SetFontSize(36);
    popup.changeUsernameCostLabel->color = kGold;
    card.Gap(6);
    auto [ok, back] = ButtonRow(card, L::Authentication::Labels::ChangeUsername(), Look::Primary);
    popup.confirmButton = *ok;
    popup.backButton = *back;
    return root;
}

Engine::Node& BuildDeleteAccount(Engine::World& world, Engine::Node* parent) {
    Kit::B root = PopupRoot(world, DeleteAccountPopup::kTemplate, parent);
    auto& popup = root.Add<DeleteAccountPopup>();
    FormCard card(root, {880, 560}, L::Settings::DeleteAccount(), false, false);
    // Left without text here, because the sentence contains the user's name and OnCreate fills it
    // in.
    popup.message = FormNote(card, "Message", 3);
    popup.usernameInput = FormField(card, "Username", L::Authentication::UsernamePlaceholder(), false, 60);
    card.Gap(10);
    auto [ok, back] = ButtonRow(card, L::Settings::DeleteAccount(), Look::Danger);
    popup.deleteButton = *ok;
    popup.cancelButton = *back;
    // ButtonRow captions the second button "Back", so the term is replaced after the row exists.
    // The button still lands in backSlot and mirrors with it.
    ShellStyle::Translate(*back->TextComponent(), L::General::Cancel());
    return root;
}

Engine::Node& BuildUpgradeGuest(Engine::World& world, Engine::Node* parent) {
    Kit::B root = PopupRoot(world, UpgradeGuestAccountPopup::kTemplate, parent);
    auto& popup = root.Add<UpgradeGuestAccountPopup>();
    FormCard card(root, {960, 720}, L::Authentication::Labels::UpgradeAccount(), true, false);
    // The panel brings its own fields and buttons, so there is no ButtonRow here; the popup talks
    // to it only through its OnConfirm and OnBack events.
    popup.signUpPanel = SignUpPanel::Build(root, card);
    return root;
}

Engine::Node& BuildSetUsername(Engine::World& world, Engine::Node* parent) {
    Kit::B root = PopupRoot(world, SetUsernamePopup::kTemplate, parent);
    auto& popup = root.Add<SetUsernamePopup>();
    FormCard card(root, {880, 400}, L::Authentication::Messages::ChooseUsernameTitle(), false, false);
    popup.usernameInput = FormField(card, "Username", L::Authentication::NewUsernameLabel(), false, 40);
    card.Gap(10);
    auto [ok, back] = ButtonRow(card, L::General::Confirm(), Look::Primary);
    popup.confirmButton = *ok;
    popup.cancelButton = *back;
    // Replaces the default "Back" caption, as in the delete popup.
    ShellStyle::Translate(*back->TextComponent(), L::General::Cancel());
    return root;
}

}  // namespace

// ---- ChangePasswordPopup

void ChangePasswordPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildChangePassword); }

// The base step runs first. Widgets that were not set are skipped, so an incomplete template gives
// a popup with dead buttons and not a crash. The subscriptions are stored in clicks_.
void ChangePasswordPopup::OnCreate() {
    Popup::OnCreate();
    UsePopUpTransition(*this);
    if (backButton) clicks_.push_back(backButton->onClick.Subscribe(HideOf(*this)));
    if (confirmButton) clicks_.push_back(confirmButton->onClick.Subscribe(Bound(*this, &ChangePasswordPopup::OnConfirmClicked)));
}

void ChangePasswordPopup::OnConfirmClicked() {
    SceneState* host = AppState::scene();
    auto* api = GameServices::API();
    if (!host || !api || !currentPasswordInput || !newPasswordInput || !confirmNewPasswordInput) return;
    // Checked before anything is sent: on a mismatch the user sees the error, the popup stays open
    // and no loading overlay appears.
    if (newPasswordInput->text() != confirmNewPasswordInput->text()) {
        LocalizationExtensions::ShowSignUpError_PasswordsDontMatch(*host);
        return;
    }
    API::Contracts::ChangePasswordRequest request;
    // The name is filled in only when the profile is loaded and has one; otherwise the field keeps
    // its default and the request is still sent.
    if (const auto& profile = UserState::Profile().value(); profile && profile->username) request.username = *profile->username;
    request.currentPassword = currentPasswordInput->text();
    request.newPassword = newPasswordInput->text();
    // The closing callback is made now, while the popup certainly exists, and carried into the
    // reply handler, which has no pointer to the popup.
    RunBehindLoading(node().Handle(), api->Authentication().ChangePassword(std::move(request)),
                     [hide = HideOf(*this)](const SuccessResult& result) {
                         // Read again because the scene may have changed during the request; the
                         // host from the click is not reused.
                         SceneState* host = AppState::scene();
                         if (!host) return;
                         if (result.IsError()) {
                             // An error result can come without details. Then nothing is shown,
                             // and the popup stays open for another try either way.
                             if (result.Error()) LocalizationExtensions::ShowChangePasswordError(*host, *result.Error());
                             return;
                         }
                         SceneStateExtensions::ShowMessage(*host, L::Authentication::Labels::PasswordChangeSuccessTitle(),
                                                           L::Authentication::Labels::PasswordChangeSuccessMessage());
                         // Reached only on success, since each failure path above returns first.
                         hide();
                     });
}

// ---- ChangeUsernamePopup

void ChangeUsernamePopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildChangeUsername); }

void ChangeUsernamePopup::OnCreate() {
    Popup::OnCreate();
    UsePopUpTransition(*this);
    if (backButton) clicks_.push_back(backButton->onClick.Subscribe(HideOf(*this)));
    if (confirmButton) clicks_.push_back(confirmButton->onClick.Subscribe(Bound(*this, &ChangeUsernamePopup::OnConfirmClicked)));
}

// The price comes from the already cached constants and no fetch is started here. If they are not
// loaded yet, the label keeps what it had.
void ChangeUsernamePopup::OnStart() {
    Popup::OnStart();
    auto* api = GameServices::API();
    if (!api || !changeUsernameCostLabel) return;
    if (const auto& constants = api->Constants().Constants().value())
        changeUsernameCostLabel->SetText(TextUtility::MakeCurrencyText(constants->changeUsernameCost));
}

void ChangeUsernamePopup::OnConfirmClicked() {
    SceneState* host = AppState::scene();
    auto* api = GameServices::API();
    if (!host || !api || !newUsernameInput) return;
    API::Contracts::ChangeUsernameRequest request;
    request.newUsername = newUsernameInput->text();
    // Shown before the coroutine starts, so the overlay is up from the click on and covers the
    // popup against a second confirm.
    host->ShowLoading();
    // The coroutine takes its data as parameters, not captures: parameters are moved into the
    // coroutine frame, while captures would sit in a temporary lambda that is gone after this
    // statement. The api is passed by reference and must therefore outlive the request.
    Core::FireAndForget(
        [](Engine::NodeHandle self, API::Client::QzCoreAPI& api, API::Contracts::ChangeUsernameRequest request) -> Core::Task<void> {
            auto result = co_await api.Wallet().ChangeUsername(request);
            SceneState* host = AppState::scene();
            if (!host) co_return;
            // Runs before the result is looked at, so success and failure both clear the overlay.
            host->HideLoading();
            if (result.IsError()) {
                // The error is shown only while the popup still exists; the success message below
                // does not depend on that.
                if (result.Error() && self.Get()) LocalizationExtensions::ShowChangeUsernameError(*host, *result.Error());
                co_return;
            }
            SceneStateExtensions::ShowMessage(*host, L::Authentication::Labels::UsernameChangeSuccessTitle(),
                                              L::Authentication::Labels::UsernameChangeSuccessMessage());
            // The new name and the charged price come back with the profile and the wallet.
            std::vector<Core::Task<void>> fetches;
            // The lambda captures nothing and gets the api as an argument, for the same lifetime
            // reason as the outer coroutine.
            fetches.push_back([](API::Client::QzCoreAPI& a) -> Core::Task<void> { co_await a.Profile().UserProfile().Fetch(true); }(api));
            fetches.push_back([](API::Client::QzCoreAPI& a) -> Core::Task<void> { co_await a.Wallet().Wallet().Fetch(true); }(api));
            // Waits for both fetches before the popup closes, so the popup is still there until
            // the new name and balance have been asked for.
            co_await Core::WhenAll(std::move(fetches));
            if (Engine::Node* n = self.Get())
                if (auto* popup = n->GetComponent<ChangeUsernamePopup>()) popup->Hide(true);
        }(node().Handle(), *api, std::move(request)),
        "user-name change");
}

// ---- DeleteAccountPopup

void DeleteAccountPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildDeleteAccount); }

// Returns an empty string while no profile is loaded; ValidateUsername treats that as "nothing can
// match".
std::string DeleteAccountPopup::FriendlyUsername() {
    const auto& profile = UserState::Profile().value();
    // The cast selects the overload for the public profile. It is a reference cast, so nothing is
    // copied or cut off.
    return profile ? FrontendExtensions::GetFriendlyUsername(static_cast<const API::Contracts::PublicUserProfile&>(*profile))
                   : std::string();
}

void DeleteAccountPopup::OnCreate() {
    Popup::OnCreate();
    UsePopUpTransition(*this);
    // The name is escaped because the label understands rich text: markup characters in a user
    // name have to appear as typed and not be read as tags.
    if (message) LanguageExtensions::SetTranslationTermFormat(*message, L::Authentication::Labels::DeleteAccountMessage(),
                                                              TextUtility::EscapeRichText(FriendlyUsername()));
    if (deleteButton) {
        clicks_.push_back(deleteButton->onClick.Subscribe(Bound(*this, &DeleteAccountPopup::OnDeleteClicked)));
        // Starts locked, and ValidateUsername is what unlocks it after an edit of the input field.
        deleteButton->SetInteractable(false);
    }
    if (cancelButton) clicks_.push_back(cancelButton->onClick.Subscribe(HideOf(*this)));
    if (usernameInput) {
        Engine::NodeHandle self = node().Handle();
        // Goes through the handle on each edit, so a late event after the popup is destroyed finds
        // no node and is dropped.
        clicks_.push_back(usernameInput->onValueChanged.Subscribe([self](const std::string& text) {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<DeleteAccountPopup>()) p->ValidateUsername(text);
        }));
    }
}

// The expected name is worked out anew on each edit, so a profile that loads while the popup is
// open counts from the next keystroke. Typing "guest-12" for "Guest-12" unlocks the button,
// "guest-1" locks it again. Without the empty test, an empty field would match a missing profile.
void DeleteAccountPopup::ValidateUsername(const std::string& text) {
    const std::string expected = FriendlyUsername();
    if (deleteButton) deleteButton->SetInteractable(!expected.empty() && EqualsIgnoreCase(text, expected));
}

void DeleteAccountPopup::OnDeleteClicked() {
    auto* auth = GameServices::AuthenticationService();
    if (!auth || !usernameInput) return;
    // The typed name only confirms (a guest types "Guest-<id>", anyone may type in another letter
    // case); the account is named by its stored user name, which the server compares exactly.
    std::string name = usernameInput->text();
    // Replaces the typed text whenever a stored name exists. The typed text is sent only when the
    // profile is missing or has no user name.
    if (const auto& profile = UserState::Profile().value(); profile && profile->username) name = *profile->username;
    // The handler captures nothing, so it works after the popup is gone. On failure it needs a
    // scene to show the error; on success it signs out even when there is none.
    RunBehindLoading(node().Handle(), auth->DeleteAccount(std::move(name)), [](const SuccessResult& result) {
        SceneState* host = AppState::scene();
        if (result.IsError()) {
            if (host && result.Error()) LocalizationExtensions::ShowDeleteUserError(*host, *result.Error());
            return;
        }
        // A sign-out function set through SignOut() replaces the default steps completely; it is
        // not called in addition to them.
        if (auto& signOut = SignOut()) signOut();
        else DefaultSignOut();
    });
}

// One function shared by all delete popups, created empty on first use. It is returned by
// reference so that callers can assign to it; while it is empty DefaultSignOut is used.
std::function<void()>& DeleteAccountPopup::SignOut() {
    static std::function<void()> signOut;
    return signOut;
}

// Logs out first, then drops the game connection, then changes the scene, so the sign-in scene
// opens with the old session already ended. A missing service skips its own step and not the rest.
void DeleteAccountPopup::DefaultSignOut() {
    if (auto* auth = GameServices::AuthenticationService()) auth->LogOut();
    if (auto* client = GameServices::GameClient()) client->Disconnect();
    SceneState* host = AppState::scene();
    const TemplateRef& scene = GameAssets::Templates.Authentication.Scene;
    // Both a current scene and a sign-in template are needed for the change; if either is missing,
    // the step ends in the logged warning.
    if (host && scene) host->ShowScene(Template<Scene>(scene));
    else Core::Log::Warning("The sign-in scene is not part of this build");
}

// ---- UpgradeGuestAccountPopup

void UpgradeGuestAccountPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildUpgradeGuest); }

// Without a panel there is nothing to listen to, so the method stops after the transition is set.
// Both panel events are stored in subscriptions_.
void UpgradeGuestAccountPopup::OnCreate() {
    Popup::OnCreate();
    UsePopUpTransition(*this);
    if (!signUpPanel) return;
    Engine::NodeHandle self = node().Handle();
    subscriptions_.push_back(signUpPanel->OnConfirm.Subscribe([self](const SignUpPanel::Form& form) {
        if (Engine::Node* n = self.Get())
            if (auto* p = n->GetComponent<UpgradeGuestAccountPopup>()) p->OnConfirmClicked(form);
    }));
    subscriptions_.push_back(signUpPanel->OnBack.Subscribe(HideOf(*this)));
}

void UpgradeGuestAccountPopup::OnConfirmClicked(const SignUpPanel::Form& form) {
    auto* auth = GameServices::AuthenticationService();
    SceneState* host = AppState::scene();
    if (!auth || !host) return;
    // Unpacks by position, so the order of the members in Form matters: all three are texts, and a
    // reordering there would compile and send a password as a name.
    const auto& [email, username, password] = form;
    host->ShowLoading();
    // The request task is created here as an argument and awaited inside; only the handle and the
    // task are handed to the coroutine, never the popup itself.
    Core::FireAndForget(
        [](Engine::NodeHandle self, Core::Task<SuccessResult> request) -> Core::Task<void> {
            const SuccessResult result = co_await request;
            if (result.IsError()) {
                // The overlay is taken down even if the popup has gone, while the error text is
                // shown only if it is still there.
                if (SceneState* host = AppState::scene()) {
                    host->HideLoading();
                    if (result.Error() && self.Get()) LocalizationExtensions::ShowSignUpError(*host, *result.Error());
                }
                co_return;
            }
            // The account is a full one now: the profile says so once fetched again.
            if (auto* api = GameServices::API()) co_await api->Profile().UserProfile().Fetch(true);
            // Unlike the user-name change, the overlay stays up through the profile fetch, so the
            // user does not return to screens that still treat the account as a guest.
            if (SceneState* host = AppState::scene()) host->HideLoading();
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<UpgradeGuestAccountPopup>()) p->Hide(true);
        }(node().Handle(), auth->UpgradeGuestAccount(email, username, password)),
        "guest upgrade");
}

// ---- SetUsernamePopup

void SetUsernamePopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildSetUsername); }

void SetUsernamePopup::OnCreate() {
    Popup::OnCreate();
    UsePopUpTransition(*this);
    if (cancelButton) clicks_.push_back(cancelButton->onClick.Subscribe(HideOf(*this)));
    if (confirmButton) clicks_.push_back(confirmButton->onClick.Subscribe(Bound(*this, &SetUsernamePopup::OnConfirmClicked)));
    if (usernameInput)
        clicks_.push_back(usernameInput->onValueChanged.Subscribe(Bound(*this, &SetUsernamePopup::OnUsernameChanged)));
}

// Runs the check once for the text present at the start, so the confirm button has the right state
// before the first edit. A missing field counts as empty text.
void SetUsernamePopup::OnStart() {
    Popup::OnStart();
    OnUsernameChanged(usernameInput ? usernameInput->text() : std::string());
}

// Uses the same rule as OnConfirmClicked, so the button is enabled exactly for the names that
// handler accepts.
void SetUsernamePopup::OnUsernameChanged(const std::string& text) {
    if (confirmButton) confirmButton->SetInteractable(API::Client::UserValidations::IsValidUsername(text));
}

void SetUsernamePopup::OnConfirmClicked() {
    // Checked again here, because the handler must hold to the rule by itself and not depend on
    // the button's state.
    if (!usernameInput || !API::Client::UserValidations::IsValidUsername(usernameInput->text())) return;
    const std::string name = usernameInput->text();
    // The name and the callback are copied before Hide, so both remain usable whatever hiding does
    // to the popup and its fields.
    auto then = onConfirm;
    Hide(true);
    // Called after hiding, so a popup or overlay the callback opens does not compete with this
    // one. With no callback set, confirming just closes the popup.
    if (then) then(name);
}

}  // namespace Velmo::Frontend

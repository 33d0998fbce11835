/*
 * Turns API errors, sign-in failures, invites, purchases and disconnects into dialogs on the
 * current scene. The functions choose translated terms, record a diagnostics event where one is
 * wanted, and pass on to SceneStateExtensions::ShowMessage, which creates the popup and returns it
 * so that the caller can add a cancel action or further buttons. Button callbacks run long after
 * the function that made them has returned, so they own copies of their data and look up hooks and
 * services when pressed. A scene must be current, or ShowMessage throws.
 */
#include "app/shell/LocalizationExtensions.h"

#include <array>

#include "api/QzCoreAPI.h"
#include "app/shell/AccountPopups.h"
#include "app/shell/LinkOpener.h"
#include "app/shell/ScreenshotDetector.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Format.h"
#include "core/Log.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using API::Contracts::APIErrorOfBase;
using API::Contracts::APIErrorType;
using L = Localizations;

namespace {

// May be null, which is why the three recorders below test it and quietly skip the event.
Services::DiagnosticsService* Diagnostics() { return GameServices::Diagnostics(); }

// An error dialog's record: once per dialog, and never for a validation error.
void RecordAPIError(const API::Contracts::APIError& error) {
    if (auto* d = Diagnostics()) d->AddErrorEvent(error, true);
}
// For errors that carry an enumeration value; the dialogs taking an APIErrorOf use this one.
void RecordTypedAPIError(const APIErrorOfBase& error) {
    if (auto* d = Diagnostics()) d->AddErrorEvent(error);
}
// For events without an API error behind them: a category, a value and an optional detail.
void Record(std::string key, std::string value, std::optional<std::string> message) {
    if (auto* d = Diagnostics()) d->AddEvent(std::move(key), std::move(value), std::move(message));
}

// The hook is read when the button is pressed, so one installed after the dialog was shown is
// still used. Without a hook the press only leaves a warning in the log.
void EnterOfflineMode() {
    if (auto& enter = LocalizationExtensions::Hooks().enterOfflineMode) enter();
    else Core::Log::Warning("Offline mode is not available in this build");
}

// A sign-in failure the player can retry or leave for offline play: Retry, Cancel and Play offline.
DialogPopup& ShowSignInRetry(SceneState& scene, const Term& message, SceneStateExtensions::Action retryAction,
                             SceneStateExtensions::Action cancelAction) {
    // A named local, because ShowMessage takes the caption by pointer and the term has to live
    // until that call returns.
    const Term retry = L::Authentication::Labels::Retry();
    DialogPopup& dialog =
        SceneStateExtensions::ShowMessage(scene, L::Authentication::SignIn(), message, std::move(retryAction), &retry, true);
    // The Cancel button is shown in either case; an empty action just leaves it without a callback
    // from here.
    if (cancelAction) dialog.SetCancelAction(std::move(cancelAction));
    // Added last, since a new button takes on the Cancel button's current state, and ShowMessage
    // has made that button visible by now.
    dialog.AddButton(L::Authentication::Labels::PlayOffline(), EnterOfflineMode, true);
    return dialog;
}

}  // namespace

// ---- SceneStateExtensions

DialogPopup& SceneStateExtensions::ShowMessage(SceneState& sceneState, const ITerm& title, const ITerm& message,
                                               Action onConfirm, const ITerm* confirmButtonText, bool showCancel,
                                               const ITerm* cancelButtonText) {
    // The popup is attached to the current scene, so a call made before the first scene is shown
    // is a programming error and throws.
    Scene* scene = sceneState.currentScene();
    if (!scene) throw std::logic_error("A dialog needs a current scene");
    // Prefers the template from the asset registry and falls back to the one registered under the
    // class's own name, so the dialog works without an authored asset.
    Template<DialogPopup> tmpl(GameAssets::Templates.Shared.DialogPopup.IsSet() ? GameAssets::Templates.Shared.DialogPopup
                                                                                 : TemplateRef(DialogPopup::kTemplate));
    DialogPopup& popup = scene->ShowPopup(tmpl);
    return popup.ShowConfirmation(title, message, std::move(onConfirm), confirmButtonText, showCancel, cancelButtonText);
}

// ShowMessage with the Cancel button shown and the default captions. A caller that needs to know
// about a refusal sets a cancel action on the returned dialog.
DialogPopup& SceneStateExtensions::ShowConfirmation(SceneState& sceneState, const ITerm& title, const ITerm& message,
                                                    Action onConfirm) {
    return ShowMessage(sceneState, title, message, std::move(onConfirm), nullptr, true, nullptr);
}

ReportScreenshotPopup& SceneStateExtensions::ShowReportScreenshotMessage(SceneState& sceneState, const std::string& message,
                                                                         Action onConfirm) {
    return ReportScreenshotPopup::ShowReportScreenshotMessage(sceneState, message, std::move(onConfirm), std::nullopt);
}

UpgradeGuestAccountPopup& SceneStateExtensions::ShowUpgradeGuestAccountPopup(SceneState& sceneState) {
    Scene* scene = sceneState.currentScene();
    if (!scene) throw std::logic_error("A popup needs a current scene");
    const TemplateRef& tmpl = GameAssets::Templates.Authentication.UpgradeGuestAccountPopup;
    // The same choice as in ShowMessage: the registry's template when it is set, otherwise the one
    // registered under the class's name.
    return scene->ShowPopup(Template<UpgradeGuestAccountPopup>(tmpl.IsSet() ? tmpl : TemplateRef(UpgradeGuestAccountPopup::kTemplate)));
}

// ---- LocalizationExtensions

DialogHooks& LocalizationExtensions::Hooks() {
    // One shared set, created on first use. It is returned by reference, so assigning a hook
    // changes what the dialogs' callbacks do from then on, including those of dialogs already
    // open.
    static DialogHooks hooks;
    return hooks;
}

// Gives the detail text that the callers insert into a translated sentence. The cases are tried in
// order: validation errors, lost connection, typed errors, then the error's own message. Text that
// is found ends in a newline, and an empty result means there is nothing to add to the sentence.
std::string LocalizationExtensions::GetErrorMessage(const APIError& error) {
    if (auto validation = error.GetValidationError()) {
        std::string text;
        // One line for each rejected field. A field "password" with the messages "too short" and
        // "needs a digit" becomes "password: too short, needs a digit" and a newline.
        for (const auto& [path, messages] : validation->validationErrors) {
            text += path;
            text += ": ";
            for (std::size_t i = 0; i < messages.size(); ++i) {
                if (i) text += ", ";
                text += messages[i];
            }
            text += '\n';
        }
        return text;
    }
    // Tests both the class and the error type, so an error that carries only the type value gets
    // the same sentence as one of the dedicated classes. This comes before the typed-error test,
    // so a connection failure is explained whichever class reports it.
    if (dynamic_cast<const API::Contracts::NotConnectedError*>(&error) ||
        dynamic_cast<const API::Contracts::BadGatewayError*>(&error) || error.errorType() == APIErrorType::NotConnected ||
        error.errorType() == APIErrorType::BadGateway)
        return L::General::NotConnectedError().Translate() + "\n";
    // A typed error's own text is its enumeration's name: the dialog's sentence says it without it.
    if (dynamic_cast<const APIErrorOfBase*>(&error)) return {};
    // Returns before the newline is added, so that an error without a message does not put a blank
    // line into the sentence.
    if (error.message().empty()) return {};
    return error.message() + "\n";
}

DialogPopup& LocalizationExtensions::ShowError(SceneState& scene, const APIError& error) {
    RecordAPIError(error);
    // The player reads a sentence, not the error's type.
    std::string text = GetErrorMessage(error);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // Here the text is the whole message and not a part of a sentence, so its closing newlines
    // have been removed. ConstantTerm wraps text that is already final and needs no lookup.
    return SceneStateExtensions::ShowMessage(scene, L::General::Error(), ConstantTerm(std::move(text)));
}

// The error's detail fills the argument of the translated sentence and keeps its closing newline,
// unlike in ShowError. The sign-up, delete-account and change-password dialogs work the same way.
DialogPopup& LocalizationExtensions::ShowSignInError(SceneState& scene, const APIError& error) {
    RecordAPIError(error);
    return SceneStateExtensions::ShowMessage(scene, L::Authentication::SignIn(),
                                             L::Authentication::Messages::SignInFailed().WithArgs(GetErrorMessage(error)));
}

// There is no APIError to record here, so the event is written with fixed English text. The dialog
// offers Retry, Cancel and Play offline.
DialogPopup& LocalizationExtensions::ShowSignInError_NotConnected(SceneState& scene, Action retryAction, Action cancelAction) {
    Record("Authentication Failed", "SignInError", "Not Connected");
    return ShowSignInRetry(scene, L::Authentication::Messages::SignInFailed_NotConnected(), std::move(retryAction),
                           std::move(cancelAction));
}

// A plain message with a confirm button; unlike the not-connected case, it offers neither a retry
// nor offline play.
DialogPopup& LocalizationExtensions::ShowSignInError_FailedToLoadData(SceneState& scene, Action onConfirm) {
    Record("Authentication Failed", "SignInError", "Failed to load data");
    return SceneStateExtensions::ShowMessage(scene, L::Authentication::SignIn(),
                                             L::Authentication::Messages::SignInFailed_FailedToLoadData(), std::move(onConfirm));
}

// Shares its message with ShowSignInError_FailedToLoadData, but lets the player retry, cancel or
// play offline. The recorded detail is what tells the two cases apart.
DialogPopup& LocalizationExtensions::ShowSignInError_FailedToLoadContent(SceneState& scene, Action retryAction,
                                                                      Action cancelAction) {
    Record("Authentication Failed", "SignInError", "Failed to load content");
    return ShowSignInRetry(scene, L::Authentication::Messages::SignInFailed_FailedToLoadData(), std::move(retryAction),
                           std::move(cancelAction));
}

// Recorded with fixed text, as there is no APIError to take the event from.
DialogPopup& LocalizationExtensions::ShowSignUpError_PasswordsDontMatch(SceneState& scene) {
    Record("Authentication Failed", "SignUpError", "Passwords do not match");
    return SceneStateExtensions::ShowMessage(scene, L::Authentication::NewAccount(),
                                             L::Authentication::Messages::SignUpFailed_PasswordsDontMatch());
}

DialogPopup& LocalizationExtensions::ShowSignUpError(SceneState& scene, const APIError& error) {
    RecordAPIError(error);
    return SceneStateExtensions::ShowMessage(scene, L::Authentication::NewAccount(),
                                             L::Authentication::Messages::NewAccountFailed().WithArgs(GetErrorMessage(error)));
}

DialogPopup& LocalizationExtensions::ShowDeleteUserError(SceneState& scene, const APIError& error) {
    RecordAPIError(error);
    return SceneStateExtensions::ShowMessage(scene, L::Settings::DeleteAccount(),
                                             L::Authentication::Messages::DeleteAccountFailed().WithArgs(GetErrorMessage(error)));
}

DialogPopup& LocalizationExtensions::ShowChangePasswordError(SceneState& scene, const APIError& error) {
    RecordAPIError(error);
    return SceneStateExtensions::ShowMessage(scene, L::Settings::ChangePassword(),
                                             L::Authentication::Messages::ChangePasswordError().WithArgs(GetErrorMessage(error)));
}

// The sentence is looked up by the name of the error value, because GetErrorMessage has no text of
// its own for a typed error.
DialogPopup& LocalizationExtensions::ShowChangeUsernameError(
    SceneState& scene, const API::Contracts::APIErrorOf<API::Contracts::WalletDeductError>& error) {
    RecordTypedAPIError(error);
    const Term message = L::Wallet::WalletDeductError_Format(Core::EnumNameOrNumber(error.errorEnum));
    // Logs the term's group and key instead of the translated sentence, so the log line does not
    // depend on the player's language.
    Core::Log::Info(message.group() + " " + message.term());
    return SceneStateExtensions::ShowMessage(scene, L::Authentication::Messages::ChangeUsernameError(), message);
}

// As with the username error, the enumeration value selects the sentence; a value without a name
// puts its number into the term instead.
DialogPopup& LocalizationExtensions::ShowProfileUpdateError(
    SceneState& scene, const API::Contracts::APIErrorOf<API::Contracts::UpdateProfileError>& error) {
    RecordTypedAPIError(error);
    return SceneStateExtensions::ShowMessage(
        scene, L::ProfileUpdateErrors::ProfileUpdateErrorTitle(),
        L::ProfileUpdateErrors::UpdateProfileError_Format(Core::EnumNameOrNumber(error.errorEnum)));
}

// The error goes into the record, but the player sees the same "not found" sentence whatever the
// error was.
DialogPopup& LocalizationExtensions::ShowSearchProfilesNotFoundError(SceneState& scene, const APIError& error) {
    RecordAPIError(error);
    return SceneStateExtensions::ShowMessage(scene, L::Friends::FindFriends(), L::Friends::Messages::SearchProfilesNotFound());
}

// The caller supplies the question; the title is fixed and a Cancel button is shown. Nothing is
// recorded here.
DialogPopup& LocalizationExtensions::ShowFriendsConfirmation(SceneState& scene, const ITerm& message, Action confirmAction) {
    return SceneStateExtensions::ShowMessage(scene, L::Friends::Messages::FriendsConfirmationTitle(), message,
                                             std::move(confirmAction), nullptr, true);
}

// Shows an invite with accept and reject actions. It first gathers what the lobby will need, the
// venue and a profile of the inviter, because the accept callback runs after the arguments of this
// call are gone.
DialogPopup& LocalizationExtensions::ShowInviteReceivedPopup(SceneState& scene, const std::string& userName, std::int32_t userId,
                                                             std::int32_t avatarId, std::int32_t level, std::int32_t venueId,
                                                             Multiplayer::Shared::TeamPreference teamPreference) {
    std::optional<API::Contracts::Venue> venue;
    if (auto* api = GameServices::API())
        if (const auto& venues = api->Venues().Venues().value())
            for (const auto& v : *venues)
                if (v.id == venueId) {
                    // Copied out of the API's list, so the callback does not depend on that list
                    // staying unchanged while the dialog is open.
                    venue = v;
                    break;
                }
    // An unknown venue does not stop the invite: the dialog is still shown, and the lobby hook
    // receives an empty venue.
    if (!venue) Core::Log::Info("Could not find venue with id " + std::to_string(venueId));
    // Put together from the values that came with the invite, without asking the back end. The
    // experience is set to 0 because the invite does not carry it.
    API::Contracts::PublicUserProfile inviter;
    inviter.id = inviter.userId = userId;
    inviter.username = userName;
    inviter.level = level;
    inviter.avatarId = avatarId;
    inviter.userType = API::Contracts::UserType::User;
    inviter.xp = 0;
    // The value recorded here is the venue's id, while the accepted and rejected events store the
    // inviter's id. For venue 3 and inviter 7, the received event has the value "3" and the answer
    // has "7".
    Record("GameInvite", std::to_string(venueId), Core::Format("Invite received from {0} with ID {1}", userName, userId));
    // Captures copies, since the player may answer long after this function has returned. On a
    // press it closes the friendly lobby, sends the acceptance, records it and then opens the
    // lobby for the received invite.
    auto accept = [venue, inviter, teamPreference] {
        auto& hooks = Hooks();
        if (hooks.hideFriendlyLobby) hooks.hideFriendlyLobby();
        // An installed hook replaces the direct message to the matchmaker; the two are not both
        // used, so the server gets one answer.
        if (hooks.acceptMatchInvite) hooks.acceptMatchInvite(inviter.userId, teamPreference);
        else if (auto* client = GameServices::GameClient(); client && client->Matchmaker)
            client->Matchmaker->SendToServer().AcceptMatchInvite(inviter.userId, teamPreference);
        Record("GameInvite", std::to_string(inviter.userId), "Invite accepted");
        if (hooks.showReceivedInviteLobby) hooks.showReceivedInviteLobby(venue, inviter, teamPreference);
        else Core::Log::Warning("The friendly-match lobby is not part of this build");
    };
    // Needs just the inviter's id, and follows the same order as accepting: the hook if there is
    // one, otherwise the matchmaker.
    auto reject = [userId] {
        auto& hooks = Hooks();
        if (hooks.rejectMatchInvite) hooks.rejectMatchInvite(userId);
        else if (auto* client = GameServices::GameClient(); client && client->Matchmaker)
            client->Matchmaker->SendToServer().RejectMatchInvite(userId);
        Record("GameInvite", std::to_string(userId), "Invite rejected");
    };
    // The user name is escaped because the message is rich text, where markup characters in a name
    // would be read as formatting. The record above keeps the name as it came.
    DialogPopup& dialog = SceneStateExtensions::ShowMessage(scene, L::Friends::InviteReceived(),
                                                            L::Friends::Messages::InviteReceived().WithArgs(TextUtility::EscapeRichText(userName)),
                                                            std::move(accept), nullptr, true);
    // Rejecting is tied to the Cancel button, so the refusal is sent when the player presses it.
    dialog.SetCancelAction(std::move(reject));
    return dialog;
}

// The name of the result serves twice: as the recorded value and as the key that selects the
// sentence.
DialogPopup& LocalizationExtensions::ShowInvitePlayerErrorPopup(SceneState& scene, Multiplayer::Client::InviteResult error) {
    const std::string name = Multiplayer::Client::ToString(error);
    Record("GameInvite", name, "Invite result");
    return SceneStateExtensions::ShowMessage(scene, L::Matchmaking::Errors::InvitePlayerError(),
                                             L::Matchmaking::Errors::InviteResult_Format(name));
}

DialogPopup& LocalizationExtensions::ShowPurchaseItemConfirmation(SceneState& scene,
                                                                  const API::Contracts::VirtualStoreItem& storeItem,
                                                                  const API::Contracts::VirtualGameItem& gameItem,
                                                                  Action onPurchase) {
    // The record keeps the English name, so entries read the same whatever the player's language.
    Record("StorePurchase", gameItem.name.en.value_or(""), Core::EnumNameOrNumber(gameItem.type) + " item");
    // The item's name is passed with its translations, unlike in the record, which takes the
    // English text. The purchase runs from the confirm button, and Cancel has no action of its
    // own.
    return SceneStateExtensions::ShowMessage(
        scene, L::Store::PurchaseItemX().WithArgs(gameItem.name),
        L::Store::Messages::PurchaseItemX().WithArgs(gameItem.name, TextUtility::MakeCurrencyText(storeItem.price)),
        std::move(onPurchase), nullptr, true);
}

DialogPopup& LocalizationExtensions::ShowPurchaseCoinsConfirmation(SceneState& scene,
                                                                   const API::Contracts::VirtualStoreCoins& storeCoins,
                                                                   Action onPurchase) {
    // Records the number of coins as the value, since a coin pack is identified here by its amount
    // and not by a name.
    Record("StorePurchase", std::to_string(storeCoins.coins), "Coin item");
    // The first argument is the amount of coins gained and the second is the price in gems; the
    // translated sentence depends on this order.
    return SceneStateExtensions::ShowMessage(
        scene, L::Store::PurchaseCoins(),
        L::Store::Messages::PurchaseCoins().WithArgs(TextUtility::MakeCoinText(storeCoins.coins),
                                                     TextUtility::MakeGemText(storeCoins.costInGems)),
        std::move(onPurchase), nullptr, true);
}

// An item that is already owned gets a dialog naming the item; the other errors share one title
// and a sentence selected by the error's name.
DialogPopup& LocalizationExtensions::ShowPurchaseItemError(SceneState& scene, const API::Contracts::VirtualStoreItem& storeItem,
                                                           API::Contracts::StorePurchaseError error) {
    const std::string name = Core::EnumNameOrNumber(error);
    Record("StorePurchase", name, "game item ID: " + std::to_string(storeItem.gameItemId));
    if (error == API::Contracts::StorePurchaseError::ItemAlreadyOwned) {
        std::optional<API::Contracts::VirtualGameItem> item;
        // The store entry holds just the game item's id, so the name has to be looked up. Without
        // the API or a matching item, the name stays blank and the dialog is still shown.
        if (auto* api = GameServices::API()) item = api->GameItems().GetGameItem(storeItem.gameItemId);
        const API::Contracts::LocalizedString itemName = item ? item->name : API::Contracts::LocalizedString{};
        return SceneStateExtensions::ShowMessage(scene, L::Store::PurchaseItemX().WithArgs(itemName),
                                                 L::Store::Messages::StorePurchaseError_Format(name).WithArgs(itemName));
    }
    return SceneStateExtensions::ShowMessage(scene, L::Store::Errors::ErrorTitle(), L::Store::Errors::StorePurchaseError_Format(name));
}

DialogPopup& LocalizationExtensions::ShowPurchaseCoinsError(SceneState& scene, API::Contracts::PurchaseCoinsError error) {
    const std::string name = Core::EnumNameOrNumber(error);
    // Passes no detail: the error's name is all that is known here, as the function is not told
    // which coin pack was chosen.
    Record("StorePurchase", name, std::nullopt);
    return SceneStateExtensions::ShowMessage(scene, L::Store::Errors::CoinsPurchaseTitle(),
                                             L::Store::Errors::PurchaseCoinsError_Format(name));
}

// Takes its sentences from the same WalletRewardError terms as ShowVideoRewardError, so a change
// to one of those terms affects both dialogs; the titles differ.
DialogPopup& LocalizationExtensions::ShowDailyRewardError(
    SceneState& scene, const API::Contracts::APIErrorOf<API::Contracts::WalletRewardError>& error) {
    RecordTypedAPIError(error);
    return SceneStateExtensions::ShowMessage(scene, L::Rewards::DailyReward(),
                                             L::Rewards::Messages::WalletRewardError_Format(Core::EnumNameOrNumber(error.errorEnum)));
}

DialogPopup& LocalizationExtensions::ShowVideoRewardError(
    SceneState& scene, const API::Contracts::APIErrorOf<API::Contracts::WalletRewardError>& error) {
    RecordTypedAPIError(error);
    return SceneStateExtensions::ShowMessage(scene, L::Rewards::VideoReward(),
                                             L::Rewards::Messages::WalletRewardError_Format(Core::EnumNameOrNumber(error.errorEnum)));
}

DialogPopup& LocalizationExtensions::ShowRejoinMatchConfirmation(SceneState& scene, const API::Contracts::Venue& venue,
                                                                 Action onRejoin, Action onAbandon) {
    // Both captions are locals because ShowMessage takes them by pointer and they must outlive the
    // call.
    const Term rejoin = L::Matchmaking::Rejoin();
    const Term abandon = L::Matchmaking::Abandon();
    DialogPopup& dialog = SceneStateExtensions::ShowMessage(scene, L::Matchmaking::RejoinMatchTitle(),
                                                            L::Matchmaking::RejoinMatchMessage().WithArgs(venue.name),
                                                            std::move(onRejoin), &rejoin, true, &abandon);
    // The second button is the Cancel button with the caption Abandon, so pressing it runs
    // onAbandon and is not a neutral way out of the dialog.
    dialog.SetCancelAction(std::move(onAbandon));
    return dialog;
}

// Gives the player one button, as there is no match left to choose about; the action lets the
// caller continue from there.
DialogPopup& LocalizationExtensions::ShowMatchNoLongerExists(SceneState& scene, Action onConfirm) {
    return SceneStateExtensions::ShowMessage(scene, L::Matchmaking::MatchNoLongerExistsTitle(),
                                             L::Matchmaking::MatchNoLongerExistsMessage(), std::move(onConfirm));
}

// Builds the key from the enumeration's name and the value's name: "SkipMissionError" with a value
// "Expired" would give "SkipMissionError.Expired" in the missions error group. An enumeration that
// is not in the list gets the general error term, so a new one has to be added here before its own
// sentences are used.
Term LocalizationExtensions::MissionsErrorTerm(const std::string& enumName, const std::string& valueName) {
    static constexpr std::array<std::string_view, 4> kMissionEnums = {"ClaimMissionRewardError", "SelectGeneratedMissionSetError",
                                                                       "SkipMissionError", "GenerateMissionSetsError"};
    for (std::string_view known : kMissionEnums)
        if (enumName == known) return Term(L::Missions::Errors::_GroupName, enumName + "." + valueName);
    return L::General::Error();
}

// The caller has already chosen the sentence, so the error is used for the record alone.
DialogPopup& LocalizationExtensions::ShowMissionsErrorText(SceneState& scene, const APIError& error, const Term& message) {
    RecordAPIError(error);
    return SceneStateExtensions::ShowMessage(scene, L::Missions::Errors::ErrorTitle(), message);
}

// Returns a pointer because not every reason leads to a dialog: the result is null for reasons
// without a case here, and the caller has to test it.
DialogPopup* LocalizationExtensions::ShowDisconnectedError(SceneState& scene, NetworkScopes::DisconnectReason reason) {
    using NetworkScopes::DisconnectReason;
    switch (reason) {
        case DisconnectReason::IncompatibleVersion: return &ShowUpdateRequiredDialog(scene);
        case DisconnectReason::LoginFromAnotherDevice: {
            // Kept in a local because its address is passed as the caption of the confirm button.
            const Term playHere = L::Authentication::Messages::PlayHereButtonLabel();
            return &SceneStateExtensions::ShowMessage(
                scene, L::Authentication::Messages::LoginFromAnotherDeviceTitle(),
                L::Authentication::Messages::LoginFromAnotherDeviceMessage(),
                [] {
                    // Reconnecting uses the hook if one is installed when the button is pressed,
                    // and otherwise the game client, which is fetched at that moment because it
                    // may have changed or gone since the dialog opened.
                    if (auto& reconnect = Hooks().reconnectGameClient) reconnect();
                    else if (auto* client = GameServices::GameClient()) client->Connect();
                },
                &playHere);
        }
        // Explains the refusal under the sign-in title and attaches no action, so nothing is
        // retried from here.
        case DisconnectReason::InvalidCredentials:
            return &SceneStateExtensions::ShowMessage(scene, L::Authentication::SignIn(),
                                                      L::Authentication::Messages::InvalidCredentialsMessage());
        default: return nullptr;
    }
}

// Has two forms. With a store listing for this application, the confirm button opens the store;
// without one, the dialog carries the message and a plain confirm button.
DialogPopup& LocalizationExtensions::ShowUpdateRequiredDialog(SceneState& scene) {
    const API::Contracts::App app = GameServices::GetAppInfo().app;
    std::optional<API::Contracts::AppListing> listing;
    if (auto* api = GameServices::API()) listing = api->AppListings().GetAppListing(app);
    Record("UpdateRequired", "UpdateRequired",
           "App listing: " + (listing ? Core::EnumNameOrNumber(listing->app) : std::string("does not exist")));

    // Names the application from its listing when there is one, and otherwise from the launcher's
    // own information.
    const auto message = L::Authentication::Messages::UpdateRequiredMessage().WithArgs(
        Core::EnumNameOrNumber(listing ? listing->app : app));
    DialogPopup* dialog = nullptr;
    if (listing) {
        const Term update = L::Authentication::Messages::UpdateRequiredButton();
        // Worked out now and captured by value, because the listing is a local that no longer
        // exists when the button is pressed. A listing may have no link, which the callback
        // reports in the log.
        const std::optional<std::string> link = API::Client::AppListingExtensions::GetAppStoreLink(*listing);
        dialog = &SceneStateExtensions::ShowMessage(scene, L::Authentication::Messages::UpdateRequiredTitle(), message,
                                                    [link] {
                                                        if (link) LinkOpener::Open(*link);
                                                        else Core::Log::Warning("The app listing has no store link");
                                                    },
                                                    &update);
        // Keeps the dialog open after the store has been opened, so a player who returns without
        // updating still finds it there.
        dialog->HideOnConfirm(false);
    } else {
        dialog = &SceneStateExtensions::ShowMessage(scene, L::Authentication::Messages::UpdateRequiredTitle(), message);
    }
    dialog->AddButton(L::Authentication::Labels::PlayOffline(), EnterOfflineMode, true);
    return *dialog;
}

}  // namespace Velmo::Frontend

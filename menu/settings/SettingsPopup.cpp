/*
 * Wires the settings popups to the stored preferences, the current language and the account. The
 * small helpers at the top ask SettingsAccount first and fall back to the application's services,
 * so the popup code doesn't care which one answers. OnCreate runs from base to derived and
 * attaches the listeners; ViewWillHide then saves the preferences and starts sending the language.
 * That sending is static and works without the popup, which may be gone before the answer arrives.
 */
#include "menu/settings/SettingsPopup.h"

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "services/rating/VelmoAppRatingService.h"
#include "ui/text/Language.h"
#include "ui/views/Scene.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {

using API::Contracts::UserType;

bool Offline() {
    auto& a = SettingsAccount::Current();
    return a.isOfflineMode ? a.isOfflineMode() : GameServices::IsOfflineMode();
}
bool SignedIn() {
    auto& a = SettingsAccount::Current();
    if (a.isSignedIn) return a.isSignedIn();
    auto* auth = GameServices::AuthenticationService();
    return auth && auth->IsSignedIn();
}
// There are two kinds of "nothing": a null pointer means there is no profile cache at all, an
// empty optional means no profile is loaded. Callers have to test both before reading the profile.
std::optional<API::Contracts::UserProfile>* CachedProfile() {
    auto& a = SettingsAccount::Current();
    if (a.cachedProfile) return a.cachedProfile();
    return GameServices::API() ? &UserState::Profile().EditValue() : nullptr;
}
// The code comes by value, so the coroutine owns it however long the request takes. Without an API
// the result is a FailedToUpdate error, which lets the caller handle it like a refusal from the
// back end.
Core::Task<SettingsAccount::UpdateError> UpdateLanguage(std::string code) {
    auto& a = SettingsAccount::Current();
    if (a.updateLanguage) co_return co_await a.updateLanguage(std::move(code));
    auto* api = GameServices::API();
    if (!api) co_return std::make_shared<API::Contracts::APIErrorOf<API::Contracts::UpdateProfileError>>(
        API::Contracts::UpdateProfileError::FailedToUpdate);
    API::Contracts::UpdateProfileRequest request;
    request.language = std::move(code);
    // The request is a named local, so it stays alive in the coroutine's frame until the awaited
    // update is done.
    auto update = api->Profile().UpdateProfile(request);
    auto result = co_await update;
    if (result.IsSuccess()) co_return nullptr;
    co_return result.Error();
}

void SetUpSlider(Engine::Slider& slider, float stored, void (Preferences::*store)(float)) {
    // Without notification, since showing the stored value is no change and needs no write back.
    // The subscription holds just the setter's pointer and so doesn't depend on the popup.
    slider.SetValueWithoutNotify(stored);
    slider.onValueChanged.SubscribeForever([store](float value) { (Preferences::Instance().*store)(value); });
}

}  // namespace

SettingsAccount& SettingsAccount::Current() {
    // One shared instance. The helpers read its members at every call, so a replaced function
    // takes effect from the next call on.
    static SettingsAccount account;
    return account;
}

// ---- the audio popup

void AudioSettingsPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    SetUpSliders();
    Engine::Ref<AudioSettingsPopup> self(this);
    if (closeButton)
        closeButton->AddListener([self] {
            if (self) self->Hide(true);
        });
}

void AudioSettingsPopup::SetUpSliders() {
    Preferences& prefs = Preferences::Instance();
    if (sfxVolumeSlider) SetUpSlider(*sfxVolumeSlider, prefs.sfxVolume(), &Preferences::SetSfxVolume);
    if (voicesVolumeSlider) SetUpSlider(*voicesVolumeSlider, prefs.voicesVolume(), &Preferences::SetVoicesVolume);
}

void AudioSettingsPopup::ViewWillHide() {
    Popup::ViewWillHide();
    Preferences::Instance().Save();  // on disk now, not only at quit
}

// ---- the settings popup

void SettingsPopup::OnCreate() {
    AudioSettingsPopup::OnCreate();
    if (languageSwitch) {
        // The switch takes its position before the subscription below, so showing the current
        // language can't set it again.
        languageSwitch->SetIsOn(Language::Current() == LanguageName::Arabic);
        Engine::Ref<SettingsPopup> self(this);
        languageSwitch->onToggleChanged.SubscribeForever([self](bool arabic) {
            // The language changes even when the popup is gone; only the recolouring needs the
            // popup.
            Language::SetLanguage(arabic ? LanguageName::Arabic : LanguageName::English);
            if (self) self->SetLanguageColors();
        });
    }
    SetLanguageColors();
    SetUpAccountButtons();
    if (rateAppButton)
        rateAppButton->AddListener([] {
            // Reset has to come before the dialog is asked for, and runs only if DisableRating
            // reports true.
            if (Services::VelmoAppRatingService::DisableRating()) Services::VelmoAppRatingService::Reset();
            Services::VelmoAppRatingService::ShowRateDialog();
        });
    if (versionLabel) {
        auto& a = SettingsAccount::Current();
        versionLabel->SetText("Version " + (a.versionText ? a.versionText() : GameServices::GetAppInfo().AppAndPlatformVersion()));
    }
}

void SettingsPopup::SetLanguageColors() {
    const bool english = Language::Current() == LanguageName::English;
    if (languageEnLabel) languageEnLabel->color = english ? selectedLanguageTextColor : unselectedLanguageTextColor;
    if (languageArLabel) languageArLabel->color = english ? unselectedLanguageTextColor : selectedLanguageTextColor;
}

void SettingsPopup::HideThen(std::function<void()> next) {
    // Hiding starts first, so the next view is opened while this popup is already on its way out.
    Hide(true);
    if (next) next();
}

void SettingsPopup::SetUpAccountButtons() {
    // Offline the buttons themselves are switched off, sign-out included, and the early return
    // leaves them without listeners.
    if (Offline()) {
        for (auto* b : {upgradeGuestAccountButton.Get(), changeUsernameButton.Get(), changePasswordButton.Get(),
                        deleteAccountButton.Get(), signOutButton.Get()})
            if (b) b->node().SetActive(false);
        return;
    }
    Engine::Ref<SettingsPopup> self(this);
    // Makes a click listener for one popup template. The listener owns its copy of the reference
    // and looks up the scene at the click, so it follows scene changes made after the wiring.
    auto popupOnScene = [self](TemplateRef SignInAssetsRef) {
        return [self, ref = std::move(SignInAssetsRef)] {
            if (!self) return;
            self->HideThen([ref] {
                SceneState* host = AppState::scene();
                if (host && host->currentScene() && ref) host->currentScene()->ShowPopup(Template<Popup>(ref));
            });
        };
    };
    const AuthenticationAssets& auth = GameAssets::Templates.Authentication;
    if (changeUsernameButton) changeUsernameButton->AddListener(popupOnScene(auth.ChangeUsernamePopup));
    if (changePasswordButton) changePasswordButton->AddListener(popupOnScene(auth.ChangePasswordPopup));
    if (upgradeGuestAccountButton) upgradeGuestAccountButton->AddListener(popupOnScene(auth.UpgradeGuestAccountPopup));
    // Same steps as popupOnScene, but this template is a BaseView shown as a sub view and not as a
    // popup.
    if (deleteAccountButton)
        deleteAccountButton->AddListener([self, ref = auth.DeleteAccountPopup] {
            if (!self) return;
            self->HideThen([ref] {
                SceneState* host = AppState::scene();
                if (host && host->currentScene() && ref) host->currentScene()->ShowSubView(Template<BaseView>(ref));
            });
        });
    if (signOutButton) signOutButton->AddListener([] { DoLogOut(); });

    std::optional<API::Contracts::UserProfile>* profile = CachedProfile();
    const bool loaded = profile && profile->has_value();
    // Guest is just a filler while no profile is loaded: both lines below also ask for "loaded",
    // so in that case neither group shows. At most one group is visible at a time.
    const UserType type = loaded ? (*profile)->userType : UserType::Guest;
    if (Engine::Node* users = userAccountButtons.Get()) users->SetActive(loaded && type == UserType::User);
    if (Engine::Node* guests = guestAccountButtons.Get()) guests->SetActive(loaded && type == UserType::Guest);
}

void SettingsPopup::DoLogOut() {
    auto& a = SettingsAccount::Current();
    // A given logOut replaces the whole sequence below, the scene change included.
    if (a.logOut) return a.logOut();
    if (auto* auth = GameServices::AuthenticationService()) auth->LogOut();
    if (auto* client = GameServices::GameClient()) client->Disconnect();
    if (SceneState* host = AppState::scene(); host && GameAssets::Templates.Authentication.Scene)
        host->ShowScene(Template<Scene>(GameAssets::Templates.Authentication.Scene));
}

void SettingsPopup::ViewWillHide() {
    AudioSettingsPopup::ViewWillHide();
    // Not awaited: hiding goes on at once while the update runs.
    Core::FireAndForget(SaveLanguage(), "SettingsPopup");
}

Core::Task<void> SettingsPopup::SaveLanguage() {
    const std::string code = LanguageCode::ToLanguageCode(Language::Current());
    std::optional<API::Contracts::UserProfile>* profile = CachedProfile();
    // Compares with the cached profile, so switching to Arabic and back to English before hiding
    // sends nothing if the profile already says English.
    if (!SignedIn() || Offline() || !profile || !profile->has_value() || (*profile)->language == code) co_return;
    auto update = UpdateLanguage(code);
    SettingsAccount::UpdateError error = co_await update;
    if (!error) {
        // The cache is fetched again because it may have been emptied or replaced during the wait.
        // It takes the code that was sent, even if the language has been switched since.
        if (auto* now = CachedProfile(); now && now->has_value()) (*now)->language = code;
        co_return;
    }
    // The message needs a current scene to appear on; without one the error goes to the log.
    if (SceneState* host = AppState::scene(); host && host->currentScene())
        LocalizationExtensions::ShowProfileUpdateError(*host, *error);
    else
        Core::Log::Warning("The profile's language was not updated: " + error->message());
}

}  // namespace Velmo::Frontend

#pragma once
// The settings popups: the two volume sliders (stored at every change, so the next sound plays at
// the new volume), and in the main menu's popup also the English / Arabic switch, the account
// buttons of the account type, rate-the-app, sign-out and the version. The chosen language reaches
// the player's profile on the back end when the popup hides; the cached profile takes the new
// language only once the back end has accepted it, so a failed update is tried again next time.
#include <functional>
#include <optional>
#include <string>

#include "api/contracts/APIError.h"
#include "api/contracts/ProfileContracts.h"
#include "core/Task.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "ui/views/Popup.h"
#include "ui/widgets/ToggleControls.h"

namespace Velmo::Frontend {

// What the settings popup reads and asks of the account; unset members use the application's
// services (tests give their own).
struct SettingsAccount {
    using UpdateError = API::Contracts::APIErrorOfPtr<API::Contracts::UpdateProfileError>;
    std::function<bool()> isOfflineMode;
    std::function<bool()> isSignedIn;
    std::function<std::optional<API::Contracts::UserProfile>*()> cachedProfile;  // null: none
    // Null on success, else the back end's error.
    std::function<Core::Task<UpdateError>(std::string languageCode)> updateLanguage;
    std::function<void()> logOut;
    std::function<std::string()> versionText;

    static SettingsAccount& Current();
};

class AudioSettingsPopup : public Popup {
public:
    Engine::Ref<Engine::Slider> sfxVolumeSlider;
    Engine::Ref<Engine::Slider> voicesVolumeSlider;
    Engine::Ref<Engine::Button> closeButton;

protected:
    void OnCreate() override;
    void ViewWillHide() override;
    // Sliders at their stored values, each change stored at once.
    void SetUpSliders();
};

class SettingsPopup : public AudioSettingsPopup {
public:
    Engine::Ref<ToggleButton> languageSwitch;
    Engine::Ref<Engine::TextLabel> languageEnLabel, languageArLabel;
    Engine::Color selectedLanguageTextColor = Engine::Color::White();
    Engine::Color unselectedLanguageTextColor{0.66f, 0.7f, 0.76f, 1};
    Engine::Ref<Engine::Button> upgradeGuestAccountButton, changeUsernameButton, changePasswordButton, signOutButton,
        deleteAccountButton, rateAppButton;
    Engine::NodeHandle userAccountButtons, guestAccountButtons;
    Engine::Ref<Engine::TextLabel> versionLabel;

    static void DoLogOut();
    // Sends the current language to the profile when it differs from the cached one (signed in and
    // online); the cached profile follows only a success. Done when the answer is handled.
    static Core::Task<void> SaveLanguage();

protected:
    void OnCreate() override;
    void ViewWillHide() override;

private:
    void SetLanguageColors();
    void SetUpAccountButtons();
    void HideThen(std::function<void()> next);
};

}  // namespace Velmo::Frontend

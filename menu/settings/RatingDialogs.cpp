/*
 * Puts the rating service's dialogs on whichever scene is current and supplies that service with
 * its environment. ConfigureRatingPrompt passes in the shared dialogs object, the settings adapter
 * and a set of lookups; the service then reaches the user through the IRatingDialogs methods. Each
 * of those finds the scene anew and does nothing when there is none.
 */
#include "menu/settings/RatingDialogs.h"

#include <memory>

#include "app/shell/LinkOpener.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/UserState.h"
#include "menu/settings/RatingPopup.h"
#include "menu/support/SupportChatView.h"
#include "services/common/IntSettings.h"
#include "ui/text/Term.h"
#include "ui/views/Scene.h"

namespace Velmo::Frontend {

namespace {

Scene* CurrentScene() {
    SceneState* host = AppState::scene();
    return host ? host->currentScene() : nullptr;
}

// "Group.Term" (the group may hold '/') with its optional argument.
std::unique_ptr<ITerm> ToTerm(const std::string& key, const std::optional<std::string>& argument) {
    // Splits at the first dot: "Menu/Rating.Title" gives group "Menu/Rating" and term "Title", and
    // further dots stay in the term. Without a dot the whole key is the group and the term is
    // empty.
    const auto dot = key.find('.');
    Term term(key.substr(0, dot), dot == std::string::npos ? std::string() : key.substr(dot + 1));
    if (argument) return std::make_unique<TermWithArgs>(term.WithArgs(*argument));
    return std::make_unique<Term>(term);
}

}  // namespace

// Lives until the program ends, so the pointer stored in the rating environment stays valid.
MenuRatingDialogs& MenuRatingDialogs::Shared() {
    static MenuRatingDialogs dialogs;
    return dialogs;
}

void MenuRatingDialogs::ShowRatingPopup(std::function<void(int)> onSubmit, std::function<void()> onLater) {
    Scene* scene = CurrentScene();
    const TemplateRef& ref = GameAssets::Templates.MainMenu.RatingPopup;
    // When this returns early, neither onSubmit nor onLater is called.
    if (!scene || !ref) return;
    RatingPopup& popup = scene->ShowPopup(Template<RatingPopup>(ref));
    popup.OnSubmitRating = std::move(onSubmit);
    popup.OnLater = std::move(onLater);
}

void MenuRatingDialogs::ShowMessage(const Services::RatingText& title, const Services::RatingText& body,
                                    std::optional<std::string> cancelText, std::function<void()> onConfirm,
                                    std::function<void()> onCancel) {
    SceneState* host = AppState::scene();
    if (!host || !host->currentScene()) return;
    // The terms are passed on by reference, so these owners must last until ShowMessage returns.
    auto titleTerm = ToTerm(title.key, title.argument);
    auto bodyTerm = ToTerm(body.key, body.argument);
    // Without a cancel text a null pointer is passed in place of a term.
    std::unique_ptr<ITerm> cancel = cancelText ? ToTerm(*cancelText, std::nullopt) : nullptr;
    DialogPopup& dialog =
        SceneStateExtensions::ShowMessage(*host, *titleTerm, *bodyTerm, std::move(onConfirm), nullptr, true, cancel.get());
    // The cancel action isn't among the arguments above; it is attached to the dialog they return.
    dialog.SetCancelAction(std::move(onCancel));
}

void MenuRatingDialogs::OpenSupportChat() {
    Scene* scene = CurrentScene();
    const TemplateRef& ref = GameAssets::Templates.MainMenu.SupportChatPopup;
    if (scene && ref) scene->ShowPopup(Template<SupportChatPopup>(ref));
}

void MenuRatingDialogs::ConfigureRatingPrompt() {
    // The environment holds only a raw pointer to the adapter, so a static owns it beyond this
    // function.
    static std::unique_ptr<Services::IntSettingsAdapter<Io::ISettingsStore>> settings;
    settings = std::make_unique<Services::IntSettingsAdapter<Io::ISettingsStore>>(Preferences::Store());
    Services::RatingEnvironment env;
    env.settings = settings.get();
    env.dialogs = &Shared();
    // The lambdas look the services up on each call and capture nothing, so a later sign-in or
    // profile change is seen. The app name, by contrast, is read once.
    env.isSignedIn = [] {
        auto* auth = GameServices::AuthenticationService();
        return auth && auth->IsSignedIn();
    };
    env.profileUserType = []() -> std::optional<std::string> {
        // No user type is reported until both the API and a loaded profile exist.
        if (!GameServices::API() || !UserState::Profile().value()) return std::nullopt;
        return std::string(Core::EnumNameOrNumber(UserState::Profile().value()->userType));
    };
    env.storeLink = []() -> std::optional<std::string> {
        auto* api = GameServices::API();
        if (!api) return std::nullopt;
        auto listing = api->AppListings().GetAppListing(GameServices::GetAppInfo().app);
        // Without an API or a listing for the running app there is no store link, and the service
        // gets an empty optional.
        if (!listing) return std::nullopt;
        return API::Client::AppListingExtensions::GetAppStoreLink(*listing);
    };
    env.openUrl = [](const std::string& url) { return LinkOpener::Open(url); };
    env.appName = GameServices::GetAppInfo().AppName();
    Services::VelmoAppRatingService::Configure(std::move(env));
}

}  // namespace Velmo::Frontend

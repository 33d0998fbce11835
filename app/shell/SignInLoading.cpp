/*
 * Runs the loading after a sign-in as one coroutine over a set of replaceable steps. Run awaits
 * the data load and then the catalogue, checks after each wait that the scene still exists, and
 * picks one way onward from the version check and the catalogue's status. DefaultSteps binds the
 * steps to the global services and looks the API up inside each step, when it is called. It leaves
 * showDownloadingContent and showMainMenu empty: a caller has to fill them in, since Run passes
 * over an empty one. The catalogue step comes from a process-wide slot that SetGameItemCatalog can
 * swap.
 */
#include "app/shell/SignInLoading.h"

#include <optional>
#include <string>

#include "api/QzCoreAPI.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "core/Log.h"
#include "ui/text/Language.h"
#include "ui/text/LocalizationResource.h"

namespace Velmo::Frontend {

namespace {

using API::Contracts::APIEnvironment;
using API::Contracts::APIErrorType;

// The shared item catalogue, built from the item list the data load fetched.
class SharedGameItemCatalog final : public IGameItemCatalogInitializer {
public:
    Core::Task<GameItemCatalogStatus> InitializeGameItems(std::function<void(float)> onProgress) override {
        return GameItemCatalog::Shared().InitializeGameItems(std::move(onProgress));
    }
};

// Returns the slot by reference, so the setter and the getter work on the same pointer. It is
// filled on first use.
std::shared_ptr<IGameItemCatalogInitializer>& CatalogSlot() {
    static std::shared_ptr<IGameItemCatalogInitializer> catalog = std::make_shared<SharedGameItemCatalog>();
    return catalog;
}

// The scene's sub-views still listed (a dialog stays listed until its hide starts).
int CountSubViews(const Scene& scene) {
    // Null entries are not counted, and a scene without a list gives 0.
    int n = 0;
    if (const auto& list = scene.SubViews())
        for (const auto& v : *list)
            if (v) ++n;
    return n;
}

// Looks the view up again at each report, so progress that arrives after the loading view has gone
// changes nothing.
void SetBar(const Engine::NodeHandle& view, float value) {
    if (Engine::Node* n = view.Get())
        if (auto* loading = n->GetComponent<LoadingView>()) loading->SetProgress(value);
}

}  // namespace

void SignInLoading::SetGameItemCatalog(std::shared_ptr<IGameItemCatalogInitializer> catalog) {
    // Null puts a new shared catalogue back, so the slot never stays empty. Steps built earlier
    // keep the pointer they copied.
    CatalogSlot() = catalog ? std::move(catalog) : std::make_shared<SharedGameItemCatalog>();
}

std::shared_ptr<IGameItemCatalogInitializer> SignInLoading::GameItemCatalog() { return CatalogSlot(); }

SignInLoading::Steps SignInLoading::DefaultSteps() {
    Steps steps;
    steps.loadData = [](ProgressCallback progress) -> Core::Task<API::Contracts::APIResult> {
        auto* api = GameServices::API();
        // A missing API becomes a failed result, so Run takes its usual error path with a dialog.
        if (!api) co_return API::Contracts::APIResult::Failure(std::make_shared<API::Contracts::APIError>("No web API"));
        co_return co_await api->LoadDataAsync(std::move(progress));
    };
    steps.applyLanguage = [] {
        auto* api = GameServices::API();
        if (!api) return;
        if (const auto& profile = api->Profile().UserProfile().value(); profile && profile->language)
            Language::SetLanguage(*profile->language);
        const APIEnvironment env = api->environment();
        // The profile's language above is set in every environment; only the downloaded texts stop
        // here.
        if (env != APIEnvironment::Staging && env != APIEnvironment::Production) return;
        if (const auto& file = api->Localization().LocalizationFile())
            if (const auto& value = file->value()) LocalizationResource::UpdateLocalizationFile(*value);
    };
    steps.catalog = GameItemCatalog();
    steps.isLatestVersion = [] {
        auto* api = GameServices::API();
        const AppInfo& info = GameServices::GetAppInfo();
        // Without an API the version counts as the latest, so Run does not end at the update
        // dialog.
        return !api || api->AppListings().IsLatestVersion(info.app, info.AppVersion());
    };
    steps.showUpdateRequired = [] {
        if (SceneState* host = AppState::scene()) LocalizationExtensions::ShowUpdateRequiredDialog(*host);
    };
    steps.checkDeveloperAccess = [] { DeveloperPopupActivator::CheckUserThenEnablePopupActivator(); };
    return steps;
}

// The steps are taken by value and live as long as the run, but host is a reference and must
// outlive it. While the scene lives, each path asks for its dialog or next view first and hides
// the loading view last.
Core::Task<void> SignInLoading::Run(SceneState& host, Scene& scene, Steps steps, std::function<void()> showWelcomeView,
                                    std::function<void()> retry) {
    // The scene may go while the run waits; everything after an await goes through these handles.
    const Engine::NodeHandle sceneNode = scene.node().Handle();
    const Core::CancellationToken sceneGone = scene.CancellationToken();
    LoadingView* loading = host.ShowLoading(true);
    const Engine::NodeHandle loadingNode = loading ? loading->node().Handle() : Engine::NodeHandle{};

    const API::Contracts::APIResult result =
        co_await steps.loadData([loadingNode](float p) { SetBar(loadingNode, kMaxProgressApi * p); });
    if (sceneGone.IsCancellationRequested() || !sceneNode.Get()) co_return;

    // Runs later, from the dialog, so it holds a handle and looks the scene up again.
    auto fallback = [sceneNode, showWelcomeView] {
        Engine::Node* n = sceneNode.Get();
        auto* s = n ? n->GetComponent<Scene>() : nullptr;
        // Only the closing dialog is left: go back to the welcome view; otherwise the sign-in view
        // the user came from stays.
        if (s && CountSubViews(*s) == 1 && showWelcomeView) showWelcomeView();
    };
    if (result.IsError()) {
        const auto& error = result.Error();
        // A failed result without an error object counts as unknown and gets the dialog that is
        // given no retry.
        const APIErrorType type = error ? error->errorType() : APIErrorType::UnknownError;
        if (type == APIErrorType::NotConnected || type == APIErrorType::BadGateway)
            LocalizationExtensions::ShowSignInError_NotConnected(host, retry, fallback);
        else
            LocalizationExtensions::ShowSignInError_FailedToLoadData(host, fallback);
        host.HideLoading();
        co_return;
    }

    if (steps.applyLanguage) steps.applyLanguage();
    // Stays UpToDate when there is no catalogue step, which leads on to the main menu.
    GameItemCatalogStatus status = GameItemCatalogStatus::UpToDate;
    // The catalogue reaches the disk (the shipped copy): a failure there is the player's to hear
    // about, never an unseen end of the run under a loading view that stays.
    std::optional<std::string> catalogFailure;
    if (steps.catalog) {
        try {
            // The catalogue's share starts where the data load's ended: progress 0.4 puts the bar
            // at 0.75 + 0.25 * 0.4 = 0.85.
            status = co_await steps.catalog->InitializeGameItems(
                [loadingNode](float p) { SetBar(loadingNode, kMaxProgressApi + kMaxProgressGameItems * p); });
        } catch (const std::exception& e) {
            // Only noted here, so that the scene check below comes before any dialog.
            catalogFailure = e.what();
        }
    }
    if (sceneGone.IsCancellationRequested() || !sceneNode.Get()) co_return;
    if (catalogFailure) {
        Core::Log::Error("The item catalogue could not be loaded: " + *catalogFailure);
        LocalizationExtensions::ShowSignInError_FailedToLoadContent(host, retry, fallback);
        host.HideLoading();
        co_return;
    }
    Core::Log::Info(std::string("Catalog status ") + (status == GameItemCatalogStatus::OutOfDate ? "OutOfDate" : "UpToDate"));

    // The version check comes first: an outdated app only sees the update dialog.
    if (steps.isLatestVersion && !steps.isLatestVersion()) {
        if (steps.showUpdateRequired) steps.showUpdateRequired();
    } else if (status == GameItemCatalogStatus::OutOfDate) {
        if (steps.showDownloadingContent) steps.showDownloadingContent();
    } else if (steps.showMainMenu) {
        steps.showMainMenu();
    }
    // Runs whichever way onward was taken, the update dialog included.
    if (steps.checkDeveloperAccess) steps.checkDeveloperAccess();
    host.HideLoading();
}

}  // namespace Velmo::Frontend

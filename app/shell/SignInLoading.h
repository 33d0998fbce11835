#pragma once
// The one loading run after a sign-in: the user's data from the web API (the bar to 0.75), the
// profile's language and the downloaded texts, the cosmetic-item catalogue (the bar to 1.0), then
// the way onward: the update dialog, the content download or the main menu. Every step that reaches
// outside is a replaceable function, so the run is driven the same way by the scene and by tests.
#include <cstdint>
#include <functional>
#include <memory>

#include "api/contracts/APIError.h"
#include "app/state/GameItemCatalog.h"
#include "core/Task.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

// The cosmetic-item catalogue's part of the run; the catalogue installs its own.
class IGameItemCatalogInitializer {
public:
    virtual ~IGameItemCatalogInitializer() = default;
    virtual Core::Task<GameItemCatalogStatus> InitializeGameItems(std::function<void(float)> onProgress) = 0;
};

class SignInLoading {
public:
    static constexpr float kMaxProgressApi = 0.75f;
    static constexpr float kMaxProgressGameItems = 0.25f;

    using ProgressCallback = std::function<void(float)>;
    struct Steps {
        std::function<Core::Task<API::Contracts::APIResult>(ProgressCallback)> loadData;
        // Sets the language from the signed-in profile and applies the downloaded texts outside the
        // local environments.
        std::function<void()> applyLanguage;
        std::shared_ptr<IGameItemCatalogInitializer> catalog;
        std::function<bool()> isLatestVersion;
        std::function<void()> showUpdateRequired;
        std::function<void()> showDownloadingContent;
        std::function<void()> showMainMenu;
        std::function<void()> checkDeveloperAccess;
    };

    // The steps over the process-wide services.
    static Steps DefaultSteps();
    // The catalogue part every later run uses; none: the shared item catalogue.
    static void SetGameItemCatalog(std::shared_ptr<IGameItemCatalogInitializer> catalog);
    static std::shared_ptr<IGameItemCatalogInitializer> GameItemCatalog();

    // Runs one loading sequence for `scene` on `host`. `showWelcomeView` is the fallback after a failure
    // when the dialog is all the scene shows; `retry` starts a new run. The run ends early, with no
    // further effect, once the scene is gone.
    static Core::Task<void> Run(SceneState& host, Scene& scene, Steps steps, std::function<void()> showWelcomeView,
                                std::function<void()> retry);
};

}  // namespace Velmo::Frontend

#pragma once
// What the back key needs of the main menu scene: switching its navigation bar to a tab. The main
// menu's scene implements it; the back key tests whether the current scene does.
#include <cstdint>

namespace Velmo::Frontend {

class BaseView;

class IMainMenuScene {
public:
    enum class NavigationTab : std::int32_t { Support = 0, Store = 1, Play = 2, Season = 3, Friends = 4 };
    virtual ~IMainMenuScene() = default;
    // Selects the tab on the navigation bar and returns the tab's current view.
    virtual BaseView* NavigateToTab(NavigationTab navigationTab) = 0;
};

}  // namespace Velmo::Frontend

// A guest's main menu keeps the friends tab behind the upgrade popup only while the account is a
// guest's: the upgrade fetches the profile again, and the same menu then opens the tab.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"

using namespace Velmo::Frontend;
using namespace MenuTest;
using NavTab = IMainMenuScene::NavigationTab;

TEST_F(MenuFixture, AnUpgradedGuestsMenuOpensTheFriendsTabAStillGuestOneDoesNot) {
    struct Case {
        const char* name;
        API::Contracts::UserType after;
        bool opens;
    };
    RegisterTab("TestFriendsView");
    GameAssets::Templates.MainMenu.FriendsView = TemplateRef("TestFriendsView");
    for (const Case& c : {Case{"refetched, still a guest", API::Contracts::UserType::Guest, false},
                          Case{"upgraded to a full account", API::Contracts::UserType::User, true}}) {
        SCOPED_TRACE(c.name);
        SetProfile(3, 1, API::Contracts::UserType::Guest);
        MainMenuScene& scene = ShowMenu();
        ASSERT_TRUE(scene.navigationBar->IsRestricted(static_cast<int>(NavTab::Friends)));
        BaseView* before = scene.CurrentNavigationView();

        // What the upgrade popup's fetch delivers.
        SetProfile(3, 1, c.after);
        Api().Profile().UserProfile().TriggerValueChanged();
        Seconds(0.2);
        EXPECT_EQ(scene.navigationBar->IsRestricted(static_cast<int>(NavTab::Friends)), !c.opens);
        BaseView* shown = scene.NavigateToTab(NavTab::Friends);
        Seconds(0.5);
        EXPECT_EQ(shown != before, c.opens);
    }
}

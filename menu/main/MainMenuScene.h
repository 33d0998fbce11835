#pragma once
// The scene after sign-in and after a match: a five-tab navigation bar (support, store, play,
// season, friends), the match-server connection, the announcements shown one after another, the
// friend-request badge, and the main menu's answers to the matchmaker's events.
#include <optional>

#include "api/contracts/ConfigContracts.h"
#include "api/contracts/SocialContracts.h"
#include "core/Event.h"
#include "menu/main/AnnouncementQueue.h"
#include "online/client/MatchmakingTypes.h"
#include "online/shared/TeamPreferenceUtility.h"
#include "ui/views/MainMenuNavigation.h"
#include "ui/views/Scene.h"
#include "ui/views/TabControl.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

class PlayView;

// The navigation bar: a tab whose screen is not part of the build keeps its button but opens nothing.
class MainMenuTabBar final : public AnimatedTabControl {
public:
    bool IsTabAvailable(int tabIndex) const;
    BaseView* SelectTab(int tabIndex) override;
};

class MainMenuScene : public Scene, public IMainMenuScene {
public:
    static constexpr const char* kTemplate = "MainMenuScene";
    // Instantiated in the top bar when registered (the wallet panel).
    static constexpr const char* kWalletPanelTemplate = "WalletPanel";

    Engine::NodeHandle viewContent;
    Engine::Ref<MainMenuTabBar> navigationBar;
    TemplateRef inboxMessagePopupTemplate;
    Engine::Ref<LabelImageContainer> pendingFriendRequestBadge;
    Engine::NodeHandle navigationBarRoot;

    // The template of each tab's root view in the asset registry.
    static TemplateRef TabTemplate(NavigationTab tab);

    BaseView* NavigateToTab(NavigationTab tab) override;
    BaseView* CurrentNavigationView() const;
    void HideNavigation();
    void ShowNavigation();

    // The friend requests that wait for this user's answer.
    static int PendingFriendRequests(const std::vector<API::Contracts::UserFriend>& friends);
    // The line above the upgrade form a guest gets instead of the friends tab.
    static constexpr const char* kGuestUpgradeReason = "GuestUpgradeReason";
    static void ExplainGuestUpgrade(BaseView& upgradePopup);
    // Called by the navigation bar before it leaves tab `from` for tab `to`.
    void BeforeTabChange(int from, int to);
    void OnAnnouncementsDelivered(const std::vector<API::Contracts::UserAnnouncement>& announcements);
    const AnnouncementQueue& Announcements() const { return announcements_; }
    bool IsShowingAnnouncement() const { return static_cast<bool>(shownAnnouncement_); }

    void OnMatchmakingResultReceived(Multiplayer::Client::MatchmakingResult result);
    void OnMatchRejoinAvailable(const API::Contracts::Venue& venue);
    void OnVelmioEventReceived(Multiplayer::Client::RemotePlayerEvent ev);
    void OnMatchInviteReceived(const std::string& userName, std::int32_t userId, std::int32_t avatarId, std::int32_t exp,
                               std::int32_t venueId, Multiplayer::Shared::TeamPreference teamPreference);

    static void RegisterTemplate(Engine::World& world);

protected:
    // The kept play tab comes back instead of a new one.
    BaseView& InstantiateViewFrom(const TemplateRef& tmpl, Engine::Node& parent) override;
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTeardown() override;

private:
    void StartSequence();
    void ShowNextAnnouncement();
    AnnouncementQueue announcements_;
    Engine::Ref<BaseView> shownAnnouncement_;
    Engine::Ref<PlayView> keptPlayTab_;
    Core::SubscriptionBag matchmaker_;
    bool started_ = false;
};

}  // namespace Velmo::Frontend

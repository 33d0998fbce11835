#pragma once
// The root page of the Play tab: ranked and friendly venues, the single-player set-up, settings,
// the inbox with its unread badge, and in offline mode the way back online.
#include "api/contracts/SocialContracts.h"
#include "ui/views/NavigationRootView.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

class VenueView;

class PlayView : public NavigationRootView {
public:
    static constexpr const char* kTemplate = "PlayView";
    // Instantiated under rewardButtonsRoot when registered (the daily and video reward buttons).
    static constexpr const char* kRewardButtonsTemplate = "PlayRewardButtons";

    Engine::Ref<TextButton> rankedVenuesButton, friendlyVenuesButton, singleplayerButton, settingsButton, inboxButton, goOnlineButton;
    Engine::Ref<LabelImageContainer> unreadMessagesNotificationBadge;
    Engine::NodeHandle rewardButtonsRoot;

    void OnUpdateNotificationBadge(const std::vector<API::Contracts::MessagePtr>& messages);
    VenueView* ShowVenuesView(bool isRanked);
    VenueView* ShowRankedVenuesView() { return ShowVenuesView(true); }
    VenueView* ShowFriendlyVenuesView() { return ShowVenuesView(false); }
    void ShowSingleplayerView();
    void OnShowSettings();
    void OnShowInbox();
    void OnGoOnline();

    // The top page is a friendly-match lobby in a group.
    bool HoldsLobby() const;
    // The tab is about to hide while the player means to come back to the lobby (they went to
    // Friends from it): the view and its pages are kept hidden, the lobby keeps its group, and the
    // next show brings the pages back as they were.
    void KeepPagesWhileAway();
    bool IsKeptAway() const { return !keptPages_.empty(); }

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnTeardown() override;
    void ViewDidShow() override;

private:
    void RestorePages();
    Core::SubscriptionBag clicks_;
    bool online_ = false;
    std::vector<Engine::Ref<NavigationView>> keptPages_;
};

}  // namespace Velmo::Frontend

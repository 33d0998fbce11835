#pragma once
// The friends tab: the accepted friends, the friend requests both ways and a player search, each
// row with presence, level and rank badge and the friend actions that fit the relationship. A
// successful action reloads the list and tells the other player's client through the match server.
#include <memory>
#include <string>
#include <vector>

#include "api/contracts/SocialContracts.h"
#include "engine/InputField.h"
#include "menu/friends/FriendActions.h"
#include "menu/friends/FriendsUtilities.h"
#include "ui/views/NavigationRootView.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/Avatars.h"
#include "ui/widgets/ToggleControls.h"

namespace Velmo::Frontend {

class FriendCell : public BaseFriendCell {
public:
    Engine::Ref<StaticAvatar> avatar;
    Engine::Ref<Engine::TextLabel> usernameLabel, levelLabel;
    Engine::Ref<Engine::Image> rankBadge;
    Engine::NodeHandle nonFriendState, friendState, pendingFriendApprovalState, pendingSelfApprovalState;
    Engine::Ref<Engine::Button> openProfileButton, addFriendButton, removeFriendButton, acceptFriendButton, rejectFriendButton,
        cancelFriendRequestButton;
    Core::Event<FriendCell&, FriendAction> OnFriendStateChanged;

    void Initialize(const API::Contracts::UserFriend& record);
    // Runs the button's action (with its confirmation); public for the buttons' wiring.
    void OnFriendButton(FriendAction action);
    void OnOpenProfile();
    bool IsRequestRunning() const { return running_; }

protected:
    void OnCreate() override;

private:
    void SetButtonsInteractable(bool on);
    bool running_ = false;
};

class FriendsView : public NavigationRootView {
public:
    static constexpr const char* kTemplate = "FriendsView";
    static constexpr const char* kCellTemplate = "FriendCell";
    enum SubTab { FriendsTab = 0, RequestsTab = 1, SearchTab = 2 };

    Engine::Ref<Engine::InputField> searchFriendsInput;
    Engine::Ref<Engine::Button> searchFriendsButton;
    Engine::Ref<TabsPanel> tabsPanel;
    Engine::Ref<Engine::Image> panelImage;
    std::vector<std::shared_ptr<Engine::Sprite>> tabPanelSprites;
    std::string friendCellTemplate = kCellTemplate;
    Engine::NodeHandle friendsList, searchHeaderContent, noFriendsContent;
    std::vector<API::Contracts::UserFriend> friendsSearchResults;
    std::vector<Engine::Ref<FriendCell>> friendCells;

    void SelectTab(int tabIndex);
    int SelectedTab() const;
    // Which records a sub-tab lists.
    static bool Shows(int tabIndex, const API::Contracts::UserFriend& record);
    void CreateFriendCells(const std::vector<API::Contracts::UserFriend>& records);
    Core::Task<void> Search();
    void OnSearchInputChanged(const std::string& text);
    // A search needs 3 or more characters (UTF-16 code units, as the text field counts them).
    static bool IsLongEnoughToSearch(const std::string& text);
    void OnSearchSubmitted();
    void OnFriendStateChanged(FriendCell& cell, FriendAction action);
    void ApplyPlayerStatuses(const PlayerStatusCollection& statuses);
    // The friends the cached list holds (none before the first answer).
    static const std::vector<API::Contracts::UserFriend>* CachedFriends();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void DestroyCells();
    Core::SubscriptionBag subscriptions_, cellSubscriptions_;
    Core::Subscription presence_;
    bool searching_ = false;
};

}  // namespace Velmo::Frontend

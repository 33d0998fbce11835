#pragma once
// The full public profile of a player: the player block, the active and highest season rank, the
// game statistics, the friend action that fits the relationship and, from an online table, a
// report button.
#include <functional>
#include <optional>

#include "api/contracts/ProfileContracts.h"
#include "menu/profile/PlayerPanel.h"
#include "menu/profile/ProfileStatisticsPanel.h"
#include "menu/season/RankPanel.h"
#include "ui/views/ObjectSwitcher.h"
#include "ui/views/Popup.h"

namespace Velmo::Frontend {

class ProfilePopup : public Popup {
public:
    static constexpr const char* kTemplate = "ProfilePopup";
    // The friend-action states of the switcher.
    enum class FriendActionState { Add = 1, RemoveRequest = 2, Accepted = 3 };

    Engine::Ref<PlayerPanel> playerPanel;
    Engine::NodeHandle rankInfoRoot;
    Engine::Ref<RankPanel> activeRankPanel, highestRankPanel;
    Engine::Ref<ProfileStatisticsPanel> statsPanel;
    Engine::NodeHandle loadingSpinner;
    Engine::Ref<Engine::Button> reportPlayerButton;
    ObjectSwitcher<Engine::Button, Engine::Button, Engine::Image> buttonSwitcher;

    // A new popup of the shared template on the current scene; none without a scene or template.
    static ProfilePopup* Open();

    void SetProfile(const API::Contracts::PublicUserProfile& profile);
    Core::Task<void> LoadProfile(std::int32_t userId);
    void EnableReportButton(std::int32_t matchId, std::function<void()> onReported);
    void SetLoading(bool loading);
    bool IsLoading() const { return loading_; }
    const std::optional<API::Contracts::PublicUserProfile>& userProfile() const { return userProfile_; }
    // The friend action a relationship offers, from the cached friends list.
    static FriendActionState FriendActionFor(std::int32_t userId);
    std::optional<FriendActionState> ShownFriendAction() const { return shownAction_; }

    void OnAddFriend();
    void OnRemoveRequest();
    void OnReport();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;

private:
    void RunFriendAction(bool add);
    std::optional<API::Contracts::PublicUserProfile> userProfile_;
    std::optional<std::int32_t> reportInMatchId_;
    std::function<void()> onReported_;
    std::optional<FriendActionState> shownAction_;
    bool loading_ = false;
};

}  // namespace Velmo::Frontend

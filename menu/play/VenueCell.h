#pragma once
// One venue of the venue list: its name, win reward and entry cost, and by the player's level one
// of three panels: the collapsed overview, the expanded active panel (reward, cost, the day's top
// three, play) or the locked panel naming the unlocking level. The play button of a ranked venue
// runs the play flow: balance test, matchmaking popup, connection when needed, StartMatchmaking.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "api/contracts/ConfigContracts.h"
#include "api/contracts/SeasonContracts.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "menu/leaderboards/LeaderboardCell.h"
#include "ui/views/Element.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend {

class VenueCell;

class VenueCellPanel : public Element {
public:
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    void Show(VenueCell& parentCell, bool animated);
    void Hide(VenueCell& parentCell, bool animated);
    void SetShown(bool shown, VenueCell& parentCell, bool animated);
    bool IsShown() const;
};

class VenueCellOverviewPanel : public VenueCellPanel {
public:
    Engine::Ref<Engine::TextLabel> rewardLabel, costLabel;
    void SetVenue(const API::Contracts::Venue& venue);
};

class VenueCellActivePanel : public VenueCellPanel {
public:
    Engine::Ref<Engine::TextLabel> rewardLabel, costLabel;
    Engine::Ref<TextButton> playButton, leaderboardButton;
    // The day's leaders: compact leaderboard rows (place, player panel, score).
    std::vector<Engine::Ref<LeaderboardCell>> leaderboardCells;
    // The leaders list, the no-content note, the loading indicator.
    Engine::NodeHandle leadersObject, noContentObject, loadingObject;
    std::optional<API::Contracts::Venue> venue;
    std::function<void()> onClick;

    void SetVenue(const API::Contracts::Venue& venue, bool isLocked, std::function<void()> onClick);
    void LoadCurrentVenueLeaders(const API::Contracts::Venue& venue);
    void OnOverviewLoaded(const API::Contracts::VenueLeaderboardOverview& overview);
    void SetTopLeaders(const std::vector<API::Contracts::UserLeaderboardScore>& scores);
    void OnLeaderboardClicked();

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void ShowContent(int index);
    Core::SubscriptionBag clicks_;
    std::function<void()> unbindOverview_;
};

class VenueCellLockedPanel : public VenueCellPanel {
public:
    Engine::Ref<Engine::TextLabel> venueNameLabel, unlockLevelLabel, unlockLevelDescLabel;
    void SetVenue(const API::Contracts::Venue& venue);
};

class VenueCell : public Element {
public:
    static constexpr float CollapsedWidth = 412, ExpandedWidth = 734;
    using ClickHandler = std::function<void(VenueCell&)>;

    Engine::Ref<Engine::LayoutElement> layoutElement;
    Engine::Ref<Engine::TextLabel> venueNameLabel;
    Engine::Ref<Engine::Image> panelImage;
    std::shared_ptr<Engine::Sprite> rankedPanelSprite, friendlyPanelSprite;
    Engine::Ref<Engine::Button> button;
    Engine::Ref<VenueCellOverviewPanel> overviewPanel;
    Engine::Ref<VenueCellActivePanel> activePanel;
    Engine::Ref<VenueCellLockedPanel> lockedPanel;
    bool isExpanded = false, isLocked = false;
    API::Contracts::Venue venue;
    ClickHandler onClicked;

    // The signed-in player's level (0 before the profile is loaded).
    static int PlayerLevel();
    void SetVenue(const API::Contracts::Venue& venue, ClickHandler onClicked);
    void SetExpanded(bool expanded, bool animated);
    void OnPlayClicked();
    // The tween key of the cell and its panels.
    Engine::TweenKey TweenId() const { return static_cast<const VenueCell*>(this); }

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    Core::Subscription click_;
};

}  // namespace Velmo::Frontend

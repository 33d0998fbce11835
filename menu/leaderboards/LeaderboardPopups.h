#pragma once
// The leaderboard popups: rows from a pool of cells in a scroll view, the signed-in player's row
// highlighted and scrolled into view. The season board lists one season; the venue board has a
// daily, a weekly and a monthly tab over one overview.
#include <optional>
#include <vector>

#include "api/cache/CachedObject.h"
#include "api/contracts/ConfigContracts.h"
#include "api/contracts/SeasonContracts.h"
#include "core/Cancellation.h"
#include "engine/ScrollRect.h"
#include "menu/leaderboards/LeaderboardCell.h"
#include "ui/views/ObjectPool.h"
#include "ui/views/Popup.h"
#include "ui/widgets/ToggleControls.h"

namespace Velmo::Frontend {

class LeaderboardPopup : public Popup {
public:
    Engine::Ref<Engine::TextLabel> headerLabel;
    ObjectPool<LeaderboardCell> leaderboardCellPool;
    Engine::NodeHandle loadingSpinner;
    Engine::Ref<Engine::TextLabel> noContentLabel;
    // The player's own place under the rows ("My rank: 26", or unranked).
    Engine::Ref<Engine::TextLabel> ownRankLabel;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<Engine::Button> closeButton;

    void SetLeaderboards(const std::vector<API::Contracts::UserLeaderboardScore>& scores, std::optional<int> highlightedUserId);
    void LoadLeaderboards(API::Client::CachedObject<std::vector<API::Contracts::UserLeaderboardScore>>& scores);
    Core::CancellationToken Token() const { return cancelTokenSource.Token(); }
    void SetOwnRank(const std::optional<std::int64_t>& zeroBasedRank);

protected:
    void OnCreate() override;
    void OnTeardown() override;
    Core::CancellationSource cancelTokenSource;

private:
    Core::Subscription close_;
};

class SeasonLeaderboardPopup : public LeaderboardPopup {
public:
    static constexpr const char* kTemplate = "SeasonLeaderboardPopup";
    void InitializeSeasonLeaderboard(const API::Contracts::Season& season);
    void OnOverviewLoaded(const API::Contracts::SeasonLeaderboardOverview& overview);
};

class VenueLeaderboardPopup : public LeaderboardPopup {
public:
    static constexpr const char* kTemplate = "VenueLeaderboardPopup";
    enum class LeaderboardTab : std::int32_t { Daily = 0, Weekly = 1, Monthly = 2 };

    Engine::Ref<TabsPanel> leaderboardPeriodTabs;
    std::optional<API::Contracts::Venue> venue;
    std::optional<API::Contracts::VenueLeaderboardOverview> overview;

    void InitializeVenueLeaderboard(const API::Contracts::Venue& venue);
    void OnOverviewLoaded(const API::Contracts::VenueLeaderboardOverview& overview);
    void OnLeaderboardPeriodSelected(int index);
    void LoadSelectedPeriod();
    static API::Contracts::Period GetSelectedPeriod(int tabIndex);
    static const API::Contracts::TopScores& GetPeriodScores(const API::Contracts::VenueLeaderboardOverview& overview,
                                                            API::Contracts::Period period);

protected:
    void OnCreate() override;

private:
    Core::Subscription tabs_;
};

namespace LeaderboardTemplates {
void Register(Engine::World& world);
}

}  // namespace Velmo::Frontend

#pragma once
// The main menu's season button: the shown season's state and countdown and, while it runs, the
// player's rank with a bar toward the band's top; a tap opens the Season tab.
#include <optional>

#include "api/cache/CachedObject.h"
#include "api/contracts/SeasonContracts.h"
#include "core/Task.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "ui/views/Element.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend {

// The status line of a season: "Starts in", "Ends in" with a countdown by the server clock, or "Ended".
class SeasonStatusPanel : public Element {
public:
    Engine::Ref<Engine::TextLabel> prefixLabel;
    Engine::NodeHandle timeIcon;
    Engine::Ref<TimeLabelIndicator> timeLabel;
    std::optional<API::Contracts::Season> season;

    void SetSeason(const std::optional<API::Contracts::Season>& season);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    Core::Subscription pause_;
};

class ActiveSeasonPanel : public Element {
public:
    Engine::Ref<Engine::TextLabel> rankLabel;
    Engine::Ref<Engine::Slider> rankSlider;
    Engine::Ref<Engine::Image> rankImage;
    int rank = 1;

    void SetRankLabel(int rank);
    void SetSeason();
    void UpdateSeasonScoreInfo(const API::Contracts::UserProfile& profile);
    Core::Task<void> UpdateRankImageAndSlider(std::optional<API::Contracts::SeasonScoreInfo> info);

    // The band of a score (first in list order) and the band after it; none when none fits.
    struct Bands {
        std::optional<API::Contracts::Rank> current, next;
    };
    static Bands BandsOf(const API::Contracts::Season& season, int score);
    // The first band numbered one above `band`.
    static std::optional<API::Contracts::Rank> BandAfter(const API::Contracts::Season& season, const API::Contracts::Rank& band);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTeardown() override;

private:
    void Unbind();
    Core::Subscription language_;
    API::Client::CachedObject<API::Contracts::UserProfile>::Callback profileCallback_;
    void* boundApi_ = nullptr;
};

class SeasonButton : public Element {
public:
    static constexpr const char* kTemplate = "SeasonButton";

    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> seasonBG, noSeasonBG;
    Engine::Ref<ActiveSeasonPanel> activeSeasonPanel;
    Engine::NodeHandle inactiveSeasonPanel;
    Engine::Ref<SeasonStatusPanel> seasonStatusPanel;
    Engine::Ref<Engine::TextLabel> seasonNameLabel;
    std::optional<API::Contracts::Season> season;

    void Initialize();
    void OnSeasonButtonClicked();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTeardown() override;

private:
    void OnLanguageChanged();
    Core::SubscriptionBag subscriptions_;
};

}  // namespace Velmo::Frontend

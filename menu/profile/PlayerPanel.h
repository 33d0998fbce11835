#pragma once
// The small block that shows a player wherever players are listed (name, avatar, level, season
// rank badge): lobby seats, invite and friend rows, leaderboard rows; tapping it opens the profile
// popup where the block has the button. The signed-in player's own block follows the
// cached profile and shows the progress within the current level.
#include <optional>
#include <string>

#include "api/contracts/ProfileContracts.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "ui/text/Term.h"
#include "ui/views/Element.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

class PlayerPanel : public Element {
public:
    Engine::Ref<Engine::Button> openProfileButton;  // optional
    Engine::Ref<Engine::TextLabel> playerNameText;
    Engine::Ref<StaticAvatar> avatar;
    Engine::Ref<Engine::TextLabel> levelText;
    Engine::Ref<Engine::Image> rankBadge;  // optional
    // The level's text with the level as its argument ("Level {0}"); the number alone when none.
    std::optional<Term> levelTextFormat;

    const std::optional<API::Contracts::PublicUserProfile>& profile() const { return profile_; }
    void SetProfile(const API::Contracts::PublicUserProfile& profile);
    // No player: no stored profile, no name or level, the placeholder avatar, the first rank's badge.
    void ClearProfile();
    void SetProfile(const std::string& username, int avatarId, int level, const std::optional<API::Contracts::SeasonScoreInfo>& activeScoreInfo);
    void SetAvatarAndName(const std::string& username, int avatarId);
    // Opens the profile popup with the stored profile; nothing without one.
    void OnOpenProfile();

protected:
    void OnCreate() override;
    std::optional<API::Contracts::PublicUserProfile> profile_;
};

class LocalPlayerPanel : public PlayerPanel {
public:
    Engine::Ref<Engine::Slider> levelSlider;  // optional

    // The slider's range and value for an experience total: the current level's minimum, the next
    // level's minimum - 1 (the current minimum at the top level); all 0 without the levels list.
    struct SliderRange {
        float min = 0, max = 0, value = 0;
    };
    static SliderRange LevelSliderRange(std::int32_t xp);

protected:
    void OnCreate() override;
};

}  // namespace Velmo::Frontend

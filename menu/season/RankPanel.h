#pragma once
// One season score: the score, the rank as a number or as "Rank N", and the rank's badge. A
// missing score shows as score 0 at rank 1, or as unranked when the panel is told so.
#include <optional>

#include "api/contracts/ProfileContracts.h"
#include "engine/Graphics.h"
#include "engine/Node.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class RankPanel : public Element {
public:
    enum class RankLabelFormat : std::int32_t { Number = 0, Text = 1 };

    Engine::Ref<Engine::TextLabel> scoreLabel, rankLabel;
    Engine::Ref<Engine::Image> rankImage;
    RankLabelFormat rankLabelFormat = RankLabelFormat::Text;

    void Set(const std::optional<API::Contracts::SeasonScoreInfo>& info);
    // A player without a place: the rank label reads "Unranked", the first badge is shown.
    void SetUnranked();
};

}  // namespace Velmo::Frontend

#pragma once
// The summary of one finished hand: whether the bidders made their contract, the contract on the
// bidders' side, the bidder's avatar, and for both sides the trick, project, ground, sum and total
// points.
#include <optional>

#include "core/Event.h"
#include "engine/Graphics.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaRoundSummary.h"
#include "ui/views/Popup.h"
#include "ui/views/Template.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

class ZorvaRoundOverPopup : public Popup {
public:
    static constexpr const char* kTemplate = "ZorvaRoundOverPopup";
    static void RegisterTemplate(Engine::World& world);

    Engine::Color usWinFinalScoreColor{0.26666668f, 0.9254902f, 0.3882353f, 1};
    Engine::Color themWinFinalScoreColor{1, 0.42352942f, 0.4f, 1};
    Engine::NodeHandle winGraphic, lossGraphic;
    Engine::Ref<StaticAvatar> callerAvatar;
    struct BidBubble {
        Engine::NodeHandle root;
        Engine::Ref<Engine::TextLabel> label;
        Engine::NodeHandle suitRoot;
        Engine::Ref<Engine::TextLabel> suitImage;  // the trump suit's symbol
        Engine::NodeHandle gahwaRoot;
    };
    BidBubble us, them;
    struct ScoreLabels {
        Engine::Ref<Engine::TextLabel> round, project, ground, totalSum, final;
    };
    ScoreLabels usScores, themScores;

    void Initialize(const Game::Zorva::ZorvaRoundSummary& summary, int localPlayerTeamIndex,
                    const Game::Zorva::ZorvaPlayerHandler& players);
    const std::optional<Game::Zorva::ZorvaRoundSummary>& summary() const { return _summary; }
    // "0" without points, the number, or the numbers joined with " + ".
    static std::string ProjectPointsText(const std::vector<std::int32_t>& parts);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshLocalizedBidLabels();
    void ShowBidForBiddingTeam();
    void ShowBid(BidBubble& bubble);
    static void ClearBid(BidBubble& bubble);

    std::optional<Game::Zorva::ZorvaRoundSummary> _summary;
    int _localPlayerTeamIndex = 0;
    Core::Subscription languageChanged_;
};

}  // namespace Velmo::Frontend

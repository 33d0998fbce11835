#pragma once
// The score sheet: the winning score, both teams' totals (the local team first) with their bars,
// and one row per finished hand; a row opens that hand's summary.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Selectable.h"
#include "rules/zorva/IZorvaHandler.h"
#include "ui/views/ObjectPool.h"
#include "ui/views/Popup.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

class ZorvaScoreCell : public Engine::Component {
public:
    using Clicked = std::function<void(const Game::Zorva::ZorvaRoundSummary&, int)>;
    static constexpr const char* kTemplate = "ZorvaScoreCell";

    Engine::Ref<Engine::Button> button;
    Engine::Ref<StaticAvatar> biddingPlayerAvatar;
    Engine::Ref<Engine::TextLabel> biddingPlayerName, biddingPlayerBid;
    Engine::Ref<Engine::Image> detailsPanelImage, avatarPlaceholderImage;
    std::array<Engine::Ref<Engine::Image>, 2> teamScorePanels;
    std::array<Engine::Ref<Engine::TextLabel>, 2> teamScoreLabels;
    Engine::Ref<Engine::TextLabel> winOrLossImage;  // a tick or a cross

    void SetScoreCell(const Game::Zorva::ZorvaPlayer& biddingPlayer, int localPlayerTeamIndex,
                      const Game::Zorva::ZorvaRoundSummary& summary, Clicked onClicked);
    void OnClick();
    bool bidderWon() const { return bidderWon_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Game::Zorva::ZorvaRoundSummary _summary;
    int _localPlayerTeamIndex = 0;
    Clicked _onClicked;
    bool bidderWon_ = false;
    Core::Subscription click_;
};

class ZorvaScorePopup : public Popup {
public:
    static constexpr const char* kTemplate = "ZorvaScorePopup";
    static void RegisterTemplate(Engine::World& world);

    struct ScoreSummary {
        Engine::Ref<Engine::Slider> scoreSlider;
        Engine::Ref<Engine::Image> teamIndicatorCircle;
        Engine::Ref<Engine::TextLabel> scoreLabel;
        void SetTeamScore(int teamIndex, int score, int maxScore);
    };

    Engine::Ref<Engine::TextLabel> maxScoreLabel;
    std::array<ScoreSummary, 2> teamSummaries;
    ObjectPool<ZorvaScoreCell> scoreCellPool;
    Engine::Ref<Engine::TextLabel> emptyLabel;
    // The hand summary a row opens (unset: rows open nothing).
    TemplateRef roundOverPopupPrefab;

    void Initialize(int winningScore, const std::array<int, 2>& teamTotalScores,
                    const std::vector<Game::Zorva::ZorvaRoundSummary>& roundSummaries,
                    const Game::Zorva::ZorvaPlayerHandler& players, int localPlayerTeamIndex);
    void Initialize(const Game::Zorva::IZorvaHandler& game, int localPlayerTeamIndex);
    void OnRoundCellClicked(const Game::Zorva::ZorvaRoundSummary& summary, int localPlayerTeamIndex);

protected:
    void OnCreate() override;

private:
    void PopulateScoreCells(const std::vector<Game::Zorva::ZorvaRoundSummary>& roundSummaries,
                            const Game::Zorva::ZorvaPlayerHandler& players, int localPlayerTeamIndex);
    const Game::Zorva::ZorvaPlayerHandler* _players = nullptr;
};

// Builds the sheet's parts on `root` (the game-over popup embeds the same sheet without its own
// panel, title and close button).
struct ZorvaScoreSheetLayout {
    Engine::Vec2 size{1280, 900};
    bool framed = true;  // panel, title and close button
};
ZorvaScorePopup& BuildZorvaScoreSheet(Engine::World& world, Engine::Node& root, const ZorvaScoreSheetLayout& layout);

}  // namespace Velmo::Frontend

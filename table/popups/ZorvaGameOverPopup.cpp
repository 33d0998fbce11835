/*
 * Builds the end-of-game popup's node tree in code and registers the builder as a template. The
 * outcome ribbon, score sheet, rewards, report area and button row are made first, and then the
 * popup component on the root receives references to them, which the shared reveal works through.
 * InitializeScores collapses the popup, remembers the target score and fills the embedded sheet.
 * Once the panel has grown, OnExpandedReveal brings up the sheet if there were no rewards to show.
 * The remembered score is used again when a new single-player game is started.
 */
#include "table/popups/ZorvaGameOverPopup.h"

#include "kit/Builder.h"
#include "table/game/ZorvaSinglePlayer.h"
#include "table/online/OnlineMatchPopups.h"
#include "table/popups/GameOverRewards.h"
#include "table/popups/ZorvaResultStyle.h"
#include "table/popups/ZorvaRoundOverPopup.h"
#include "ui/text/LocalizedLayout.h"

namespace Velmo::Frontend {

using namespace ZorvaResultStyle;

namespace {

constexpr float kWidth = 1400;

// The button is anchored to the middle of the row and x is its offset from there. At 340 wide,
// neighbours placed 380 apart keep a gap of 40. The radius of 46 is half the height of 92, which
// rounds the ends fully. A long translation shrinks from 34 down to 22 to fit.
Engine::Button& PillButton(Kit::B row, const char* name, const char* group, const char* term, bool primary, float x) {
    Kit::B at = row.Child(name).Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Pos({x, 0}).Size({340, 92});
    at->AddComponent<LocalizedLayout>();
    Engine::Image& plate = Kit::Image(at, {.color = primary ? kGold : kBorder});
    plate.cornerRadius = 46;
    auto& button = at.Add<Engine::Button>();
    KeyLabel(at.Child("Text").Stretch(16, 0, 16, 0), group, term,
             {.size = 34, .color = primary ? Engine::Color{0.11f, 0.11f, 0.11f, 1} : kText, .bold = true, .autoSize = true,
              .minSize = 22, .maxSize = 34});
    return button;
}

Engine::Node& BuildGameOver(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, ZorvaGameOverPopup::kTemplate, parent).Stretch();
    Kit::B panel = root.Child("Panel").Size({kWidth, GameOverPopup::CollapsedHeight});
    // The expanded panel's plate fades in behind everything; the outcome ribbon sits on the top edge.
    // A plain plate (no outline or shadow), so that it is wholly invisible while collapsed.
    Kit::B plate = panel.Child("FullPanel").Stretch();
    Engine::Image& full = Kit::Image(plate, {.color = kPanel, .raycastTarget = false});
    full.cornerRadius = 24;
    Kit::B outcome = panel.Child("WinOrLoss").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Size({720, 121});
    // The handles wait here because the popup component is only added further down. The index is
    // the value of `won`, so 1 is the win ribbon and 0 the loss ribbon.
    Engine::NodeHandle graphics[2];
    for (int won = 1; won >= 0; --won) {
        Kit::B ribbon = outcome.Child(won ? "Win" : "Loss").Stretch();
        Engine::Image& image = Panel(ribbon, won ? kSuccess : kDanger, 60);
        (void)image;
        // The group gives the ribbon one alpha that covers both its plate and its text.
        ribbon->AddComponent<Engine::CanvasGroup>();
        KeyLabel(ribbon.Child("Text").Stretch(24, 0, 24, 0), "Games/Zorva/Results", won ? "GameWon" : "GameLost",
                 {.size = 60, .color = kText, .bold = true});
        graphics[won] = ribbon->Handle();
    }
    // The sheet, shown once the panel has grown.
    Kit::B sheetRoot = panel.Child("Scores").Stretch(0, 128, 0, 116);
    auto& scoresGroup = sheetRoot.Add<Engine::CanvasGroup>();
    scoresGroup.alpha = 0;
    // The 244 is the sum of the area's insets, 128 + 116, so at the expanded height the sheet is
    // as tall as its area. The 116 is the button row's 16 offset plus its height of 100. The width
    // of 1360 leaves 20 free on both sides.
    ZorvaScorePopup& sheet = BuildZorvaScoreSheet(world, sheetRoot, {.size = {kWidth - 40, GameOverPopup::ExpandedHeight - 244}, .framed = false});
    sheet.roundOverPopupPrefab = TemplateRef(ZorvaRoundOverPopup::kTemplate);
    sheet.fadeStyle = PopupFadeStyle::None;
    // The rewards of an online match share the sheet's place (the sheet shows on request); the
    // report panel takes it while open.
    Kit::B rewardsRoot = panel.Child("RewardsArea").Stretch(0, 128, 0, 116);
    GameOverRewardsPanel& rewards = GameOverRewardsPanel::Build(rewardsRoot);
    // The order of these two calls matters: the rewards go to the front of the sibling list first,
    // then the plate goes ahead of them. Swapped, the plate would be drawn over the rewards.
    rewardsRoot.node().SetAsFirstSibling();
    plate.node().SetAsFirstSibling();
    Kit::B reportRoot = panel.Child("ReportArea").Stretch(0, 128, 0, 116);
    ReportPlayersPopup& report = ReportPlayersPopup::Build(reportRoot);
    // With a bottom anchor and a top pivot the button hangs below the report area. It takes the
    // strip from 36 to 116 above the panel's bottom edge, which lies within the button row's strip
    // of 16 to 116.
    Kit::B close = reportRoot.Child("Close").Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 1}).Pos({0, 0}).Size({300, 80});
    Kit::Image(close, {.color = kBorder}).cornerRadius = 40;
    auto& closeButton = close.Add<Engine::Button>();
    KeyLabel(close.Child("Text").Stretch(12, 0, 12, 0), "Games/Zorva/Online", "Close",
             {.size = 32, .color = kText, .bold = true, .autoSize = true, .minSize = 20, .maxSize = 32});
    reportRoot->SetActive(false);
    // The buttons along the bottom.
    Kit::B buttons = panel.Child("Buttons").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 16}).Size({0, 100});
    auto& buttonsGroup = buttons.Add<Engine::CanvasGroup>();
    auto& popup = root.Add<ZorvaGameOverPopup>();
    popup.rewardsPanel = rewardsRoot->Handle();
    popup.rewardsCounters = rewards;
    popup.reportPlayersPanel = report;
    popup.reportArea = reportRoot->Handle();
    popup.closeReportsButton = closeButton;
    popup.panel = panel->Handle();
    popup.fullPanelBG = full;
    popup.winOrLossRoot = outcome->Handle();
    popup.winGraphic = graphics[1];
    popup.lossGraphic = graphics[0];
    popup.buttonsCanvas = buttonsGroup;
    // Only the play-again button is primary and gets the gold plate; the others use the border
    // colour.
    popup.exitButton = PillButton(buttons, "Exit", "Misc", "MainMenuButtonLabel", false, -380);
    popup.scoresButton = PillButton(buttons, "Scores", "Games/Zorva/Results", "ScoresButton", false, 0);
    popup.playAgainButton = PillButton(buttons, "PlayAgain", "Misc", "PlayAgainButtonLabel", true, 380);
    // Shown only after an online match with other people at the table.
    popup.reportPlayersButton = PillButton(buttons, "ReportPlayers", "Games/Zorva/Online", "ReportPlayersButton", false, 0);
    // The button is built at x 0, the same place as the Scores button, so the two would overlap if
    // both were active where they are built.
    popup.reportPlayersButton->node().SetActive(false);
    popup.scorePopup = sheet;
    return root;
}

}  // namespace

void ZorvaGameOverPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildGameOver); }

// Returns null when there is no sheet or its node carries no group, so callers have to check the
// result.
Engine::CanvasGroup* ZorvaGameOverPopup::scoresCanvas() {
    return scorePopup ? scorePopup->node().GetComponent<Engine::CanvasGroup>() : nullptr;
}

void ZorvaGameOverPopup::InitializeScores(int winningScore, const std::array<int, 2>& teamTotalScores,
                                          const std::vector<Game::Zorva::ZorvaRoundSummary>& roundSummaries,
                                          const Game::Zorva::ZorvaPlayerHandler& players, int localPlayerTeamIndex) {
    // Collapsing comes before the sheet is filled. The winning score is kept even when there is no
    // sheet, since play again needs it.
    PrepareCollapsedState();
    _winningScore = winningScore;
    if (scorePopup) scorePopup->Initialize(winningScore, teamTotalScores, roundSummaries, players, localPlayerTeamIndex);
}

void ZorvaGameOverPopup::OnExpandedReveal(bool hadDisplayableRewards) {
    if (!hadDisplayableRewards) ShowScoresByDefault();
}

// Starts with the score of the last InitializeScores call, or with the field's default of 152 if
// there was none.
void ZorvaGameOverPopup::OnPlayAgainSingleplayer() { ZorvaSinglePlayer::StartNewGame(_winningScore); }

}  // namespace Velmo::Frontend

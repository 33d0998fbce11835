/*
 * Builds and fills the score sheet, either as a framed popup or as a bare block on a node that
 * another popup owns. The build functions create the node tree and store references to its parts
 * in the sheet and in its row cells; Initialize later writes the values into those parts. Rows
 * come from a pool, so a refill recycles cells instead of building the list again. A click travels
 * from the row's button through the cell's stored callback to the sheet, which asks a hosting view
 * to show the hand's summary.
 */
#include "table/popups/ZorvaScorePopup.h"

#include "app/state/AppState.h"
#include "kit/Builder.h"
#include "ui/views/SceneState.h"
#include "table/popups/ZorvaResultStyle.h"
#include "table/popups/ZorvaRoundOverPopup.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/Term.h"
#include "ui/views/Scene.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using namespace ZorvaResultStyle;
using Game::Zorva::ZorvaPlayer;
using Game::Zorva::ZorvaRoundSummary;

namespace {

// Shared by the row builder and the scroll step of the list, so changing the height here keeps one
// wheel notch equal to one row.
constexpr float kRowWidth = 1160, kRowHeight = 128;

// Makes one row with placeholder texts; SetScoreCell supplies the names, colours and numbers. The
// references stored in the cell are its sole link to these nodes, so a part added here needs a
// field there before it can be updated.
Engine::Node& BuildCell(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, ZorvaScoreCell::kTemplate, parent).Size({kRowWidth, kRowHeight});
    Kit::Prefer(root, {kRowWidth, kRowHeight});
    auto& cell = root.Add<ZorvaScoreCell>();
    Kit::B details = root.Child("Details").Stretch(0, 8, 0, 8);
    cell.detailsPanelImage = Panel(details, kCell, 16);
    cell.button = details.Add<Engine::Button>();
    // The bidder: avatar on its team's disc, name and contract.
    Kit::B left = details.Child("Bidder").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Pos({16, 0}).Size({560, 0});
    left->AddComponent<LocalizedLayout>();
    Kit::B disc = left.Child("AvatarPlaceholder").Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Size({92, 92});
    disc->AddComponent<LocalizedLayout>();
    cell.avatarPlaceholderImage = Kit::Image(disc, {.raycastTarget = false});
    // Half of the 92-pixel side, which turns the square image into a circle.
    cell.avatarPlaceholderImage->cornerRadius = 46;
    Kit::B avatar = disc.Child("Avatar").Stretch(4);
    auto& face = avatar.Add<StaticAvatar>();
    face.faceImage = Kit::Image(avatar.Child("Face").Stretch(), {.raycastTarget = false, .preserveAspect = true});
    face.mouthImage = Kit::Image(avatar.Child("Mouth").Stretch(), {.raycastTarget = false, .preserveAspect = true});
    cell.biddingPlayerAvatar = face;
    Kit::B name = left.Child("Name").Anchors({0, 0.5f}, {1, 1}).Pivot({0, 0}).Pos({112, -4}).Size({-112, -8});
    Kit::B bidCaption = left.Child("Bid").Anchors({0, 0}, {1, 0.5f}).Pivot({0, 1}).Pos({112, 4}).Size({-112, -8});
    name->AddComponent<LocalizedLayout>();
    bidCaption->AddComponent<LocalizedLayout>();
    cell.biddingPlayerName = Kit::Label(name, "",
                                        {.size = 32, .color = kText, .align = Engine::HorizontalAlignment::Left, .bold = true,
                                         .wrap = false});
    cell.biddingPlayerBid = Kit::Label(bidCaption, "",
                                       {.size = 28, .color = kMuted, .align = Engine::HorizontalAlignment::Left, .wrap = false});
    // The two totals after the hand, the local team first, then the bidders' mark.
    Kit::B scores = details.Child("Scores").Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Pos({-120, 0}).Size({420, 0});
    scores->AddComponent<LocalizedLayout>();
    for (int i = 0; i < 2; ++i) {
        // Two panels 190 wide at x 0 and 210 leave a gap of 20 and fill 400 of the 420 available.
        // The index is a display position, not a team number: SetScoreCell decides which team goes
        // into which panel.
        Kit::B panel = scores.Child(i == 0 ? "Team0" : "Team1").Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f})
                           .Pos({static_cast<float>(i) * 210.f, 0}).Size({190, 84});
        panel->AddComponent<LocalizedLayout>();
        cell.teamScorePanels[static_cast<std::size_t>(i)] = Kit::Image(panel, {.raycastTarget = false});
        cell.teamScorePanels[static_cast<std::size_t>(i)]->cornerRadius = 14;
        cell.teamScoreLabels[static_cast<std::size_t>(i)] = Kit::Label(panel.Child("Score").Stretch(), "0", {.size = 42, .bold = true});
    }
    Kit::B mark = details.Child("WinOrLoss").Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Pos({-24, 0}).Size({76, 76});
    Kit::Image(mark, {.color = {0, 0, 0, 0.25f}, .raycastTarget = false}).cornerRadius = 38;
    mark->AddComponent<LocalizedLayout>();
    // A text label in spite of the field's name: the mark is a character set in SetScoreCell.
    cell.winOrLossImage = Kit::Label(mark.Child("Mark").Stretch(), "", {.size = 46, .bold = true});
    return root;
}

}  // namespace

// ---- cell

void ZorvaScoreCell::OnCreate() {
    // Looks the button up on the cell's own node when none has been assigned. BuildCell puts it on
    // the Details child and assigns it directly.
    if (!button) button = node().GetComponent<Engine::Button>();
}

// Subscribes again each time the cell is enabled, after dropping the previous subscription, so
// that switching a pooled row off and on does not stack up click handlers.
void ZorvaScoreCell::OnEnable() {
    click_ = {};
    if (!button) return;
    // The handler holds a node handle instead of the cell itself and looks the component up at
    // click time, so a click that arrives after the node is gone does nothing.
    Engine::NodeHandle self = node().Handle();
    click_ = button->onClick.Subscribe([self] {
        if (Engine::Node* n = self.Get())
            if (auto* c = n->GetComponent<ZorvaScoreCell>()) c->OnClick();
    });
}

void ZorvaScoreCell::OnDisable() { click_ = {}; }

// Rewrites the whole row for one hand. Cells are reused, so whatever depends on the hand has to be
// set here again, or the row would keep showing the previous one.
void ZorvaScoreCell::SetScoreCell(const ZorvaPlayer& biddingPlayer, int localPlayerTeamIndex, const ZorvaRoundSummary& summary,
                                  Clicked onClicked) {
    // The cell keeps its own copy, so a later click does not depend on the caller's list of
    // summaries still being there.
    _summary = summary;
    _localPlayerTeamIndex = localPlayerTeamIndex;
    _onClicked = std::move(onClicked);
    if (biddingPlayerAvatar) ShowAvatar(*biddingPlayerAvatar, biddingPlayer.avatarID);
    // Read at each fill, so the alignment follows the language in use at that moment; a language
    // change alone does not realign rows already filled.
    const auto natural = Language::IsRight2Left() ? Engine::HorizontalAlignment::Right : Engine::HorizontalAlignment::Left;
    if (biddingPlayerName) {
        LanguageExtensions::SetPreTranslatedText(*biddingPlayerName, SeatName(biddingPlayer));
        biddingPlayerName->horizontalAlignment = natural;
    }
    if (biddingPlayerBid) {
        std::string bid = BidLabel(summary.bidType);
        // The suit symbol is added for a Hokum bid with a known trump suit; other bids show their
        // label alone.
        if (summary.bidType == Game::Zorva::ZorvaBidType::Hokum && summary.trumpSuit) bid += " " + SuitSymbol(*summary.trumpSuit);
        LanguageExtensions::SetPreTranslatedText(*biddingPlayerBid, bid);
        biddingPlayerBid->horizontalAlignment = natural;
    }
    const int bidderTeam = biddingPlayer.teamIndex();
    // Any other team index leaves both colours as they were.
    if (bidderTeam == 0 || bidderTeam == 1) {
        if (detailsPanelImage) detailsPanelImage->color = TeamColorDark(bidderTeam);
        if (avatarPlaceholderImage) avatarPlaceholderImage->color = TeamColor(bidderTeam);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        // Turns a display position into a team number. With local team 1, position 0 gives (0 + 1)
        // % 2 = 1 and position 1 gives (1 + 1) % 2 = 0, so the local team comes first. The score
        // and the panel colour both use this number and so stay together.
        const int team = (static_cast<int>(i) + localPlayerTeamIndex) % 2;
        if (teamScoreLabels[i]) {
            teamScoreLabels[i]->SetText(std::to_string(summary.totalRoundScores[team]));
            teamScoreLabels[i]->color = kText;
        }
        if (teamScorePanels[i]) teamScorePanels[i]->color = TeamColor(team);
    }
    // The test for a negative index keeps a hand without a calling team from counting as won when
    // both indices are -1.
    bidderWon_ = summary.callerTeamIndex >= 0 && summary.callerTeamIndex == summary.winnerTeamIndex;
    if (winOrLossImage) {
        winOrLossImage->SetText(bidderWon_ ? "\u2714" : "\u2716");
        winOrLossImage->color = bidderWon_ ? kSuccess : kDanger;
    }
}

// Hands over the summary and team stored by the last SetScoreCell; a cell that was given no
// callback ignores the click.
void ZorvaScoreCell::OnClick() {
    if (_onClicked) _onClicked(_summary, _localPlayerTeamIndex);
}

// ---- sheet

void ZorvaScorePopup::ScoreSummary::SetTeamScore(int teamIndex, int score, int maxScore) {
    // The parts are tested one by one, so a sheet lacking the label, bar or circle still updates
    // the others.
    if (scoreLabel) {
        scoreLabel->SetText(std::to_string(score));
        scoreLabel->color = TeamColor(teamIndex);
    }
    if (scoreSlider) {
        // The range is set before the value, so the bar measures the new score against the new
        // maximum: 76 of 152 fills half of it.
        scoreSlider->maxValue = static_cast<float>(maxScore);
        scoreSlider->SetValueWithoutNotify(static_cast<float>(score));
        if (Engine::Node* fill = scoreSlider->fillRect.Get())
            if (auto* image = fill->GetComponent<Engine::Image>()) image->color = TeamColor(teamIndex);
    }
    if (teamIndicatorCircle) teamIndicatorCircle->color = TeamColor(teamIndex);
}

// Adds the sheet component to the given root and builds its parts below it. The result has no data
// and no popup template for its rows; the caller sets roundOverPopupPrefab if rows should open
// something, and calls Initialize to fill the sheet.
ZorvaScorePopup& BuildZorvaScoreSheet(Engine::World& world, Engine::Node& root, const ZorvaScoreSheetLayout& layout) {
    auto& sheet = root.AddComponent<ZorvaScorePopup>();
    const bool withCloseButton = layout.framed;
    Kit::B panel = Kit::B(root).Child("Panel").Size(layout.size);
    // Shifts the content up by the 100 pixels the title would take. Embedded, the winning score
    // moves from -100 to 0, the team summaries from -156 to -56, and the top inset of the list
    // from 300 to 200.
    const float top = layout.framed ? 0.f : -100.f;  // the embedded sheet has no title
    if (layout.framed) {
        Panel(panel);
        KeyLabel(panel.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -28}).Size({0, 70}), "Games/Zorva/Results",
                 "ScoreSheetTitle", {.size = 52, .color = kGold, .bold = true});
    }
    sheet.maxScoreLabel = Kit::Label(panel.Child("MaxScore").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -100 - top}).Size({0, 44}),
                                     "", {.size = 28, .color = kMuted});
    // The two totals with their bars: the local team on the left (right in Arabic).
    for (std::size_t i = 0; i < 2; ++i) {
        const float x = i == 0 ? -300.f : 300.f;
        Kit::B summary = panel.Child(i == 0 ? "UsSummary" : "ThemSummary").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1})
                             .Pos({x, -156 - top}).Size({520, 120});
        summary->AddComponent<LocalizedLayout>();
        Kit::B circle = summary.Child("Circle").Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Size({28, 28}).Pos({0, -14});
        circle->AddComponent<LocalizedLayout>();
        auto& dot = Kit::Image(circle, {.raycastTarget = false});
        dot.cornerRadius = 14;
        sheet.teamSummaries[i].teamIndicatorCircle = dot;
        // The name takes the left 60 percent of the summary and the score the remaining 40, so a
        // change to one anchor needs the same change in the other.
        Kit::B teamName = summary.Child("Name").Anchors({0, 1}, {0.6f, 1}).Pivot({0, 1}).Pos({44, 0}).Size({-44, 56});
        teamName->AddComponent<LocalizedLayout>();
        KeyLabel(teamName, "Games/Zorva/RoundOver", i == 0 ? "UsLabel" : "ThemLabel", {.size = 36, .color = kText, .bold = true});
        Kit::B score = summary.Child("Score").Anchors({0.6f, 1}, {1, 1}).Pivot({1, 1}).Size({0, 56});
        score->AddComponent<LocalizedLayout>();
        sheet.teamSummaries[i].scoreLabel = Kit::Label(score, "0", {.size = 48, .bold = true});
        Kit::B bar = summary.Child("Bar").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 12}).Size({0, 22});
        Kit::Image(bar, {.color = {0, 0, 0, 0.35f}, .raycastTarget = false}).cornerRadius = 11;
        Kit::B fillArea = bar.Child("FillArea").Stretch();
        Kit::B fill = fillArea.Child("Fill").Stretch();
        Kit::Image(fill, {.raycastTarget = false}).cornerRadius = 11;
        auto& slider = bar.Add<Engine::Slider>();
        slider.fillRect = fill->Handle();
        // The slider serves as a progress bar, so the player must not be able to drag it.
        slider.SetInteractable(false);
        auto& localized = bar.Add<LocalizedSlider>();
        localized._slider = slider;
        sheet.teamSummaries[i].scoreSlider = slider;
    }
    // The hands, newest last.
    Kit::B list = panel.Child("Rounds").Stretch(60, 300 + top, 60, withCloseButton ? 140.f : 20.f);
    constexpr float kRowSpacing = 8;
    Kit::ScrollParts scroll = Kit::ScrollView(list, {.layout = {.spacing = kRowSpacing, .controlWidth = true, .controlHeight = true}});
    // A wheel notch is one unit of scroll: it moves the hands by one row.
    scroll.scroll.scrollSensitivity = kRowHeight + kRowSpacing;
    // The pool creates its rows through BuildCell under the scroll content, so PopulateScoreCells
    // never builds nodes itself.
    sheet.scoreCellPool = ObjectPool<ZorvaScoreCell>(Template<ZorvaScoreCell>(Engine::World::TemplateBuilder(BuildCell), ZorvaScoreCell::kTemplate),
                                                     scroll.content);
    sheet.emptyLabel = KeyLabel(list.Child("Empty").Stretch(), "Games/Zorva/Results", "NoRoundsYet", {.size = 32, .color = kMuted});
    if (withCloseButton) {
        // As in the rows, the button captures a handle and finds the popup when clicked, so it
        // holds no pointer to a popup that may be destroyed.
        Engine::NodeHandle self = root.Handle();
        Kit::ButtonParts close = Kit::Button(panel.Child("CloseRow").Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 36}).Size({320, 88}),
                                             {.name = "Close", .size = {320, 88}, .text = "",
                                              .onClick = [self] {
                                                  if (Engine::Node* n = self.Get())
                                                      if (auto* p = n->GetComponent<ZorvaScorePopup>()) p->Hide(true);
                                              },
                                              .image = {.color = kGold}});
        close.image.cornerRadius = 44;
        KeyLabel(Kit::B(close.node).Child("Text").Stretch(), "General", "OK", {.size = 36, .color = {0.11f, 0.11f, 0.11f, 1}, .bold = true});
    }
    (void)world;
    return sheet;
}

namespace {
// The default layout gives the standalone form: 1280 by 900 with panel, title and close button.
// This is also where the rows get the template that they open.
Engine::Node& BuildScorePopup(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, ZorvaScorePopup::kTemplate, parent).Stretch();
    BuildZorvaScoreSheet(world, root, {}).roundOverPopupPrefab = TemplateRef(ZorvaRoundOverPopup::kTemplate);
    return root;
}
}  // namespace

void ZorvaScorePopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildScorePopup); }

void ZorvaScorePopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}

// Can be called again with new data: the texts and bars are overwritten and the rows are refilled
// from the pool.
void ZorvaScorePopup::Initialize(int winningScore, const std::array<int, 2>& teamTotalScores,
                                 const std::vector<ZorvaRoundSummary>& roundSummaries,
                                 const Game::Zorva::ZorvaPlayerHandler& players, int localPlayerTeamIndex) {
    // Kept as a plain pointer for later row clicks, so the handler passed in has to outlive the
    // sheet's use or be replaced by another Initialize.
    _players = &players;
    if (maxScoreLabel)
        LanguageExtensions::SetPreTranslatedText(*maxScoreLabel,
                                                 Term("Games/Zorva/Results", "PlayingTo").WithArgs(winningScore).Translate());
    for (std::size_t i = 0; i < 2; ++i) {
        // Same mapping as in the rows: position 0 is the local team. The total is then read by
        // team number, not by position.
        const int team = (static_cast<int>(i) + localPlayerTeamIndex) % 2;
        teamSummaries[i].SetTeamScore(team, teamTotalScores[static_cast<std::size_t>(team)], winningScore);
    }
    PopulateScoreCells(roundSummaries, players, localPlayerTeamIndex);
}

// Takes all values from the running game and forwards them; the sheet does not follow the game
// afterwards, so newer scores need another call.
void ZorvaScorePopup::Initialize(const Game::Zorva::IZorvaHandler& game, int localPlayerTeamIndex) {
    Initialize(game.options().winningScore, game.teamTotalScores(), game.roundSummaries(), game.Players(), localPlayerTeamIndex);
}

void ZorvaScorePopup::PopulateScoreCells(const std::vector<ZorvaRoundSummary>& roundSummaries,
                                         const Game::Zorva::ZorvaPlayerHandler& players, int localPlayerTeamIndex) {
    // Returns the rows of the previous fill first; without this a second Initialize would add the
    // hands below the old ones.
    scoreCellPool.PoolAll();
    const auto& seats = players.AllPlayers();
    Engine::NodeHandle self = node().Handle();
    for (const ZorvaRoundSummary& summary : roundSummaries) {
        if (seats.empty()) break;
        const int caller = summary.callerSeatingIndex;
        // Falls back to the first seat when the caller's index is outside the table or its seat is
        // null. With four seats, -1 and 4 both take the fallback, so SetScoreCell always gets a
        // player to refer to.
        const ZorvaPlayer* bidder = caller >= 0 && caller < static_cast<int>(seats.size()) ? seats[static_cast<std::size_t>(caller)] : nullptr;
        if (!bidder) bidder = seats.front();
        ZorvaScoreCell& cell = scoreCellPool.Get();
        cell.node().SetActive(true);
        // A recycled cell may sit anywhere among its siblings; moving it to the end as it is
        // filled keeps the rows in the order of the summaries.
        cell.node().SetAsLastSibling();
        cell.SetScoreCell(*bidder, localPlayerTeamIndex, summary, [self](const ZorvaRoundSummary& s, int team) {
            if (Engine::Node* n = self.Get())
                if (auto* p = n->GetComponent<ZorvaScorePopup>()) p->OnRoundCellClicked(s, team);
        });
    }
    if (emptyLabel) emptyLabel->node().SetActive(roundSummaries.empty());
}

// Opens the summary of the clicked hand. It needs both the template and the players from
// Initialize, and does nothing without either.
void ZorvaScorePopup::OnRoundCellClicked(const ZorvaRoundSummary& summary, int localPlayerTeamIndex) {
    if (!roundOverPopupPrefab || !_players) return;
    // The embedded sheet of the game-over popup was not opened by a scene: the current one hosts.
    View* host = scene();
    if (!host && AppState::scene()) host = AppState::scene()->currentScene();
    // With no view to host the popup the click is dropped.
    if (!host) return;
    auto& popup = host->ShowPopup(Template<ZorvaRoundOverPopup>(roundOverPopupPrefab));
    // The popup is shown first and filled straight after, since ShowPopup is what yields the
    // instance.
    popup.Initialize(summary, localPlayerTeamIndex, *_players);
}

}  // namespace Velmo::Frontend

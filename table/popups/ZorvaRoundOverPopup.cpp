/*
 * Builds the end-of-round popup and fills it from a round summary. The template builder lays out
 * the outcome ribbons, the caller's avatar, the captions and two mirrored columns, storing
 * references in the popup as it goes. Initialize keeps the summary and the local team, then sets
 * the ribbon, bid bubble, avatar and numbers, always with the local team in the "us" column. While
 * the popup is enabled, a language change rebuilds the bid bubble from the kept summary; before
 * the first Initialize there is nothing to rebuild.
 */
#include "table/popups/ZorvaRoundOverPopup.h"

#include "core/Format.h"
#include "core/Log.h"
#include "kit/Builder.h"
#include "table/popups/ZorvaResultStyle.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

using namespace ZorvaResultStyle;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;
using Game::Zorva::ZorvaRoundSummary;

namespace {
const Core::Logger kZorvaRoundOverPopupLog("");

// Rows are measured down from the panel's top edge. A normal row is 64 high, so a step of 84
// leaves a gap of 20.
constexpr float kColumnX = 330, kRowTop = -330, kRowStep = 84;
// The second entry of a pair is the term's key and also names the row's nodes. The order has to
// match the `slots` array in BuildSide, or numbers would land beside the wrong caption.
const char* const kRowTerms[][2] = {{"Games/Zorva/RoundOver", "Points"},   {"Games/Zorva/RoundOver", "Projects"},
                                    {"Games/Zorva/RoundOver", "Ground"},   {"Games/Zorva/RoundOver", "TotalSum"},
                                    {"Games/Zorva/Results", "GameTotal"}};

// One side's column: its header, its contract bubble and its five numbers.
void BuildSide(Kit::B panel, const char* name, float x, int team, const char* headerTerm, ZorvaRoundOverPopup::BidBubble& bubble,
               ZorvaRoundOverPopup::ScoreLabels& scores) {
    Kit::B column = panel.Child(name).Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Pos({x, -150}).Size({360, 640});
    column->AddComponent<LocalizedLayout>();
    KeyLabel(column.Child("Header").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 60}), "Games/Zorva/RoundOver", headerTerm,
             {.size = 44, .color = TeamColor(team), .bold = true});
    Kit::B bid = column.Child("Bid").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -74}).Size({350, 70});
    // ShowBid and ClearBid switch the bubble through this group's alpha, so the bubble's node need
    // not be deactivated.
    bid->AddComponent<Engine::CanvasGroup>();
    Panel(bid, TeamColorDark(team), 35);
    bubble.root = bid->Handle();
    Kit::B row = bid.Child("Row").Stretch(14, 0, 14, 0);
    Kit::Row(row, {.spacing = 10, .alignment = Engine::TextAnchor::MiddleCenter, .controlWidth = true, .controlHeight = true});
    Kit::B text = row.Child("Label");
    bubble.label = Kit::Label(text, "", {.size = 30, .color = kText, .bold = true, .wrap = false, .autoSize = true,
                                         .minSize = 18, .maxSize = 30});
    Kit::Prefer(text, {220, 60});
    Kit::B suit = row.Child("Suit");
    // The suit gets a white plate because its symbol is printed in red or near-black, which would
    // be hard to read on the dark bubble.
    Kit::Image(suit, {.color = Engine::Color::White(), .raycastTarget = false}).cornerRadius = 22;
    Kit::Prefer(suit, {44, 44});
    bubble.suitRoot = suit->Handle();
    bubble.suitImage = Kit::Label(suit.Child("Symbol").Stretch(), "", {.size = 34, .bold = true});
    Kit::B gahwa = row.Child("Gahwa");
    Kit::Image(gahwa, {.color = kGold, .raycastTarget = false}).cornerRadius = 12;
    Kit::Label(gahwa.Child("Mark").Stretch(), "\u2615", {.size = 28, .color = {0.11f, 0.11f, 0.11f, 1}});
    Kit::Prefer(gahwa, {44, 44});
    bubble.gahwaRoot = gahwa->Handle();
    // Pointers to the label references let one loop fill all five fields, in the order of
    // kRowTerms.
    Engine::Ref<Engine::TextLabel>* slots[] = {&scores.round, &scores.project, &scores.ground, &scores.totalSum, &scores.final};
    for (int i = 0; i < 5; ++i) {
        const bool final = i == 4;
        // The column starts 150 below the panel's top, so adding 150 brings its rows level with
        // the captions. The first row sits at -180 in the column, which is -330 in the panel. The
        // game total moves a further 24 down: -180 - 336 - 24 = -540, or -690 in the panel.
        Kit::B cell = column.Child(kRowTerms[i][1]).Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1})
                          .Pos({0, kRowTop + 150 - kRowStep * static_cast<float>(i) - (final ? 24.f : 0.f)}).Size({0, final ? 80.f : 64.f});
        *slots[i] = Kit::Label(cell, "0", {.size = final ? 56.f : 40.f, .color = final ? kText : kText, .bold = true});
    }
}

Engine::Node& BuildRoundOver(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, ZorvaRoundOverPopup::kTemplate, parent).Stretch();
    // The component is added before the children so that their references can be stored while they
    // are built.
    auto& popup = root.Add<ZorvaRoundOverPopup>();
    Kit::B panel = root.Child("Panel").Size({1080, 840});
    Panel(panel);
    // The outcome ribbon across the top, the bidder's avatar on it.
    for (bool won : {true, false}) {
        // The ribbon is centred on the panel's top edge, so half of its 96 height stands out
        // above. Both ribbons take the same place, and Initialize leaves just one of them active.
        Kit::B ribbon = panel.Child(won ? "Win" : "Loss").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 0.5f}).Pos({0, 0}).Size({560, 96});
        Panel(ribbon, won ? kSuccess : kDanger, 48);
        // The wide left inset keeps the text clear of the caller's avatar, which is laid over that
        // end of the ribbon.
        Kit::B text = ribbon.Child("Text").Stretch(120, 0, 24, 0);
        text->AddComponent<LocalizedLayout>();
        KeyLabel(text, "Games/Zorva/Results", won ? "ContractMade" : "ContractLost",
                 {.size = 40, .color = kText, .bold = true, .autoSize = true, .minSize = 24, .maxSize = 40});
        (won ? popup.winGraphic : popup.lossGraphic) = ribbon->Handle();
    }
    // Initialize hides this ring as the parent of the avatar's node, so the avatar must stay its
    // direct child.
    Kit::B avatarRing = panel.Child("Caller").Anchors({0.5f, 1}, {0.5f, 1}).Pos({-228, 0}).Size({124, 124});
    avatarRing->AddComponent<LocalizedLayout>();
    Kit::Image(avatarRing, {.color = kGold, .raycastTarget = false}).cornerRadius = 62;
    // An inset of 6 in a ring of 124 leaves 112, and the radius of 56 makes that a circle with a
    // gold rim.
    Kit::B avatar = avatarRing.Child("Avatar").Stretch(6);
    Kit::Image(avatar, {.color = kCell, .raycastTarget = false}).cornerRadius = 56;
    auto& face = avatar.Add<StaticAvatar>();
    face.faceImage = Kit::Image(avatar.Child("Face").Stretch(), {.raycastTarget = false, .preserveAspect = true});
    // The mouth is added after the face so that it is drawn on top of it.
    face.mouthImage = Kit::Image(avatar.Child("Mouth").Stretch(), {.raycastTarget = false, .preserveAspect = true});
    popup.callerAvatar = face;
    // Row captions down the middle.
    for (int i = 0; i < 5; ++i) {
        const bool final = i == 4;
        // These are the same offsets as the cells in BuildSide, without the column's 150; a change
        // to one has to be made in the other.
        Kit::B caption = panel.Child(std::string("Caption") + kRowTerms[i][1]).Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1})
                             .Pos({0, kRowTop - kRowStep * static_cast<float>(i) - (final ? 24.f : 0.f)}).Size({300, final ? 80.f : 64.f});
        if (final) Panel(caption, kCell, 20);
        KeyLabel(caption, kRowTerms[i][0], kRowTerms[i][1], {.size = final ? 38.f : 32.f, .color = final ? kGold : kMuted, .bold = final});
    }
    // The line lies at -330 - 336 + 8 = -658, between the end of the fourth row at -646 and the
    // start of the game total at -690.
    Kit::Image(panel.Child("Divider").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Pos({0, kRowTop - kRowStep * 4 + 8}).Size({900, 2}),
               {.color = kBorder, .raycastTarget = false});
    // The 0 and 1 only choose the column's colours. Initialize decides which team's numbers go
    // into which column.
    BuildSide(panel, "Us", -kColumnX, 0, "UsLabel", popup.us, popup.usScores);
    BuildSide(panel, "Them", kColumnX, 1, "ThemLabel", popup.them, popup.themScores);
    return root;
}

void SetNumber(const Engine::Ref<Engine::TextLabel>& label, std::int32_t value) {
    if (label) label->SetText(std::to_string(value));
}
}  // namespace

void ZorvaRoundOverPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildRoundOver); }

void ZorvaRoundOverPopup::OnCreate() {
    Popup::OnCreate();
    // OutBack runs a little past its end value and settles back, which gives the popup its bounce.
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}

void ZorvaRoundOverPopup::OnEnable() {
    Popup::OnEnable();
    Engine::NodeHandle self = node().Handle();
    // The callback holds the node's handle instead of `this` and looks the component up at each
    // change, so a call after the node is gone does nothing.
    languageChanged_ = Language::OnLanguageChanged().Subscribe([self] {
        if (Engine::Node* n = self.Get())
            if (auto* p = n->GetComponent<ZorvaRoundOverPopup>()) p->RefreshLocalizedBidLabels();
    });
}

void ZorvaRoundOverPopup::OnDisable() {
    // Lets go of the subscription taken in OnEnable, which takes a new one each time the popup is
    // enabled.
    languageChanged_ = {};
    Popup::OnDisable();
}

// Shows the parts instead of their sum: 20 and 50 give "20 + 50", a single 20 gives "20", and an
// empty list gives "0".
std::string ZorvaRoundOverPopup::ProjectPointsText(const std::vector<std::int32_t>& parts) {
    if (parts.empty()) return "0";
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? " + " : "") + std::to_string(parts[i]);
    return text;
}

void ZorvaRoundOverPopup::Initialize(const ZorvaRoundSummary& summary, int localPlayerTeamIndex,
                                     const Game::Zorva::ZorvaPlayerHandler& players) {
    // Both fields have to be set before ShowBidForBiddingTeam runs, since it reads them and not
    // the arguments.
    _summary = summary;
    _localPlayerTeamIndex = localPlayerTeamIndex;
    // The check for a negative index matters when neither team is known: with -1 on both sides the
    // comparison alone would count as a win for the bidders.
    const bool biddersWon = summary.callerTeamIndex >= 0 && summary.callerTeamIndex == summary.winnerTeamIndex;
    if (Engine::Node* n = winGraphic.Get()) n->SetActive(biddersWon);
    if (Engine::Node* n = lossGraphic.Get()) n->SetActive(!biddersWon);
    ShowBidForBiddingTeam();
    const auto& seats = players.AllPlayers();
    if (callerAvatar) {
        const int caller = summary.callerSeatingIndex;
        // The range is tested before the seat is read, and an empty seat counts as unknown. In
        // either case the whole ring is hidden, not just the face.
        const bool known = caller >= 0 && caller < static_cast<int>(seats.size()) && seats[static_cast<std::size_t>(caller)];
        callerAvatar->node().parent()->SetActive(known);
        if (known) ShowAvatar(*callerAvatar, seats[static_cast<std::size_t>(caller)]->avatarID);
    }
    const int usTeam = localPlayerTeamIndex;
    // The teams are 0 and 1, so the other one is 1 minus the local one. The index also picks the
    // summary's scores, so localPlayerTeamIndex must be 0 or 1.
    const int themTeam = 1 - localPlayerTeamIndex;
    // The pairs hold pointers to the popup's own label sets, so the copies made by the loop still
    // write to the real labels.
    for (auto [labels, team] : {std::pair{&usScores, usTeam}, std::pair{&themScores, themTeam}}) {
        SetNumber(labels->round, summary.trickScores[team]);
        if (labels->project) labels->project->SetText(ProjectPointsText(summary.GetProjectRawParts(team)));
        SetNumber(labels->ground, summary.groundScores[team]);
        SetNumber(labels->totalSum, summary.sumRoundScores[team]);
        SetNumber(labels->final, summary.totalRoundScores[team]);
    }
    ScoreLabels& winners = summary.winnerTeamIndex == localPlayerTeamIndex ? usScores : themScores;
    if (winners.final) winners.final->color = biddersWon ? usWinFinalScoreColor : themWinFinalScoreColor;
}

// The bubble's text is set already translated and does not follow the language by itself, unlike
// the captions made with KeyLabel.
void ZorvaRoundOverPopup::RefreshLocalizedBidLabels() {
    if (_summary) ShowBidForBiddingTeam();
}

void ZorvaRoundOverPopup::ShowBidForBiddingTeam() {
    if (!_summary) return;
    // Without a bidding team neither side can own the contract, so both bubbles are cleared and a
    // warning names the round.
    if (_summary->callerTeamIndex < 0) {
        kZorvaRoundOverPopupLog.Warning(Core::Format("ZorvaRoundOverPopup: missing callerTeamIndex for round {0}.", _summary->roundIndex));
        ClearBid(us);
        ClearBid(them);
        return;
    }
    const bool ours = _summary->callerTeamIndex == _localPlayerTeamIndex;
    ShowBid(ours ? us : them);
    ClearBid(ours ? them : us);
}

// Sets again everything that ClearBid turns off, because the same bubble may have been cleared for
// an earlier round. It reads the kept summary without a check, so callers must make sure there is
// one.
void ZorvaRoundOverPopup::ShowBid(BidBubble& bubble) {
    Engine::Node* root = bubble.root.Get();
    if (!root) return;
    root->SetActive(true);
    auto* group = root->GetComponent<Engine::CanvasGroup>();
    if (!group) group = &root->AddComponent<Engine::CanvasGroup>();
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
    if (bubble.label) {
        bubble.label->node().SetActive(true);
        LanguageExtensions::SetPreTranslatedText(*bubble.label, BidLabelWithDoubling(_summary->bidType, _summary->doublingType));
    }
    // The suit is shown for a Hokum bid only, even if the summary has a trump suit with another
    // bid.
    const bool suit = _summary->bidType == ZorvaBidType::Hokum && _summary->trumpSuit.has_value();
    if (Engine::Node* s = bubble.suitRoot.Get()) s->SetActive(suit);
    if (suit && bubble.suitImage) {
        bubble.suitImage->SetText(SuitSymbol(*_summary->trumpSuit));
        bubble.suitImage->color = SuitColor(*_summary->trumpSuit);
    }
    if (Engine::Node* g = bubble.gahwaRoot.Get()) g->SetActive(_summary->doublingType == ZorvaDoublingType::Gahwa);
    // The text and the active children have just changed, so the row is laid out at once instead
    // of keeping the old positions until a later layout pass.
    if (Engine::Node* row = root->Find("Row")) root->world().layout().ForceRebuildImmediate(*row);
}

// Hides the bubble with zero alpha and leaves its node's active state alone. Turning off raycasts
// as well keeps the invisible bubble from catching input, and emptying the label drops the
// previous round's bid.
void ZorvaRoundOverPopup::ClearBid(BidBubble& bubble) {
    Engine::Node* root = bubble.root.Get();
    if (!root) return;
    if (Engine::Node* s = bubble.suitRoot.Get()) s->SetActive(false);
    if (Engine::Node* g = bubble.gahwaRoot.Get()) g->SetActive(false);
    if (bubble.label) bubble.label->SetText("");
    auto* group = root->GetComponent<Engine::CanvasGroup>();
    if (!group) group = &root->AddComponent<Engine::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
}

}  // namespace Velmo::Frontend

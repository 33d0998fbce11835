// The missions button and the two mission popups: the active set (three mission rows, the set reward,
// the claim-set and choose-new buttons) and the offered sets (three panels side by side).
#include <string>

#include "media/Sprites.h"
#include "menu/main/MenuGlyphs.h"
#include "menu/missions/MissionsButton.h"
#include "menu/store/EconomyStyle.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

namespace S = EconomyStyle;
using L = Localizations;

namespace {

using S::Keyed;

// Puts the text and the indicator that drives it on the same node, so hiding the indicator's node
// hides the text as well. Give it a node of its own, not one shared with other content.
TimeLabelIndicator& TimeLabel(Kit::B on, float size, Engine::Color color) {
    auto& indicator = on.Add<TimeLabelIndicator>();
    indicator.timeLabel = Engine::Ref<Engine::TextLabel>(&S::Text(on, size, color, true));
    return indicator;
}

// The disc is centred 40 units in from the frame's top right corner and is 88 wide, so it reaches
// 84 units inwards and sticks out 4 past the edge. The radius of 44 is half the size, which makes
// the square a circle. No click handler is attached here; the popup that receives the button has
// to subscribe to it.
Engine::Button& CloseButton(Kit::B frame) {
    Kit::B close = frame.Child("Close").Anchor({1, 1}).Pivot({0.5f, 0.5f}).Pos({-40, -40}).Size({88, 88});
    auto& disc = Kit::Image(close, {.color = S::kSecondary});
    disc.cornerRadius = 44;
    Kit::Label(close.Child("X").Stretch(), "×", {.size = 56, .color = S::kText, .bold = true, .wrap = false});
    auto& button = close.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&disc);
    return button;
}

// A badge object shown instead of a button.
Engine::NodeHandle Mark(Kit::B row, const char* name, const Term& term, Engine::Color color, Engine::Vec2 pos) {
    // Takes no pointer input, so it can't be mistaken for the button whose place it takes. The
    // caller gets a handle instead of a reference and must check what it resolves to.
    Kit::B mark = S::Mirrored(row.Child(name).Anchor({1, 0.5f}).Pos(pos).Size({230, 72}));
    Kit::Image(mark, {.color = color, .raycastTarget = false}).cornerRadius = 36;
    Keyed(mark.Child("Text").Stretch(10), term, 28, S::kText, true);
    return mark.node().Handle();
}

// Builds one row and hands its parts to the ActiveMissionCell on it. Rows hang from the top of the
// list in steps of 136 and are 120 high, so rows 0, 1 and 2 start at 0, -136 and -272 with a gap
// of 16 between them.
ActiveMissionCell& MissionRow(Kit::B list, int index) {
    Kit::B row = list.Child("Mission" + std::to_string(index)).Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1})
                     .Pos({0, -static_cast<float>(index) * 136}).Size({0, 120});
    S::Panel(row, S::kCell, 16, false);
    auto& cell = row.Add<ActiveMissionCell>();
    cell.descriptionLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(S::Mirrored(row.Child("Description").Stretch(32, 12, 620, 46)), 30, S::kText, true, Engine::HorizontalAlignment::Left));
    cell.progressLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(S::Mirrored(row.Child("Progress").Stretch(32, 70, 900, 10)), 26, S::kMuted, false, Engine::HorizontalAlignment::Left));
    cell.rewardLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(S::Mirrored(row.Child("Reward").Anchor({1, 0.5f}).Pos({-440, 0}).Size({170, 60})), 30, S::kCoin, true));
    // Skip, Claim and the two marks share one spot, 150 in from the row's right edge, so no more
    // than one of them should be active at a time. Skip gets no text here, unlike Claim.
    cell.skipMissionButton = Engine::Ref<TextButton>(&S::Pill(row, "Skip", {250, 76}, {0, 0}, false, 28));
    // S::Pill takes a position but no anchors, so the pill is made at zero, then tied to the right
    // edge and placed from there. The claim button below and the footer buttons of the active set
    // go through the same steps.
    cell.skipMissionButton->node().rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    cell.skipMissionButton->node().rect().SetAnchoredPosition({-150, 0});
    cell.skipMissionButton->node().AddComponent<S::MirroredLayout>();
    auto& claim = S::Pill(row, "Claim", {250, 76}, {0, 0}, true, 30);
    claim.node().rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    claim.node().rect().SetAnchoredPosition({-150, 0});
    claim.node().AddComponent<S::MirroredLayout>();
    claim.SetText(L::Missions::Claim().Translate());
    // Relies on S::Pill making a child named "Caption"; renaming it there would break this lookup
    // and the one in KeyedPill. The term is written out by hand and has to stay in step with
    // L::Missions::Claim(), which supplies the first text.
    auto& claimLocalize = claim.node().Find("Caption")->AddComponent<LocalizeLabel>();
    claimLocalize.label = Engine::Ref<Engine::TextLabel>(claim.TextComponent());
    claimLocalize._group = L::Missions::_GroupName;
    claimLocalize._term = "Claim";
    cell.claimRewardButton = Engine::Ref<TextButton>(&claim);
    cell.alreadyClaimedRewardButton = Mark(row, "Claimed", L::Missions::Labels::Claimed(), S::kSuccess, {-150, 0});
    cell.expiredButton = Mark(row, "Expired", L::Missions::Labels::ExpiredMark(), S::kDanger, {-150, 0});
    // A row without a mission shows only its plate.
    cell.skipMissionButton->node().SetActive(false);
    claim.node().SetActive(false);
    if (Engine::Node* n = cell.alreadyClaimedRewardButton.Get()) n->SetActive(false);
    if (Engine::Node* n = cell.expiredButton.Get()) n->SetActive(false);
    return cell;
}

// Makes a pill whose caption follows a localization term. Group and term are both read from the
// Term, so they can't drift apart, and no text is set here because the LocalizeLabel is left to
// fill it in.
TextButton& KeyedPill(Kit::B parent, const char* name, const Term& term, Engine::Vec2 size, Engine::Vec2 pos, bool primary) {
    TextButton& button = S::Pill(parent, name, size, pos, primary, 32);
    auto& localize = button.node().Find("Caption")->AddComponent<LocalizeLabel>();
    localize.label = Engine::Ref<Engine::TextLabel>(button.TextComponent());
    localize._group = term.group();
    localize._term = term.term();
    return button;
}

// The popup component goes on the full-screen root, and its fields are filled in as the children
// are built. ActiveMissionSetPopup therefore depends on this function for its references, and a
// new field there needs a matching child here.
Engine::Node& BuildActiveSetPopup(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, ActiveMissionSetPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<ActiveMissionSetPopup>();
    Kit::B frame = root.Child("Frame").Size({1400, 880});
    S::Panel(frame, S::kPanel);
    // With anchors at both sides, a negative width is taken off the parent's: 1400 - 300 gives a
    // title 1100 wide, with 150 free at either end. The close disc needs 84 of that on the right.
    Keyed(frame.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -30}).Size({-300, 70}),
          L::Missions::ActiveMissionsLabel(), 48, S::kText, true);
    Kit::B clock = S::Mirrored(frame.Child("Expiry").Anchor({0, 1}).Pivot({0, 1}).Pos({50, -44}).Size({300, 50}));
    popup.expiryLabel = Engine::Ref<TimeLabelIndicator>(&TimeLabel(clock, 30, S::kMuted));
    popup.closeButton = Engine::Ref<Engine::Button>(&CloseButton(frame));
    Kit::B list = frame.Child("Missions").Stretch(50, 130, 50, 190);
    // There are three rows whatever the set holds, and the vector keeps them in order from top to
    // bottom. Rows start with their buttons and marks hidden, so an unused one needs no further
    // work.
    for (int i = 0; i < 3; ++i) popup.activeMissionCells.emplace_back(&MissionRow(list, i));
    Kit::B footer = frame.Child("Footer").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 40}).Size({-100, 110});
    Keyed(S::Mirrored(footer.Child("RewardTitle").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size({330, 60})), L::Missions::Labels::SetRewardColon(), 32,
          S::kMuted, false, Engine::HorizontalAlignment::Left);
    popup.rewardsLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(S::Mirrored(footer.Child("Reward").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos({330, 0}).Size({260, 60})), 38, S::kCoin, true,
                 Engine::HorizontalAlignment::Left));
    // The two footer buttons are placed 430 apart, which is more than the width of either (380 and
    // 420), so both can be shown together without overlapping. Check this again when changing a
    // size or a position.
    auto& claimSet = KeyedPill(footer, "ClaimSet", L::Missions::ClaimReward(), {380, 92}, {0, 0}, true);
    claimSet.node().rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    claimSet.node().rect().SetAnchoredPosition({-190, 0});
    claimSet.node().AddComponent<S::MirroredLayout>();
    popup.claimSetRewardButton = Engine::Ref<TextButton>(&claimSet);
    auto& chooseNew = KeyedPill(footer, "ChooseNew", L::Missions::ChooseNewMissionsLabel(), {420, 92}, {0, 0}, false);
    chooseNew.node().rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    chooseNew.node().rect().SetAnchoredPosition({-620, 0});
    chooseNew.node().AddComponent<S::MirroredLayout>();
    popup.chooseNewMissionsButton = Engine::Ref<TextButton>(&chooseNew);
    return root;
}

// Builds one offered set. Index 1 is the middle panel: indexes 0, 1 and 2 land at -470, 0 and 470,
// and a width of 440 leaves 30 between neighbours. The three span 1380 of the 1440 units in the
// row, so a fourth would not fit.
MissionSetPanel& OfferPanel(Kit::B row, int index) {
    Kit::B panel = row.Child("Offer" + std::to_string(index)).Pos({static_cast<float>((index - 1) * 470), 0}).Size({440, 700});
    S::Panel(panel, S::kCell, 20, true);
    auto& offer = panel.Add<MissionSetPanel>();
    offer.titleLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(panel.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -22}).Size({-40, 56}), 38, S::kGold, true));
    // The label fills the left half and aligns right, the duration fills the right half and aligns
    // left, so the two meet in the middle and read as one line whatever their lengths.
    Kit::B lasts = panel.Child("Lasts").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -82}).Size({-40, 40});
    Keyed(lasts.Child("Label").Anchors({0, 0}, {0.5f, 1}).Size({0, 0}), L::Missions::Labels::LastsFor(), 26, S::kMuted, false,
          Engine::HorizontalAlignment::Right);
    Kit::B duration = lasts.Child("Duration").Anchors({0.5f, 0}, {1, 1}).Size({0, 0});
    offer.expiryLabel = Engine::Ref<TimeLabelIndicator>(&TimeLabel(duration, 26, S::kText));
    // TimeLabel has no alignment parameter, so the alignment is set afterwards through the
    // indicator's label. The margin of 12 keeps the duration from touching the label before it.
    offer.expiryLabel->timeLabel->horizontalAlignment = Engine::HorizontalAlignment::Left;
    offer.expiryLabel->timeLabel->SetMargins(12, 0, 0, 0);
    for (int m = 0; m < 3; ++m) {
        // Cells start 140 below the panel's top and step by 130, so the third starts at 400 and
        // ends at 516. That leaves 184 of the panel's 700 for the set reward and the button; a
        // fourth cell would run into them.
        Kit::B cellNode = panel.Child("Mission" + std::to_string(m)).Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1})
                              .Pos({0, -140 - static_cast<float>(m) * 130}).Size({-40, 116});
        Kit::Image(cellNode, {.color = S::kPanel, .raycastTarget = false}).cornerRadius = 12;
        auto& cell = cellNode.Add<MissionCell>();
        cell.descriptionLabel = Engine::Ref<Engine::TextLabel>(
            &S::Text(S::Mirrored(cellNode.Child("Description").Stretch(16, 8, 16, 50)), 26, S::kText, true, Engine::HorizontalAlignment::Left));
        // Target and reward share a line in a cell 400 wide. The right inset of 200 here and the
        // left inset of 220 on the reward leave 20 between them.
        cell.totalProgressLabel = Engine::Ref<Engine::TextLabel>(
            &S::Text(S::Mirrored(cellNode.Child("Target").Stretch(16, 70, 200, 8)), 24, S::kMuted, false, Engine::HorizontalAlignment::Left));
        cell.rewardLabel = Engine::Ref<Engine::TextLabel>(
            &S::Text(S::Mirrored(cellNode.Child("Reward").Stretch(220, 70, 16, 8)), 26, S::kCoin, true, Engine::HorizontalAlignment::Right));
        offer.missionCells.emplace_back(&cell);
    }
    Kit::B reward = panel.Child("SetReward").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 128}).Size({-40, 50});
    Keyed(reward.Child("Label").Anchors({0, 0}, {0.6f, 1}).Size({0, 0}), L::Missions::Labels::SetRewardColon(), 26, S::kMuted, false,
          Engine::HorizontalAlignment::Right);
    offer.setRewardLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(reward.Child("Amount").Anchors({0.6f, 0}, {1, 1}).Size({0, 0}), 32, S::kCoin, true, Engine::HorizontalAlignment::Left));
    // Select and Purchase have the same size and position, so just one of them may be active,
    // depending on whether the set is free or paid.
    offer.selectSetButton = Engine::Ref<TextButton>(&KeyedPill(panel, "Select", L::Missions::SelectFreeMission(), {380, 88}, {0, -284}, true));
    auto& purchase = S::Pill(panel, "Purchase", {380, 88}, {0, -284}, true, 30);
    offer.purchaseSetButton = Engine::Ref<TextButton>(&purchase);
    // The purchase button's caption doubles as the price label, so writing the price replaces the
    // whole caption. It has no LocalizeLabel, since its text is not a fixed term.
    offer.purchasePriceLabel = Engine::Ref<Engine::TextLabel>(purchase.TextComponent());
    return offer;
}

// Builds the popup with its three offer panels. They are made once, with the template, and filled
// later through MissionSetsPopup::Initialize, so the panel count does not follow the number of
// sets.
Engine::Node& BuildOfferedSetsPopup(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, MissionSetsPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<MissionSetsPopup>();
    Kit::B frame = root.Child("Frame").Size({1560, 980});
    S::Panel(frame, S::kPanel);
    Keyed(frame.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -26}).Size({-300, 70}), L::Missions::Labels::ChooseASet(),
          48, S::kText, true);
    popup.closeButton = Engine::Ref<Engine::Button>(&CloseButton(frame));
    Kit::B row = frame.Child("Offers").Pos({0, 10}).Size({1440, 700});
    for (int i = 0; i < 3; ++i) popup.missionSetPanels.emplace_back(&OfferPanel(row, i));
    auto& regenerate = S::Pill(frame, "Regenerate", {460, 88}, {0, -420}, false, 30);
    popup.regenerateMissionSetsButton = Engine::Ref<TextButton>(&regenerate);
    // The caption is also the cost label, as on the purchase button, so the text with the cost has
    // to be set from code.
    popup.regenerateMissionSetsCostLabel = Engine::Ref<Engine::TextLabel>(regenerate.TextComponent());
    return root;
}

// Stacks two plates of the full button size, one for offered sets and one for an active set. Both
// start active, and MissionsButton::SetActiveMissionsImage then shows one, hides the other and
// makes the shown one the button's target graphic.
Engine::Node& BuildMissionsButton(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, MissionsButton::kTemplate, parent).Size({272, 100});
    auto& missions = root.Add<MissionsButton>();
    Kit::B inactive = root.Child("Inactive").Stretch();
    auto& inactiveImage = Kit::Image(inactive, {.color = S::kSecondary});
    inactiveImage.cornerRadius = 24;
    Kit::B active = root.Child("Active").Stretch();
    auto& activeImage = Kit::Image(active, {.color = S::kGold});
    activeImage.cornerRadius = 24;
    missions.inactiveImage = Engine::Ref<Engine::Image>(&inactiveImage);
    missions.activeImage = Engine::Ref<Engine::Image>(&activeImage);
    // Both plates get the same outline and shadow, so switching between them changes just the
    // fill.
    inactiveImage.outlineWidth = activeImage.outlineWidth = 2;
    inactiveImage.outlineColor = activeImage.outlineColor = S::kGold;
    inactiveImage.shadow = activeImage.shadow = Engine::ShadowStyle{Engine::Color{0, 0, 0, 0.35f}, {0, -6}, 16, 0};
    Kit::B glyph = S::Mirrored(root.Child("Glyph").Anchor({0, 0.5f}).Pos({50, 0}).Size({60, 60}));
    Kit::Image(glyph, {.color = S::kText, .sprite = Media::MakeSprite(MenuGlyphs::DrawChecklist(), "MissionsGlyph"),
                       .raycastTarget = false});
    Kit::B text = S::Mirrored(root.Child("Text").Stretch(92, 8, 12, 8));
    Keyed(text.Child("Title").Anchors({0, 0.5f}, {1, 1}).Pivot({0.5f, 1}).Size({0, 0}), L::Missions::Labels::Title(), 26, S::kText, true);
    // The timer has a node of its own in the lower half, so MissionsButton can hide it and leave
    // the title in place.
    Kit::B timer = text.Child("Timer").Anchors({0, 0}, {1, 0.5f}).Size({0, -4});
    missions.timerLabel = Engine::Ref<TimeLabelIndicator>(&TimeLabel(timer, 24, S::kText));
    auto& button = root.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&inactiveImage);
    missions.button = Engine::Ref<Engine::Button>(&button);
    return root;
}

}  // namespace

namespace MissionTemplates {
// The names registered here are the ones MissionsButton falls back to when no template is
// configured, so both sides must keep using kTemplate.
void Register(Engine::World& world) {
    world.RegisterTemplate(ActiveMissionSetPopup::kTemplate, BuildActiveSetPopup);
    world.RegisterTemplate(MissionSetsPopup::kTemplate, BuildOfferedSetsPopup);
}
}  // namespace MissionTemplates

// Registers the popups along with the button, so one call covers everything a click on the button
// can open.
void MissionsButton::RegisterTemplates(Engine::World& world) {
    MissionTemplates::Register(world);
    world.RegisterTemplate(kTemplate, BuildMissionsButton);
}

}  // namespace Velmo::Frontend

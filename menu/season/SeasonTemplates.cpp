// The season screens' templates: the season button, the Season tab (status, progress, reward rows,
// leaders), the claim popup with its chest and particles, and the season-started popup.
#include <algorithm>
#include <string>

#include "app/state/GameAssets.h"
#include "menu/leaderboards/LeaderboardPopups.h"
#include "menu/main/MenuStyle.h"
#include "menu/season/CompetitionStyle.h"
#include "menu/season/SeasonPopups.h"
#include "menu/season/SeasonView.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

namespace S = EconomyStyle;
namespace C = CompetitionStyle;
using L = Localizations;
using Engine::HorizontalAlignment;

namespace {

Engine::Ref<Engine::TextLabel> LabelRef(Engine::TextLabel& label) { return Engine::Ref<Engine::TextLabel>(&label); }

// A bar that shows progress (not dragged), filling from the reading side.
Engine::Slider& SeasonBar(Kit::B on, Engine::Color fill, float height) {
    const float width = 0;
    (void)width;
    // The art is 64 wide with end caps of half the height, and the slice border equals the cap. At
    // a height of 14 the 7 at each end keep their shape while the 50 between them stretch to the
    // bar's width.
    Kit::Image(on.Child("Track").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, height}),
               {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(64, static_cast<int>(height), height / 2, S::kBorder), {}, height / 2),
                .raycastTarget = false, .type = Engine::ImageType::Sliced});
    Kit::B area = on.Child("FillArea").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, height});
    // Starts with no width at the left edge of the area; as the slider's fillRect it is sized from
    // the slider's value.
    Kit::B bar = area.Child("Fill").Anchors({0, 0}, {0, 1}).Size({0, 0});
    Kit::Image(bar, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(64, static_cast<int>(height), height / 2, fill), {}, height / 2),
                     .raycastTarget = false, .type = Engine::ImageType::Sliced});
    auto& slider = on.Add<Engine::Slider>();
    slider.fillRect = bar.node().Handle();
    slider.SetInteractable(false);
    // Turns the filling round for right-to-left languages but leaves the layout alone. Where the
    // bar sits is up to the caller, which wraps the bar or its parent in S::Mirrored.
    auto& mirrored = on.Add<LocalizedSlider>();
    mirrored._slider = Engine::Ref<Engine::Slider>(&slider);
    mirrored.dontLocalizeLayout = true;
    return slider;
}

// Has no sprite of its own: the component that gets the reference supplies the picture. Badge art
// of other proportions is not distorted, and a tap on the badge is not caught by it, which matters
// inside the season button.
Engine::Image& Badge(Kit::B on) { return Kit::Image(on, {.raycastTarget = false, .preserveAspect = true}); }

// A small clock: a ring with two hands.
Kit::B ClockIcon(Kit::B on) {
    Kit::Image(on, {.sprite = Media::MakeSprite(Media::Shapes::Ring(64, 7, S::kMuted)), .raycastTarget = false});
    // Each hand is pinned to the middle of the ring by a pivot at its own end, so a change of
    // length grows it outwards from the centre.
    Kit::Image(on.Child("Hour").Anchor({0.5f, 0.5f}).Pivot({0.5f, 0}).Size({6, 18}), {.color = S::kMuted, .raycastTarget = false});
    Kit::Image(on.Child("Minute").Anchor({0.5f, 0.5f}).Pivot({0, 0.5f}).Size({14, 6}), {.color = S::kMuted, .raycastTarget = false});
    return on;
}

// Lays out prefix, clock and time in one row. The prefix is aligned right and the time left, so
// both texts stay close to the clock between them whatever their length. Text boxes are 1.3 times
// the font size high, which makes 39 for a size of 30.
SeasonStatusPanel& StatusPanel(Kit::B on, float size) {
    auto& status = on.Add<SeasonStatusPanel>();
    Kit::B row = on.Child("Row").Stretch();
    auto& layout = Kit::Row(row, {.spacing = 12, .alignment = Engine::TextAnchor::MiddleCenter});
    (void)layout;
    Kit::B prefix = row.Child("Prefix").Size({200, size * 1.3f});
    // Set besides the plain size because the row is a layout group, which places its children by
    // their preferred sizes. Change the two together, here and for the clock and the time.
    Kit::Prefer(prefix, {200, size * 1.3f});
    status.prefixLabel = LabelRef(S::Text(prefix, size, S::kMuted, false, HorizontalAlignment::Right));
    Kit::B icon = ClockIcon(row.Child("Clock").Size({size, size}));
    Kit::Prefer(icon, {size, size});
    status.timeIcon = icon.node().Handle();
    Kit::B time = row.Child("Time").Size({230, size * 1.3f});
    Kit::Prefer(time, {230, size * 1.3f});
    auto& indicator = time.Add<TimeLabelIndicator>();
    indicator.timeLabel = LabelRef(S::Text(time, size, S::kText, true, HorizontalAlignment::Left));
    status.timeLabel = Engine::Ref<TimeLabelIndicator>(&indicator);
    S::Mirrored(row);
    return status;
}

// Stacks badge, rank and optional score downwards from the top edge, so the y positions are
// negative. With a badge of 150 the rank covers 156 to 208 and the score 210 to 254, and whatever
// holds the panel needs that height. Without the score, scoreLabel stays empty.
RankPanel& MakeRankPanel(Kit::B on, bool withScore, float badgeSize) {
    auto& panel = on.Add<RankPanel>();
    panel.rankLabelFormat = RankPanel::RankLabelFormat::Text;
    panel.rankImage = Engine::Ref<Engine::Image>(&Badge(on.Child("Badge").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Size({badgeSize, badgeSize})));
    panel.rankLabel = LabelRef(S::Text(on.Child("Rank").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -badgeSize - 6}).Size({0, 52}), 38,
                                       S::kText, true));
    if (withScore) {
        Kit::B score = on.Child("Score").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -badgeSize - 60}).Size({0, 44});
        panel.scoreLabel = LabelRef(S::Text(score, 32, S::kGold, true));
    }
    return panel;
}

// ---- season button

Engine::Node& BuildSeasonButton(Engine::World& w, Engine::Node* parent) {
    // Builds the looks for a running season and for none side by side and hands both to
    // SeasonButton through its fields. Nothing is hidden here, so it is for that component to
    // choose which background and panel are active.
    Kit::B root = Kit::At(w, SeasonButton::kTemplate, parent).Size({560, 100});
    auto& season = root.Add<SeasonButton>();
    auto& bg = Kit::Image(root.Child("SeasonBG").Stretch(), {.color = S::kCell});
    bg.cornerRadius = 28;
    bg.outlineWidth = 2;
    bg.outlineColor = S::kGold;
    auto& none = Kit::Image(root.Child("NoSeasonBG").Stretch(), {.color = S::Hex(0x2B3550, 0.6f)});
    none.cornerRadius = 28;
    season.seasonBG = Engine::Ref<Engine::Image>(&bg);
    season.noSeasonBG = Engine::Ref<Engine::Image>(&none);
    auto& button = root.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&bg);
    season.button = Engine::Ref<Engine::Button>(&button);

    Kit::B active = root.Child("Active").Stretch();
    auto& panel = active.Add<ActiveSeasonPanel>();
    // Centred at 52 and 76 wide, the badge ends at 90; the rank label and the bar both start at
    // 104 and so line up under each other.
    panel.rankImage = Engine::Ref<Engine::Image>(&Badge(S::Mirrored(active.Child("Badge").Anchor({0, 0.5f}).Pos({52, 0}).Size({76, 76}))));
    panel.rankLabel = LabelRef(S::Text(S::Mirrored(active.Child("Rank").Anchor({0, 1}).Pivot({0, 1}).Pos({104, -10}).Size({200, 44})), 32,
                                       S::kText, true, HorizontalAlignment::Left));
    Kit::B bar = S::Mirrored(active.Child("Bar").Anchor({0, 0}).Pivot({0, 0}).Pos({104, 18}).Size({160, 26}));
    panel.rankSlider = Engine::Ref<Engine::Slider>(&SeasonBar(bar, S::kGold, 14));
    season.activeSeasonPanel = Engine::Ref<ActiveSeasonPanel>(&panel);

    Kit::B inactive = root.Child("Inactive").Stretch();
    season.seasonNameLabel = LabelRef(S::Text(S::Mirrored(inactive.Child("Name").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos({30, 0}).Size({270, 60})),
                                              34, S::kGold, true, HorizontalAlignment::Left));
    season.inactiveSeasonPanel = inactive.node().Handle();

    // Fills the same SeasonStatusPanel fields as StatusPanel does, but with the prefix above the
    // time instead of beside it. The prefix takes 34 at the top and the time row 44 at the bottom,
    // together 78 of the 80 available.
    Kit::B status = S::Mirrored(root.Child("Status").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Pos({-20, 0}).Size({250, 80}));
    auto& statusPanel = status.Add<SeasonStatusPanel>();
    statusPanel.prefixLabel = LabelRef(S::Text(status.Child("Prefix").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 34}), 24, S::kMuted));
    Kit::B timeRow = status.Child("TimeRow").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 44});
    Kit::B icon = ClockIcon(timeRow.Child("Clock").Anchor({0, 0.5f}).Pos({22, 0}).Size({30, 30}));
    statusPanel.timeIcon = icon.node().Handle();
    // The clock is centred at 22 and 30 wide, so it ends at 37; the inset of 44 keeps the text
    // clear of it.
    Kit::B time = timeRow.Child("Time").Stretch(44, 0, 0, 0);
    auto& indicator = time.Add<TimeLabelIndicator>();
    indicator.timeLabel = LabelRef(S::Text(time, 30, S::kText, true));
    statusPanel.timeLabel = Engine::Ref<TimeLabelIndicator>(&indicator);
    season.seasonStatusPanel = Engine::Ref<SeasonStatusPanel>(&statusPanel);
    return root;
}

// ---- season tab

Engine::Node& BuildRewardCell(Engine::World& w, Engine::Node* parent) {
    // The width has to match the rows in BuildSeasonView: a column of 980 less a margin of 40 on
    // each side leaves 900. The preferred size tells the column layout there the same numbers.
    Kit::B root = Kit::At(w, SeasonRewardCell::kTemplate, parent).Size({900, 92});
    Kit::Prefer(root, {900, 92});
    S::Panel(root, S::kCell, 18, false);
    auto& cell = root.Add<SeasonRewardCell>();
    cell.rankImage = Engine::Ref<Engine::Image>(&Badge(S::Mirrored(root.Child("Badge").Anchor({0, 0.5f}).Pos({52, 0}).Size({68, 68}))));
    // Starts at 100, past the badge that ends at 86, and is 170 wide, so it stops at 270 where the
    // range begins. Moving one of the three means moving its neighbours.
    cell.rankLabel = LabelRef(S::Text(S::Mirrored(root.Child("Rank").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos({100, 0}).Size({170, 56})), 32,
                                      S::kText, true, HorizontalAlignment::Left));
    Kit::B range = S::Mirrored(root.Child("Range").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos({270, 0}).Size({250, 56}));
    cell.goldenCardsRangeLabel = LabelRef(S::Text(range, 30, S::kMuted, false));
    Kit::B reward = S::Mirrored(root.Child("Reward").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Pos({-110, 0}).Size({290, 64}));
    // Made with Kit::Label for the sake of auto sizing: a long reward shrinks from 30 down to 18
    // on one line instead of wrapping into the next row.
    cell.rewardText = LabelRef(Kit::Label(reward.Child("Text").Stretch(), "",
                                          {.size = 30, .color = S::kCoin, .align = HorizontalAlignment::Right, .bold = true,
                                           .wrap = false, .autoSize = true, .minSize = 18, .maxSize = 30}));
    // Lies over the reward text in the same box, so one of the two should be visible at a time. It
    // starts hidden, and the text is what a fresh cell shows.
    Kit::B withImage = reward.Child("Item").Stretch();
    auto& item = withImage.Add<LabelImageContainer>();
    item.image = Engine::Ref<Engine::Image>(&Badge(withImage.Child("Icon").Anchor({0, 0.5f}).Pos({30, 0}).Size({52, 52})));
    item.label = LabelRef(S::Text(withImage.Child("Name").Stretch(64, 0, 0, 0), 28, S::kText, true, HorizontalAlignment::Right));
    withImage.node().SetActive(false);
    cell.rewardWithImage = Engine::Ref<LabelImageContainer>(&item);
    Kit::B info = S::Mirrored(root.Child("Info").Anchor({1, 0.5f}).Pos({-52, 0}).Size({60, 60}));
    // A corner radius of half the 60 wide box makes a circle. Unlike the badges it keeps its
    // raycast setting, being the graphic of the button added below.
    auto& disc = Kit::Image(info, {.color = S::kSecondary});
    disc.cornerRadius = 30;
    disc.outlineWidth = 2;
    disc.outlineColor = S::kMuted;
    Kit::Label(info.Child("I").Stretch(), "i", {.size = 36, .color = S::kText, .bold = true, .wrap = false});
    auto& button = info.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&disc);
    cell.rewardButton = Engine::Ref<Engine::Button>(&button);
    return root;
}

// Builds one leaders column, used for the current and the previous season alike. The header ends
// 82 below the top, the own rank follows from 82 to 122, and the list begins at 136.
SeasonTopLeadersPanel& LeadersPanel(Kit::B on) {
    auto& panel = on.Add<SeasonTopLeadersPanel>();
    panel.headerLabel = LabelRef(S::Text(on.Child("Header").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -22}).Size({-60, 60}), 40,
                                         S::kText, true));
    panel.ownRankLabel = LabelRef(S::Text(on.Child("OwnRank").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -82}).Size({-60, 40}), 28,
                                          S::kGold, false));
    // The 130 kept free at the bottom is for the leaderboard button of BuildSeasonView, whose
    // upper edge is 116 above the bottom of the same column.
    Kit::B list = on.Child("List").Stretch(24, 136, 24, 130);
    Kit::ScrollParts scroll = Kit::ScrollView(
        list, {.name = "Leaders", .vertical = true, .horizontal = false,
               .layout = {.spacing = 10, .padding = {4, 4, 4, 4}, .alignment = Engine::TextAnchor::UpperCenter, .controlWidth = true,
                          .expandWidth = true}});
    panel.scrollRect = Engine::Ref<Engine::ScrollRect>(&scroll.scroll);
    // The pool knows its cell by template name and puts the cells into the scroll content, so that
    // template has to be registered in the world before the pool makes one.
    panel.leaderboardCellPool = ObjectPool<LeaderboardCell>(Template<LeaderboardCell>(LeaderboardCell::kTemplate), scroll.content);
    panel.leadersObject = list.node().Handle();
    // Covers the same area as the list. Both are handed to the panel as objects to switch, and the
    // list is the one visible at first.
    Kit::B none = on.Child("NoContent").Stretch(24, 136, 24, 130);
    panel.noContentLabel = LabelRef(S::Text(none, 32, S::kMuted, false));
    panel.noContentObject = none.node().Handle();
    none.node().SetActive(false);
    return panel;
}

Engine::Node& BuildSeasonView(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, SeasonView::kTemplate, parent).Stretch();
    auto& view = root.Add<SeasonView>();

    // The left column: the season with its status, the player's progress, the rewards.
    Kit::B left = S::Mirrored(root.Child("Season").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Pos({60, 0}).Size({980, -40}));
    // Fixed at 250 high, while the rewards below fill the rest from 280 down. A taller head needs
    // a larger top inset there to keep the gap of 30.
    Kit::B head = left.Child("Head").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 250});
    S::Panel(head, S::kPanel);
    view.seasonNameLabel = LabelRef(S::Text(S::Mirrored(head.Child("Name").Anchor({0, 1}).Pivot({0, 1}).Pos({40, -22}).Size({560, 64})), 50,
                                            S::kGold, true, HorizontalAlignment::Left));
    view.statusPanel = Engine::Ref<SeasonStatusPanel>(
        &StatusPanel(S::Mirrored(head.Child("Status").Anchor({1, 1}).Pivot({1, 1}).Pos({-30, -26}).Size({470, 56})), 30));
    // Stands 20 above the head's bottom edge and is 140 high, so it reaches up to 160. The season
    // name above ends 164 from the bottom, which leaves 4 between them.
    Kit::B progress = head.Child("Progress").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 20}).Size({-60, 140});
    auto& cell = progress.Add<SeasonRewardProgressCell>();
    cell.rankBadge = Engine::Ref<Engine::Image>(&Badge(S::Mirrored(progress.Child("Badge").Anchor({0, 0.5f}).Pos({60, 0}).Size({116, 116}))));
    cell.nextRankImage = Engine::Ref<Engine::Image>(&Badge(S::Mirrored(progress.Child("Next").Anchor({1, 0.5f}).Pos({-50, 0}).Size({84, 84}))));
    // The insets clear the two badges: the current one ends at 118 from the left and the next one
    // at 92 from the right, against insets of 140 and 110.
    Kit::B middle = S::Mirrored(progress.Child("Middle").Stretch(140, 10, 110, 10));
    cell.rankLabel = LabelRef(S::Text(middle.Child("Rank").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 50}), 38, S::kText, true,
                                      HorizontalAlignment::Left));
    Kit::B bar = middle.Child("Bar").Anchors({0, 0.5f}, {1, 0.5f}).Pos({0, -8}).Size({0, 30});
    cell.progressSlider = Engine::Ref<Engine::Slider>(&SeasonBar(bar, S::kGold, 18));
    cell.currentProgressLabel = LabelRef(S::Text(S::Mirrored(middle.Child("Current").Anchor({0, 0}).Pivot({0, 0}).Size({200, 36})), 28,
                                                 S::kGold, true, HorizontalAlignment::Left));
    cell.maxProgressLabel = LabelRef(S::Text(S::Mirrored(middle.Child("Max").Anchor({1, 0}).Pivot({1, 0}).Size({200, 36})), 28, S::kMuted,
                                             false, HorizontalAlignment::Right));
    view.rewardProgressCell = Engine::Ref<SeasonRewardProgressCell>(&cell);

    Kit::B rewards = left.Child("Rewards").Stretch(0, 280, 0, 0);
    S::Panel(rewards, S::kPanel);
    C::Keyed(rewards.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -18}).Size({-60, 56}), L::Season::SeasonRewards(), 38,
             S::kText, true);
    Kit::B rows = rewards.Child("Rows").Stretch(40, 90, 40, 20);
    Kit::Column(rows, {.spacing = 12, .alignment = Engine::TextAnchor::UpperCenter});
    // The panel sits on the rows node itself, which is also the parent given to its pool, so each
    // pooled cell falls under the column layout with its spacing of 12.
    auto& rewardsPanel = rows.Add<SeasonRewardsPanel>();
    rewardsPanel.rewardCellPool = ObjectPool<SeasonRewardCell>(Template<SeasonRewardCell>(SeasonRewardCell::kTemplate), rows);
    view.rewardsPanel = Engine::Ref<SeasonRewardsPanel>(&rewardsPanel);

    // The right column: this season's leaders, the previous season's (kept hidden) and the board.
    Kit::B right = S::Mirrored(root.Child("Leaders").Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Pos({-60, 0}).Size({780, -40}));
    S::Panel(right, S::kPanel);
    view.currentSeasonLeadersPanel = Engine::Ref<SeasonTopLeadersPanel>(&LeadersPanel(right.Child("Current").Stretch()));
    // Fills the same rectangle as the current season's panel. It is fully wired though inactive,
    // and showing it requires hiding the other.
    Kit::B previous = right.Child("Previous").Stretch();
    view.previousSeasonLeadersPanel = Engine::Ref<SeasonTopLeadersPanel>(&LeadersPanel(previous));
    previous.node().SetActive(false);
    auto& board = S::Pill(right, "Leaderboard", {420, 92}, {0, 0}, true, 32);
    // S::Pill places its button from the middle of the parent, as the popups below use it. This
    // column's height follows the screen, so the button is tied to the bottom centre instead. The
    // anchors go first, because the position is measured from them.
    board.node().rect().SetAnchors({0.5f, 0}, {0.5f, 0});
    board.node().rect().SetAnchoredPosition({0, 70});
    C::KeyedCaption(board, L::Season::Leaderboard());
    view.leaderboardButton = Engine::Ref<TextButton>(&board);
    return root;
}

// ---- popups

LabelContainer& AmountRow(Kit::B parent, const char* name, float y, bool gem) {
    // `y` counts from the parent's top edge. Rows are 70 high, so coins at -50 end at -120 and
    // gems at -122 follow 2 below. The container is on the row, which lets the popup show or hide
    // icon and amount as one.
    Kit::B row = parent.Child(name).Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, y}).Size({0, 70});
    auto& container = row.Add<LabelContainer>();
    Kit::B icon = row.Child("Icon").Anchor({0.5f, 0.5f}).Pos({-120, 0}).Size({60, 60});
    S::CurrencyIcon(icon, gem);
    container.label = LabelRef(S::Text(row.Child("Amount").Anchor({0.5f, 0.5f}).Pivot({0, 0.5f}).Pos({-70, 0}).Size({280, 64}), 46,
                                       gem ? S::kGem : S::kCoin, true, HorizontalAlignment::Left));
    return container;
}

// Builds the claim popup in its state before the claim: closed chest, rank visible, rewards
// transparent. The texts and amounts that depend on the player come later from Initialize, and the
// change to the open chest from PlayChestAnimation.
Engine::Node& BuildClaimPopup(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, ClaimSeasonRewardPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<ClaimSeasonRewardPopup>();
    Kit::B frame = C::PopupFrame(root, {1000, 900});
    C::Keyed(frame.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -30}).Size({-200, 70}), L::Season::SeasonIsOverLabel(), 50,
             S::kGold, true);
    // OnCreate subscribes to this button and to the claim button and then hides this one, so both
    // references must be set by the time it runs.
    popup.closeButton = Engine::Ref<Engine::Button>(&C::CloseButton(frame));

    // The chest with its sparkles; the particles live in a scaled space so the emitter's shape
    // reads in chest-sized units.
    Kit::B chestHolder = frame.Child("Chest").Anchor({0.5f, 0.5f}).Pos({0, 10}).Size({300, 262});
    const auto& art = C::Pictures();
    auto& chest = Kit::Image(chestHolder.Child("Image").Stretch(), {.sprite = art.chestClosed, .raycastTarget = false, .preserveAspect = true});
    popup.chestImage = Engine::Ref<Engine::Image>(&chest);
    // The popup keeps the open picture ready, since opening is just a change of sprite on the same
    // image.
    popup.openChestSprite = art.chestOpen;
    // One emitter unit is 40 layout units: the radius of 2.2 set below spans 88, and the 3.77 set
    // on opening about 151. Another scale here also changes the numbers in PlayChestAnimation.
    Kit::B sparkles = chestHolder.Child("Sparkles").Pos({0, 0}).Size({1, 1}).Scale(40);
    auto& particles = sparkles.Add<Engine::ParticleSystem>();
    particles.loop = true;
    particles.duration = 2;
    // At 26 a second and a lifetime of up to 1.6 s about 42 sparkles are alive at once, well under
    // the limit of 200.
    particles.rateOverTime = 26;
    particles.startLifetime = Engine::MinMaxCurve{0.9f, 1.6f};
    particles.startSpeed = Engine::MinMaxCurve{0.8f, 2.4f};
    particles.startSize = Engine::MinMaxCurve{0.18f, 0.42f};
    particles.startColor = Engine::Color{1, 0.86f, 0.42f, 1};
    particles.gravity = -0.6f;
    particles.maxParticles = 200;
    particles.shape.shapeType = Engine::ParticleShapeType::Circle;
    particles.shape.radius = 2.2f;
    particles.shape.position = {0, 0.6f, 0};
    particles.sprite = Media::MakeSprite(Media::Shapes::Circle(24, Engine::Color::White()), "Sparkle");
    popup.chestParticles = Engine::Ref<Engine::ParticleSystem>(&particles);

    // Before the chest opens: the final rank.
    Kit::B rankPart = frame.Child("RankPart").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -120}).Size({0, 120});
    // One group over caption, badge and rank lets OnChestOpened fade the whole part with a single
    // tween.
    popup.rankRootCanvas = Engine::Ref<Engine::CanvasGroup>(&rankPart.Add<Engine::CanvasGroup>());
    C::Keyed(rankPart.Child("Caption").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 44}), L::Season::YouAchievedRank(), 32, S::kMuted, false);
    Kit::B rankRow = rankPart.Child("Rank").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size({420, 76});
    auto& rankPanel = rankRow.Add<RankPanel>();
    rankPanel.rankLabelFormat = RankPanel::RankLabelFormat::Text;
    rankPanel.rankImage = Engine::Ref<Engine::Image>(&Badge(S::Mirrored(rankRow.Child("Badge").Anchor({0, 0.5f}).Pos({40, 0}).Size({72, 72}))));
    rankPanel.rankLabel = LabelRef(S::Text(S::Mirrored(rankRow.Child("Label").Stretch(90, 0, 0, 0)), 44, S::kText, true, HorizontalAlignment::Left));
    popup.rankPanel = Engine::Ref<RankPanel>(&rankPanel);

    // After it opened: what the rank earned.
    Kit::B rewardPart = frame.Child("RewardPart").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 150}).Size({0, 230});
    auto& rewardsCanvas = rewardPart.Add<Engine::CanvasGroup>();
    // Transparent but active, so the part takes up its layout without being seen; OnChestOpened
    // fades it in.
    rewardsCanvas.alpha = 0;
    popup.rewardsRootCanvas = Engine::Ref<Engine::CanvasGroup>(&rewardsCanvas);
    C::Keyed(rewardPart.Child("Caption").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 44}), L::Season::YourReward(), 32, S::kMuted, false);
    popup.coinRewardContainer = Engine::Ref<LabelContainer>(&AmountRow(rewardPart, "Coins", -50, false));
    popup.gemRewardContainer = Engine::Ref<LabelContainer>(&AmountRow(rewardPart, "Gems", -122, true));
    Kit::B item = rewardPart.Child("Item").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -50}).Size({0, 70});
    auto& itemContainer = item.Add<LabelImageContainer>();
    itemContainer.image = Engine::Ref<Engine::Image>(&Badge(item.Child("Icon").Anchor({0.5f, 0.5f}).Pos({-170, 0}).Size({60, 60})));
    itemContainer.label = LabelRef(S::Text(item.Child("Name").Anchor({0.5f, 0.5f}).Pivot({0, 0.5f}).Pos({-120, 0}).Size({400, 64}), 38, S::kText,
                                           true, HorizontalAlignment::Left));
    // Stays hidden until Initialize finds an item in the catalog.
    item.node().SetActive(false);
    popup.gameItemRewardContainer = Engine::Ref<LabelImageContainer>(&itemContainer);
    // Shares its space with the reward rows. Initialize shows it when none of them is visible, so
    // the text and the rows do not meet.
    Kit::B none = rewardPart.Child("NoReward").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -60}).Size({-120, 110});
    C::Keyed(none, L::Season::YouWillReceiveNo(), 34, S::kText, false);
    popup.noRewardContainer = none.node().Handle();

    auto& claim = S::Pill(frame, "Claim", {440, 100}, {0, -370}, true, 36);
    // Set as translated text because OnClaimReward replaces it in the same way with OK after the
    // claim.
    claim.SetText(L::Season::ClaimReward().Translate());
    popup.claimRewardButton = Engine::Ref<TextButton>(&claim);
    return root;
}

Engine::Node& BuildSeasonStartedPopup(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, SeasonStartedPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<SeasonStartedPopup>();
    Kit::B frame = C::PopupFrame(root, {1100, 820});
    C::Keyed(frame.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -34}).Size({-120, 70}), L::Season::NewSeasonStartedTitle(),
             50, S::kGold, true);
    C::Keyed(frame.Child("Message").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -116}).Size({-160, 60}), L::Season::NewSeasonStartedLabel(),
             32, S::kMuted, false);
    // Builds one column with its caption and rank panel and returns the panel, which belongs to
    // its node and outlives the lambda. Columns 380 wide at -230 and 230 leave 80 free in the
    // middle, exactly the arrow's width. Each column is mirrored, so old and new trade places in
    // right-to-left languages.
    const auto side = [&](const char* name, float x, const Term& caption) {
        Kit::B column = S::Mirrored(frame.Child(name).Anchor({0.5f, 0.5f}).Pos({x, -30}).Size({380, 360}));
        S::Panel(column, S::kCell, 24, false);
        C::Keyed(column.Child("Caption").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -18}).Size({-20, 48}), caption, 32, S::kMuted, false);
        // Insets of 76 and 10 leave 274 of the column's 360, enough for the 254 that a panel with
        // score and a badge of 150 needs.
        return &MakeRankPanel(column.Child("Panel").Stretch(20, 76, 20, 10), true, 150);
    };
    popup.oldRankPanel = Engine::Ref<RankPanel>(side("Old", -230, L::Season::OldRankLabel()));
    popup.newRankPanel = Engine::Ref<RankPanel>(side("New", 230, L::Season::NewRankLabel()));
    popup.closeButton = Engine::Ref<Engine::Button>(&C::CloseButton(frame));
    // Stays in the centre for both reading directions; Initialize flips it through this handle
    // when the columns have changed sides.
    Kit::B arrow = frame.Child("Arrow").Anchor({0.5f, 0.5f}).Pos({0, -30}).Size({80, 80});
    popup.arrow = arrow.node().Handle();
    Kit::Label(arrow, "\xE2\x9E\x9C", {.size = 64, .color = S::kGold, .bold = true, .wrap = false});
    // In a frame 820 high the button's lower edge is 30 above the bottom, the same margin as in
    // the claim popup.
    auto& confirm = S::Pill(frame, "Confirm", {420, 100}, {0, -330}, true, 36);
    C::KeyedCaption(confirm, L::General::OK());
    popup.confirmButton = Engine::Ref<TextButton>(&confirm);
    return root;
}

}  // namespace

namespace SeasonTemplates {

// Makes the builders known to the world under the kTemplate names, which Kit::At, the pools and
// WithSeasonTemplates use as well. The leaderboard templates are registered along with them, as
// the leaders panels pool LeaderboardCell and it has no builder here.
void Register(Engine::World& world) {
    LeaderboardTemplates::Register(world);
    world.RegisterTemplate(SeasonButton::kTemplate, BuildSeasonButton);
    world.RegisterTemplate(SeasonRewardCell::kTemplate, BuildRewardCell);
    world.RegisterTemplate(SeasonView::kTemplate, BuildSeasonView);
    world.RegisterTemplate(ClaimSeasonRewardPopup::kTemplate, BuildClaimPopup);
    world.RegisterTemplate(SeasonStartedPopup::kTemplate, BuildSeasonStartedPopup);
}

// Fills in the season entries of a copy and leaves the others as they came, so the caller must use
// the returned value. It goes together with Register: ShowOnMainMenu skips a popup whose entry is
// unset, and also one whose name the world does not know.
MainMenuAssets WithSeasonTemplates(MainMenuAssets mainMenu) {
    mainMenu.SeasonView = TemplateRef(SeasonView::kTemplate);
    mainMenu.SeasonLeaderboardPopup = TemplateRef(SeasonLeaderboardPopup::kTemplate);
    mainMenu.VenueLeaderboardPopup = TemplateRef(VenueLeaderboardPopup::kTemplate);
    mainMenu.ClaimSeasonRewardPopup = TemplateRef(ClaimSeasonRewardPopup::kTemplate);
    mainMenu.SeasonStartedPopup = TemplateRef(SeasonStartedPopup::kTemplate);
    return mainMenu;
}

}  // namespace SeasonTemplates

}  // namespace Velmo::Frontend

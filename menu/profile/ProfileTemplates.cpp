// The templates of the profile popup (player block, ranks, statistics with the bid chart, friend
// action, report) and of the report reasons popup and a table player's report row.
#include "app/shell/ShellStyle.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "menu/main/MenuStyle.h"
#include "menu/profile/ProfilePopup.h"
#include "menu/profile/ReportPlayer.h"
#include "menu/profile/SocialParts.h"
#include "ui/text/Localizations.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend {

using L = Localizations;
using namespace MenuStyle;

namespace {

// The bar colours are used for the chart and its legend alike, so the two match. The numbers on
// the bars take their colours from the panel class.
constexpr Engine::Color kWinBar{0.16f, 0.78f, 0.56f, 1}, kLossBar{0.90f, 0.36f, 0.36f, 1}, kOnGold{0.11f, 0.11f, 0.11f, 1};

// Builds one rank box and returns its panel with the image and label references filled, ready for
// RankPanel::Set. The pivot is moved to the middle, so x is the box's centre. The callers pass
// -370 and 370: with a width of 560 the boxes run from -650 to -90 and from 90 to 650, inside a
// row 1480 wide.
RankPanel& RankBox(Engine::Node& parent, const std::string& name, float x, const Term& caption) {
    Engine::Node& box = Place(parent, name, {0.5f, 0.5f}, {x, 0}, {560, 150});
    box.rect().SetPivot({0.5f, 0.5f});
    Mirrored(box);
    Plate(box, kCell, 20);
    auto& panel = box.AddComponent<RankPanel>();
    // The badge ends at 24 + 110 = 134 and the three texts start at 160; being 380 wide they end
    // at 540, inside the box's 560.
    Engine::Node& badge = Place(box, "Badge", {0, 0.5f}, {24, 0}, {110, 110});
    Mirrored(badge);
    auto& image = badge.AddComponent<Engine::Image>();
    image.preserveAspect = true;
    // The badge is decoration and takes no pointer input.
    image.raycastTarget = false;
    panel.rankImage = Engine::Ref<Engine::Image>(&image);
    Engine::Node& cap = Place(box, "Caption", {0, 1}, {160, -16}, {380, 40});
    Mirrored(cap);
    KeyText(cap, caption, 28, kMuted, false, Engine::HorizontalAlignment::Left);
    Engine::Node& rank = Place(box, "Rank", {0, 0.5f}, {160, -6}, {380, 52});
    Mirrored(rank);
    panel.rankLabel = Engine::Ref<Engine::TextLabel>(&Label(rank, 40, kText, true, Engine::HorizontalAlignment::Left));
    Engine::Node& score = Place(box, "Score", {0, 0}, {160, 12}, {380, 40});
    Mirrored(score);
    panel.scoreLabel = Engine::Ref<Engine::TextLabel>(&Label(score, 28, kGold, true, Engine::HorizontalAlignment::Left));
    return panel;
}

// A counter: its caption over a number that counts up.
TextNumberAnimator& Counter(Engine::Node& parent, const std::string& name, Engine::Vec2 pos, float width, const Term& caption,
                            Engine::Color color = kText) {
    // The height of 96 holds a caption of 36 at the top and a value of 58 at the bottom, with 2
    // between them.
    Engine::Node& n = Place(parent, name, {0, 1}, pos, {width, 96});
    Mirrored(n);
    Engine::Node& cap = Place(n, "Caption", {0.5f, 1}, {0, 0}, {width, 36});
    KeyText(cap, caption, 24, kMuted);
    Engine::Node& value = Place(n, "Value", {0.5f, 0}, {0, 0}, {width, 58});
    auto& counter = value.AddComponent<TextNumberAnimator>();
    // The animator writes its numbers into this label; the label's text stays under the animator's
    // control afterwards.
    counter.textField = Engine::Ref<Engine::TextLabel>(&Label(value, 44, color, true));
    counter.scaleUpFactor = 1;
    return counter;
}

void BuildStatistics(Engine::Node& area, ProfilePopup& popup) {
    auto& stats = area.AddComponent<ZorvaProfileStatisticsPanel>();
    // The popup holds the panel by its base type and works through SetStatistics, so another
    // game's panel could take its place without a change to the popup.
    popup.statsPanel = Engine::Ref<ProfileStatisticsPanel>(&stats);
    Plate(area, kCell, 20);
    Engine::Node& head = Place(area, "Title", {0, 1}, {28, -12}, {500, 48});
    Mirrored(head);
    KeyText(head, L::Friends::Labels::Statistics(), 32, kText, true, Engine::HorizontalAlignment::Left);

    // Counters on the start side: games and bids rows, then records.
    Engine::Node& left = Place(area, "Counters", {0, 1}, {20, -70}, {760, 360});
    Mirrored(left);
    // Three columns start at 160, 350 and 540, a step of 190 that leaves 10 between counters. The
    // last one ends at 720, within the 760 of the area; the captions before them are 150 wide.
    const float w = 180;
    Engine::Node& gamesCap = Place(left, "GamesCaption", {0, 1}, {0, -30}, {150, 40});
    Mirrored(gamesCap);
    KeyText(gamesCap, L::Friends::Labels::Games(), 28, kGold, true, Engine::HorizontalAlignment::Left);
    stats.gameWinsLabel = &Counter(left, "GameWins", {160, 0}, w, L::General::Win(), ZorvaProfileStatisticsPanel::WinBarLabelColor);
    stats.gameLossesLabel = &Counter(left, "GameLosses", {350, 0}, w, L::General::Loss(), ZorvaProfileStatisticsPanel::LossBarLabelColor);
    stats.gameTotalsLabel = &Counter(left, "GameTotals", {540, 0}, w, L::General::Total());
    // The bids row repeats the games row 106 lower, a counter's height of 96 plus a gap of 10, so
    // both its caption and its counters are shifted by that amount.
    Engine::Node& bidsCap = Place(left, "BidsCaption", {0, 1}, {0, -136}, {150, 40});
    Mirrored(bidsCap);
    KeyText(bidsCap, L::Friends::Labels::Bids(), 28, kGold, true, Engine::HorizontalAlignment::Left);
    stats.bidWinsLabel = &Counter(left, "BidWins", {160, -106}, w, L::General::Win(), ZorvaProfileStatisticsPanel::WinBarLabelColor);
    stats.bidLossesLabel = &Counter(left, "BidLosses", {350, -106}, w, L::General::Loss(), ZorvaProfileStatisticsPanel::LossBarLabelColor);
    stats.bidTotalsLabel = &Counter(left, "BidTotals", {540, -106}, w, L::General::Total());
    // The records need wider captions, so this row has its own columns: 250 wide at 0, 255 and
    // 510, ending exactly at 760. The facts below reuse these three columns.
    stats.highestWinStreakLabel = &Counter(left, "WinStreak", {0, -222}, 250, L::General::HighestWinStreak());
    stats.highestScoreInMatchLabel = &Counter(left, "HighScore", {255, -222}, 250, L::General::HighestMatchScore());
    stats.totalProjectsDeclaredLabel = &Counter(left, "Projects", {510, -222}, 250, L::Games::Zorva::ProjectsDeclared());

    // Suit, bid and kabboots under the counters.
    Engine::Node& facts = Place(area, "Facts", {0, 0}, {20, 18}, {760, 96});
    Mirrored(facts);
    Engine::Node& suitCap = Place(facts, "SuitCaption", {0, 1}, {0, 0}, {250, 36});
    Mirrored(suitCap);
    KeyText(suitCap, L::General::MostPlayedSuit(), 24, kMuted);
    // Centres the suit under its caption: (250 - 56) / 2 = 97.
    Engine::Node& suit = Place(facts, "Suit", {0, 0}, {97, 0}, {56, 56});
    Mirrored(suit);
    auto& suitImage = suit.AddComponent<Engine::Image>();
    suitImage.preserveAspect = true;
    // No sprite is given here; the panel sets one with the statistics and hides the image when
    // there is none.
    suitImage.raycastTarget = false;
    stats.mostPlayedSuitImage = Engine::Ref<Engine::Image>(&suitImage);
    Engine::Node& bidCap = Place(facts, "BidCaption", {0, 1}, {255, 0}, {250, 36});
    Mirrored(bidCap);
    KeyText(bidCap, L::Games::Zorva::MostCalledBid(), 24, kMuted);
    Engine::Node& bid = Place(facts, "Bid", {0, 0}, {255, 0}, {250, 58});
    Mirrored(bid);
    stats.mostCalledBidLabel = Engine::Ref<Engine::TextLabel>(&Label(bid, 40, kGold, true));
    // This counter sits among the facts but behaves like the others: it counts up with them and is
    // blanked by Clear.
    stats.totalKabbootCountLabel = &Counter(facts, "Kabboots", {510, 0}, 250, L::Games::Zorva::KabbootCount());

    // The chart on the end side: San, Ashkal, Hokum, all; a won and a lost bar each.
    Engine::Node& chartArea = Place(area, "Chart", {1, 1}, {-24, -16}, {620, 480});
    Mirrored(chartArea);
    Engine::Node& chartTitle = Place(chartArea, "Title", {0.5f, 1}, {0, 0}, {620, 40});
    KeyText(chartTitle, L::Friends::Labels::BidsWonAndLost(), 28, kText, true);
    // The plot stands 60 above the bottom edge, which leaves room for the bid names below it. Its
    // 330 in height leaves 90 at the top of the 480 area for the title and legend.
    Engine::Node& plot = Place(chartArea, "Plot", {0.5f, 0}, {0, 60}, {600, 330});
    Mirrored(plot);
    auto& baseline = Place(plot, "Baseline", {0.5f, 0}, {0, -2}, {600, 3}).AddComponent<Engine::Image>();
    baseline.color = kBorder;
    baseline.raycastTarget = false;
    auto& chart = plot.AddComponent<BarChart>();
    chart.maximumValue = 100;  // the bars are percentages of all bids
    const Engine::Color barColors[] = {kWinBar, kLossBar};
    // The first pass makes the wins axis, the second the losses axis. SetStatistics addresses them
    // by index, so swapping the passes would show losses as wins.
    for (int a = 0; a < 2; ++a) {
        Engine::Node& axisNode = plot.world().CreateNode(a == 0 ? "Wins" : "Losses", &plot);
        // Both axes cover the whole plot, so the bars of either can be anchored in fractions of
        // the same width.
        axisNode.rect().StretchToParent();
        auto& axis = axisNode.AddComponent<BarChartAxis>();
        axis.labelSize = {90, 40};
        axis.labelOffset = {0, 2};
        for (int i = 0; i < 4; ++i) {
            Engine::Node& bar = plot.world().CreateNode("Bar" + std::to_string(i), &axisNode);
            // Each bid type has a quarter of the width, with the lost bar 0.1 to the right of the
            // won bar. For Hokum, i = 2, the won bar runs from 0.53 to 0.62 and the lost bar from
            // 0.63 to 0.72. The pair leaves 0.03 free on both sides of its quarter, so it sits in
            // the middle.
            const float x0 = static_cast<float>(i) * 0.25f + 0.03f + static_cast<float>(a) * 0.1f;
            // Both vertical anchors are 0 and the offsets below are 0, so a bar begins with no
            // height and takes its width from the anchors alone. The pivot at the bottom edge
            // makes it grow upwards from the baseline.
            bar.rect().SetAnchors({x0, 0}, {x0 + 0.09f, 0});
            bar.rect().SetPivot({0.5f, 0});
            bar.rect().SetOffsetMin({0, 0});
            bar.rect().SetOffsetMax({0, 0});
            auto& img = bar.AddComponent<Engine::Image>();
            // The small rounded square is stretched as a sliced image, so the corners keep their
            // shape however tall the bar becomes.
            img.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(48, 48, 10, barColors[a]), "ChartBar", 14));
            img.type = Engine::ImageType::Sliced;
            img.raycastTarget = false;
            // The bars must be added in the order San, Ashkal, Hokum, all, because SetChartData
            // receives plain rows of four numbers without names.
            axis.xAxisBars.push_back(Bar{bar.Handle(), {}, 0, 0});
        }
        chart.axes.push_back(Engine::Ref<BarChartAxis>(&axis));
    }
    // The same order as the bars and as WinHeights and LossHeights; a change to one of them has to
    // be made in the others.
    const Term bidNames[] = {L::Games::Zorva::Bid::San(), L::Games::Zorva::Bid::Ashkal(), L::Games::Zorva::Bid::Hokum(),
                             L::Friends::Labels::All()};
    // The plot is 600 wide and centred in 620, so it starts at 10, and a quarter of it is 150.
    // Names placed at 10, 160, 310 and 460 with a width of 150 therefore stand right under their
    // pairs of bars.
    for (int i = 0; i < 4; ++i) {
        // The bars keep their order in both languages, so their names do too.
        Engine::Node& cap = Place(chartArea, "BidName" + std::to_string(i), {0, 0}, {10 + static_cast<float>(i) * 150, 12}, {150, 40});
        KeyText(cap, bidNames[i], 26, kMuted);
    }
    Engine::Node& legend = Place(chartArea, "Legend", {0.5f, 1}, {0, -42}, {620, 34});
    const Term legendNames[] = {L::General::Win(), L::General::Loss()};
    for (int a = 0; a < 2; ++a) {
        // The keys are centred at -100 and 100. At a width of 180 they span -190 to -10 and 10 to
        // 190, which leaves 20 between them.
        Engine::Node& key = Place(legend, "Key" + std::to_string(a), {0.5f, 0.5f}, {static_cast<float>(a) * 200 - 100, 0}, {180, 34});
        key.rect().SetPivot({0.5f, 0.5f});
        Mirrored(key);
        auto& swatch = Place(key, "Swatch", {0, 0.5f}, {0, 0}, {26, 26}).AddComponent<Engine::Image>();
        swatch.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(26, 26, 6, barColors[a]), "LegendSwatch"));
        swatch.raycastTarget = false;
        // The text starts 10 after the swatch of 26 and ends at 176, inside the key's 180.
        Engine::Node& text = Place(key, "Text", {0, 0.5f}, {36, 0}, {140, 34});
        Mirrored(text);
        KeyText(text, legendNames[a], 24, kText, false, Engine::HorizontalAlignment::Left);
    }
    // The panel's OnCreate styles the value labels through this reference, so the chart and its
    // axes have to be in place before that runs.
    stats.statisticsChart = Engine::Ref<BarChart>(&chart);
}

// Builds the node tree and hands the parts to the popup component through its references;
// ProfilePopup's methods then work on those references and never search the tree by name. From the
// top, the panel of 960 holds the player block at 30 to 180, the ranks at 200 to 350 and the
// statistics from 390 to 930.
Engine::Node& BuildProfilePopup(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, ProfilePopup::kTemplate);
    auto& popup = root.AddComponent<ProfilePopup>();
    popup.fadeStyle = PopupFadeStyle::FadeBackgroundAndHideOnInteract;
    Engine::Node& panel = Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {1560, 960});
    panel.rect().SetPivot({0.5f, 0.5f});
    Plate(panel, kPanel, 28);
    TextButton& close = Pill(panel, "Close", {1, 1}, {-24, -24}, {88, 88}, L::MainMenu::CloseSymbol(), false, 40);
    Mirrored(close.node());
    // The listener keeps a tracked reference, so a press that arrives after the popup is gone does
    // nothing.
    Engine::Ref<ProfilePopup> self(&popup);
    close.listeners.push_back([self] {
        if (self) self->HideIfVisible();
    });

    Engine::Node& who = Place(panel, "Player", {0, 1}, {40, -30}, {760, 150});
    Mirrored(who);
    // The block is built without its own button: it is already inside the profile popup and offers
    // no way to open another.
    popup.playerPanel = Engine::Ref<PlayerPanel>(&SocialParts::BuildPlayerPanel(
        who, {.avatarSize = 150, .nameSize = 48, .nameWidth = 460, .rankBadge = true, .button = false}));

    // The friend action and the report button on the end side of the top row.
    Engine::Node& actions = Place(panel, "Actions", {1, 1}, {-140, -56}, {640, 96});
    Mirrored(actions);
    // The three friend objects share one spot and one size, and the switcher decides which is
    // seen. The row ends 140 from the panel's edge, clear of the close button, which reaches 24 +
    // 88 = 112.
    TextButton& add = Pill(actions, "AddFriend", {1, 0.5f}, {0, 0}, {300, 88}, L::Friends::AddFriend(), true, 30);
    Mirrored(add.node());
    TextButton& remove = Pill(actions, "RemoveRequest", {1, 0.5f}, {0, 0}, {300, 88}, L::Friends::RemovePending(), false, 30);
    Mirrored(remove.node());
    Engine::Node& accepted = Place(actions, "Friends", {1, 0.5f}, {0, 0}, {300, 88});
    Mirrored(accepted);
    auto& acceptedPlate = Plate(accepted, Engine::Color{kSuccess.r, kSuccess.g, kSuccess.b, 0.25f}, 44, false);
    KeyText(accepted, L::Friends::Labels::Friends(), 30, kText, true);
    // The positions carry meaning: the popup attaches the add action to object 1 and the cancel
    // action to object 2, and shows object 3 for an accepted friend.
    popup.buttonSwitcher.object1 = Engine::Ref<Engine::Button>(&add);
    popup.buttonSwitcher.object2 = Engine::Ref<Engine::Button>(&remove);
    popup.buttonSwitcher.object3 = Engine::Ref<Engine::Image>(&acceptedPlate);
    // The own profile offers no action: all three start hidden.
    add.node().SetActive(false);
    remove.node().SetActive(false);
    accepted.SetActive(false);
    // Stands 20 beyond the friend objects, which take up the last 300 of the row, so it can show
    // beside any of them. It is not hidden here; ProfilePopup::OnCreate does that, and
    // EnableReportButton brings it back.
    TextButton& report = Pill(actions, "Report", {1, 0.5f}, {-320, 0}, {220, 88}, L::Friends::Labels::Report(), false, 30);
    Mirrored(report.node());
    report.colors.normalColor = kDanger;
    popup.reportPlayerButton = Engine::Ref<Engine::Button>(&report);

    Engine::Node& ranks = Place(panel, "Ranks", {0.5f, 1}, {0, -200}, {1480, 150});
    // One handle to the row lets SetLoading hide both rank boxes together.
    popup.rankInfoRoot = ranks.Handle();
    popup.activeRankPanel = &RankBox(ranks, "ActiveRank", -370, L::General::CurrentRankLabel());
    popup.highestRankPanel = &RankBox(ranks, "HighestRank", 370, L::General::HighestRank());

    Engine::Node& statsArea = Place(panel, "Statistics", {0.5f, 0}, {0, 30}, {1480, 540});
    BuildStatistics(statsArea, popup);

    Engine::Node& spinner = Place(panel, "Loading", {0.5f, 0.5f}, {0, 0}, {120, 120});
    spinner.rect().SetPivot({0.5f, 0.5f});
    auto& spin = spinner.AddComponent<LoadingSpinner>();
    spin.spinnerImage = Engine::Ref<Engine::Image>(&SocialParts::WaitRing(spinner));
    // The spinner starts hidden, so a popup filled directly through SetProfile never shows it;
    // LoadProfile turns it on through SetLoading.
    spinner.SetActive(false);
    popup.loadingSpinner = spinner.Handle();
    return root;
}

Engine::Node& BuildReasonsPopup(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, ReportPlayerButtonsPopup::kTemplate);
    auto& popup = root.AddComponent<ReportPlayerButtonsPopup>();
    popup.fadeStyle = PopupFadeStyle::FadeBackgroundAndHideOnInteract;
    Engine::Node& group = Place(root, "Reasons", {0.5f, 0.5f}, {0, 0}, {620, 420});
    // The pivot is at the top middle, so wherever the group is placed, it hangs down from that
    // point.
    group.rect().SetPivot({0.5f, 1});
    Plate(group, kPanel, 24);
    popup.root = group.Handle();
    Engine::Node& title = Place(group, "Title", {0.5f, 1}, {0, -20}, {560, 80});
    KeyText(title, L::Friends::Labels::ReportReasonTitle(), 30, kText, true);
    // Pointers to the three separate button members let one loop build and store them. The texts
    // are appended in the same pass, so text i belongs to button i.
    Engine::Ref<Engine::Button>* buttons[] = {&popup.reportButton1, &popup.reportButton2, &popup.reportButton3};
    for (int i = 0; i < 3; ++i) {
        TextButton& b = ShellStyle::BuildTextButton(world, &group, ("Reason" + std::to_string(i + 1)).c_str(), {540, 84}, false, 30);
        b.node().rect().SetAnchors({0.5f, 1}, {0.5f, 1});
        b.node().rect().SetPivot({0.5f, 1});
        // The buttons start below the title, which ends at 100: tops at 112, 210 and 308. With a
        // height of 84 there are 14 between them, and the last ends at 392 of 420.
        b.node().rect().SetAnchoredPosition({0, -112 - static_cast<float>(i) * 98});
        *buttons[i] = Engine::Ref<Engine::Button>(&b);
        popup.reportButtonText.emplace_back(b.TextComponent());
    }
    return root;
}

// Builds one player's row with the avatar, name, report button and a mark for a player already
// reported. The row has a size but no position, which is left to whoever places it.
Engine::Node& BuildReportPanel(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(ReportPlayerPanel::kTemplate, parent);
    root.rect().SetSizeDelta({760, 120});
    Plate(root, kCell, 18);
    auto& panel = root.AddComponent<ReportPlayerPanel>();
    panel.avatar = Engine::Ref<StaticAvatar>(&Avatar(root, "Avatar", {0, 0.5f}, {20, 0}, 96));
    // Mirrors the node around the avatar when there is one, and the row itself otherwise.
    Mirrored(panel.avatar->node().parent() ? *panel.avatar->node().parent() : root);
    Engine::Node& name = Place(root, "Name", {0, 0.5f}, {136, 0}, {330, 56});
    Mirrored(name);
    panel.playerNameText = Engine::Ref<Engine::TextLabel>(&Label(name, 34, kText, true, Engine::HorizontalAlignment::Left));
    Engine::Node& mark = Place(root, "Reported", {1, 0.5f}, {-240, 0}, {200, 56});
    Mirrored(mark);
    KeyText(mark, L::Misc::Reported(), 28, kDanger, true);
    // A new row starts as not reported; the handle stored next lets the panel show the mark later.
    mark.SetActive(false);
    panel.reportedImage = mark.Handle();
    TextButton& report = Pill(root, "Report", {1, 0.5f}, {-20, 0}, {200, 76}, L::Friends::Labels::Report(), false, 28);
    Mirrored(report.node());
    panel.reportPlayerButton = Engine::Ref<Engine::Button>(&report);
    return root;
}

}  // namespace

// Registers the two reporting templates along with the popup. ProfilePopup::OnReport checks that
// the reasons template exists in the world and does nothing without it, so one call here is enough
// for reporting to work from the profile.
void ProfilePopup::RegisterTemplate(Engine::World& world) {
    world.RegisterTemplate(kTemplate, BuildProfilePopup);
    world.RegisterTemplate(ReportPlayerButtonsPopup::kTemplate, BuildReasonsPopup);
    world.RegisterTemplate(ReportPlayerPanel::kTemplate, BuildReportPanel);
}

// Registers the reasons popup alone, for a world that needs it without the profile popup. It is
// defined here because the builder is local to these templates; kTemplate is this class's own
// constant.
void ReportPlayerButtonsPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildReasonsPopup); }

}  // namespace Velmo::Frontend

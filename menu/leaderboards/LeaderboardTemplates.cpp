// The leaderboard row and the two leaderboard popups: a framed list of rows in a scroll view, the
// venue board with its period tabs above the list.
#include <string>

#include "app/state/GameAssets.h"
#include "menu/leaderboards/LeaderboardPopups.h"
#include "menu/main/MenuStyle.h"
#include "menu/season/CompetitionStyle.h"
#include "ui/text/Localizations.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

namespace S = EconomyStyle;
namespace C = CompetitionStyle;
using L = Localizations;

namespace {

// The list is 1180 - 2 * 50 = 1080 wide, which leaves 40 beside a row for the padding.
constexpr float kRowWidth = 1040, kRowHeight = 104;

// The shape is drawn small and stretched to the row's size as a sliced image. The slice of 18 is
// wider than the corner radius of 16, so the corners keep their form.
std::shared_ptr<Engine::Sprite> RowSprite(Engine::Color fill, Engine::Color border, const char* name) {
    return Media::MakeSprite(Media::Shapes::RoundedRect(208, 52, 16, fill, 3, border), name, 18);
}

// Builds one row and hands its parts to LeaderboardCell and PlayerPanel, which both sit on the
// root node. A part left unassigned here would stay an empty reference in them.
Engine::Node& BuildCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, LeaderboardCell::kTemplate, parent).Size({kRowWidth, kRowHeight});
    Kit::Prefer(root, {kRowWidth, kRowHeight});
    auto& cell = root.Add<LeaderboardCell>();
    auto& plate = Kit::Image(root, {.type = Engine::ImageType::Sliced});
    cell.defaultCellBackground = RowSprite(S::kCell, S::kBorder, "LeaderboardRow");
    cell.highlightedCellBackground = RowSprite(S::Hex(0x3B3A2E), S::kGold, "LeaderboardOwnRow");
    // The plate gets the ordinary look at once, so a row has a background before it is first
    // filled.
    plate.SetSprite(cell.defaultCellBackground);
    cell.cellBackground = Engine::Ref<Engine::Image>(&plate);

    // The place: a medal for the first three, a number below them.
    Kit::B place = S::Mirrored(root.Child("Place").Anchor({0, 0.5f}).Pos({70, 0}).Size({96, 96}));
    // Medal and number share the same square, the medal inset by 6. It ignores the pointer, as it
    // is decoration.
    auto& medal = Kit::Image(place.Child("Medal").Stretch(6), {.raycastTarget = false, .preserveAspect = true});
    cell.rankingImage = Engine::Ref<Engine::Image>(&medal);
    cell.rankingSprites = C::Pictures().medals;
    cell.rankingLabel = Engine::Ref<Engine::TextLabel>(&S::Text(place.Child("Number").Stretch(), 40, S::kText, true));

    // The player: the shared player panel without a profile button, its level as "Level 7".
    auto& player = root.Add<PlayerPanel>();
    auto& avatar = MenuStyle::Avatar(root, "Avatar", {0, 0.5f}, {136, 0}, 80);
    // The avatar helper returns the inner component, so the node that gets mirrored is its parent,
    // which must exist.
    S::Mirrored(*avatar.node().parent());
    player.avatar = Engine::Ref<StaticAvatar>(&avatar);
    // Name and level are stacked in the row's 104 units: the name takes 8 to 54 from the top, the
    // level 56 to 92. Both end 300 from the right edge to leave room for badge and score.
    player.playerNameText = Engine::Ref<Engine::TextLabel>(
        &S::Text(S::Mirrored(root.Child("Name").Stretch(232, 8, 300, 50)), 34, S::kText, true,
                 Engine::HorizontalAlignment::Left));
    Kit::B level = S::Mirrored(root.Child("Level").Stretch(232, 56, 300, 12));
    player.levelText = Engine::Ref<Engine::TextLabel>(&S::Text(level, 26, S::kMuted, false, Engine::HorizontalAlignment::Left));
    player.levelTextFormat = L::Season::PlayerLevelX();
    // The badge's centre lies 250 from the right edge, so it covers 214 to 286, between the texts,
    // which end at 300, and the score, which covers 36 to 206.
    Kit::B badge = S::Mirrored(root.Child("Badge").Anchor({1, 0.5f}).Pos({-250, 0}).Size({72, 72}));
    player.rankBadge = Engine::Ref<Engine::Image>(&Kit::Image(badge, {.raycastTarget = false, .preserveAspect = true}));
    cell.playerPanel = Engine::Ref<PlayerPanel>(&player);

    cell.scoreLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(S::Mirrored(root.Child("Score").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Pos({-36, 0}).Size({170, 60})), 40, S::kGold, true,
                 Engine::HorizontalAlignment::Right));
    return root;
}

// The parts both popups have: frame, header, close button, list, no-content note and spinner.
template <class Popup>
Kit::B BuildBoard(Kit::B root, Popup& popup, float listTop) {
    // The frame is 940 high and is returned so that the caller can add its own parts to it.
    Kit::B frame = C::PopupFrame(root, {1180, 940});
    popup.headerLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(frame.Child("Header").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -34}).Size({-260, 72}), 48, S::kText, true));
    popup.closeButton = Engine::Ref<Engine::Button>(&C::CloseButton(frame));
    // listTop is the space kept free above the rows. With 110 below, the list is 690 high for a
    // listTop of 140 and 590 for 240.
    Kit::B list = frame.Child("List").Stretch(50, listTop, 50, 110);
    // The own rank takes 34 to 84 from the bottom, inside the 110 the list leaves free.
    popup.ownRankLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(frame.Child("OwnRank").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 34}).Size({-120, 50}), 32, S::kGold, true));
    Kit::ScrollParts scroll = Kit::ScrollView(
        list, {.name = "Rows", .vertical = true, .horizontal = false,
               .layout = {.spacing = 12, .padding = {4, 4, 6, 6}, .alignment = Engine::TextAnchor::UpperCenter}});
    popup.scrollRect = Engine::Ref<Engine::ScrollRect>(&scroll.scroll);
    // The pool refers to the cell by its template name, so Register has to provide that template
    // before cells can be made. New cells go under the scroll content, where the layout places
    // them.
    popup.leaderboardCellPool = ObjectPool<LeaderboardCell>(Template<LeaderboardCell>(LeaderboardCell::kTemplate), scroll.content);
    Kit::B none = list.Child("NoContent").Stretch();
    popup.noContentLabel = Engine::Ref<Engine::TextLabel>(&C::Keyed(none, L::Season::NoLeaders(), 36, S::kMuted, false));
    // The note starts hidden, otherwise it would claim an empty board before anything has loaded.
    none.node().SetActive(false);
    Kit::B spinner = list.Child("Loading").Size({96, 96});
    auto& ring = Kit::Image(spinner, {.color = S::kGold, .raycastTarget = false});
    // The ring is drawn in white because the image's gold colour tints it.
    ring.SetSprite(Media::MakeSprite(Media::Shapes::Ring(96, 10, Engine::Color::White()), "LoadingRing"));
    popup.loadingSpinner = spinner.node().Handle();
    return frame;
}

Engine::Node& BuildSeasonPopup(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, SeasonLeaderboardPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<SeasonLeaderboardPopup>();
    BuildBoard(root, popup, 140);
    return root;
}

Engine::Node& BuildVenuePopup(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, VenueLeaderboardPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<VenueLeaderboardPopup>();
    // The larger top space of 240 makes room for the period strip.
    Kit::B frame = BuildBoard(root, popup, 240);
    // The strip begins 132 below the frame's top and is 84 high, so it ends at 216, 24 above the
    // list.
    Kit::B strip = frame.Child("Periods").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -132}).Size({900, 84});
    S::Panel(strip, S::kCell, 42, false);
    auto& tabs = strip.Add<TabsPanel>();
    // The marker is created before the tab slots and so comes earlier among the strip's children,
    // which puts it behind the titles.
    Kit::B marker = strip.Child("Marker").Size({290, 72});
    auto& markerImage = Kit::Image(marker, {.color = S::kSecondary, .raycastTarget = false});
    markerImage.cornerRadius = 36;
    markerImage.outlineWidth = 3;
    markerImage.outlineColor = S::kGold;
    tabs.tabSelectedButtonImage = Engine::Ref<Engine::Image>(&markerImage);
    // The order must match LeaderboardTab (daily 0, weekly 1, monthly 2), since the tab's index is
    // what selects the period.
    const Term titles[] = {L::Misc::DailyLabel(), L::Misc::WeeklyLabel(), L::Misc::MonthlyLabel()};
    for (int i = 0; i < 3; ++i) {
        // The slots sit at -296, 0 and 296. Being 290 wide they leave gaps of 6 and reach 441 to
        // either side, within the strip's half width of 450.
        Kit::B slot = S::Mirrored(strip.Child("Tab" + std::to_string(i)).Pos({static_cast<float>((i - 1) * 296), 0}).Size({290, 76}));
        Kit::B hitNode = slot.Child("Hit").Stretch();
        // The clear image is invisible but gives the button an area to be pressed.
        auto& hit = Kit::Image(hitNode, {.color = Engine::Color::Clear()});
        auto& button = hitNode.Add<Engine::Button>();
        button.targetGraphic = Engine::Ref<Engine::Graphic>(&hit);
        C::Keyed(slot.Child("Title").Stretch(8), titles[i], 30, S::kText, true);
        tabs.tabs.push_back(Tab{titles[i].term(), Engine::Ref<Engine::Button>(&button), nullptr});
    }
    tabs.defaultTabIndex = 0;
    popup.leaderboardPeriodTabs = Engine::Ref<TabsPanel>(&tabs);
    return root;
}

}  // namespace

namespace LeaderboardTemplates {
// Has to run before either popup is shown. The cell is registered along with them because both
// popups' pools make their rows from it.
void Register(Engine::World& world) {
    world.RegisterTemplate(LeaderboardCell::kTemplate, BuildCell);
    world.RegisterTemplate(SeasonLeaderboardPopup::kTemplate, BuildSeasonPopup);
    world.RegisterTemplate(VenueLeaderboardPopup::kTemplate, BuildVenuePopup);
}
}  // namespace LeaderboardTemplates

}  // namespace Velmo::Frontend

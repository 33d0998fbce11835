// The friends tab's templates: the view with its three sub-tabs and search bar, and one row.
#include "engine/Layout.h"
#include "engine/World.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "menu/friends/FriendsView.h"
#include "menu/main/MenuStyle.h"
#include "menu/profile/SocialParts.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

using L = Localizations;
using namespace MenuStyle;

namespace {

// Also sets the width of the search header, so the bar lines up with the rows below it.
constexpr Engine::Vec2 kRowSize{1440, 124};

// A group of the row's action buttons at the end side.
Engine::Node& StateGroup(Engine::Node& row, const std::string& name) {
    Engine::Node& group = Place(row, name, {1, 0.5f}, {-20, 0}, {600, 100});
    Mirrored(group);
    return group;
}

// x is the offset from the group's end: 0 for the outer button and -290 for the one beside it,
// which is the width of 270 plus a gap of 20. Two buttons take 560 of the group's 600, so a third
// does not fit.
Engine::Button& RowButton(Engine::Node& group, const std::string& name, float x, const Term& caption, bool primary) {
    TextButton& b = Pill(group, name, {1, 0.5f}, {x, 0}, {270, 76}, caption, primary, 28);
    Mirrored(b.node());
    return b;
}

// Builds one row and stores its parts in the FriendCell, which holds no player yet. A part that is
// built but not assigned to the cell cannot be reached through it later.
Engine::Node& BuildRow(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(FriendsView::kCellTemplate, parent);
    root.rect().SetSizeDelta(kRowSize);
    // The same size is given as the rectangle and as the layout preference; change both together
    // through kRowSize.
    Kit::Prefer(root, kRowSize);
    Plate(root, kCell, 18);
    auto& cell = root.AddComponent<FriendCell>();

    // The player: avatar with level, name, presence, rank badge; a tap opens the profile.
    Engine::Node& who = Place(root, "Player", {0, 0.5f}, {24, 0}, {760, 110});
    Mirrored(who);
    SocialParts::AvatarParts face = SocialParts::AvatarWithLevel(who, 96);
    cell.avatar = Engine::Ref<StaticAvatar>(&face.avatar);
    cell.levelLabel = Engine::Ref<Engine::TextLabel>(&face.level);
    // The columns are spaced by hand: the name runs from 124 to 594 and the badge starts at 620,
    // so a name wider by more than 26 would run into the badge.
    Engine::Node& name = Place(who, "Name", {0, 0.5f}, {124, 20}, {470, 50});
    Mirrored(name);
    cell.usernameLabel = Engine::Ref<Engine::TextLabel>(&Label(name, 34, kText, true, Engine::HorizontalAlignment::Left));
    Engine::Node& status = Place(who, "Status", {0, 0.5f}, {124, -24}, {300, 36});
    Mirrored(status);
    cell.statusIndicator = Engine::Ref<PlayerStatusIndicator>(&SocialParts::BuildStatusChip(status, 26));
    Engine::Node& badge = Place(who, "Rank", {0, 0.5f}, {620, 0}, {84, 84});
    Mirrored(badge);
    auto& badgeImage = badge.AddComponent<Engine::Image>();
    badgeImage.preserveAspect = true;
    // The badge lies inside the player's tap area and must not catch the tap meant for the profile
    // button.
    badgeImage.raycastTarget = false;
    cell.rankBadge = Engine::Ref<Engine::Image>(&badgeImage);
    // The button needs a target graphic, and this transparent one makes the whole player area
    // react, not just the avatar or the name.
    auto& hit = who.AddComponent<Engine::Image>();
    hit.color = Engine::Color::Clear();
    auto& open = who.AddComponent<Engine::Button>();
    open.targetGraphic = Engine::Ref<Engine::Graphic>(&hit);
    cell.openProfileButton = Engine::Ref<Engine::Button>(&open);

    // The four groups from here on lie in the same place, one for each relation to the player.
    // None is hidden here, so code that fills the row must show one and hide the other three.
    Engine::Node& none = StateGroup(root, "NotFriends");
    cell.addFriendButton = &RowButton(none, "Add", 0, L::Friends::AddFriend(), true);
    cell.nonFriendState = none.Handle();
    Engine::Node& friends = StateGroup(root, "Friends");
    cell.removeFriendButton = &RowButton(friends, "Remove", 0, L::Friends::RemoveFriend(), false);
    cell.friendState = friends.Handle();
    Engine::Node& sent = StateGroup(root, "RequestSent");
    // Takes the place an inner button would have, at -290, so the text ends beside the cancel
    // button.
    Engine::Node& waiting = Place(sent, "Waiting", {1, 0.5f}, {-290, 0}, {240, 60});
    Mirrored(waiting);
    KeyText(waiting, L::Friends::Waiting(), 28, kMuted, false, Engine::HorizontalAlignment::Right);
    cell.cancelFriendRequestButton = &RowButton(sent, "Cancel", 0, L::Friends::RemovePending(), false);
    cell.pendingFriendApprovalState = sent.Handle();
    Engine::Node& received = StateGroup(root, "RequestReceived");
    cell.acceptFriendButton = &RowButton(received, "Accept", -290, L::Friends::AcceptFriend(), true);
    cell.rejectFriendButton = &RowButton(received, "Reject", 0, L::Friends::Labels::RejectFriend(), false);
    cell.pendingSelfApprovalState = received.Handle();
    return root;
}

// Builds the view around empty content and fills the component's references as it goes. Rows are
// not made here; they come from the second template.
Engine::Node& BuildView(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, FriendsView::kTemplate);
    auto& view = root.AddComponent<FriendsView>();

    Engine::Node& panel = Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {1560, 800});
    // One background per sub-tab: the same plate with the sub-tab's accent on its edge.
    const Engine::Color accents[] = {kGold, Engine::Color{0.30f, 0.55f, 0.96f, 1}, kSuccess};
    // The sprites are made once and kept, so a change of sub-tab only needs to swap the image. The
    // index is the sub-tab's: accents, panel sprites and the titles below must stay in the same
    // order.
    for (int i = 0; i < 3; ++i)
        view.tabPanelSprites.push_back(
            Media::MakeSprite(Media::Shapes::RoundedRect(1560, 800, 28, kPanel, 3, accents[i]), "FriendsPanel" + std::to_string(i)));
    auto& plate = panel.AddComponent<Engine::Image>();
    // The first sprite matches the marker's starting place under the first tab; the list above
    // must be filled before this line.
    plate.SetSprite(view.tabPanelSprites[0]);
    view.panelImage = Engine::Ref<Engine::Image>(&plate);

    // The sub-tab strip: friends, requests, search; a gold marker slides under the chosen one.
    Engine::Node& strip = Place(panel, "Tabs", {0.5f, 1}, {0, -24}, {1260, 88});
    Plate(strip, kCell, 44, false);
    auto& tabs = strip.AddComponent<TabsPanel>();
    // Starts at -420, the position the loop below gives tab 0, and is created before the tabs so
    // that it comes ahead of them among the strip's children.
    Engine::Node& marker = Place(strip, "Marker", {0.5f, 0.5f}, {-420, 0}, {400, 76});
    marker.rect().SetPivot({0.5f, 0.5f});
    auto& markerImage = marker.AddComponent<Engine::Image>();
    markerImage.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(400, 76, 38, kBorder, 3, kGold), "FriendsTabMarker"));
    markerImage.raycastTarget = false;
    tabs.tabSelectedButtonImage = Engine::Ref<Engine::Image>(&markerImage);
    const Term titles[] = {L::Friends::MyFriends(), L::Friends::Labels::Requests(), L::Friends::FindFriends()};
    for (int i = 0; i < 3; ++i) {
        // i - 1 centres the three tabs: -420, 0 and 420. Slots of 400 leave gaps of 20 and take
        // 1240 of the strip's 1260, so a fourth tab needs new sizes.
        Engine::Node& slot = Place(strip, "Tab" + std::to_string(i), {0.5f, 0.5f}, {static_cast<float>(i - 1) * 420, 0}, {400, 80});
        slot.rect().SetPivot({0.5f, 0.5f});
        Mirrored(slot);
        // The tap area is a child of its own that fills the slot, so the whole slot reacts and not
        // only the letters of the title.
        Engine::Node& hitNode = world.CreateNode("Hit", &slot);
        hitNode.rect().StretchToParent();
        auto& hit = hitNode.AddComponent<Engine::Image>();
        hit.color = Engine::Color::Clear();
        auto& button = hitNode.AddComponent<Engine::Button>();
        button.targetGraphic = Engine::Ref<Engine::Graphic>(&hit);
        Engine::Node& title = world.CreateNode("Title", &slot);
        title.rect().StretchToParent();
        KeyText(title, titles[i], 32, kText, true);
        tabs.tabs.push_back(Tab{titles[i].term(), Engine::Ref<Engine::Button>(&button), nullptr});
    }
    view.tabsPanel = Engine::Ref<TabsPanel>(&tabs);

    // The rows, in a scrolling column; the search bar is the column's first entry on the search sub-tab.
    Engine::Node& listArea = Place(panel, "List", {0.5f, 1}, {0, -128}, {1500, 652});
    // Padding of 10 on each side leaves 1480 of the 1500, enough for rows of 1440.
    Kit::ScrollParts scroll = Kit::ScrollView(listArea, Kit::ScrollSpec{.layout = {.spacing = 12, .padding = {10, 10, 10, 10}}});
    view.friendsList = scroll.content.Handle();

    // Shares its parent with the rows, so code that clears the list must spare this node or the
    // search bar goes with them.
    Engine::Node& header = world.CreateNode("SearchHeader", &scroll.content);
    header.rect().SetSizeDelta({kRowSize.x, 100});
    Kit::Prefer(header, {kRowSize.x, 100});
    // The field's 1130, a gap of 20 and the button's 290 make up the full 1440; widening one means
    // narrowing the other.
    Engine::Node& fieldArea = Place(header, "Field", {0, 0.5f}, {0, 0}, {1130, 88});
    Mirrored(fieldArea);
    Kit::InputParts input = Kit::InputField(fieldArea, {.size = {1130, 88},
                                                        .text = {.size = 34, .color = kText, .align = Engine::HorizontalAlignment::Left, .wrap = false},
                                                        .background = kCell,
                                                        .characterLimit = 40});
    input.node.rect().StretchToParent();
    LanguageExtensions::SetTranslationTerm(input.placeholder, L::Friends::SearchForPlayers());
    auto& placeholderKey = input.placeholder.node().AddComponent<LocalizeLabel>();
    placeholderKey.label = Engine::Ref<Engine::TextLabel>(&input.placeholder);
    // The component keeps group and term as separate names, so both must come from the same term
    // as the text set above.
    placeholderKey._group = L::Friends::SearchForPlayers().group();
    placeholderKey._term = L::Friends::SearchForPlayers().term();
    input.placeholder.color = kMuted;
    // The typed text and the placeholder get the same settings, so the two behave alike when one
    // replaces the other.
    for (Engine::TextLabel* label : {&input.text, &input.placeholder}) {
        auto& direction = label->node().AddComponent<LocalizedTextLayout>();
        direction.text = Engine::Ref<Engine::TextLabel>(label);
        direction.dontLocalizeLayout = true;
        direction.localizeMargins = true;
    }
    view.searchFriendsInput = Engine::Ref<Engine::InputField>(&input.field);
    TextButton& search = Pill(header, "SearchButton", {1, 0.5f}, {0, 0}, {290, 88}, L::Friends::Search(), true, 32);
    Mirrored(search.node());
    view.searchFriendsButton = Engine::Ref<Engine::Button>(&search);
    // Hidden at first because the view is built showing the friends tab; the handle lets the view
    // switch it on for searching.
    header.SetActive(false);
    view.searchHeaderContent = header.Handle();

    Engine::Node& empty = Place(panel, "NoFriends", {0.5f, 0.5f}, {0, -40}, {1200, 140});
    KeyText(empty, L::Friends::NotAddedFriends(), 36, kMuted);
    // Also starts hidden, so an empty list is not announced before the view knows that it is
    // empty.
    empty.SetActive(false);
    view.noFriendsContent = empty.Handle();
    return root;
}

}  // namespace

// Must run before a view or a row is created by template name. The two names are also those of the
// root nodes built above.
void FriendsView::RegisterTemplate(Engine::World& world) {
    world.RegisterTemplate(kTemplate, BuildView);
    world.RegisterTemplate(kCellTemplate, BuildRow);
}

}  // namespace Velmo::Frontend

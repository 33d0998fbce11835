// The templates of the friendly-match lobby (page and invitee popup), its seats, the invite popup
// and its rows.
#include "engine/World.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "menu/lobby/FriendlyVenueView.h"
#include "menu/lobby/InvitePlayerPopup.h"
#include "menu/main/MenuStyle.h"
#include "menu/profile/SocialParts.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend {

using L = Localizations;
using namespace MenuStyle;

namespace {

// The height is common to the local player's plate and the three seats; widths are given where
// each one is placed.
constexpr Engine::Vec2 kSlotSize{640, 150};
constexpr Engine::Color kFriendly{0.30f, 0.55f, 0.96f, 1};

// The venue as the lobby shows it: its name, the win reward and the cost.
VenueCell& BuildVenueCard(Engine::Node& node) {
    auto& cell = node.AddComponent<VenueCell>();
    // The card's contents are laid out from the node's size, so the node must be placed with its
    // size before this call. A width of 460 gives a name and an overview 420 wide.
    const Engine::Vec2 size = node.rect().sizeDelta();
    // The slice border of 40 is wider than the corner radius of 24, so the rounded corners stay
    // whole when the 160 by 160 sprite is stretched over the larger card.
    cell.friendlyPanelSprite = Media::MakeSprite(Media::Shapes::RoundedRect(160, 160, 24, kCell, 3, kFriendly), "VenueFriendly", 40);
    cell.rankedPanelSprite = cell.friendlyPanelSprite;
    auto& plate = node.AddComponent<Engine::Image>();
    plate.type = Engine::ImageType::Sliced;
    plate.SetSprite(cell.friendlyPanelSprite);
    cell.panelImage = Engine::Ref<Engine::Image>(&plate);
    Engine::Node& name = Place(node, "Name", {0.5f, 1}, {0, -28}, {size.x - 40, 64});
    cell.venueNameLabel = Engine::Ref<Engine::TextLabel>(&Label(name, 44, kText, true));
    Engine::Node& overview = Place(node, "Overview", {0.5f, 0.5f}, {0, -30}, {size.x - 40, 300});
    overview.rect().SetPivot({0.5f, 0.5f});
    auto& ov = overview.AddComponent<VenueCellOverviewPanel>();
    ov.canvasGroup = Engine::Ref<Engine::CanvasGroup>(&overview.AddComponent<Engine::CanvasGroup>());
    // Each caption stands 48 above its value: the reward pair at 100 and 52, the cost pair at -36
    // and -84. Move a pair together to keep that spacing.
    KeyText(Place(overview, "RewardCaption", {0.5f, 0.5f}, {0, 100}, {360, 40}), L::General::Win(), 28, kMuted);
    ov.rewardLabel = Engine::Ref<Engine::TextLabel>(&Label(Place(overview, "Reward", {0.5f, 0.5f}, {0, 52}, {360, 60}), 44, kGold, true));
    KeyText(Place(overview, "CostCaption", {0.5f, 0.5f}, {0, -36}, {360, 40}), L::Venue::Cost(), 28, kMuted);
    ov.costLabel = Engine::Ref<Engine::TextLabel>(&Label(Place(overview, "Cost", {0.5f, 0.5f}, {0, -84}, {360, 60}), 40, kText, true));
    cell.overviewPanel = Engine::Ref<VenueCellOverviewPanel>(&ov);
    return cell;
}

// Builds both faces of a seat on a node that already has its size, and hands the slot the handles
// it switches between. It leaves the empty face showing, which matches the slot's initial
// isEmpty_.
InvitePlayerSlot& BuildSlot(Engine::Node& node, const Term& inviteCaption) {
    auto& slot = node.AddComponent<InvitePlayerSlot>();
    Engine::World& world = node.world();
    const Engine::Vec2 size = node.rect().sizeDelta();
    // The plates are drawn at the seat's exact size rather than sliced, so the partner's seat gets
    // a 600 by 150 sprite and an opponent's one of 540 by 150.
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // Empty: a plate with a plus disc and the invite caption; the whole seat is the invite button.
    Engine::Node& empty = world.CreateNode("Empty", &node);
    empty.rect().StretchToParent();
    auto& emptyPlate = empty.AddComponent<Engine::Image>();
    emptyPlate.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(w, h, 24,
                                                                      Engine::Color{kCell.r, kCell.g, kCell.b, 0.6f}, 3, kBorder),
                                           "EmptySeat"));
    auto& invite = empty.AddComponent<Engine::Button>();
    invite.targetGraphic = Engine::Ref<Engine::Graphic>(&emptyPlate);
    slot.inviteButton = Engine::Ref<Engine::Button>(&invite);
    Engine::Node& plus = Place(empty, "Plus", {0, 0.5f}, {28, 0}, {96, 96});
    Mirrored(plus);
    auto& plusDisc = plus.AddComponent<Engine::Image>();
    plusDisc.SetSprite(Media::MakeSprite(Media::Shapes::Circle(96, kGold), "PlusDisc"));
    // The disc is decoration and takes no presses, leaving them to the button's plate behind it.
    plusDisc.raycastTarget = false;
    Engine::Node& plusText = world.CreateNode("Sign", &plus);
    plusText.rect().StretchToParent();
    // A literal sign, not a localized term, so it is set directly instead of through KeyText.
    Label(plusText, 64, Engine::Color{0.11f, 0.11f, 0.11f, 1}, true).SetText("+");
    Engine::Node& caption = Place(empty, "Caption", {0, 0.5f}, {150, 0}, {460, 60});
    Mirrored(caption);
    KeyText(caption, inviteCaption, 34, kText, true, Engine::HorizontalAlignment::Left);
    slot.emptySlotRoot = empty.Handle();

    // Filled or pending: the player's block and the wait ring or the joined tick.
    Engine::Node& filled = world.CreateNode("Filled", &node);
    filled.rect().StretchToParent();
    auto& filledPlate = filled.AddComponent<Engine::Image>();
    filledPlate.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(w, h, 24, kCell, 2, kBorder), "FilledSeat"));
    filledPlate.raycastTarget = false;
    // One group over the whole filled face, so its opacity can be changed without touching each
    // child.
    slot.filledSlotCanvasGroup = Engine::Ref<Engine::CanvasGroup>(&filled.AddComponent<Engine::CanvasGroup>());
    Engine::Node& who = Place(filled, "Player", {0, 0.5f}, {28, 0}, {440, 110});
    Mirrored(who);
    slot.playerPanel = Engine::Ref<PlayerPanel>(&SocialParts::BuildPlayerPanel(
        who, {.avatarSize = 96, .nameSize = 32, .nameWidth = 300, .rankBadge = false, .button = false}));
    Engine::Node& state = Place(filled, "State", {1, 0.5f}, {-24, 0}, {150, 110});
    Mirrored(state);
    Engine::Node& waiting = world.CreateNode("Waiting", &state);
    waiting.rect().StretchToParent();
    Engine::Node& ring = Place(waiting, "Ring", {0.5f, 1}, {0, 0}, {64, 64});
    ring.rect().SetPivot({0.5f, 0.5f});
    // With the pivot moved to the middle, half of the ring's height of 64 has to be given back as
    // -32 to keep its top edge on the parent's top. The pivot is the point that rotation and
    // scaling work around.
    ring.rect().SetAnchoredPosition({0, -32});
    SocialParts::WaitRing(ring);
    Engine::Node& waitingCaption = Place(waiting, "Caption", {0.5f, 0}, {0, 0}, {150, 36});
    KeyText(waitingCaption, L::Friends::Waiting(), 24, kMuted);
    // Only the ring is the loading icon. Its caption is a sibling with its own handle, so hiding
    // one does not hide the other.
    slot.loadingIcon = ring.Handle();
    slot.waitingCaption = waitingCaption.Handle();
    Engine::Node& joined = world.CreateNode("Joined", &state);
    joined.rect().StretchToParent();
    Engine::Node& tick = Place(joined, "Tick", {0.5f, 1}, {0, 0}, {64, 64});
    SocialParts::TickDisc(tick);
    KeyText(Place(joined, "Caption", {0.5f, 0}, {0, 0}, {150, 36}), L::Friends::Labels::Joined(), 24, kSuccess, true);
    // Here the handle is the whole node, so the tick and its caption appear and vanish together.
    slot.acceptedIcon = joined.Handle();
    filled.SetActive(false);
    slot.filledSlotRoot = filled.Handle();
    return slot;
}

// Builds the lobby page and connects its controls to the view. BuildLobbyPopup instantiates the
// same template, so a change to the layout here shows in both places.
Engine::Node& BuildLobby(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, FriendlyVenueView::kTemplate);
    auto& view = root.AddComponent<FriendlyVenueView>();
    view.backButton = Engine::Ref<Engine::Button>(&Pill(root, "Back", {0, 1}, {56, -30}, {200, 88}, L::General::Back(), false));
    Mirrored(view.backButton->node());
    Engine::Node& header = Place(root, "Header", {0.5f, 1}, {0, -30}, {900, 88});
    KeyText(header, L::Venue::InvitePlayerHeaderLabel(), 52, kText, true);

    Engine::Node& card = Place(root, "Venue", {0, 0.5f}, {120, -44}, {460, 600});
    Mirrored(card);
    view.venueCell = Engine::Ref<VenueCell>(&BuildVenueCard(card));

    // On a page 1920 wide the panel starts at 1920 - 120 - 1180 = 620, which leaves 40 between it
    // and the venue card ending at 120 + 460 = 580.
    Engine::Node& seats = Place(root, "Seats", {1, 0.5f}, {-120, -44}, {1180, 600});
    Mirrored(seats);
    Plate(seats, kPanel, 28);
    Engine::Node& teamCap = Place(seats, "TeamCaption", {0, 1}, {40, -20}, {600, 50});
    Mirrored(teamCap);
    KeyText(teamCap, L::Friends::Labels::YourTeam(), 32, kGold, true, Engine::HorizontalAlignment::Left);
    // The local player's own seat beside the partner's.
    Engine::Node& me = Place(seats, "Me", {0, 1}, {40, -80}, {460, kSlotSize.y});
    Mirrored(me);
    Plate(me, kCell, 24);
    Engine::Node& meWho = Place(me, "Player", {0, 0.5f}, {24, 0}, {420, 110});
    Mirrored(meWho);
    SocialParts::FillPlayerPanel(meWho.AddComponent<LocalPlayerPanel>(), meWho,
                                 {.avatarSize = 96, .nameSize = 32, .nameWidth = 290, .rankBadge = false, .button = false});
    Engine::Node& partner = Place(seats, "Teammate", {1, 1}, {-40, -80}, {600, kSlotSize.y});
    Mirrored(partner);
    view.teammateSlot = &BuildSlot(partner, L::Venue::InviteTeammate());

    // Downward, the first row covers 80 to 230, this caption 252 to 302 and the opponents 310 to
    // 460. The start button covers 476 to 572 of the panel's 600, so a taller seat would need the
    // rest moved.
    Engine::Node& oppCap = Place(seats, "OpponentsCaption", {0, 1}, {40, -252}, {600, 50});
    Mirrored(oppCap);
    KeyText(oppCap, L::Friends::Labels::Opponents(), 32, kGold, true, Engine::HorizontalAlignment::Left);
    for (int i = 0; i < 2; ++i) {
        // A step of 560 for seats 540 wide leaves a gap of 20: the first covers 40 to 580, the
        // second 600 to 1140, ending level with the partner's seat above.
        Engine::Node& n = Place(seats, "Opponent" + std::to_string(i), {0, 1}, {40 + static_cast<float>(i) * 560, -310}, {540, kSlotSize.y});
        Mirrored(n);
        view.opponentSlots[static_cast<std::size_t>(i)] = &BuildSlot(n, L::Venue::InviteOpponent());
    }
    TextButton& start = Pill(seats, "Start", {0.5f, 0}, {0, 28}, {460, 96}, L::Venue::StartGame(), true, 40);
    view.startGameButton = Engine::Ref<Engine::Button>(&start);
    return root;
}

// Wraps a fresh instance of the lobby page for the invitee and adjusts that instance only, leaving
// the page's template as it is.
Engine::Node& BuildLobbyPopup(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, FriendlyVenuePopup::kTemplate);
    auto& popup = root.AddComponent<FriendlyVenuePopup>();
    popup.fadeStyle = PopupFadeStyle::FadeBackground;
    Engine::Node& panel = Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {1920, 860});
    panel.rect().SetPivot({0.5f, 0.5f});
    // The page is looked up by its template name when the popup is built, so FriendlyVenueView
    // must be registered by then.
    Engine::Node& viewNode = world.Instantiate(FriendlyVenueView::kTemplate, &panel);
    auto* view = viewNode.GetComponent<FriendlyVenueView>();
    popup.friendlyVenueView = Engine::Ref<FriendlyVenueView>(view);
    // The popup's own back button takes the page's place; the invitee does not start the match.
    if (view && view->backButton) {
        // The popup has to take the reference before the view's is cleared. The button's node
        // stays where it is inside the page; only the owner of its reference changes.
        popup.backButton = view->backButton;
        view->backButton = {};
    }
    // Hidden by its node while the view's reference stays set, so view code that reaches for the
    // button still finds it.
    if (view && view->startGameButton) view->startGameButton->node().SetActive(false);
    return root;
}

// The row factory for the popup's cell pool. It builds a blank row; the friend, the handler and
// the mark arrive later through InviteFriendCell::Initialize.
Engine::Node& BuildInviteRow(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode("InviteFriendCell", parent);
    root.rect().SetSizeDelta({1040, 124});
    Kit::Prefer(root, {1040, 124});
    Plate(root, kCell, 18);
    auto& cell = root.AddComponent<InviteFriendCell>();
    Engine::Node& who = Place(root, "Player", {0, 0.5f}, {24, 8}, {560, 100});
    Mirrored(who);
    cell.playerPanel = Engine::Ref<PlayerPanel>(&SocialParts::BuildPlayerPanel(
        who, {.avatarSize = 88, .nameSize = 32, .nameWidth = 330, .rankBadge = true, .button = false}));
    // The 136 is the player block's offset of 24 plus the name's 112 inside it, so the status
    // lines up under the name. Change these three together.
    Engine::Node& status = Place(root, "Status", {0, 0.5f}, {136, -34}, {300, 34});
    Mirrored(status);
    cell.statusIndicator = Engine::Ref<PlayerStatusIndicator>(&SocialParts::BuildStatusChip(status, 24));
    // Raises the name to make room for the status line. It relies on the panel builder naming that
    // child "Name"; if there is none, the name simply keeps its default place.
    if (Engine::Node* name = who.Find("Name")) name->rect().SetAnchoredPosition({112, 14});
    TextButton& invite = Pill(root, "Invite", {1, 0.5f}, {-24, 0}, {240, 80}, L::Friends::Labels::Invite(), true, 30);
    Mirrored(invite.node());
    cell.inviteButton = Engine::Ref<Engine::Button>(&invite);
    // Same anchor, offset and size as the invite button, so the swap between them does not shift
    // the row.
    Engine::Node& invited = Place(root, "Invited", {1, 0.5f}, {-24, 0}, {240, 80});
    Mirrored(invited);
    auto& invitedPlate = Plate(invited, Engine::Color{kSuccess.r, kSuccess.g, kSuccess.b, 0.25f}, 40, false);
    KeyText(invited, L::Friends::Labels::Invited(), 28, kText, true);
    invited.SetActive(false);
    cell.inviteStatusSwitcher.object1 = Engine::Ref<Engine::Button>(&invite);
    // The caption sits on the plate's own node, so switching the plate also switches the text.
    cell.inviteStatusSwitcher.object2 = Engine::Ref<Engine::Image>(&invitedPlate);
    return root;
}

Engine::Node& BuildInvitePopup(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = FullScreen(world, parent, InvitePlayerPopup::kTemplate);
    auto& popup = root.AddComponent<InvitePlayerPopup>();
    popup.fadeStyle = PopupFadeStyle::FadeBackgroundAndHideOnInteract;
    Engine::Node& panel = Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {1160, 860});
    panel.rect().SetPivot({0.5f, 0.5f});
    Plate(panel, kPanel, 28);
    KeyText(Place(panel, "Title", {0.5f, 1}, {0, -28}, {800, 72}), L::Venue::InvitePlayerHeaderLabel(), 46, kText, true);
    TextButton& close = Pill(panel, "Close", {1, 1}, {-24, -24}, {88, 88}, L::MainMenu::CloseSymbol(), false, 40);
    Mirrored(close.node());
    // The listener holds a Ref and tests it on each press instead of capturing the popup's bare
    // pointer.
    Engine::Ref<InvitePlayerPopup> self(&popup);
    close.listeners.push_back([self] {
        if (self) self->HideIfVisible();
    });
    // The list covers 120 to 700 of the panel's 860 and the button below it 724 to 820. Rows 1040
    // wide with 10 of padding on each side take 1060 of the 1090 available.
    Engine::Node& listArea = Place(panel, "List", {0.5f, 1}, {0, -120}, {1090, 580});
    Kit::ScrollParts scroll = Kit::ScrollView(listArea, Kit::ScrollSpec{.layout = {.spacing = 12, .padding = {10, 10, 10, 10}}});
    // The popup owns the pool, which creates rows under the scroll content through BuildInviteRow
    // and reuses released ones.
    popup.friendCellPool = std::make_unique<Kit::CellPool<InviteFriendCell>>(scroll.content, BuildInviteRow);
    Engine::Node& none = Place(panel, "NoFriends", {0.5f, 0.5f}, {0, 10}, {900, 200});
    none.rect().SetPivot({0.5f, 0.5f});
    auto& noneText = KeyText(none, L::Friends::Labels::NoFriendsToInvite(), 36, kMuted);
    // Hidden until BuildRows finds no accepted friend and switches to it.
    none.SetActive(false);
    popup.contentSwitcher.object1 = Engine::Ref<Engine::ScrollRect>(&scroll.scroll);
    popup.contentSwitcher.object2 = Engine::Ref<Engine::TextLabel>(&noneText);
    TextButton& add = Pill(panel, "AddFriend", {0.5f, 0}, {0, 40}, {420, 96}, L::Friends::AddFriend(), true, 36);
    popup.addFriendButton = Engine::Ref<Engine::Button>(&add);
    return root;
}

}  // namespace

// Defined here rather than beside the class's other methods because the builders are local to this
// source. Registration only stores the builder under its name; nodes are made when the template is
// instantiated.
void FriendlyVenueView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildLobby); }

void FriendlyVenuePopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildLobbyPopup); }

void InvitePlayerPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildInvitePopup); }

}  // namespace Velmo::Frontend

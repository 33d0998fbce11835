/*
 * Builds the node trees of the support screens in code and wires the components' references to the
 * nodes just made. Register ties each builder to a name, and the builders refer to one another
 * only through those names, as when the list page names its row kinds and the chat page. TicketRow
 * lays out what both list rows share, and ChatBody what the chat page and the chat popup share;
 * their callers add the parts that differ. Positions are fixed units from an anchor, so widths and
 * offsets within one row or bar have to be changed together.
 */
#include "menu/support/SupportTemplates.h"

#include "app/state/GameAssets.h"
#include "engine/Layout.h"
#include "media/Sprites.h"
#include "menu/support/ScreenParts.h"
#include "menu/support/SupportChatView.h"
#include "menu/support/SupportTicketsView.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend::SupportTemplates {

namespace {

using namespace ScreenParts;
using Engine::HorizontalAlignment;
using Engine::Vec2;

// The list starts 160 units down, 24 below the header's end, and stops 40 above the page's foot.
// Rows are laid out for a width of 1400, and the column positions in TicketRow count on it.
constexpr float kListWidth = 1400, kRowHeight = 132;
constexpr float kListTop = 160, kListBottom = 40;  // the header ends 136 units down

// Back button at the top start corner and the page title.
Engine::Button& Header(Kit::B root, const std::string& titleTerm) {
    // The area is placed by its centre: a margin of 48 plus half of its 88 units, so it covers 48
    // to 136 from both edges.
    Kit::B back = Kit::At(root, "BackArea").Anchor({0, 1}).Pos({48 + 44, -48 - 44}).Size({88, 88});
    Mirror(back);
    Engine::Button& button = IconButton(back, "Back", 88, "\xE2\x80\xB9", kBorder, kText);  // ‹
    // Ties the button to the middle of its area, so it goes wherever the area is put.
    button.node().rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Spans the page's width less 480, that is 240 free at either side, so a centred title stays
    // clear of the back button, which ends at 136 on whichever side it stands.
    KeyLabel(Kit::At(root, "Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -48}).Size({-480, 88}), "Support",
             titleTerm, {.size = 56, .color = kText, .bold = true, .wrap = false});
    return button;
}

// Puts the picture and the avatar component on the same node and links them. The component comes
// back through the reference parameter, because the callers store it in their cell; the circle is
// what the face shows until an avatar is set.
Engine::Image& AvatarDisc(Kit::B on, StaticAvatar*& avatar) {
    auto& face = Kit::Image(on, {.sprite = Media::MakeSprite(Media::Shapes::Circle(100, kBorder)), .raycastTarget = false,
                                 .preserveAspect = true});
    avatar = &on.Add<StaticAvatar>();
    avatar->faceImage = Engine::Ref<Engine::Image>(&face);
    return face;
}

// The common parts of a ticket row; `leading` is the avatar or picture area at the start.
template <class Cell>
Cell& TicketRow(Kit::B root) {
    // The size is for the node itself, the preferred height for the layout of the list that holds
    // it; both use kRowHeight and have to agree.
    root.Size({kListWidth, kRowHeight});
    Kit::Prefer(root, {-1, kRowHeight});
    auto& plate = Plate(root, {kListWidth, kRowHeight}, kCell, 16);
    auto& cell = root.Add<Cell>();
    auto& button = root.Add<Engine::Button>();
    // The plate is the graphic the button acts on, so the whole row is the button's face and not
    // just its text.
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    cell.button = Engine::Ref<Engine::Button>(&button);

    // Columns from the start edge of the 1400 wide row: texts 220 to 940, status 960 to 1150, date
    // 1174 to 1364. The name lies 4 to 48 above the row's middle and the subject from 2 above to
    // 46 below, so a taller font in one runs into the other.
    Kit::B name = Kit::At(root, "Name").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos({220, 26}).Size({720, 44});
    cell.playerNameLabel = Engine::Ref<Engine::TextLabel>(
        &Kit::Label(name, "", {.size = 28, .color = kMuted, .align = HorizontalAlignment::Left, .bold = true, .wrap = false}));
    MirrorText(name);
    Kit::B subject = Kit::At(root, "Subject").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos({220, -22}).Size({720, 48});
    cell.descriptionLabel = Engine::Ref<Engine::TextLabel>(
        &Kit::Label(subject, "", {.size = 32, .color = kText, .align = HorizontalAlignment::Left, .wrap = false}));
    MirrorText(subject);
    Kit::B status = Kit::At(root, "Status").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Pos({-250, 0}).Size({190, 56});
    Mirror(status);
    // The pill is decoration: it takes no taps, which leaves them to the row's plate under it.
    Plate(status, {190, 56}, kBorder, 28).raycastTarget = false;
    cell.statusLabel = Engine::Ref<Engine::TextLabel>(
        &Kit::Label(status.Child("Text").Stretch(8, 0, 8, 0), "", {.size = 24, .color = kGold, .bold = true, .wrap = false}));
    Kit::B date = Kit::At(root, "Date").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Pos({-36, 0}).Size({190, 48});
    Mirror(date);
    cell.dateLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(date, "", {.size = 26, .color = kMuted, .wrap = false}));
    return cell;
}

Engine::Node& BuildTicketCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kTicketCell, parent);
    auto& cell = TicketRow<TicketCell>(root);
    // Centred at 110 and 100 wide, the disc covers 60 to 160 and stays clear of the texts at 220.
    Kit::B disc = Kit::At(root, "Avatar").Anchor({0, 0.5f}).Pos({110, 0}).Size({100, 100});
    Mirror(disc);
    StaticAvatar* avatar = nullptr;
    AvatarDisc(disc, avatar);
    cell.avatar = Engine::Ref<StaticAvatar>(avatar);
    return root;
}

Engine::Node& BuildScreenshotTicketCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kScreenshotTicketCell, parent);
    auto& cell = TicketRow<ScreenshotTicketCell>(root);
    // Wider than the avatar but on the same centre: 168 units around 110 cover 26 to 194, still
    // short of the texts at 220.
    Kit::B picture = Kit::At(root, "Picture").Anchor({0, 0.5f}).Pos({110, 0}).Size({168, 100});
    Mirror(picture);
    auto& image = picture.Add<Engine::RawImage>();
    image.raycastTarget = false;
    cell.image = Engine::Ref<Engine::RawImage>(&image);
    // The name label gets a fixed term here, since ScreenshotTicketCell::SetTicket leaves that
    // label alone; the subject, status and date are written there.
    BindKey(*cell.playerNameLabel, "Misc", "ScreenshotLabel");
    return root;
}

Engine::Node& BuildTicketsView(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kTicketsView, parent).Stretch();
    Background(root);
    auto& view = root.Add<SupportTicketsView>();
    // The loader is a component of the page itself. The page hands it to its screenshot rows and
    // to the chat pages it opens, and opens no chat without it.
    view.textureLoader = Engine::Ref<Texture2DLoader>(&root.Add<Texture2DLoader>());
    view.backButton = Engine::Ref<Engine::Button>(&Header(root, "SupportTickets"));
    view.chatViewTemplate = Template<SupportChatView>(kChatView);

    // From under the header to the page's foot, whatever height the page is given (in the main menu
    // it is the tab's area, shorter than the window).
    Kit::B area = Kit::At(root, "List").Anchors({0.5f, 0}, {0.5f, 1}).Pos({0, (kListBottom - kListTop) / 2})
                      .Size({kListWidth + 40, -(kListTop + kListBottom)});
    // On a page 1000 high the area is 800 high with its centre 60 below the middle, so it runs
    // from 160 under the top to 40 above the foot. The side padding of 20 takes up the 40 added to
    // kListWidth, which leaves the rows their 1400.
    Kit::ScrollParts scroll = Kit::ScrollView(area, {.layout = {.spacing = 16, .padding = {20, 20, 8, 24}}});
    // Both pools put their cells under the same content node. Order on the page is therefore
    // sibling order, which SupportTicketsView::ShowTicketCells sets anew at each rebuild.
    view.ticketCellPool = ObjectPool<TicketCell>(Template<TicketCell>(kTicketCell), scroll.content);
    view.screenshotTicketCellPool =
        ObjectPool<ScreenshotTicketCell>(Template<ScreenshotTicketCell>(kScreenshotTicketCell), scroll.content);

    // The button gets a row of its own directly under the content. ShowTicketCells moves the
    // button's parent to the end of the list, so a further node between the two would make it move
    // the wrong one.
    Kit::B createRow = Kit::At(Kit::B(scroll.content), "CreateRow").Size({kListWidth, 120});
    Kit::Prefer(createRow, {-1, 120});
    TextButton& create = Pill(createRow, "NewTicket", {440, 96}, true, 34);
    BindKey(*create.TextComponent(), "Support", "NewTicket");
    view.createTicketButton = Engine::Ref<Engine::Button>(&create);
    return root;
}

// ---- conversation rows

Engine::Node& BuildChatCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kChatCell, parent).Size({1400, 120});
    Kit::Prefer(root, {-1, 120});
    auto& cell = root.Add<SupportChatCell>();
    Kit::B disc = Kit::At(root, "Avatar").Anchor({0, 1}).Pivot({0, 1}).Pos({24, -8}).Size({88, 88});
    Mirror(disc);
    StaticAvatar* avatar = nullptr;
    AvatarDisc(disc, avatar);
    cell.playerAvatar = Engine::Ref<StaticAvatar>(avatar);
    // Has the same place and size as the avatar and starts hidden, so that one of the two can be
    // shown for a message without moving anything else.
    Kit::B agent = Kit::At(root, "Agent").Anchor({0, 1}).Pivot({0, 1}).Pos({24, -8}).Size({88, 88}).Active(false);
    Mirror(agent);
    cell.agentIcon = Engine::Ref<Engine::Image>(
        &Kit::Image(agent, {.sprite = Media::MakeSprite(Media::Shapes::Circle(88, kGold)), .raycastTarget = false}));
    Kit::Label(agent.Child("Mark").Stretch(), "Z", {.size = 44, .color = kOnGold, .bold = true});
    // The bubble starts at 136: the avatar's margin of 24, its 88 units and a gap of 24. With 24
    // free at the far side, a 1400 wide row leaves it 1240, the width its plate is made with.
    Kit::B bubble = Kit::At(root, "Bubble").Anchors({0, 0}, {1, 1}).Stretch(136, 4, 24, 4);
    Mirror(bubble);
    Plate(bubble, {1240, 112}, kCell, 16).raycastTarget = false;
    cell.messageLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(
        bubble.Child("Text").Stretch(28, 16, 28, 16), "", {.size = 32, .color = kText, .align = HorizontalAlignment::Left}));
    return root;
}

Engine::Node& BuildChatAttachmentCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kChatAttachmentCell, parent).Size({1400, 380});
    Kit::Prefer(root, {-1, 380});
    Kit::Image(root, {.color = Engine::Color::Clear()});  // takes the taps
    auto& cell = root.Add<SupportChatAttachmentCell>();
    // Starts at 136, in line with the message bubbles, and leaves 10 units of the 380 high row
    // above and below.
    Kit::B picture = Kit::At(root, "Image").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos({136, 0}).Size({360, 360});
    Mirror(picture);
    auto& image = picture.Add<Engine::RawImage>();
    image.raycastTarget = false;
    cell.image = Engine::Ref<Engine::RawImage>(&image);
    // 316 is the picture's middle, 136 plus half of 360; moving or resizing the picture means
    // moving the spinner too.
    Kit::B spin = Kit::At(root, "Spinner").Anchor({0, 0.5f}).Pos({316, 0}).Size({72, 72});
    Mirror(spin);
    auto& ring = Kit::Image(spin, {.sprite = Media::MakeSprite(Media::Shapes::Ring(72, 8, kGold)), .raycastTarget = false});
    auto& spinner = spin.Add<LoadingSpinner>();
    spinner.spinnerImage = Engine::Ref<Engine::Image>(&ring);
    cell.loadingSpinner = Engine::Ref<LoadingSpinner>(&spinner);
    return root;
}

Engine::Node& BuildAttachmentCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kAttachmentCell, parent).Size({100, 100});
    auto& cell = root.Add<SupportAttachmentCell>();
    auto& image = root.Add<Engine::RawImage>();
    image.raycastTarget = false;
    cell.image = Engine::Ref<Engine::RawImage>(&image);
    // Centred on the picture's top corner, so half of the 44 units, 22, stand out over each edge.
    // The picture takes no taps, which leaves this button as the thumbnail's only target.
    Kit::B corner = Kit::At(root, "DetachArea").Anchor({1, 1}).Size({44, 44});
    cell.detachButton = Engine::Ref<Engine::Button>(&IconButton(corner, "Detach", 44, "\xC3\x97", kBorder, kText));  // ×
    return root;
}

// ---- the chat page and its popup

void ChatBody(Kit::B root, SupportChatView& view) {
    // Fills in everything of the view but its back button: the page keeps that on the view, while
    // the popup keeps it on itself, so each caller makes its own header.
    Background(root);
    view.chatCellTemplate = Template<SupportChatCell>(kChatCell);
    view.attachmentCellTemplate = Template<SupportChatAttachmentCell>(kChatAttachmentCell);

    // Between the header (160 high) and the compose area (290 high), 1480 wide.
    Kit::B area = Kit::At(root, "Conversation").Anchors({0.5f, 0}, {0.5f, 1}).Pos({0, (290 - 160) / 2.0f}).Size({1480, -(160 + 290)});
    // On a page 1000 high the area is 550 high with its centre 65 above the middle, so it runs
    // from 290 above the foot to 160 below the top.
    Kit::ScrollParts scroll = Kit::ScrollView(area, {.layout = {.spacing = 16, .padding = {20, 20, 16, 16}}});
    view.scrollView = Engine::Ref<Engine::ScrollRect>(&scroll.scroll);
    view.content = scroll.content.Handle();

    // Counted from the foot, the compose bar covers 48 to 152 and this strip 168 to 272, both
    // inside the 290 the conversation leaves free. A higher bar or strip needs that number raised
    // as well, in the position and in the size.
    Kit::B strip = Kit::At(root, "Attachments").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 168}).Size({1480, 104});
    auto& row = Kit::Row(strip, {.spacing = 14, .alignment = Engine::TextAnchor::MiddleLeft});
    auto& rowDirection = strip.Add<LocalizedLayoutGroup>();  // thumbnails start at the reading side
    rowDirection.layoutGroup = Engine::Ref<Engine::LayoutGroup>(&row);
    rowDirection.dontLocalizeLayout = true;
    rowDirection.localizeChildOrder = false;
    view.attachmentCellPool = ObjectPool<SupportAttachmentCell>(Template<SupportAttachmentCell>(kAttachmentCell), strip);

    Kit::B bar = Kit::At(root, "Compose").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 48}).Size({1480, 104});
    Plate(bar, {1480, 104}, kPanel, 24);
    // Along the 1480 wide bar the attach button covers 16 to 104, the field 124 to 1164 and the
    // send button 1204 to 1464.
    Kit::B attach = Kit::At(bar, "AttachArea").Anchor({0, 0.5f}).Pos({60, 0}).Size({88, 88});
    Mirror(attach);
    view.attachButton = Engine::Ref<Engine::Button>(&IconButton(attach, "Attach", 88, "+", kBorder, kText));
    Kit::B fieldArea = Kit::At(bar, "FieldArea").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Pos({124, 0}).Size({1040, 84});
    Mirror(fieldArea);
    Kit::InputParts input = Kit::InputField(fieldArea, {.size = {1040, 84},
                                                        .text = {.size = 32, .color = kText, .align = HorizontalAlignment::Left, .wrap = false},
                                                        .background = kCell});
    // From here the field follows its area instead of the size it was made with.
    input.node.rect().StretchToParent();
    BindKey(input.placeholder, "Support", "EnterMessagePlaceholder");
    // The typed text and the placeholder take turns in the same place, so both get the same layout
    // settings; otherwise the text could jump when typing starts.
    for (Engine::TextLabel* label : {&input.text, &input.placeholder}) {
        auto& direction = label->node().AddComponent<LocalizedTextLayout>();
        direction.text = Engine::Ref<Engine::TextLabel>(label);
        direction.dontLocalizeLayout = true;
        direction.localizeMargins = true;
    }
    view.inputField = Engine::Ref<Engine::InputField>(&input.field);
    Kit::B sendArea = Kit::At(bar, "SendArea").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Pos({-16, 0}).Size({260, 84});
    Mirror(sendArea);
    TextButton& send = Pill(sendArea, "Send", {260, 84}, true, 32);
    BindKey(*send.TextComponent(), "Support", "SendLabel");
    view.sendButton = Engine::Ref<Engine::Button>(&send);
}

Engine::Node& BuildChatView(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kChatView, parent).Stretch();
    auto& view = root.Add<SupportChatView>();
    ChatBody(root, view);
    view.backButton = Engine::Ref<Engine::Button>(&Header(root, "SupportTicket"));
    return root;
}

Engine::Node& BuildChatPopup(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kChatPopup, parent).Stretch();
    auto& popup = root.Add<SupportChatPopup>();
    // The chat view sits on a child node and the popup on the root. The header goes on the root
    // too, since its back button belongs to the popup.
    Kit::B page = Kit::At(root, "Chat").Stretch();
    auto& view = page.Add<SupportChatView>();
    ChatBody(page, view);
    view.state = ViewState::Visible;  // shown with the popup, never pushed
    popup.supportChatView = Engine::Ref<SupportChatView>(&view);
    popup.backButton = Engine::Ref<Engine::Button>(&Header(root, "ContactSupport"));
    return root;
}

}  // namespace

// Every name a builder here puts into a Template needs its entry: the list page uses the chat page
// and both ticket rows, ChatBody the message, image and thumbnail rows.
void Register(Engine::World& world) {
    world.RegisterTemplate(kTicketsView, BuildTicketsView);
    world.RegisterTemplate(kTicketCell, BuildTicketCell);
    world.RegisterTemplate(kScreenshotTicketCell, BuildScreenshotTicketCell);
    world.RegisterTemplate(kChatView, BuildChatView);
    world.RegisterTemplate(kChatPopup, BuildChatPopup);
    world.RegisterTemplate(kChatCell, BuildChatCell);
    world.RegisterTemplate(kChatAttachmentCell, BuildChatAttachmentCell);
    world.RegisterTemplate(kAttachmentCell, BuildAttachmentCell);
}

void Fill(TemplateAssetsConfig& templates) {
    // These two are the ways in from outside; the other templates are reached by name from their
    // builders.
    templates.MainMenu.SupportTicketsView = TemplateRef(kTicketsView);
    templates.MainMenu.SupportChatPopup = TemplateRef(kChatPopup);
}

}  // namespace Velmo::Frontend::SupportTemplates

/*
 * Builds the card table's node trees in code: the seats with their hands, the score header, the
 * previous trick, the background and the views for bidding, doubling and declaring. Each builder
 * makes a root, adds the view's component to it, then creates child nodes and stores them in that
 * component's fields, which is how the component finds its parts. Pieces that appear only at
 * certain moments are built here and switched off. Small helpers supply the shared panels, buttons
 * and mirrored rows, and Register gives the four turn-view builders to a world as templates.
 */
#include "table/scene/TableTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/shell/ShellStyle.h"
#include "engine/Canvas.h"
#include "engine/Layout.h"
#include "kit/Builder.h"
#include "media/Audio.h"
#include "media/Sprites.h"
#include "table/scene/UIGameBackground.h"
#include "table/turns/ZorvaTurnViews.h"
#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/GeneratedArt.h"

namespace Velmo::Frontend {

using Engine::Color;
using Engine::Vec2;
using Kit::B;

// ---- art

std::shared_ptr<Engine::Sprite> TableStyle::Solid(Color color, const char* name) {
    // Sixteen identical pixels in red, green, blue, alpha order are enough, since a flat colour
    // looks the same at whatever size it is stretched to. Components must lie between 0 and 1: 0.5
    // becomes lround(127.5) = 128, while 1.2 would give 306 and wrap to 50 in the byte.
    auto tex = std::make_shared<Engine::Texture>();
    tex->name = name;
    tex->width = tex->height = 4;
    for (int i = 0; i < 16; ++i) {
        tex->pixels.push_back(static_cast<std::uint8_t>(std::lround(color.r * 255)));
        tex->pixels.push_back(static_cast<std::uint8_t>(std::lround(color.g * 255)));
        tex->pixels.push_back(static_cast<std::uint8_t>(std::lround(color.b * 255)));
        tex->pixels.push_back(static_cast<std::uint8_t>(std::lround(color.a * 255)));
    }
    return Media::MakeSprite(tex, name);
}

// Draws the icon on first use and returns that same sprite afterwards, so a change made to it
// shows on every seat.
std::shared_ptr<Engine::Sprite> TableStyle::BotIcon() {
    static std::shared_ptr<Engine::Sprite> icon = [] {
        constexpr int n = 48;
        auto tex = std::make_shared<Engine::Texture>();
        tex->name = "bot-icon";
        tex->width = tex->height = n;
        tex->pixels.assign(n * n * 4, 0);
        auto inside = [](float x, float y) {
            // A rounded rectangle: the point is clamped into the rectangle shrunk by r and must
            // lie within r of the result. For the head, the corner (6, 14) clamps to (14, 22), at
            // a squared distance of 128 against 64, so it is cut off. r must not exceed half of
            // either side, or std::clamp gets a lower bound above its upper one.
            auto box = [&](float x0, float y0, float x1, float y1, float r) {
                const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
                return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            };
            auto disc = [&](float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
            // Laid out with row 0 at the top: the antenna runs from 2.5 down to 14, where the head
            // begins. Eyes and mouth are cut out of the head, so what lies behind the icon shows
            // through them.
            const bool head = box(6, 14, 42, 44, 8), antenna = box(22.5f, 6, 25.5f, 14, 1) || disc(24, 6, 3.5f);
            const bool eye = disc(16, 26, 4.5f) || disc(32, 26, 4.5f), mouth = box(15, 34, 33, 37, 1.5f);
            return (head && !eye && !mouth) || antenna;
        };
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                int hits = 0;  // 4 × 4 samples a pixel for soft edges
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
                auto* p = &tex->pixels[static_cast<std::size_t>((y * n + x) * 4)];
                // Colour is white even where the pixel is empty, and alpha alone carries the
                // shape, so a tint colours the icon evenly. Alpha follows the samples hit: 8 of 16
                // give 8 * 255 / 16 = 127 and all 16 give 255.
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(hits * 255 / 16);
            }
        return Media::MakeSprite(tex, "bot-icon");
    }();
    return icon;
}

// The sprites are plain squares of colour; the corner radius of the image showing them makes them
// round. Index 0 is the blue team and index 1 the coral one, an order shared with the label
// colours and the score header.
const std::vector<std::shared_ptr<Engine::Sprite>>& TableStyle::TeamDiscs() {
    static const std::vector<std::shared_ptr<Engine::Sprite>> discs{Solid(kBlue, "team-0"), Solid(kCoral, "team-1")};
    return discs;
}

// One set shared by all callers, so editing the returned object recolours each view that holds it.
// The circles, slider fills and placeholders all use the same two team sprites.
std::shared_ptr<ZorvaTeamColors> TableStyle::TeamColors() {
    static std::shared_ptr<ZorvaTeamColors> colors = [] {
        auto c = std::make_shared<ZorvaTeamColors>();
        c->labelColors = {Color(0.62f, 0.80f, 1.0f), Color(1.0f, 0.66f, 0.56f)};
        c->circleSprites = c->sliderFillSprites = c->placeholderSprites = TeamDiscs();
        return c;
    }();
    return colors;
}

namespace {

constexpr Color kPanelBorder{0x3A / 255.0f, 0x46 / 255.0f, 0x63 / 255.0f, 1};

// Leaves the raycast setting at Kit's default; a caller whose plate must not catch the pointer
// turns it off on the returned image.
Engine::Image& Panel(B on, Color color = TableStyle::kPanel, float radius = 24) {
    auto& img = Kit::Image(on, {.color = color});
    img.cornerRadius = radius;
    return img;
}

// Sets the node's size as well as its image, so a Size call made earlier on the node is
// overridden. Half the diameter as corner radius turns the square into a circle, and the pointer
// passes through it.
Engine::Image& Disc(B on, float diameter, Color color, std::shared_ptr<Engine::Sprite> sprite = nullptr) {
    on.Size({diameter, diameter});
    auto& img = Kit::Image(on, {.color = color, .sprite = std::move(sprite), .raycastTarget = false});
    img.cornerRadius = diameter / 2;
    return img;
}

using ShellStyle::KeyLabel;

// Holds a reference and a pointer to components owned by the nodes, so it can be copied and
// dropped freely but must not outlive the button. The label may be null.
struct StyledButton {
    Engine::Button& button;
    Engine::TextLabel* label;
};

// With a group the label follows the given term in the current language. Without one it keeps the
// blank text, and whoever owns the button has to write the label.
StyledButton TableButton(B parent, const char* name, Vec2 size, bool primary, const char* group = nullptr,
                         const char* term = nullptr) {
    auto parts = Kit::Button(parent, {.name = name,
                                      .size = size,
                                      .text = " ",
                                      .label = {.size = 34, .color = primary ? TableStyle::kInk : TableStyle::kText,
                                                .bold = true, .autoSize = true, .minSize = 20, .maxSize = 34},
                                      .image = {.color = primary ? TableStyle::kGold : TableStyle::kSecondary}});
    // Half the height gives fully rounded ends: a button 92 high gets a radius of 46.
    parts.image.cornerRadius = size.y / 2;
    if (group && parts.label) {
        auto& loc = parts.node.AddComponent<LocalizeLabel>();
        loc.label = parts.label;
        loc._group = group;
        loc._term = term;
    }
    return {parts.button, parts.label};
}

// A row laid out from the middle whose order mirrors in Arabic.
Engine::HorizontalLayoutGroup& MirroredRow(B on, float spacing) {
    // The mirror component needs the layout group it is to reverse, so the row is made first and
    // then handed over.
    auto& row = Kit::Row(on, {.spacing = spacing, .alignment = Engine::TextAnchor::MiddleCenter});
    auto& mirror = on.Add<LocalizedLayoutGroup>();
    mirror.layoutGroup = &row;
    return row;
}

// Seat and hand are measured on the table, the remaining offsets from the seat's centre; mixing
// the two puts a mark far from its player.
struct SeatPlace {
    Vec2 seat;          // the seat widget's centre on the table
    Vec2 hand;          // the hand's anchor on the table
    float handAngle;    // the fan's turn (its cards point to the table's centre)
    Vec2 bubble;        // the bubble relative to the seat
    Vec2 project1, project2;  // the combination slots relative to the seat
    Vec2 dealer;        // the dealer mark relative to the seat
};

// Chosen so that no two seats' bubbles, marks, combinations and hands meet, and none meets the pile,
// the score header or the previous trick in either language.
const SeatPlace& PlaceOf(int screenIndex) {
    // Indexed by place on the screen, not by seat number: 0 is the local player at the bottom,
    // then right, top and left. The origin is the table's centre and y grows upwards.
    static const SeatPlace places[4] = {
        {{-640, -400}, {-20, -360}, 0, {0, 150}, {210, 185}, {430, 185}, {-150, 60}},
        {{790, 30}, {600, 30}, 90, {10, 150}, {-370, 120}, {-370, 0}, {0, -140}},
        {{330, 390}, {-20, 338}, 180, {-230, 40}, {-730, 30}, {-730, -90}, {0, -140}},
        {{-790, 30}, {-600, 30}, -90, {-10, 150}, {370, 110}, {370, -10}, {0, -140}},
    };
    // An index outside 0 to 3 takes the nearest place, so 5 would land on top of the left seat
    // rather than read past the array.
    return places[std::clamp(screenIndex, 0, 3)];
}

// Each call returns a new object, so tuning one hand's layout leaves the other hands alone. The
// local hand gets cards about twice as large, raised by 40 and spread; the others use small cards
// with neither.
std::shared_ptr<UICardLayoutConfig> HandConfig(bool local) {
    auto c = std::make_shared<UICardLayoutConfig>();
    if (local) {
        c->anchorY = -1500;
        c->cardSize = {190, 190};
        c->cardSpacing = 4.2f;
        c->defaultCardHeight = 40;
        c->cardSpreadFactor = 12;
    } else {
        c->anchorY = -650;
        c->cardSize = {96, 96};
        c->cardSpacing = 5.5f;
        c->defaultCardHeight = 0;
        c->cardSpreadFactor = 0;
    }
    return c;
}

// One combination slot: its name over up to five mini cards on a dark plate that fits what it shows,
// a small pill around the name while the cards are not shown (the first trick's declared types).
void BuildProjectSlot(B parent, const char* name, Vec2 pos, Engine::NodeHandle& root, Engine::NodeHandle& background,
                      Engine::Ref<Engine::TextLabel>& text, Engine::NodeHandle& cards,
                      std::array<Engine::Ref<Engine::Image>, 5>& images) {
    // The reference parameters are the seat's own fields. They are filled here so that the seat
    // can later show the plate, the name and the cards separately.
    B slot = parent.Child(name).Pos(pos).Size({220, 110});
    root = slot->Handle();
    Kit::Column(slot, {.spacing = 2, .padding = {14, 14, 4, 8}, .alignment = Engine::TextAnchor::UpperCenter,
                       .controlWidth = true, .controlHeight = true});
    // The fitter resizes the slot to its visible contents, so the 220 by 110 given above is only a
    // starting size.
    auto& fit = slot.Add<Engine::ContentSizeFitter>();
    fit.horizontalFit = fit.verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    B bg = slot.Child("Background").Stretch();
    Panel(bg, TableStyle::kPanel, 18);
    // The plate stretches over the slot, whose size comes from its children. Left in the column it
    // would take a row of its own and push the name and cards down, so the layout has to skip it.
    bg.Add<Engine::LayoutElement>().ignoreLayoutValue = true;
    background = bg->Handle();
    B type = slot.Child("Type").Size({120, 34});
    text = &Kit::Label(type, "", {.size = 24, .color = TableStyle::kGold, .bold = true, .wrap = false});
    Kit::Prefer(type, {-1, 34});
    // Five cards of 39 and four gaps of 4 make 195 + 16 = 211 across; a card of 56 with 2 above
    // and below makes 60. Change the card size, spacing or padding and this size must follow.
    B row = slot.Child("Cards").Size({211, 60});
    Kit::Row(row, {.spacing = 4, .padding = {0, 0, 2, 2}, .alignment = Engine::TextAnchor::MiddleCenter});
    cards = row->Handle();
    for (std::size_t i = 0; i < images.size(); ++i) {
        B card = row.Child("Card" + std::to_string(i)).Size({39, 56});
        images[i] = &Kit::Image(card, {.raycastTarget = false, .preserveAspect = true});
        // Cards start hidden one by one because a combination may have fewer than five.
        card.Active(false);
    }
    slot.Active(false);
}

// A bid's suit icon and text side by side (the bubble's and the header's contract), mirrored in Arabic.
void BidRow(B content, float suitSize, Vec2 labelSize, float fontSize, Engine::NodeHandle& suitRoot,
            Engine::Ref<Engine::Image>& suitImage, Engine::Ref<Engine::TextLabel>& label) {
    // The contents must fit the plate they are stretched over. In the bubble 46 + 6 + 170 = 222
    // goes into 250 less its margins; in the score header 38 + 6 + 140 = 184 goes into 210 less
    // its margins.
    MirroredRow(content, 6);
    B suit = content.Child("Suit").Size({suitSize, suitSize});
    // The icon has a handle of its own so that it can be hidden while the text stays, as a bid
    // without a suit needs.
    suitRoot = suit->Handle();
    suitImage = &Kit::Image(suit, {.raycastTarget = false, .preserveAspect = true});
    Kit::Prefer(suit, {suitSize, suitSize});
    B text = content.Child("Label").Size(labelSize);
    label = &Kit::Label(text, "", {.size = fontSize, .color = TableStyle::kInk, .bold = true, .wrap = false,
                                   .autoSize = true, .minSize = 16, .maxSize = fontSize});
    Kit::Prefer(text, labelSize);
}

// The bubble has two faces on one plate, the bid and the pass, plus a small badge at the corner.
// The root and both extras start off, so showing a pass takes two steps: the bubble itself and
// then its pass face.
void BuildBubble(B seat, ZorvaBidIndicator& bubble, Vec2 pos) {
    B root = seat.Child("Bubble").Pos(pos).Size({250, 70});
    bubble.bidIndicator = root->Handle();
    auto& plate = Panel(root, Color(0.98f, 0.97f, 0.94f, 0.97f), 35);
    plate.raycastTarget = false;
    plate.shadow = {.color = Color(0, 0, 0, 0.35f), .offset = {0, -4}, .blur = 14};
    BidRow(root.Child("Content").Stretch(10, 4, 10, 4), 46, {170, 56}, 32, bubble.bidSuitRoot, bubble.bidSuitImage,
           bubble.bidLabel);
    // Opaque, as large as the bubble and added after the bid's content, so while active it covers
    // the bid without the bid having to be cleared.
    B pass = root.Child("Pass").Stretch();
    bubble.passIndicatorRoot = pass->Handle();
    auto& passPlate = Panel(pass, Color(0.55f, 0.58f, 0.64f, 1), 35);
    passPlate.raycastTarget = false;
    bubble.passImage = &passPlate;
    KeyLabel(pass.Child("Text").Stretch(), "Games/Zorva/Bid", "PassLabel", {.size = 32, .color = TableStyle::kText, .bold = true});
    // Anchored to the bubble's top right corner and shifted 6 up, so the badge stands out over the
    // edge.
    B gahwa = root.Child("Gahwa").Anchor({1, 1}).Pos({-10, 6}).Size({112, 38});
    bubble.gahwaRoot = gahwa->Handle();
    Panel(gahwa, TableStyle::kGold, 19).raycastTarget = false;
    KeyLabel(gahwa.Child("Text").Stretch(), "Games/Zorva/Doubling", "Gahwa",
             {.size = 22, .color = TableStyle::kInk, .bold = true, .autoSize = true, .minSize = 14, .maxSize = 22});
    pass.Active(false);
    gahwa.Active(false);
    root.Active(false);
}

}  // namespace

// ---- seats

Engine::Node& BuildZorvaSeat(Engine::World& world, Engine::Node* parent, int screenIndex, Engine::Node* handParent) {
    const SeatPlace& place = PlaceOf(screenIndex);
    // The root sits at the seat's centre and the parts below are placed relative to it. Siblings
    // draw in the order they are added, so moving a block changes what covers what.
    B root = Kit::At(world, "Seat" + std::to_string(screenIndex), parent).Pos(place.seat).Size({240, 240});
    auto& seat = root.Add<ZorvaUIPlayer>();
    seat.teamAvatarPanelSprites = TableStyle::TeamDiscs();

    B panel = root.Child("Panel").Pos({0, 20});
    seat.playerPanelImage = &Disc(panel, 176, Color::White(), TableStyle::TeamDiscs()[0]);

    // Shares the panel's centre and is 20 wider, so the ring shows 10 beyond the 176 disc all
    // round. The rings are generated for the same 196 and must be resized together with this node.
    B timerNode = root.Child("Timer").Pos({0, 20}).Size({196, 196});
    auto& timer = timerNode.Add<PlayerTimer>();
    const auto rings = GeneratedArt::TimerRings(196);
    timer.greenTimerSprite = rings.green;
    timer.yellowTimerSprite = rings.yellow;
    timer.redTimerSprite = rings.red;
    // A radial fill can draw just a part of the circle, which lets the ring run out like a clock.
    // It starts on the green sprite; the yellow and red ones wait in the timer's fields.
    auto& fill = Kit::Image(timerNode, {.sprite = rings.green, .raycastTarget = false, .type = Engine::ImageType::Filled});
    fill.fillMethod = Engine::FillMethod::Radial360;
    timer.timerFillImage = &fill;
    timer.canvasGroup = &timerNode.Add<Engine::CanvasGroup>();
    timer.tickTockAudioSource = std::make_shared<Media::AudioSource>();
    seat.playerTimer = &timer;
    timerNode.Active(false);

    B slot = root.Child("AvatarSlot").Pos({0, 20}).Size({156, 156});
    seat.avatarSlot = slot->Handle();
    B avatarNode = slot.Child("Avatar").Stretch();
    auto& avatar = avatarNode.Add<AnimatedAvatar>();
    B face = avatarNode.Child("Face").Stretch();
    avatar.faceImage = &Kit::Image(face, {.raycastTarget = false, .preserveAspect = true});
    // Half of the slot's 156, which crops the stretched face to a circle.
    avatar.faceImage->cornerRadius = 78;
    avatar.mouthImage = &Kit::Image(avatarNode.Child("Mouth").Stretch(), {.raycastTarget = false, .preserveAspect = true});
    avatar.audioSrc = std::make_shared<Media::AudioSource>();
    seat.avatar = &avatar;

    // An invisible button over the avatar, with the disc's size and centre. The disc, ring, face
    // and mouth ignore the pointer, so a click on the portrait reaches this button.
    auto profile = Kit::Button(root, {.name = "ProfileButton", .size = {176, 176}, .pos = {0, 20},
                                      .image = {.color = Color::Clear()}});
    seat.openProfileButton = &profile.button;

    B levelNode = root.Child("Level").Pos({62, -44}).Size({54, 54});
    auto& levelBox = levelNode.Add<LabelContainer>();
    Disc(levelNode, 54, TableStyle::kGold);
    levelBox.label = &Kit::Label(levelNode.Child("Text").Stretch(), "", {.size = 26, .color = TableStyle::kInk, .bold = true});
    seat.level = &levelBox;
    levelNode.Active(false);

    B namePlate = root.Child("NamePanel").Pos({0, -96}).Size({240, 50});
    Panel(namePlate, TableStyle::kPanel, 25).raycastTarget = false;
    auto& names = namePlate.Add<UIPlayerNamePanel>();
    MirroredRow(namePlate, 8);
    B bot = namePlate.Child("BotIcon").Size({34, 34});
    names.botIconImage = &Kit::Image(bot, {.sprite = TableStyle::BotIcon(), .raycastTarget = false, .preserveAspect = true});
    Kit::Prefer(bot, {34, 34});
    B rank = namePlate.Child("RankBadge").Size({38, 38});
    names.rankBadgeImage = &Kit::Image(rank, {.raycastTarget = false, .preserveAspect = true});
    Kit::Prefer(rank, {38, 38});
    B name = namePlate.Child("Name").Size({170, 44});
    // The width is fixed and long names shrink from 28 to 16, so a name cannot widen the row and
    // push the icons off the plate.
    names.nameLabel = &Kit::Label(name, "", {.size = 28, .bold = true, .wrap = false, .autoSize = true, .minSize = 16, .maxSize = 28});
    Kit::Prefer(name, {170, 44});
    seat.namePanel = &names;

    B dealer = root.Child("Dealer").Pos(place.dealer).Size({118, 40});
    Panel(dealer, TableStyle::kGold, 20).raycastTarget = false;
    KeyLabel(dealer.Child("Text").Stretch(), "Games/Zorva", "DealerLabel",
             {.size = 22, .color = TableStyle::kInk, .bold = true, .autoSize = true, .minSize = 14, .maxSize = 22});
    seat.dealerIndicator = dealer->Handle();
    dealer.Active(false);

    B ready = root.Child("Ready").Pos({70, 92}).Size({40, 40});
    seat.readyStatusIndicator = &Disc(ready, 40, Color(0.20f, 0.71f, 0.48f));
    ready.Active(false);

    // These are children of the seat, so their places add to its own: seat 1 stands at (790, 30)
    // and its first slot at (790 - 370, 30 + 120) = (420, 150).
    BuildBubble(root, seat.bidIndicator, place.bubble);
    BuildProjectSlot(root, "Project1", place.project1, seat.firstDeclaredProject, seat.firstProjectBgPanel,
                     seat.firstProjectTypeText, seat.firstProjectCardsRoot, seat.firstProjectCardImages);
    BuildProjectSlot(root, "Project2", place.project2, seat.secondDeclaredProject, seat.secondProjectBgPanel,
                     seat.secondProjectTypeText, seat.secondProjectCardsRoot, seat.secondProjectCardImages);

    // Under a separate parent the hand uses its table position directly, so that parent must share
    // the table's origin. Under the seat the seat's place is subtracted first: for seat 0, (-20,
    // -360) - (-640, -400) = (620, 40), which is the same spot on the table.
    B hand = Kit::At(world, "Hand" + std::to_string(screenIndex), handParent ? handParent : &root.node())
                 .Pos(handParent ? place.hand : place.hand - place.seat)
                 .Size({10, 10})
                 .Euler({0, 0, place.handAngle});
    // The player's own row and the partner's across the table read from the other side in Arabic, as
    // the corner buttons, the score header and the previous trick do; the opponents keep their sides,
    // which are the order of play.
    if (screenIndex == 0 || screenIndex == 2) {
        root.Add<LocalizedLayout>();
        root.Add<LocalizedParentLayout>();
        // A hand under its own parent does not move with the seat and has to mirror by itself. As
        // the seat's child it already follows the seat, and mirroring it again would move it
        // twice.
        if (handParent) hand.Add<LocalizedLayout>();
    }
    auto& layout = hand.Add<ZorvaUICardLayout>();
    // Only the bottom place gets the large, raised cards; the choice goes by screen place, not by
    // seat number.
    layout.config = HandConfig(screenIndex == 0);
    seat.cardLayout = &layout;
    return root;
}

// Both the seats' root and the default hands layer stretch over their parent, so table positions
// mean the same in either. A caller passing its own handParent has to keep to that origin.
Engine::Node& BuildZorvaSeats(Engine::World& world, Engine::Node* parent, Engine::Node* handParent) {
    B root = Kit::At(world, "Seats", parent).Stretch();
    auto& handler = root.Add<ZorvaUIPlayerHandler>();
    // The hands first, so the seats' bubbles and marks are drawn over them.
    Engine::Node* hands = handParent ? handParent : &Kit::At(world, "Hands", &root.node()).Stretch().node();
    // Players are appended in screen order, so an index into handler.players is a screen place,
    // with 0 the local player.
    for (int i = 0; i < 4; ++i) {
        auto& seat = BuildZorvaSeat(world, &root.node(), i, hands);
        handler.players.emplace_back(seat.GetComponent<ZorvaUIPlayer>());
    }
    return root;
}

// ---- table widgets

Engine::Node& BuildIkkaHud(Engine::World& world, Engine::Node* parent) {
    // In the bottom corner above the corner buttons, clear of the local hand and the right-hand fan.
    B root = Kit::At(world, "IkkaHud", parent).Anchor({1, 0}).Pivot({1, 0}).Pos({-48, 256}).Size({210, 92});
    // The whole HUD is built switched off, so its component has to be reached through this root
    // and not by looking among active nodes.
    auto& hud = root.Add<ZorvaIkkaHud>();
    root.Add<LocalizedLayout>();
    // A ring with a clear fill, 40 wider and 36 higher than the button, which leaves 20 at the
    // sides and 18 above and below. It is added before the button, so the button draws over it,
    // and it ignores the pointer.
    B outline = root.Child("Outline").Size({250, 128});
    auto& ring = Kit::Image(outline, {.color = Color::Clear(), .raycastTarget = false});
    ring.cornerRadius = 64;
    ring.outlineWidth = 6;
    ring.outlineColor = TableStyle::kGold;
    hud.outline = outline->Handle();
    outline.Active(false);
    auto button = TableButton(root, "Button", {210, 92}, false, "Games/Zorva", "IkkaLabel");
    button.button.node().rect().SetAnchoredPosition({0, 0});
    hud.ikkaButton = &button.button;
    hud.background = button.button.node().GetComponent<Engine::Image>();
    hud.disabledBackgroundSprite = TableStyle::Solid(TableStyle::kSecondary, "ikka-idle");
    hud.enabledBackgroundSprite = TableStyle::Solid(TableStyle::kGold, "ikka-called");
    // The idle and called sprites carry their own colours. The tint TableButton gave the image
    // would multiply with them, so it is reset to white.
    if (hud.background) hud.background->color = Color::White();
    hud.textOverlay = button.label;
    root.Active(false);
    return root;
}

// The header is 196 high: the team block takes 14 + 100 from the top and the footer 12 + 56 from
// the bottom, leaving 14 between them. Raising either block eats into that gap.
Engine::Node& BuildScoreHeader(Engine::World& world, Engine::Node* parent) {
    B root = Kit::At(world, "ScoreHeader", parent).Anchor({1, 1}).Pivot({1, 1}).Pos({-48, -40}).Size({450, 196});
    auto& header = root.Add<ZorvaRoundScoreIndicator>();
    root.Add<LocalizedLayout>();
    auto& plate = Panel(root);
    plate.outlineWidth = 1;
    plate.outlineColor = kPanelBorder;
    plate.shadow = {.color = Color(0, 0, 0, 0.35f), .offset = {0, -8}, .blur = 24};
    header.canvasGroup = &root.Add<Engine::CanvasGroup>();
    header.teamScorePanelSprites = TableStyle::TeamDiscs();

    // Stretched across the header less 28, so 422 wide; two teams of 195 and a gap of 14 need 404.
    B teams = root.Child("Teams").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -14}).Size({-28, 100});
    MirroredRow(teams, 14);
    const char* captions[2] = {"UsLabel", "ThemLabel"};
    // Index 0 is the local player's team and 1 the opponents. Captions, sprites, label colours and
    // teamElements all rely on this order.
    for (int t = 0; t < 2; ++t) {
        B team = teams.Child(t == 0 ? "Local" : "Other").Size({195, 100});
        Kit::Prefer(team, {195, 100});
        ZorvaRoundScoreIndicator::TeamElements e;
        B pill = team.Child("Panel").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 62});
        e.scorePanel = &Kit::Image(pill, {.sprite = TableStyle::TeamDiscs()[static_cast<std::size_t>(t)], .raycastTarget = false});
        e.scorePanel->cornerRadius = 31;
        e.roundScoreLabel = &Kit::Label(pill.Child("Score").Stretch(), "0", {.size = 40, .color = Color::White(), .bold = true});
        e.totalScoreLabel = &Kit::Label(team.Child("Total").Anchors({0, 0}, {1, 0}).Size({0, 30}), "", {.size = 22});
        KeyLabel(team.Child("Caption").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 34}), "Games/Zorva/RoundOver", captions[t],
                 {.size = 26, .color = TableStyle::kMuted, .bold = true});
        // Pushed only once its fields are filled, because the vector keeps a copy.
        header.teamElements.push_back(e);
    }
    // Current() is shared by all views, so a colour set that is already installed stays, and the
    // table's own goes in only when there is none.
    ZorvaTeamColors::Current() = ZorvaTeamColors::Current() ? ZorvaTeamColors::Current() : TableStyle::TeamColors();
    for (int t = 0; t < 2; ++t) header.teamElements[static_cast<std::size_t>(t)].roundScoreLabel->color = TableStyle::TeamColors()->labelColors[static_cast<std::size_t>(t)];

    // The target of 200, the gap of 10 and the bid of 210 make 420 of the 422 available, so
    // widening one of them means narrowing another or the header's margin.
    B footer = root.Child("Footer").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 12}).Size({-28, 56});
    MirroredRow(footer, 10);
    B target = footer.Child("Target").Size({200, 52});
    Kit::Prefer(target, {200, 52});
    MirroredRow(target, 8);
    B targetCaption = target.Child("Caption").Size({100, 44});
    KeyLabel(targetCaption, "Games/Zorva/Table", "TargetLabel",
             {.size = 24, .color = TableStyle::kMuted, .autoSize = true, .minSize = 16, .maxSize = 24});
    Kit::Prefer(targetCaption, {100, 44});
    B targetValue = target.Child("Value").Size({80, 44});
    header.maxWinScoreLabel = &Kit::Label(targetValue, "", {.size = 30, .color = TableStyle::kText, .bold = true});
    Kit::Prefer(targetValue, {80, 44});

    B bid = footer.Child("Bid").Size({210, 52});
    Kit::Prefer(bid, {210, 52});
    Panel(bid, Color(0.98f, 0.97f, 0.94f, 0.95f), 26).raycastTarget = false;
    header.bidRoot = bid->Handle();
    BidRow(bid.Child("Content").Stretch(8, 2, 8, 2), 38, {140, 46}, 28, header.bidSuitRoot, header.bidSuitImage,
           header.bidLabel);
    bid.Active(false);
    return root;
}

// Four small cards laid in a cross, in the same order as the screen places, so slot 0 is the local
// player's card. The panel starts hidden and without card sprites.
Engine::Node& BuildPreviousRoundCards(Engine::World& world, Engine::Node* parent) {
    B root = Kit::At(world, "PreviousTrick", parent).Anchor({0, 1}).Pivot({0, 1}).Pos({48, -40}).Size({260, 270});
    auto& view = root.Add<PreviousRoundCards>();
    root.Add<LocalizedLayout>();
    auto& plate = Panel(root);
    plate.outlineWidth = 1;
    plate.outlineColor = kPanelBorder;
    KeyLabel(root.Child("Caption").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -8}).Size({-20, 36}), "Games/Zorva/Table",
             "PreviousTrick", {.size = 24, .color = TableStyle::kMuted, .bold = true, .autoSize = true, .minSize = 16, .maxSize = 24});
    // Screen positions: in front of the local player, then the following seats around the table.
    const Vec2 spots[4] = {{0, -72}, {72, -18}, {0, 36}, {-72, -18}};
    for (std::size_t i = 0; i < 4; ++i) {
        // Shifted down by 14 to clear the caption. Card 0 ends up at (0, -86) and card 2 at (0,
        // 22); at 90 high they keep 18 between them, and the side cards stand 8 clear of the
        // middle column.
        B card = root.Child("Card" + std::to_string(i)).Pos(spots[i] + Vec2{0, -14}).Size({64, 90});
        // Starts fully transparent, since an image without a sprite would show as a white
        // rectangle.
        view.cardImages[i] = &Kit::Image(card, {.color = Color::White().WithAlpha(0), .raycastTarget = false, .preserveAspect = true});
    }
    root.Active(false);
    return root;
}

// Creates the images without sprites and hands them to UIGameBackground. Neither image catches the
// pointer, so the background does not take clicks meant for the table.
Engine::Node& BuildTableBackground(Engine::World& world, Engine::Node* parent) {
    B root = Kit::At(world, "Background", parent).Stretch();
    auto& bg = root.Add<UIGameBackground>();
    B back = root.Child("Backdrop").Stretch();
    bg.backgroundImage = &Kit::Image(back, {.color = Color::White(), .raycastTarget = false});
    // The fitter sits on the backdrop and not on the root, so it can resize the picture to keep
    // its proportions while the table image stays placed by the full-size root.
    bg.aspectRatioFitter = &back.Add<Engine::AspectRatioFitter>();
    B table = root.Child("Table").Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1500, 760});
    bg.tableImage = &Kit::Image(table, {.raycastTarget = false, .preserveAspect = true});
    return root;
}

// ---- turn views

namespace {

// Gives a view its resting position and frame. A view that slides in must pass the same position
// to SlideIn, or it would come to rest somewhere other than where it was built.
B ViewPanel(B root, Vec2 size, Vec2 rest) {
    root.Pos(rest).Size(size);
    auto& plate = Panel(root);
    plate.outlineWidth = 1;
    plate.outlineColor = kPanelBorder;
    plate.shadow = {.color = Color(0, 0, 0, 0.35f), .offset = {0, -8}, .blur = 24};
    return root;
}

// Spans the panel's width less 24 at each side and takes the top 68, which the content below has
// to leave free.
void Header(B root, const char* group, const char* term) {
    KeyLabel(root.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -16}).Size({-48, 52}), group, term,
             {.size = 38, .color = TableStyle::kText, .bold = true});
}

// From just below the screen to the view's resting place, and back the same way.
std::shared_ptr<ViewTransition> SlideIn(Vec2 rest) {
    auto slide = std::make_shared<SlideTransition>(SlideDirection::Bottom, 0.4f, Engine::Ease::InOutExpo);
    slide->slideOffset = rest;
    return slide;
}

}  // namespace

// Four buttons of 236 with gaps of 20 take 1004 of the row's 1040. In height, the title's 68 and
// the row's 122 leave 20 of the panel's 210.
Engine::Node& BuildBidView(Engine::World& world, Engine::Node* parent) {
    B root = ViewPanel(Kit::At(world, "BidView", parent), {1080, 210}, {0, -145});
    auto& view = root.Add<ZorvaBidView>();
    view.viewTransition = SlideIn({0, -145});
    Header(root, "Games/Zorva/Bid", "BidHeaderLabel");
    B row = root.Child("Buttons").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 26}).Size({-40, 96});
    MirroredRow(row, 20);
    // Without a term the group is passed as null too, so no LocalizeLabel is added and the blank
    // label is left for the view to fill, as for Pass, San and Hokum.
    auto add = [&](const char* name, bool primary, const char* term) {
        auto b = TableButton(row, name, {236, 92}, primary, term ? "Games/Zorva/Bid" : nullptr, term);
        Kit::Prefer(b.button.node(), {236, 92});
        // The address is that of the button component, reached through the reference in b, so it
        // stays valid after the local struct is gone.
        return &b.button;
    };
    view.passButton = add("Pass", false, nullptr);
    view.sanButton = add("San", true, nullptr);
    view.ashkalButton = add("Ashkal", true, "Ashkal");
    view.hokumButton = add("Hokum", true, nullptr);
    return root;
}

// Four buttons of 146 with gaps of 26 take 662 of the row's 720. This view pops up in place, so
// its position is given only once.
Engine::Node& BuildChooseSuitView(Engine::World& world, Engine::Node* parent) {
    B root = ViewPanel(Kit::At(world, "ChooseSuitView", parent), {760, 300}, {0, -60});
    auto& view = root.Add<ZorvaChooseSuitView>();
    view.viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    Header(root, "Games/Zorva/Table", "ChooseTrumpHeader");
    B row = root.Child("Suits").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 34}).Size({-40, 150});
    MirroredRow(row, 26);
    // The loop index is cast to CardSuit for the icon and also selects the slot in suitButtons, so
    // a button's index is the value of its suit. Changing the order in which they are shown must
    // keep that pairing.
    for (int s = 0; s < 4; ++s) {
        auto parts = Kit::Button(row, {.name = "Suit" + std::to_string(s), .size = {146, 146},
                                       .image = {.color = Color(0.98f, 0.97f, 0.94f, 1)}});
        parts.image.cornerRadius = 28;
        Kit::Prefer(parts.node, {146, 146});
        // The icon lies over the button and ignores the pointer, so a click on it still reaches
        // the button.
        Kit::Image(B(parts.node).Child("Icon").Size({92, 92}),
                   {.sprite = SuitIconSprite(static_cast<Game::Common::CardSuit>(s)), .raycastTarget = false, .preserveAspect = true});
        view.suitButtons[static_cast<std::size_t>(s)] = &parts.button;
    }
    return root;
}

// Offers up to two combinations side by side, each with a name and five card slots. The prompt and
// the combinations occupy the same place in the middle, above the buttons.
Engine::Node& BuildDeclareProjectView(Engine::World& world, Engine::Node* parent) {
    B root = ViewPanel(Kit::At(world, "DeclareProjectView", parent), {1080, 420}, {0, 0});
    auto& view = root.Add<ZorvaDeclareProjectView>();
    view.viewTransition = SlideIn({0, 0});
    Header(root, "Games/Zorva/Projects", "DeclareHeaderLabel");
    // The prompt stands where the combinations will show until the chosen cards make one.
    B prompt = root.Child("Description").Pos({0, 10}).Size({900, 150});
    KeyLabel(prompt, "Games/Zorva/Projects", "DeclareDescription",
             {.size = 34, .color = TableStyle::kText, .autoSize = true, .minSize = 22, .maxSize = 34});
    view.emptyPrompt = prompt->Handle();
    // The prompt and this row are both active as built, and the view holds a handle to each to
    // choose between them. The slots need 420 + 30 + 420 = 870 of the 1000.
    B slots = root.Child("Projects").Pos({0, 10}).Size({1000, 150});
    MirroredRow(slots, 30);
    view.projectCards = slots->Handle();
    for (int i = 0; i < 2; ++i) {
        B slot = slots.Child(i == 0 ? "First" : "Second").Size({420, 150});
        Kit::Prefer(slot, {420, 150});
        Panel(slot.Child("Background").Stretch(), Color(1, 1, 1, 0.06f), 18).raycastTarget = false;
        auto& type = Kit::Label(slot.Child("Type").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -4}).Size({-16, 40}), "",
                                {.size = 28, .color = TableStyle::kGold, .bold = true});
        // Five cards of 66 with gaps of 6 take 354 of the 408 left inside the slot. With the
        // name's 44 above and the row's 104 from the bottom, 148 of the 150 in height is used.
        B cards = slot.Child("Cards").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 8}).Size({-12, 96});
        Kit::Row(cards, {.spacing = 6, .alignment = Engine::TextAnchor::MiddleCenter});
        // A reference, so the images below are appended to the view's own list, in order from the
        // first card to the fifth.
        auto& images = i == 0 ? view.firstProjectCardImages : view.secondProjectCardImages;
        for (int c = 0; c < 5; ++c) {
            B card = cards.Child("Card" + std::to_string(c)).Size({66, 92});
            images.emplace_back(&Kit::Image(card, {.raycastTarget = false, .preserveAspect = true}));
            Kit::Prefer(card, {66, 92});
            // Switched off until a card is set, so unused slots do not show as blank rectangles.
            card.Active(false);
        }
        (i == 0 ? view.firstProjectRoot : view.secondProjectRoot) = slot->Handle();
        (i == 0 ? view.firstProjectTypeText : view.secondProjectTypeText) = &type;
    }
    B row = root.Child("Buttons").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 24}).Size({-40, 96});
    MirroredRow(row, 30);
    auto skip = TableButton(row, "Skip", {260, 90}, false, "Games/Zorva/Table", "Skip");
    Kit::Prefer(skip.button.node(), {260, 90});
    auto select = TableButton(row, "Declare", {260, 90}, true, "Games/Zorva/Projects", "DeclareLabel");
    Kit::Prefer(select.button.node(), {260, 90});
    view.skipButton = &skip.button;
    view.selectButton = &select.button;
    return root;
}

// Rests at the same place as the bid view and slides in the same way; the position appears twice
// here and both must change together.
Engine::Node& BuildDoublingView(Engine::World& world, Engine::Node* parent) {
    B root = ViewPanel(Kit::At(world, "DoublingView", parent), {820, 210}, {0, -145});
    auto& view = root.Add<ZorvaDoublingView>();
    view.viewTransition = SlideIn({0, -145});
    Header(root, "Games/Zorva/Doubling", "DoublingHeaderLabel");
    B row = root.Child("Buttons").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 26}).Size({-40, 96});
    MirroredRow(row, 24);
    // Unlike in the bid view, each button here has a fixed term, so all the labels are localized.
    // Skip and one raise take 250 + 24 + 250 = 524 of the row's 780, while all five would need
    // 1346, so the width suits a choice between a few and not the full set.
    auto add = [&](const char* name, bool primary, const char* group, const char* term) {
        auto b = TableButton(row, name, {250, 92}, primary, group, term);
        Kit::Prefer(b.button.node(), {250, 92});
        return &b.button;
    };
    view.skipButton = add("Skip", false, "Games/Zorva/Table", "Skip");
    view.doubleButton = add("Double", true, "Games/Zorva/Doubling", "Double");
    view.tripleButton = add("Triple", true, "Games/Zorva/Doubling", "Triple");
    view.QuadButton = add("Quad", true, "Games/Zorva/Doubling", "Quad");
    view.GhawaButton = add("Gahwa", true, "Games/Zorva/Doubling", "Gahwa");
    return root;
}

// Passes the builders themselves, so nothing is created yet. Templates are registered on the world
// given, so another world needs its own call before it can show these views.
void ZorvaTurnViewTemplates::Register(Engine::World& world) {
    world.RegisterTemplate(BidView, BuildBidView);
    world.RegisterTemplate(ChooseSuitView, BuildChooseSuitView);
    world.RegisterTemplate(DeclareProjectView, BuildDeclareProjectView);
    world.RegisterTemplate(DoublingView, BuildDoublingView);
}

}  // namespace Velmo::Frontend

// The store's templates: the view with its tab strip and two scroll views, the four cell kinds and
// the theme preview popup.
#include <vector>

#include "app/state/GameAssets.h"
#include "menu/store/EconomyStyle.h"
#include "menu/support/ScreenParts.h"
#include "menu/store/StoreView.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewHelpers.h"

namespace Velmo::Frontend {

namespace S = EconomyStyle;
using Engine::Vec2;

namespace {

// These names tie three places together: the node each builder creates, the registration in
// RegisterTemplates and the pools set up in BuildStoreView.
constexpr const char* kItemCell = "StoreItemCell";
constexpr const char* kCardFrontCell = "StoreCardFrontCell";
constexpr const char* kThemeCell = "StoreThemeItemCell";
constexpr const char* kCoinsCell = "StoreCoinsCell";
// Used for the cell roots and for the grid's cell size alike, so both change together.
constexpr Vec2 kCellSize{330, 430};

Engine::TextLabel& Keyed(Kit::B on, const Term& term, float size, Engine::Color color, bool bold) {
    auto& label = S::Text(on, size, color, bold);
    // Text creates the label empty; its words come from this component, which needs the label
    // reference as well as the group and term.
    auto& localize = on.Add<LocalizeLabel>();
    localize.label = Engine::Ref<Engine::TextLabel>(&label);
    localize._group = term.group();
    localize._term = term.term();
    return label;
}

// The panel, the whole-cell purchase button, the name and the three indicators of an item cell.
template <class Cell>
Cell& ItemCellFrame(Kit::B root) {
    root.Size(kCellSize);
    Kit::Prefer(root, kCellSize);
    auto& panel = S::Panel(root.Child("Panel").Stretch(), S::kCell, 16, true);
    // Cell has to derive from BaseVirtualStoreItemCell and bring its own nameLabel, a field the
    // base class does not have.
    auto& cell = root.Add<Cell>();
    cell.panelImage = Engine::Ref<Engine::Image>(&panel);
    // No panel sprites are assigned in this frame, so UpdateState shows the state through these
    // outline colours: plain border, green when owned, gold when selected.
    cell.availableOutline = S::kBorder;
    cell.purchasedOutline = S::kSuccess;
    cell.selectedOutline = S::kGold;
    auto& button = root.Add<Engine::Button>();
    // The button sits on the root so that the whole cell is the purchase area, while the panel
    // child is its target graphic.
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&panel);
    cell.purchaseButton = Engine::Ref<Engine::Button>(&button);

    // Anchored across the cell's full width, so -32 means 32 less than the parent: 330 - 32 = 298.
    // The name starts at 96, clear of the badge that ends at 20 + 64 = 84.
    Kit::B name = root.Child("Name").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 96}).Size({-32, 56});
    cell.nameLabel = Engine::Ref<Engine::TextLabel>(&S::Text(name, 30, S::kText, true));

    // The three badges share one place at the foot of the cell, because UpdateState shows one at a
    // time. Each radius of 32 is half the height of 64, which gives round ends.
    Kit::B available = root.Child("Available").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 20}).Size({250, 64});
    // The badge is not a raycast target, so it does not take the tap meant for the cell's purchase
    // button.
    Kit::Image(available, {.color = S::kGold, .raycastTarget = false}).cornerRadius = 32;
    cell.purchasePriceLabel = Engine::Ref<Engine::TextLabel>(&S::Text(available.Child("Price").Stretch(8), 32, S::kOnGold, true));
    cell.availableIndicator = available.node().Handle();

    Kit::B owned = root.Child("Owned").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 20}).Size({250, 64});
    Kit::Image(owned, {.color = S::kSecondary, .raycastTarget = false}).cornerRadius = 32;
    Keyed(owned.Child("Text").Stretch(8), Localizations::Store::Labels::Owned(), 28, S::kText, true);
    cell.purchasedIndicator = owned.node().Handle();

    Kit::B selected = root.Child("Selected").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 20}).Size({250, 64});
    Kit::Image(selected, {.color = S::kSuccess, .raycastTarget = false}).cornerRadius = 32;
    Keyed(selected.Child("Text").Stretch(8), Localizations::Store::Labels::Equipped(), 28, S::kText, true);
    cell.selectedIndicator = selected.node().Handle();
    return cell;
}

// The round preview button: a play mark for an avatar's voice, a frame for a theme's full view.
Engine::Button& PreviewButton(Kit::B root, bool voice) {
    Kit::B preview = root.Child("Preview").Anchor({1, 1}).Pivot({1, 1}).Pos({-14, -14}).Size({88, 88});
    // Unlike the badges, this disc keeps its raycast setting at the default, because it is the
    // surface of a button of its own lying over the cell. Its radius of 44 is half of 88, which
    // makes it round.
    auto& disc = Kit::Image(preview, {.color = S::kSecondary});
    disc.cornerRadius = 44;
    disc.outlineWidth = 2;
    disc.outlineColor = S::kGold;
    if (voice) {
        Kit::Label(preview.Child("Icon").Stretch(), "\u25B6", {.size = 36, .color = S::kGold, .wrap = false});
    } else {
        // A clear fill with an outline draws just the border. The inset of 26 on each side leaves
        // a square of 88 - 52 = 36.
        auto& frame = Kit::Image(preview.Child("Icon").Stretch(26), {.color = Engine::Color::Clear(), .raycastTarget = false});
        frame.cornerRadius = 6;
        frame.outlineWidth = 4;
        frame.outlineColor = S::kGold;
    }
    auto& button = preview.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&disc);
    return button;
}

Engine::Node& BuildItemCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kItemCell, parent);
    auto& cell = ItemCellFrame<StoreItemCell>(root);
    // The avatar and the card back take up the same area of the cell; StoreItemCell::Initialize
    // shows the one that fits the item's type.
    Kit::B avatar = root.Child("Avatar").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -30}).Size({240, 240});
    auto& disc = Kit::Image(avatar, {.color = S::kBackdrop, .raycastTarget = false});
    disc.cornerRadius = 120;
    // Face and mouth are separate layers over the same area, so AnimatedAvatar can change one
    // without the other.
    auto& face = Kit::Image(avatar.Child("Face").Stretch(), {.raycastTarget = false, .preserveAspect = true});
    auto& mouth = Kit::Image(avatar.Child("Mouth").Stretch(), {.raycastTarget = false, .preserveAspect = true});
    auto& animated = avatar.Add<AnimatedAvatar>();
    animated.faceImage = Engine::Ref<Engine::Image>(&face);
    animated.mouthImage = Engine::Ref<Engine::Image>(&mouth);
    cell.avatar = Engine::Ref<AnimatedAvatar>(&animated);

    Kit::B back = root.Child("CardBack").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -34}).Size({170, 238});
    Kit::Image(back, {.raycastTarget = false, .preserveAspect = true});
    // The handle points at the holder, and Initialize sets the sprite on it and on every image
    // below it.
    cell.cardBackImage = back.node().Handle();
    // Initialize hides this button for card backs, which have no voice to play.
    cell.previewButton = Engine::Ref<Engine::Button>(&PreviewButton(root, true));
    return root;
}

Engine::Node& BuildCardFrontCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kCardFrontCell, parent);
    // No preview button is assigned for card fronts; BaseVirtualStoreItemCell::OnCreate skips the
    // empty reference.
    auto& cell = ItemCellFrame<StoreCardFrontCell>(root);
    Kit::B card = root.Child("CardFront").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -26}).Size({246, 246});
    cell.cardFrontImage = Engine::Ref<Engine::Image>(&Kit::Image(card, {.raycastTarget = false, .preserveAspect = true}));
    return root;
}

ThemeBackground& MiniTable(Kit::B on, float tableScale) {
    auto& theme = on.Add<ThemeBackground>();
    auto& background = Kit::Image(on.Child("Background").Stretch(), {.color = Engine::Color::White(), .raycastTarget = false});
    background.cornerRadius = 12;
    // The scale is the share of the parent that the table covers around its centre. With 0.8 the
    // anchors run from 0.1 to 0.9 on both axes.
    Kit::B table = on.Child("Table").Anchors({0.5f - tableScale / 2, 0.5f - tableScale / 2}, {0.5f + tableScale / 2, 0.5f + tableScale / 2});
    // A zero size adds nothing to the anchored area, so the table follows its parent.
    // ThemeBackground::SetTheme replaces this with the sprite's own size in the full view.
    table.Size({0, 0});
    auto& tableImage = Kit::Image(table, {.raycastTarget = false, .preserveAspect = true});
    theme.background = Engine::Ref<Engine::Image>(&background);
    theme.table = Engine::Ref<Engine::Image>(&tableImage);
    return theme;
}

Engine::Node& BuildThemeCell(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kThemeCell, parent);
    auto& cell = ItemCellFrame<StoreThemeItemCell>(root);
    Kit::B mini = root.Child("Theme").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -26}).Size({290, 240});
    cell.gameBackground = Engine::Ref<ThemeBackground>(&MiniTable(mini, 0.8f));
    // The false picks the frame mark, since this preview opens the large view instead of playing a
    // voice.
    cell.previewButton = Engine::Ref<Engine::Button>(&PreviewButton(root, false));
    return root;
}

Engine::Node& BuildCoinsCell(Engine::World& w, Engine::Node* parent) {
    // Built without ItemCellFrame, because a coin offer has no owned or selected state and
    // StoreCoinsCell lacks those indicator fields.
    Kit::B root = Kit::At(w, kCoinsCell, parent).Size(kCellSize);
    Kit::Prefer(root, kCellSize);
    auto& panel = S::Panel(root.Child("Panel").Stretch(), S::kCell, 16, true);
    auto& cell = root.Add<StoreCoinsCell>();
    auto& button = root.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&panel);
    cell.purchaseButton = Engine::Ref<Engine::Button>(&button);
    cell.nameLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(root.Child("Name").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -18}).Size({-32, 54}), 30, S::kText, true));
    // Bundle pictures: piles of one, three, six and ten coins, rows from the bottom up.
    Kit::B pictures = root.Child("Bundles").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -80}).Size({240, 170});
    // The order matters: StoreCoinsCell::Initialize picks a pile by the cell's position, so later
    // offers show larger piles until a fifth offer starts again with one coin.
    const std::vector<std::vector<int>> piles = {{1}, {3}, {3, 2, 1}, {4, 3, 2, 1}};
    for (std::size_t k = 0; k < piles.size(); ++k) {
        Kit::B bundle = pictures.Child("Bundle" + std::to_string(k)).Stretch();
        // Draws nothing itself. It gives bundleImages an Image whose node can be switched, and the
        // coins below it appear and vanish with that node.
        auto& holder = Kit::Image(bundle, {.color = Engine::Color::Clear(), .raycastTarget = false});
        // Counts across all rows of the pile, so each coin's node gets its own name.
        int n = 0;
        for (std::size_t row = 0; row < piles[k].size(); ++row) {
            const int count = piles[k][row];
            for (int c = 0; c < count; ++c) {
                // Centres the row on x = 0: three coins land at -46, 0 and 46, four at -69, -23,
                // 23 and 69. The step of 46 is less than the coin's width of 64, so neighbours
                // overlap.
                const float x = (static_cast<float>(c) - static_cast<float>(count - 1) / 2) * 46;
                // Rows climb by 34 from -40, so the four rows of the largest pile sit at -40, -6,
                // 28 and 62.
                const float y = -40 + static_cast<float>(row) * 34;
                S::CurrencyIcon(bundle.Child("Coin" + std::to_string(n++)).Pos({x, y}).Size({64, 64}), false);
            }
        }
        cell.bundleImages.emplace_back(&holder);
    }
    cell.coinsLabel = Engine::Ref<Engine::TextLabel>(
        &S::Text(root.Child("Coins").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 100}).Size({-32, 60}), 40, S::kCoin, true));
    Kit::B price = root.Child("Price").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 20}).Size({250, 64});
    Kit::Image(price, {.color = S::kGold, .raycastTarget = false}).cornerRadius = 32;
    // The icon is turned by 45 degrees, so its 34 wide square reaches about 24 to each side of 44,
    // up to 68. The label beside it therefore starts at 70.
    S::CurrencyIcon(price.Child("Gem").Anchor({0, 0.5f}).Pos({44, 0}).Size({34, 34}), true);
    cell.gemsLabel = Engine::Ref<Engine::TextLabel>(&S::Text(price.Child("Gems").Stretch(70, 6, 24, 6), 32, S::kOnGold, true));
    return root;
}

Engine::Node& BuildThemePreview(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, StoreThemePreviewPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<StoreThemePreviewPopup>();
    Kit::B frame = root.Child("Frame").Size({1500, 900});
    S::Panel(frame, S::kPanel);
    // The bottom margin of 130 leaves room for the close button. Its centre at -390 lies 60 above
    // the frame's lower edge, and with half its height of 88 it ends at 104.
    Kit::B table = frame.Child("Theme").Stretch(24, 24, 24, 130);
    popup.background = Engine::Ref<ThemeBackground>(&MiniTable(table, 0.7f));
    TextButton& close = S::Pill(frame, "Close", {420, 88}, {0, -390}, true);
    if (auto* caption = close.TextComponent()) {
        // Pill leaves the caption without a text key, so the localizing component is added here.
        // The lookup depends on the button's caption node being named Caption and lying below the
        // button.
        auto& localize = close.node().Find("Caption")->AddComponent<LocalizeLabel>();
        localize.label = Engine::Ref<Engine::TextLabel>(caption);
        // Group and term are written out as strings here, so renaming the text key means changing
        // these lines too.
        localize._group = "Store";
        localize._term = "StoreThemePreviewCloseLabel";
    }
    popup.closeButton = Engine::Ref<Engine::Button>(&close);
    return root;
}

Engine::Node& BuildStoreView(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, StoreView::kTemplate, parent).Stretch();
    auto& view = root.Add<StoreView>();

    // The tab strip: five slots, the gold marker slides under the chosen one.
    Kit::B strip = root.Child("Tabs").Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -40}).Size({1560, 96});
    // A radius of 48 is half the strip's height of 96, which gives it round ends.
    S::Panel(strip, S::kPanel, 48, false);
    auto& panel = strip.Add<TabsPanel>();
    Kit::B marker = strip.Child("Marker").Size({300, 80});
    auto& markerImage = Kit::Image(marker, {.color = S::kSecondary, .raycastTarget = false});
    markerImage.cornerRadius = 40;
    markerImage.outlineWidth = 3;
    markerImage.outlineColor = S::kGold;
    panel.tabSelectedButtonImage = Engine::Ref<Engine::Image>(&markerImage);
    const Term titles[] = {Localizations::Store::Labels::Avatars(), Localizations::Store::Labels::CardBacks(),
                           Localizations::Store::Labels::CardFronts(), Localizations::Store::Labels::Themes(),
                           Localizations::Store::Labels::Coins()};
    // Slots are centred on the strip at -616, -308, 0, 308 and 616. At 300 wide they leave gaps of
    // 8 and span 1532 of the strip's 1560. The count of five must match the titles above.
    for (int i = 0; i < 5; ++i) {
        // Mirroring moves each slot to the other side in right-to-left languages, so the tab order
        // is reversed while the middle slot stays in place.
        Kit::B slot = S::Mirrored(strip.Child("Tab" + std::to_string(i)).Pos({static_cast<float>((i - 2) * 308), 0}).Size({300, 88}));
        Kit::B hitNode = slot.Child("Hit").Stretch();
        // An invisible image that gives the button a surface to receive taps over the whole slot.
        auto& hit = Kit::Image(hitNode, {.color = Engine::Color::Clear()});
        auto& button = hitNode.Add<Engine::Button>();
        button.targetGraphic = Engine::Ref<Engine::Graphic>(&hit);
        Keyed(slot.Child("Title").Stretch(10), titles[i], 32, S::kText, true);
        // Each tab carries its title's term as its key, and tabs are added in the order of titles.
        panel.tabs.push_back(Tab{titles[i].term(), Engine::Ref<Engine::Button>(&button), nullptr});
    }
    view.tabs = Engine::Ref<TabsPanel>(&panel);

    // Item cells in a vertical grid; coin offers in a horizontal row (centred while they fit).
    Kit::B gridArea = root.Child("Grid").Stretch(60, 170, 60, 30);
    Kit::ScrollParts grid = Kit::ScrollView(gridArea, {.name = "GridScroll", .vertical = true, .horizontal = false});
    // The scroll view's content can come with a vertical layout group. It has to be gone before
    // the grid is added, or two groups would arrange the same children, hence the immediate
    // removal.
    if (auto* column = grid.content.GetComponent<Engine::VerticalLayoutGroup>()) grid.content.RemoveComponentImmediate(*column);
    // Five columns need 5 * 330 + 4 * 28 = 1762, plus 20 for the side padding set below.
    auto& gridLayout = Kit::Grid(grid.content, kCellSize, {28, 28}, 5);
    gridLayout.childAlignment = Engine::TextAnchor::UpperCenter;
    gridLayout.padding = Engine::Padding{10, 10, 16, 16};
    // The fields above are set directly, so the layout is marked for a rebuild by hand.
    gridLayout.SetDirty();
    // Arabic reads the grid from its top-right cell.
    ScreenParts::MirrorGrid(grid.content, gridLayout);
    view.gridScrollRect = Engine::Ref<Engine::ScrollRect>(&grid.scroll);

    // The height of 480 holds a cell of 430 with its padding of 10 above and below.
    Kit::B rowArea = root.Child("Row").Anchors({0, 0.5f}, {1, 0.5f}).Pos({0, -80}).Size({-120, 480});
    Kit::ScrollParts row = Kit::ScrollView(
        rowArea, {.name = "RowScroll", .vertical = false, .horizontal = true,
                  .layout = {.spacing = 28, .padding = {10, 10, 10, 10}, .alignment = Engine::TextAnchor::MiddleCenter}});
    // Centred while the offers fit; wider rows scroll.
    row.content.rect().SetAnchors({0.5f, 0}, {0.5f, 1});
    // With the pivot in the middle, content that grows wider spreads evenly to both sides and
    // stays centred.
    row.content.rect().SetPivot({0.5f, 0.5f});
    if (auto* line = row.content.GetComponent<Engine::HorizontalLayoutGroup>()) {
        // Cells keep their own height of 430 instead of being stretched to the row's.
        line->childControlHeight = false;
        line->childForceExpandHeight = false;
        line->SetDirty();
        // The cheapest offer stays at the reading side.
        auto& mirrored = row.content.AddComponent<LocalizedLayoutGroupV2>();
        mirrored.layoutGroup = Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup>(line);
        mirrored.reverseArrangement = true;
        mirrored.dontLocalizeLayout = true;
    }
    view.horizontalScrollRect = Engine::Ref<Engine::ScrollRect>(&row.scroll);

    // Generic because each pool holds a different cell type; the template reference's type is
    // taken from the pool's own field.
    const auto pool = [](auto& p, const char* name, Engine::Node& content) {
        p.cellTemplate = std::remove_reference_t<decltype(p.cellTemplate)>(name);
        p.defaultParent = content.Handle();
    };
    // The three item kinds share the grid's content, so cells of one kind should be pooled before
    // another kind fills it. Coin cells live in the separate row.
    pool(view.cellPool.storeItemCells, kItemCell, grid.content);
    pool(view.cellPool.cardFrontCells, kCardFrontCell, grid.content);
    pool(view.cellPool.themeCells, kThemeCell, grid.content);
    pool(view.cellPool.coinItemCells, kCoinsCell, row.content);
    return root;
}

}  // namespace

// Binds each name to its builder. The cell and popup names have to be known before the store view
// creates cells or a theme cell opens its preview, since both refer to their templates by name.
void StoreView::RegisterTemplates(Engine::World& world) {
    world.RegisterTemplate(kTemplate, BuildStoreView);
    world.RegisterTemplate(kItemCell, BuildItemCell);
    world.RegisterTemplate(kCardFrontCell, BuildCardFrontCell);
    world.RegisterTemplate(kThemeCell, BuildThemeCell);
    world.RegisterTemplate(kCoinsCell, BuildCoinsCell);
    world.RegisterTemplate(StoreThemePreviewPopup::kTemplate, BuildThemePreview);
}

}  // namespace Velmo::Frontend

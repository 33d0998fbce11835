/*
 * Turns store offers into cells and routes their taps. Initialize stores the listener and the
 * offer, and for items UpdateState then derives the cell state, outline and indicators from
 * ownership and the profile request. A tap on the purchase button reads that state to choose
 * between the listener's OnSelect and OnPurchase. The preview button runs a coroutine that plays a
 * voice cue or opens the theme popup. Cells come from pools, so Initialize has to overwrite what
 * an earlier offer left behind.
 */
#include "menu/store/StoreCells.h"

#include "app/state/AppState.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "menu/main/MenuStyle.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using API::Contracts::VirtualGameItemType;

namespace {
void SetShown(const Engine::NodeHandle& handle, bool shown) {
    if (Engine::Node* n = handle.Get()) n->SetActive(shown);
}
// An expired handle counts as hidden, and activeSelf looks at the node's own flag rather than at
// its parents.
bool Shown(const Engine::NodeHandle& handle) {
    const Engine::Node* n = handle.Get();
    return n && n->activeSelf();
}
std::string TypeName(VirtualGameItemType type) { return Core::EnumNameOrNumber(type); }
}  // namespace

// ---- StoreCell

void StoreCell::OnCreate() {
    if (Engine::Button* b = purchaseButton.Get()) subscriptions_ += b->onClick.Subscribe([this] { OnPurchase(); });
}

void StoreCell::OnTeardown() {
    // The click handlers capture a raw this, so they are dropped before the base teardown. The bag
    // also holds the preview subscription that BaseVirtualStoreItemCell adds.
    subscriptions_.Clear();
    Element::OnTeardown();
}

void StoreCell::OnPurchase() {
    // There is no listener until Initialize has run, so an earlier tap does nothing.
    if (!_storeEventListener) return;
    switch (cellState) {
        case StoreCellState::Selectable: _storeEventListener->OnSelect(*this); break;
        case StoreCellState::Purchaseable: _storeEventListener->OnPurchase(*this); break;
        case StoreCellState::NotInteractable: break;
    }
}

// ---- BaseVirtualStoreItemCell

void BaseVirtualStoreItemCell::OnCreate() {
    StoreCell::OnCreate();
    // A click handler cannot await, so the preview task is started detached. The call is virtual
    // and reaches the preview of the concrete cell kind.
    if (Engine::Button* b = previewButton.Get())
        subscriptions_ += b->onClick.Subscribe([this] { Core::FireAndForget(OnPreviewItem(), "StoreCell.OnPreviewItem"); });
}

void BaseVirtualStoreItemCell::Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreItem& item,
                                          const API::Contracts::VirtualGameItem& game,
                                          const API::Contracts::UpdateProfileRequest& request) {
    StoreCell::Initialize(listener);
    // Both records must be stored before UpdateState, which reads the price from one and the
    // ownership from the other.
    storeItem = item;
    gameItem = game;
    UpdateState(request);
}

void BaseVirtualStoreItemCell::UpdateState(const API::Contracts::UpdateProfileRequest& request) {
    // An item with an empty price counts as owned even when the user's items do not list it, so a
    // tap on it equips at once.
    const bool isFreeOrPurchased = storeItem.price.IsEmpty() || UserState::HasGameItem(gameItem);
    const bool isSelected = UserState::IsGameItemSelected(gameItem, request);
    cellState = isFreeOrPurchased ? StoreCellState::Selectable : StoreCellState::Purchaseable;
    if (Engine::Image* panel = panelImage.Get()) {
        // Selected wins over owned, and owned over available. Without a sprite for the state the
        // panel keeps its present one, and the outline below still tells the states apart.
        const auto& sprite = isSelected ? selectedPanelSprite : isFreeOrPurchased ? purchasedPanelSprite : availablePanelSprite;
        if (sprite) panel->SetSprite(sprite);
        panel->outlineColor = isSelected ? selectedOutline : isFreeOrPurchased ? purchasedOutline : availableOutline;
        panel->outlineWidth = isSelected ? 5 : 2;
    }
    // Exactly one condition of the three holds. An owned item that is not equipped has isSelected
    // false and isFreeOrPurchased true, so only the purchased indicator is turned on.
    SetShown(selectedIndicator, isSelected);
    SetShown(purchasedIndicator, !isSelected && isFreeOrPurchased);
    SetShown(availableIndicator, !isSelected && !isFreeOrPurchased);
    if (Engine::TextLabel* price = purchasePriceLabel.Get()) price->SetText(TextUtility::MakeCurrencyText(storeItem.price));
}

bool BaseVirtualStoreItemCell::IsSelectedShown() const { return Shown(selectedIndicator); }
bool BaseVirtualStoreItemCell::IsOwnedShown() const { return Shown(purchasedIndicator); }
bool BaseVirtualStoreItemCell::IsAvailableShown() const { return Shown(availableIndicator); }

// ---- StoreItemCell

void StoreItemCell::Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreItem& item,
                               const API::Contracts::VirtualGameItem& game, const API::Contracts::UpdateProfileRequest& request) {
    BaseVirtualStoreItemCell::Initialize(listener, item, game, request);
    const auto& catalog = GameItemCatalog::Shared();
    const bool isAvatar = game.type == VirtualGameItemType::Avatar;
    const bool isCardBack = game.type == VirtualGameItemType::CardBack;
    // Both pictures are switched on every call, because a reused cell may have shown the other
    // kind before.
    if (AnimatedAvatar* a = avatar.Get()) a->node().SetActive(isAvatar);
    if (Engine::Button* p = previewButton.Get()) p->node().SetActive(isAvatar);
    SetShown(cardBackImage, isCardBack);
    if (isAvatar) {
        auto avatarItem = catalog.GetAvatarGameItem(game.id);
        if (AnimatedAvatar* a = avatar.Get()) a->SetAvatar(MenuStyle::AvatarOf(game.id));
        if (Engine::TextLabel* name = nameLabel.Get())
            LanguageExtensions::SetTranslation(*name, avatarItem ? avatarItem->name() : game.name);
    } else if (isCardBack) {
        auto back = catalog.GetCardBackGameItem(game.id);
        if (Engine::Node* holder = cardBackImage.Get()) {
            // Walks the holder and everything below it with an explicit stack. When the catalogue
            // has no such card back, each image gets a null sprite, so no earlier back stays
            // visible.
            std::vector<Engine::Node*> stack{holder};
            while (!stack.empty()) {
                Engine::Node* n = stack.back();
                stack.pop_back();
                if (auto* image = n->GetComponent<Engine::Image>()) image->SetSprite(back ? back->cardBackSprite() : nullptr);
                for (Engine::Node* child : n->children()) stack.push_back(child);
            }
        }
        if (Engine::TextLabel* name = nameLabel.Get()) LanguageExtensions::SetTranslation(*name, game.name);
    } else if (game.type != VirtualGameItemType::Theme) {
        Core::Log::Info(Core::Format("Unhandled game item of type {0} could not rendered.", TypeName(game.type)));
    }
}

Core::Task<void> StoreItemCell::OnPreviewItem() {
    if (gameItem.type != VirtualGameItemType::Avatar) co_return;
    if (auto* analytics = GameServices::Analytics())
        analytics->SendPreviewVirtualStoreItem(TypeName(gameItem.type), gameItem.name.en.value_or(""));
    auto item = GameItemCatalog::Shared().GetAvatarGameItem(gameItem.id);
    // An empty cue list has to leave here, since the random pick below needs at least one entry.
    if (!item || item->config().voiceCuesFiles.empty()) co_return;
    const auto& cues = item->config().voiceCuesFiles;
    auto it = cues.begin();
    // The offset must stay below the cue count, so this relies on Range leaving out its upper
    // bound: with three cues the usable offsets are 0, 1 and 2.
    std::advance(it, world().random().Range(0, static_cast<int>(cues.size())));
    // The cell can be destroyed while the clip loads. The reference is taken before the await and
    // checked after it, and from there on the code uses cell instead of this.
    Engine::Ref<StoreItemCell> self(this);
    auto loading = item->LoadVoiceCue(it->first);
    auto clip = co_await loading;
    StoreItemCell* cell = self.Get();
    if (!cell || !clip) co_return;
    if (AnimatedAvatar* a = cell->avatar.Get()) {
        // The audio source is made at the first playback and kept for later ones.
        if (!a->audioSrc) a->audioSrc = std::make_shared<Media::AudioSource>();
        a->PlayOneShot(clip, Preferences::Instance().voicesVolume());
    }
}

// ---- StoreCardFrontCell

void StoreCardFrontCell::Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreItem& item,
                                    const API::Contracts::VirtualGameItem& game,
                                    const API::Contracts::UpdateProfileRequest& request) {
    BaseVirtualStoreItemCell::Initialize(listener, item, game, request);
    if (Engine::Image* image = cardFrontImage.Get()) {
        auto fronts = GameItemCatalog::Shared().GetCardFrontGameItem(game.id);
        // One card stands for the whole set; an unknown set clears the picture.
        image->SetSprite(fronts ? fronts->GetCardSprite(0 /* hearts */, 10 /* queen */) : nullptr);
    }
    if (Engine::TextLabel* name = nameLabel.Get()) LanguageExtensions::SetTranslation(*name, game.name);
}

// ---- themes

void ThemeBackground::SetTheme(const ThemeGameItem& theme, bool showMinified) {
    if (Engine::Image* b = background.Get()) b->SetSprite(theme.backgroundSprite());
    if (Engine::Image* t = table.Get()) {
        t->SetSprite(theme.tableSprite());
        t->preserveAspect = true;
        // The miniature keeps the size its layout gives it, while the full view takes the sprite's
        // own size, which needs a sprite to measure.
        if (!showMinified && theme.tableSprite()) t->SetNativeSize();
    }
}

void StoreThemePreviewPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    if (Engine::Button* b = closeButton.Get()) close_ = b->onClick.Subscribe([this] { Hide(true); });
}

void StoreThemePreviewPopup::OnTeardown() {
    // Assigning an empty subscription drops the click handler, which captures this, before the
    // base class tears down.
    close_ = {};
    Popup::OnTeardown();
}

void StoreThemePreviewPopup::SetTheme(const ThemeGameItem& theme) {
    if (ThemeBackground* b = background.Get()) b->SetTheme(theme, false);
}

void StoreThemeItemCell::Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreItem& item,
                                    const API::Contracts::VirtualGameItem& game,
                                    const API::Contracts::UpdateProfileRequest& request) {
    BaseVirtualStoreItemCell::Initialize(listener, item, game, request);
    auto theme = GameItemCatalog::Shared().GetThemeGameItem(game.id);
    if (ThemeBackground* b = gameBackground.Get(); b && theme) b->SetTheme(*theme, true);
    if (Engine::TextLabel* name = nameLabel.Get()) LanguageExtensions::SetTranslation(*name, game.name);
}

Core::Task<void> StoreThemeItemCell::OnPreviewItem() {
    // Sent before the checks below, so a tap is counted even when no scene or theme is there to
    // open the popup.
    if (auto* analytics = GameServices::Analytics())
        analytics->SendPreviewVirtualStoreItem(TypeName(gameItem.type), gameItem.name.en.value_or(""));
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    auto theme = GameItemCatalog::Shared().GetThemeGameItem(gameItem.id);
    if (!scene || !theme) co_return;
    auto& popup = scene->ShowPopup(Template<StoreThemePreviewPopup>(themePreviewPopupTemplate));
    // The popup instance exists only once ShowPopup returns, so the theme is filled in afterwards.
    popup.SetTheme(*theme);
}

// ---- StoreCoinsCell

void StoreCoinsCell::Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreCoins& offer) {
    StoreCell::Initialize(listener);
    storeCoins = offer;
    if (Engine::TextLabel* gems = gemsLabel.Get()) gems->SetText(std::to_string(offer.costInGems));
    if (Engine::TextLabel* coins = coinsLabel.Get()) coins->SetText(TextUtility::MakeCoinText(offer.coins));
    if (Engine::TextLabel* name = nameLabel.Get()) LanguageExtensions::SetTranslation(*name, offer.name);
    // Coin offers can be bought again and again, so the state does not depend on ownership and a
    // tap goes to OnPurchase.
    cellState = StoreCellState::Purchaseable;
    // Leaving here also keeps the modulo below from dividing by zero.
    if (bundleImages.empty()) return;
    int index = 0;
    if (const Engine::Node* parent = node().parent()) {
        const auto& siblings = parent->children();
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == &node()) index = static_cast<int>(i);
    }
    // The cell's place among its siblings picks the picture, so the node must already be in its
    // row when Initialize runs. With four pictures, the cell at index 5 shows picture 5 % 4 = 1. A
    // cell without a parent uses index 0.
    const int shown = index % static_cast<int>(bundleImages.size());
    for (std::size_t k = 0; k < bundleImages.size(); ++k)
        if (Engine::Image* image = bundleImages[k].Get()) image->node().SetActive(static_cast<int>(k) == shown);
}

int StoreCoinsCell::ShownBundleImage() const {
    for (std::size_t k = 0; k < bundleImages.size(); ++k)
        if (const Engine::Image* image = bundleImages[k].Get(); image && image->node().activeSelf()) return static_cast<int>(k);
    return -1;
}

void StoreCellPool::PoolAll() {
    storeItemCells.PoolAll();
    cardFrontCells.PoolAll();
    themeCells.PoolAll();
    coinItemCells.PoolAll();
}

}  // namespace Velmo::Frontend

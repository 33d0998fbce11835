#pragma once
// The cells of the store: one purchase button whose tap means equip or buy by the cell's state, the
// item cells (avatar or card back, card-front set, table theme) with price and available / owned /
// selected indicators, the coin-offer cell, the theme preview popup and the pools of each kind.
#include <cstdint>
#include <memory>
#include <vector>

#include "api/contracts/ProfileContracts.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "media/Audio.h"
#include "ui/views/Element.h"
#include "ui/views/ObjectPool.h"
#include "ui/views/Popup.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

class AvatarGameItem;
class ThemeGameItem;
class StoreCell;

enum class StoreCellState : std::int32_t { NotInteractable = 0, Selectable = 1, Purchaseable = 2 };

class IStoreEventListener {
public:
    virtual ~IStoreEventListener() = default;
    virtual void OnSelect(StoreCell& cell) = 0;
    virtual void OnPurchase(StoreCell& cell) = 0;
};

class StoreCell : public Element {
public:
    Engine::Ref<Engine::Button> purchaseButton;
    StoreCellState cellState = StoreCellState::NotInteractable;

    void Initialize(IStoreEventListener& listener) { _storeEventListener = &listener; }
    void OnPurchase();

protected:
    void OnCreate() override;
    void OnTeardown() override;
    IStoreEventListener* _storeEventListener = nullptr;  // the store view that owns the cell
    Core::SubscriptionBag subscriptions_;
};

class BaseVirtualStoreItemCell : public StoreCell {
public:
    Engine::Ref<Engine::Image> panelImage;
    Engine::Ref<Engine::Button> previewButton;
    Engine::Ref<Engine::TextLabel> purchasePriceLabel;
    std::shared_ptr<Engine::Sprite> purchasedPanelSprite, availablePanelSprite, selectedPanelSprite;
    // The panel's outline per state, where no panel sprites are set.
    Engine::Color purchasedOutline, availableOutline, selectedOutline;
    Engine::NodeHandle purchasedIndicator, selectedIndicator, availableIndicator;
    API::Contracts::VirtualStoreItem storeItem;
    API::Contracts::VirtualGameItem gameItem;

    virtual void Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreItem& item,
                            const API::Contracts::VirtualGameItem& game, const API::Contracts::UpdateProfileRequest& request);
    void UpdateState(const API::Contracts::UpdateProfileRequest& request);
    virtual Core::Task<void> OnPreviewItem() { co_return; }

    // Read back by tests and the view: which indicator shows.
    bool IsSelectedShown() const;
    bool IsOwnedShown() const;
    bool IsAvailableShown() const;

protected:
    void OnCreate() override;
};

// An avatar or a card back.
class StoreItemCell final : public BaseVirtualStoreItemCell {
public:
    Engine::Ref<Engine::TextLabel> nameLabel;
    Engine::Ref<AnimatedAvatar> avatar;
    Engine::NodeHandle cardBackImage;  // every image below it shows the card back

    void Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreItem& item,
                    const API::Contracts::VirtualGameItem& game, const API::Contracts::UpdateProfileRequest& request) override;
    Core::Task<void> OnPreviewItem() override;
};

class StoreCardFrontCell final : public BaseVirtualStoreItemCell {
public:
    Engine::Ref<Engine::TextLabel> nameLabel;
    Engine::Ref<Engine::Image> cardFrontImage;

    void Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreItem& item,
                    const API::Contracts::VirtualGameItem& game, const API::Contracts::UpdateProfileRequest& request) override;
};

// A miniature table: the theme's background with its table picture.
class ThemeBackground : public Engine::Component {
public:
    Engine::Ref<Engine::Image> background, table;
    void SetTheme(const ThemeGameItem& theme, bool showMinified);
};

class StoreThemePreviewPopup final : public Popup {
public:
    static constexpr const char* kTemplate = "StoreThemePreviewPopup";
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<ThemeBackground> background;
    void SetTheme(const ThemeGameItem& theme);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    Core::Subscription close_;
};

class StoreThemeItemCell final : public BaseVirtualStoreItemCell {
public:
    Engine::Ref<Engine::TextLabel> nameLabel;
    Engine::Ref<ThemeBackground> gameBackground;
    TemplateRef themePreviewPopupTemplate{StoreThemePreviewPopup::kTemplate};

    void Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreItem& item,
                    const API::Contracts::VirtualGameItem& game, const API::Contracts::UpdateProfileRequest& request) override;
    Core::Task<void> OnPreviewItem() override;
};

class StoreCoinsCell final : public StoreCell {
public:
    Engine::Ref<Engine::TextLabel> gemsLabel, coinsLabel, nameLabel;
    API::Contracts::VirtualStoreCoins storeCoins;
    std::vector<Engine::Ref<Engine::Image>> bundleImages;

    void Initialize(IStoreEventListener& listener, const API::Contracts::VirtualStoreCoins& offer);
    // The bundle picture shown, or -1.
    int ShownBundleImage() const;
};

struct StoreCellPool {
    ObjectPool<StoreItemCell> storeItemCells;
    ObjectPool<StoreCardFrontCell> cardFrontCells;
    ObjectPool<StoreThemeItemCell> themeCells;
    ObjectPool<StoreCoinsCell> coinItemCells;
    // Store-item, card-front, theme, then coin cells.
    void PoolAll();
};

}  // namespace Velmo::Frontend

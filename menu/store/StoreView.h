#pragma once
// The Store tab: cosmetic items of the four kinds and coin offers, one tab each. A tap on a cell
// equips a free or owned item (on the device at once, then sent as one accumulated profile update)
// or, after a confirmation, buys it; the wallet is read again after every purchase.
#include <cstdint>
#include <memory>

#include "api/contracts/ProfileContracts.h"
#include "engine/ScrollRect.h"
#include "menu/store/StoreCells.h"
#include "ui/views/View.h"
#include "ui/widgets/ToggleControls.h"

namespace Velmo::Frontend {

class GameItem;

class StoreView : public View, public IStoreEventListener {
public:
    static constexpr const char* kTemplate = "StoreView";
    enum class StoreTab : std::int32_t { Avatars = 0, CardBacks = 1, CardFronts = 2, Themes = 3, Coins = 4 };

    Engine::Ref<TabsPanel> tabs;
    StoreCellPool cellPool;
    Engine::Ref<Engine::ScrollRect> gridScrollRect;
    Engine::Ref<Engine::ScrollRect> horizontalScrollRect;
    API::Contracts::UpdateProfileRequest updateProfileRequest;

    // Throws std::logic_error for the coin tab or a value outside the enumeration.
    static API::Contracts::VirtualGameItemType StoreTabToGameItemType(StoreTab tab);

    void SelectTabButton(StoreTab tab);
    void SelectTab(int tab);
    void ShowProducts(StoreTab tab);
    void OnSelect(StoreCell& cell) override;
    void OnPurchase(StoreCell& cell) override;
    // Sends the pending request; callers never wait.
    void UpdateUserProfile();
    void ApplySelectedProfileCosmeticsLocally();
    void ScrollToBeginning();

    Core::Task<void> DoPurchaseItem(BaseVirtualStoreItemCell& cell);
    Core::Task<bool> DoPurchaseItem(API::Contracts::VirtualStoreItem storeItem);
    Core::Task<void> DoPurchaseCoins(StoreCoinsCell& cell);

    // Registers the store's templates (view, cells, theme preview) with the world.
    static void RegisterTemplates(Engine::World& world);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTeardown() override;

private:
    Core::Task<void> SendProfileUpdate();
    // Downloads and loads a bought item's content, then redraws the cells that show it; a failure
    // is logged, recorded and told to the player, the purchase stays.
    Core::Task<void> LoadBoughtItemContent(std::shared_ptr<GameItem> item);
    Core::Subscription tabSelected_;
};

}  // namespace Velmo::Frontend

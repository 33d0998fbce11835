/*
 * Fills the cells of the selected store tab and turns taps on them into profile changes and
 * purchases. A tab change reaches SelectTab, which reports it and passes it to ShowProducts, where
 * the cached offers are filtered, sorted and put into pooled cells. Choices collect in
 * updateProfileRequest, which the cells draw from, the cached profile is patched with and
 * SendProfileUpdate sends. Purchases run as coroutines behind a confirmation dialog, and a
 * successful one ends with a new fetch of the wallet.
 */
#include "menu/store/StoreView.h"

#include <algorithm>
#include <stdexcept>

#include "api/QzCoreAPI.h"
#include "api/client/NetworkTime.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Format.h"
#include "core/Log.h"
#include "engine/Layout.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using namespace API::Contracts;

namespace {
SceneState* Host() { return AppState::scene(); }
Services::DiagnosticsService* Diagnostics() { return GameServices::Diagnostics(); }
// The names stand in the order of the StoreTab values, so a new tab needs its name at the same
// index. The cast to an unsigned type lets one comparison catch both ends: 3 gives "Themes", while
// 5 and -1 (a huge number after the cast) give "Unknown".
const char* StoreTabName(StoreView::StoreTab tab) {
    static constexpr const char* names[] = {"Avatars", "CardBacks", "CardFronts", "Themes", "Coins"};
    const auto i = static_cast<std::size_t>(tab);
    return i < std::size(names) ? names[i] : "Unknown";
}
}  // namespace

VirtualGameItemType StoreView::StoreTabToGameItemType(StoreTab tab) {
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a tab is added. The coin tab leaves the switch and reaches the throw, which is why
    // ShowProducts handles coins before it asks for a type.
    switch (tab) {
        case StoreTab::Avatars: return VirtualGameItemType::Avatar;
        case StoreTab::CardBacks: return VirtualGameItemType::CardBack;
        case StoreTab::CardFronts: return VirtualGameItemType::CardFront;
        case StoreTab::Themes: return VirtualGameItemType::Theme;
        case StoreTab::Coins: break;
    }
    throw std::logic_error("The store tab " + std::to_string(static_cast<int>(tab)) + " shows no game items");
}

void StoreView::OnCreate() {
    View::OnCreate();
    // The callback holds a bare `this`, so the subscription must not outlive the view; OnTeardown
    // drops it.
    if (TabsPanel* t = tabs.Get()) tabSelected_ = t->OnTabSelected.Subscribe([this](int tab) { SelectTab(tab); });
}

void StoreView::OnEnable() {
    View::OnEnable();
    // Runs each time the view is enabled, not just once at creation, so the selection is checked
    // again on every return to the store.
    if (GameServices::API()) UserState::EnsureValidGameItemsSelected();
}

void StoreView::OnDisable() {
    // Sends the pending choices once more when the store closes. If nothing was chosen,
    // SendProfileUpdate returns before it calls the server.
    if (GameServices::API()) UpdateUserProfile();
    View::OnDisable();
}

void StoreView::OnTeardown() {
    tabSelected_ = {};
    View::OnTeardown();
}

void StoreView::SelectTabButton(StoreTab tab) {
    // Only moves the panel's selection. The products are drawn by SelectTab, which OnCreate
    // attached to the panel's OnTabSelected.
    if (TabsPanel* t = tabs.Get()) t->SelectTab(static_cast<int>(tab));
}

void StoreView::SelectTab(int tab) {
    // Rejects indexes outside 0 to 4, such as -1 for no tab, before the value is cast to StoreTab
    // for ShowProducts.
    if (tab < 0 || tab > static_cast<int>(StoreTab::Coins)) return;
    if (auto* analytics = GameServices::Analytics()) {
        // The reported tab comes from the panel where there is one. That index has not passed the
        // range check above, but StoreTabName copes with any value.
        const int selected = tabs ? tabs->selectedTabIndex() : tab;
        Services::AnalyticsEventProperties properties;
        properties.Set("tab", std::string(StoreTabName(static_cast<StoreTab>(selected))));
        analytics->SendScreenView("StoreView", &properties);
    }
    ShowProducts(static_cast<StoreTab>(tab));
}

void StoreView::ShowProducts(StoreTab tab) {
    // Has to come first: the loops below take cells out of the pools, and those of the former tab
    // would otherwise stay among the new ones. It also means that the list is empty when there is
    // no API.
    cellPool.PoolAll();
    // Only the list of the tab takes the screen (and the touches).
    if (Engine::ScrollRect* grid = gridScrollRect.Get()) grid->node().SetActive(tab != StoreTab::Coins);
    if (Engine::ScrollRect* row = horizontalScrollRect.Get()) row->node().SetActive(tab == StoreTab::Coins);
    auto* api = GameServices::API();
    if (!api) return;
    if (tab == StoreTab::Coins) {
        // With nothing in the cache the list is empty and the tab shows no cells; no fetch is
        // started here.
        auto offers = api->StoreCoins().VirtualStoreCoins().value().value_or(std::vector<VirtualStoreCoins>{});
        // Cheapest first. The stable sort keeps offers of equal cost in the order received: 50,
        // 10, 50 becomes 10, 50, 50 with the first 50 still ahead of the second.
        std::stable_sort(offers.begin(), offers.end(),
                         [](const VirtualStoreCoins& a, const VirtualStoreCoins& b) { return a.costInGems < b.costInGems; });
        for (const auto& offer : offers) cellPool.coinItemCells.Get().Initialize(*this, offer);
        if (Engine::Node* holder = cellPool.storeItemCells.defaultParent.Get()) holder->rect().SetPivot({0.5f, 0.5f});
    } else {
        const VirtualGameItemType type = StoreTabToGameItemType(tab);
        std::vector<VirtualStoreItem> items;
        // Items whose start date is still to come are left out, so they appear at the first redraw
        // after that date.
        for (const auto& item : api->StoreItems().VirtualStoreItems().value().value_or(std::vector<VirtualStoreItem>{}))
            if (API::Client::NetworkTime::IsPastDate(item.availableFrom)) items.push_back(item);
        std::stable_sort(items.begin(), items.end(), [](const VirtualStoreItem& a, const VirtualStoreItem& b) {
            // Newest first; the swapped operands make this key descending. Within one date fewer
            // gems win, then fewer coins: 5 gems, 0 gems with 500 coins and 0 gems with 200 coins
            // are shown as 200 coins, 500 coins, 5 gems.
            if (a.availableFrom != b.availableFrom) return b.availableFrom < a.availableFrom;
            if (a.price.gems != b.price.gems) return a.price.gems < b.price.gems;
            return a.price.coins < b.price.coins;
        });
        for (const auto& item : items) {
            auto game = api->GameItems().GetGameItem(item.gameItemId);
            // A store item without its game item cannot be drawn, so it is logged and skipped
            // while the others still appear. This comes before the type check, so it is logged on
            // whichever item tab is opened.
            if (!game) {
                Core::Log::Info(Core::Format("Could not find game item matching the {0} with the key {1} and price {2} / {3}",
                                             "VirtualStoreItem", item.gameItemId, item.price.coins, item.price.gems));
                continue;
            }
            // The type is read from the game item, so the filter for the tab has to wait for the
            // lookup.
            if (game->type != type) continue;
            // Card fronts and themes have pools of their own; avatars and card backs share
            // storeItemCells. OnSelect relies on the same split when it picks the pool to redraw,
            // so a new kind of cell must be added in both places.
            switch (game->type) {
                case VirtualGameItemType::CardFront:
                    cellPool.cardFrontCells.Get().Initialize(*this, item, *game, updateProfileRequest);
                    break;
                case VirtualGameItemType::Theme:
                    cellPool.themeCells.Get().Initialize(*this, item, *game, updateProfileRequest);
                    break;
                default: cellPool.storeItemCells.Get().Initialize(*this, item, *game, updateProfileRequest); break;
            }
        }
    }
    ScrollToBeginning();
}

void StoreView::ScrollToBeginning() {
    for (Engine::ScrollRect* scroll : {gridScrollRect.Get(), horizontalScrollRect.Get()}) {
        if (!scroll || scroll->node().children().empty()) continue;
        // A normalized position is a share of the scrollable length, so the cells just added must
        // be laid out first. Otherwise the position would be applied to the size of the former
        // content.
        world().layout().ForceRebuildImmediate(scroll->node());
        scroll->SetNormalizedPosition({0, 0});
    }
}

void StoreView::OnSelect(StoreCell& cell) {
    // A coin cell fails this cast and is ignored, as coins can be bought but not equipped.
    auto* itemCell = dynamic_cast<BaseVirtualStoreItemCell*>(&cell);
    auto* api = GameServices::API();
    if (!itemCell || !api) return;
    auto game = api->GameItems().GetGameItem(itemCell->storeItem.gameItemId);
    if (!game) return;
    // Must run before the steps below: the redraw, the local profile and the request to the server
    // all read the choice from updateProfileRequest.
    UserState::SelectGameItem(*game, updateProfileRequest);
    // Redraws all active cells of the pool and not just the tapped one, because the cell chosen
    // before has to lose its mark.
    const auto redraw = [this](auto& pool) {
        for (auto* c : pool.ActiveObjects()) c->UpdateState(updateProfileRequest);
    };
    if (dynamic_cast<StoreCardFrontCell*>(itemCell)) redraw(cellPool.cardFrontCells);
    else if (dynamic_cast<StoreThemeItemCell*>(itemCell)) redraw(cellPool.themeCells);
    else redraw(cellPool.storeItemCells);
    ApplySelectedProfileCosmeticsLocally();
    UpdateUserProfile();
}

void StoreView::ApplySelectedProfileCosmeticsLocally() {
    auto& cache = UserState::Profile();
    if (!cache.value()) return;
    UserProfile profile = *cache.value();
    bool changed = false;
    // An empty wish leaves the field alone, and an equal one does not count as a change. With
    // avatar 7 in the profile, choosing 7 again leaves `changed` false and the cached profile is
    // not replaced.
    const auto apply = [&](const std::optional<std::int32_t>& wanted, std::int32_t& field) {
        if (wanted && *wanted != field) {
            field = *wanted;
            changed = true;
        }
    };
    apply(updateProfileRequest.avatarId, profile.avatarId);
    apply(updateProfileRequest.cardBackId, profile.cardBackId);
    apply(updateProfileRequest.cardFrontId, profile.cardFrontId);
    apply(updateProfileRequest.themeId, profile.themeId);
    if (changed) cache.OverrideValue(std::move(profile));
}

void StoreView::UpdateUserProfile() { Core::FireAndForget(SendProfileUpdate(), "StoreView.UpdateUserProfile"); }

Core::Task<void> StoreView::SendProfileUpdate() {
    // The copy fixes what is sent, as the member can change during the wait. Nothing after the
    // co_await reads a member, so this coroutine can finish after the view is gone.
    const UpdateProfileRequest request = updateProfileRequest;
    if (!request.avatarId && !request.cardBackId && !request.cardFrontId && !request.themeId && !request.language) co_return;
    auto* api = GameServices::API();
    if (!api) co_return;
    auto sending = api->Profile().UpdateProfile(request);
    auto result = co_await sending;
    if (result.IsError()) {
        // The error dialog records the error itself; without one it is recorded here.
        if (SceneState* host = Host(); host && host->currentScene())
            LocalizationExtensions::ShowProfileUpdateError(*host, *result.Error());
        else if (auto* d = Diagnostics())
            d->AddErrorEvent(*result.Error());
        co_return;
    }
    auto& cache = UserState::Profile();
    // The cached profile is the base and the server's answer only stands in when nothing is
    // cached. The fields sent are then laid over it, so a field that was not part of the request
    // keeps its cached value.
    UserProfile profile = cache.value().value_or(result.Value());
    if (request.avatarId) profile.avatarId = *request.avatarId;
    if (request.cardBackId) profile.cardBackId = *request.cardBackId;
    if (request.cardFrontId) profile.cardFrontId = *request.cardFrontId;
    if (request.themeId) profile.themeId = *request.themeId;
    if (request.language) profile.language = *request.language;
    cache.OverrideValue(profile);
    // Only a new avatar concerns the matchmaker. It is told after OverrideValue, so the cached
    // profile already holds the new avatar by then.
    if (request.avatarId) {
        auto* client = GameServices::GameClient();
        if (client && client->Matchmaker && client->Matchmaker->IsActive()) client->Matchmaker->NotifyAvatarChanged();
    }
    if (auto* d = Diagnostics())
        d->AddEvent("Profile",
                    Core::Format("Avatar ID: {0} Cardback ID: {1} Cardfront ID: {2} Theme ID: {3} Language: {4}", profile.avatarId,
                                 profile.cardBackId, profile.cardFrontId, profile.themeId, profile.language.value_or("")),
                    std::string("Profile updated"));
}

void StoreView::OnPurchase(StoreCell& cell) {
    SceneState* host = Host();
    // Without a scene there is nowhere to ask for confirmation, so nothing is bought.
    if (!host || !host->currentScene()) return;
    // The dialog can stay open longer than the view or the cell lives. The callbacks therefore
    // hold references that turn empty, and check both before they start the purchase.
    Engine::Ref<StoreView> self(this);
    if (auto* coins = dynamic_cast<StoreCoinsCell*>(&cell)) {
        Engine::Ref<StoreCoinsCell> target(coins);
        LocalizationExtensions::ShowPurchaseCoinsConfirmation(*host, coins->storeCoins, [self, target] {
            if (StoreView* view = self.Get(); view && target) Core::FireAndForget(view->DoPurchaseCoins(*target.Get()));
        });
        return;
    }
    auto* itemCell = dynamic_cast<BaseVirtualStoreItemCell*>(&cell);
    if (!itemCell) return;
    Engine::Ref<BaseVirtualStoreItemCell> target(itemCell);
    LocalizationExtensions::ShowPurchaseItemConfirmation(*host, itemCell->storeItem, itemCell->gameItem, [self, target] {
        if (StoreView* view = self.Get(); view && target) Core::FireAndForget(view->DoPurchaseItem(*target.Get()));
    });
}

Core::Task<void> StoreView::DoPurchaseItem(BaseVirtualStoreItemCell& cell) {
    if (auto* analytics = GameServices::Analytics())
        analytics->SendPurchaseVirtualStoreItem(Core::EnumNameOrNumber(cell.gameItem.type), cell.gameItem.name.en.value_or(""));
    Engine::Ref<StoreView> self(this);
    // Taken before the wait, since the bare `cell` and `this` may no longer be valid after it. The
    // cell is redrawn only if the purchase succeeded and both still exist.
    Engine::Ref<BaseVirtualStoreItemCell> target(&cell);
    auto buying = DoPurchaseItem(cell.storeItem);
    const bool bought = co_await buying;
    if (bought && self && target) target->UpdateState(self->updateProfileRequest);
}

// The store item is taken by value so that the coroutine owns a copy; the cell it came from can be
// reused for another item while the request runs.
Core::Task<bool> StoreView::DoPurchaseItem(VirtualStoreItem storeItem) {
    auto* api = GameServices::API();
    if (!api) co_return false;
    auto buying = api->StoreItems().PurchaseItem(ObjectId{storeItem.id});
    auto result = co_await buying;
    if (result.IsError()) {
        const auto& error = *result.Error();
        // The general error dialog records the error itself (all but a validation error); a refusal
        // of the store is recorded here as its typed error.
        bool recorded = false;
        if (SceneState* host = Host(); host && host->currentScene()) {
            // A failure without an answer of the store (no connection, a server fault) is not one of
            // its refusals: it gets the general error, not "the item does not exist".
            if (error.IsBasicAPIError()) {
                LocalizationExtensions::ShowError(*host, error);
                recorded = error.errorType() != API::Contracts::APIErrorType::ValidationError;  // the dialog skips those
            }
            else LocalizationExtensions::ShowPurchaseItemError(*host, storeItem, error.errorEnum);
        }
        // Covers what no dialog has recorded: any error while no scene is shown, a validation
        // error and a refusal of the store. A lost connection with a scene on screen was recorded
        // by the dialog and is not recorded twice.
        if (auto* d = Diagnostics(); d && !recorded) d->AddErrorEvent(error);
        co_return false;
    }
    // Read again because the service may have gone away during the wait.
    api = GameServices::API();
    if (!api) co_return false;
    if (auto game = api->GameItems().GetGameItem(storeItem.gameItemId)) {
        auto& owned = UserState::UserItems();
        std::vector<std::int32_t> ids = owned.value().value_or(std::vector<std::int32_t>{});
        // Adds the item to the owned list on the device without asking the server for it. The
        // search keeps IDs unique: with 4 and 9 owned, buying 12 gives 4, 9, 12, while 9 changes
        // nothing.
        if (std::find(ids.begin(), ids.end(), game->id) == ids.end()) ids.push_back(game->id);
        owned.OverrideValue(std::move(ids));
        // A bought item the device has no content for yet (its download at sign-in failed) is
        // fetched now, beside the wallet's refetch.
        auto item = GameItemCatalog::Shared().GetGameItem(game->id);
        if (item && !item->IsLoaded()) Core::FireAndForget(LoadBoughtItemContent(item), "StoreView.ItemContent");
    }
    // The balance comes from the server and is not computed here. Waiting for this fetch before
    // returning true means that the cell redraws after the fetch has ended.
    auto refetch = UserState::Wallet().Fetch(true);
    co_await refetch;
    co_return true;
}

Core::Task<void> StoreView::LoadBoughtItemContent(std::shared_ptr<GameItem> item) {
    Engine::Ref<StoreView> self(this);
    auto* api = GameServices::API();
    if (!api) co_return;
    // Carries the error text out of the handler, so a missing address and a failed download share
    // the handling below.
    std::string failure;
    try {
        auto cdn = co_await api->GameAssetsCDN().GameAssetsCDN().Fetch(false);
        if (!cdn) throw std::runtime_error("No content address.");
        co_await item->FetchAndLoadContent(*cdn);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        // The purchase stands; the next start downloads what is still missing.
        Core::Log::Error(Core::Format("Could not load {0} item {1} ({2}).", Core::EnumNameOrNumber(item->type()), item->englishName(),
                                      item->id()) +
                         " " + failure);
        if (auto* d = Diagnostics())
            d->AddEvent("StorePurchase", item->englishName(), Core::Format("Content of game item ID {0} not downloaded: {1}", item->id(), failure));
        if (SceneState* host = Host(); host && host->currentScene())
            SceneStateExtensions::ShowMessage(*host, Localizations::Store::Errors::ErrorTitle(),
                                              Localizations::Store::Errors::ItemContentNotDownloadedX().WithArgs(item->name()));
        co_return;
    }
    // The cells that show the item draw it again, now with its pictures.
    StoreView* view = self.Get();
    // The store may have been closed during the download. The item keeps its loaded content, and
    // only the redraw is dropped.
    if (!view) co_return;
    // The item can sit in any of the three pools, so all are searched. If the player has changed
    // the tab meanwhile, no ID matches and nothing is redrawn.
    const auto redraw = [&](auto& pool) {
        for (auto* cell : pool.ActiveObjects())
            if (cell->gameItem.id == item->id()) cell->Initialize(*view, cell->storeItem, cell->gameItem, view->updateProfileRequest);
    };
    redraw(view->cellPool.storeItemCells);
    redraw(view->cellPool.cardFrontCells);
    redraw(view->cellPool.themeCells);
}

Core::Task<void> StoreView::DoPurchaseCoins(StoreCoinsCell& cell) {
    auto* api = GameServices::API();
    if (!api) co_return;
    // The cell is read only here, before the first wait, so it may disappear afterwards without
    // harm to this coroutine.
    auto buying = api->StoreCoins().PurchaseCoins(ObjectId{cell.storeCoins.id});
    auto result = co_await buying;
    if (result.IsError()) {
        const auto& error = *result.Error();
        // The general error dialog records the error itself (all but a validation error); a refusal
        // of the store is recorded here as its typed error.
        bool recorded = false;
        if (SceneState* host = Host(); host && host->currentScene()) {
            // The same split as for items: general errors get the general dialog, and refusals of
            // the store get their own text from the error value.
            if (error.IsBasicAPIError()) {
                LocalizationExtensions::ShowError(*host, error);
                recorded = error.errorType() != API::Contracts::APIErrorType::ValidationError;  // the dialog skips those
            }
            else LocalizationExtensions::ShowPurchaseCoinsError(*host, error.errorEnum);
        }
        if (auto* d = Diagnostics(); d && !recorded) d->AddErrorEvent(error);
        co_return;
    }
    // The new balance reaches the screen through the cache that WalletPanel is bound to.
    auto refetch = UserState::Wallet().Fetch(true);
    co_await refetch;
}

}  // namespace Velmo::Frontend

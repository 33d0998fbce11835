// The store against the back-end double: listing order and filters, equipping, buying with the
// confirmation, the refusals, and the coin offers.
#include "EconomyTestSupport.h"
#include "MatchServerSupport.h"

#include <mutex>
#include "api/client/NetworkTime.h"
#include "engine/TestInput.h"
#include "ui/text/Language.h"
#include "menu/store/StoreView.h"
#include "peers/matchserver/HttpBackendDirectory.h"
#include "peers/matchserver/MatchServer.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/widgets/UIKit.h"

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;
using API::Contracts::VirtualGameItemType;
using API::Contracts::VirtualStoreCoins;
using API::Contracts::VirtualStoreItem;
using Tab = StoreView::StoreTab;

// Shared set-up for the store tests: opening a tab, finding its cells, and changing the double
// behind the client's back. The tests read the pools' active cells as the listing in display
// order, so a pool that returned them in another order would break the order tests.
class StoreViewTest : public EconomyFixture {
protected:
    // The view gets half a second before the tab is chosen and two frames after it for the cells
    // to appear. The returned reference is used for the rest of the test, also after later taps
    // and tab changes.
    StoreView& OpenStore(Tab tab = Tab::Avatars) {
        StoreView& view = scene().ShowSubView(Template<StoreView>(StoreView::kTemplate));
        screen.Seconds(0.5);
        view.SelectTabButton(tab);
        screen.Frames(2);
        return view;
    }
    // The braces fill the price as coins first, then gems, so Offer(11, 3, 300, 2, newer) costs
    // 300 coins or 2 gems. Swapping the two arguments would still compile.
    static VirtualStoreItem Offer(int id, int gameItemId, int coins, int gems, Core::DateTime from) {
        VirtualStoreItem item;
        item.id = id;
        item.gameItemId = gameItemId;
        item.price = {coins, gems};
        item.availableFrom = from;
        return item;
    }
    static std::vector<int> OfferIds(const StoreView& view) {
        std::vector<int> ids;
        for (auto* cell : view.cellPool.storeItemCells.ActiveObjects()) ids.push_back(cell->storeItem.id);
        return ids;
    }
    // Looks up by game item id, not by the id of the offer. With two offers for one item the first
    // in the listing wins, and an item without an active cell gives nullptr, so callers assert
    // before they use the result.
    StoreItemCell* CellFor(StoreView& view, int gameItemId) {
        for (auto* cell : view.cellPool.storeItemCells.ActiveObjects())
            if (cell->gameItem.id == gameItemId) return cell;
        return nullptr;
    }
    // Writes straight into the double's database, so the client goes on believing the item is not
    // owned until RefetchOwned runs. OR IGNORE turns a row that is already there into a no-op
    // instead of an error.
    void GiveItem(int itemId) {
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO owned_items (user_id, item_id) VALUES (?1, ?2)", -1, &s, nullptr);
            sqlite3_bind_int(s, 1, UserId());
            sqlite3_bind_int(s, 2, itemId);
            sqlite3_step(s);
            sqlite3_finalize(s);
        });
    }
    // Has to run before the store is opened if the cells are to start as owned, because a cell
    // works out its state when it is initialised.
    void RefetchOwned() { Await(UserState::UserItems().Fetch(true)); }
    // The dialog is given 0.4 seconds before its button is tapped. A failed ASSERT leaves this
    // helper but not the calling test, which then runs on and fails at its next wait or
    // expectation.
    void ConfirmLastDialog() {
        DialogPopup* dialog = LastDialog();
        ASSERT_NE(dialog, nullptr);
        screen.Seconds(0.4);
        ASSERT_TRUE(screen.Tap(dialog->confirmButton->node()));
    }
};

TEST_F(StoreViewTest, ItemsAreNewestFirstThenFewerGemsThenFewerCoinsAndFutureItemsHidden) {
    using API::Client::NetworkTime;
    // The three dates derive from one reading of the server's clock. That makes the ticks of the
    // "newer" offers exactly equal, which the tie-breaks on gems and coins depend on; a fresh
    // reading per offer would let the date decide.
    const Core::DateTime now = NetworkTime::ServerTime();
    const Core::DateTime older{now.ticks - 100 * Core::DateTime::TicksPerSecond, now.kind};
    const Core::DateTime newer{now.ticks - 10 * Core::DateTime::TicksPerSecond, now.kind};
    const Core::DateTime future{now.ticks + 3600 * Core::DateTime::TicksPerSecond, now.kind};
    // Avatars 2 to 6; one card back that the avatar tab leaves out.
    GameServices::API()->StoreItems().VirtualStoreItems().OverrideValue({
        Offer(10, 2, 500, 0, older),
        Offer(11, 3, 300, 2, newer),   // newest: first
        Offer(12, 4, 900, 0, newer),   // same date, fewer gems than 11: before it
        Offer(13, 5, 200, 0, newer),   // same date and gems as 12, fewer coins: before it
        Offer(14, 6, 200, 0, future),  // not yet on sale
        Offer(15, 12, 100, 0, newer),  // a card back
        Offer(16, 5, 200, 0, newer),   // a complete tie with 13: after it
        Offer(17, 999, 1, 0, newer),   // no such game item: left out
    });
    StoreView& view = OpenStore(Tab::Avatars);
    // Offers 11, 12, 13 and 16 share the newest date. Those with 0 gems come before 11 with 2;
    // among them 200 coins come before 900, and 13 and 16 keep their input order. Offer 10 is
    // older and ends the list.
    EXPECT_EQ(OfferIds(view), (std::vector<int>{13, 16, 12, 11, 10}));
    // The key in the message is the game item id, not offer id 17, and the price reads coins /
    // gems. The bad offer is logged and skipped while the rest of the list is still shown.
    EXPECT_TRUE(screen.log.Contains("Could not find game item matching the VirtualStoreItem with the key 999 and price 1 / 0"));

    // The overridden offers stay in place, so this switch filters the same eight again and leaves
    // offer 15, whose game item 12 is a card back.
    view.SelectTabButton(Tab::CardBacks);
    screen.Frames(1);
    EXPECT_EQ(OfferIds(view), (std::vector<int>{15}));
}

TEST_F(StoreViewTest, CoinOffersAreOrderedByGemCostAndTheirPicturesFollowTheOrder) {
    auto offer = [](int id, int gems) {
        VirtualStoreCoins c;
        c.id = id;
        c.costInGems = gems;
        c.coins = gems * 100;
        c.availableFrom = Core::DateTime::FromCivil(2999, 1, 1);  // ignored for coin offers
        return c;
    };
    // The offers go in with gem costs 30, 10, 20, 50, 40, 60, so a listing that merely kept the
    // input order would fail.
    GameServices::API()->StoreCoins().VirtualStoreCoins().OverrideValue(
        {offer(1, 30), offer(2, 10), offer(3, 20), offer(4, 50), offer(5, 40), offer(6, 60)});
    StoreView& view = OpenStore(Tab::Coins);
    std::vector<int> costs, pictures;
    for (auto* cell : view.cellPool.coinItemCells.ActiveObjects()) {
        costs.push_back(cell->storeCoins.costInGems);
        // The picture goes with the position after sorting, not with the offer: position 4,
        // counted from 0, wraps round to picture 0, and position 5 to picture 1.
        pictures.push_back(cell->ShownBundleImage());
        EXPECT_EQ(cell->cellState, StoreCellState::Purchaseable);
    }
    EXPECT_EQ(costs, (std::vector<int>{10, 20, 30, 40, 50, 60}));
    // Four pictures: the fifth and sixth offers show the first and second again.
    EXPECT_EQ(pictures, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    // Coin offers live in a pool of their own, so item cells still active here would be left over
    // from another tab.
    EXPECT_TRUE(view.cellPool.storeItemCells.ActiveObjects().empty());
}

// The cells in listing order, as screen x of their centres: the grid fills rows from the reading
// side, the coin row runs from it.
struct ReadingCase {
    LanguageName language;
    Tab tab;
    bool fromRight;
};
class StoreReadingOrder : public StoreViewTest, public ::testing::WithParamInterface<ReadingCase> {
protected:
    // The language is global state that outlives the test. Resetting it here rather than at the
    // end of the test body covers a run that stopped at a failed ASSERT; later tests compare
    // English texts.
    void TearDown() override {
        Language::SetLanguage(LanguageName::English);
        StoreViewTest::TearDown();
    }
};

TEST_P(StoreReadingOrder, CellsStartAtTheReadingSide) {
    const ReadingCase c = GetParam();
    // Set before the store opens, so the first layout is already built in this direction. The
    // change at run time is checked separately further down.
    Language::SetLanguage(c.language);
    StoreView& view = OpenStore(c.tab);
    screen.Seconds(0.3);
    std::vector<float> xs;
    const auto collect = [&](auto& pool) {
        for (auto* cell : pool.ActiveObjects()) xs.push_back(Engine::Testing::ScreenCenter(cell->node()).x);
    };
    if (c.tab == Tab::Coins) collect(view.cellPool.coinItemCells);
    else collect(view.cellPool.storeItemCells);
    // Guards the indexing below, which reads elements 0 and 1, and makes sure there is a row to
    // compare.
    ASSERT_GE(xs.size(), 3u);
    // The first row (five columns, or the whole coin row) runs one way.
    const std::size_t row = std::min<std::size_t>(xs.size(), 5);
    for (std::size_t i = 1; i < row; ++i) {
        if (c.fromRight) EXPECT_LT(xs[i], xs[i - 1]) << "cell " << i;
        else EXPECT_GT(xs[i], xs[i - 1]) << "cell " << i;
    }
    // Switching the language at run time turns the shown grid round.
    Language::SetLanguage(c.language == LanguageName::Arabic ? LanguageName::English : LanguageName::Arabic);
    // A few frames let the turned layout reach the nodes' positions before they are measured
    // again.
    screen.Frames(3);
    std::vector<float> after;
    if (c.tab == Tab::Coins)
        for (auto* cell : view.cellPool.coinItemCells.ActiveObjects()) after.push_back(Engine::Testing::ScreenCenter(cell->node()).x);
    else
        for (auto* cell : view.cellPool.storeItemCells.ActiveObjects()) after.push_back(Engine::Testing::ScreenCenter(cell->node()).x);
    // Turning the grid must keep the same number of cells; this also keeps the two index reads
    // below in range.
    ASSERT_EQ(after.size(), xs.size());
    // The expectation is the reverse of the one above: a case that began from the right is now in
    // English, so its second cell lies to the right of its first.
    if (c.fromRight) EXPECT_GT(after[1], after[0]);
    else EXPECT_LT(after[1], after[0]);
}

INSTANTIATE_TEST_SUITE_P(Languages, StoreReadingOrder,
                         ::testing::Values(ReadingCase{LanguageName::English, Tab::Avatars, false},
                                           ReadingCase{LanguageName::Arabic, Tab::Avatars, true},
                                           ReadingCase{LanguageName::English, Tab::Coins, false},
                                           ReadingCase{LanguageName::Arabic, Tab::Coins, true}));

TEST_F(StoreViewTest, CellStatesFollowPriceOwnershipAndSelection) {
    StoreView& view = OpenStore(Tab::Avatars);
    StoreItemCell* cell = CellFor(view, 2);
    ASSERT_NE(cell, nullptr);
    // The state decides what a tap does, the three flags what the cell displays. In each row
    // exactly one flag is set, and the row "chosen, not owned" shows that the display does not
    // follow from the state alone.
    const struct {
        const char* name;
        API::Contracts::CurrencyAmount price;
        bool owned, selected;
        StoreCellState state;
        bool selectedShown, ownedShown, availableShown;
    } cases[] = {
        {"for sale", {500, 0}, false, false, StoreCellState::Purchaseable, false, false, true},
        {"free", {0, 0}, false, false, StoreCellState::Selectable, false, true, false},
        {"owned", {500, 0}, true, false, StoreCellState::Selectable, false, true, false},
        {"owned and chosen", {500, 0}, true, true, StoreCellState::Selectable, true, false, false},
        // Chosen but neither free nor owned: shown as chosen, and a tap still offers to buy it.
        {"chosen, not owned", {500, 0}, false, true, StoreCellState::Purchaseable, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting set leaves out item 2, the one under test, so it counts as owned just in
        // the cases that add it. A price of 0 / 0 makes it selectable even without being in this
        // list.
        std::vector<std::int32_t> owned = {1, 11, 21, 31};
        if (c.owned) owned.push_back(2);
        UserState::UserItems().OverrideValue(owned);
        // The choice reaches the cell through the pending request it is given. With avatarId left
        // empty the cell must not appear as chosen.
        API::Contracts::UpdateProfileRequest request;
        if (c.selected) request.avatarId = 2;
        VirtualStoreItem item = cell->storeItem;
        item.price = c.price;
        // The same cell is initialised again for each case, so Initialize has to set every flag
        // afresh. A badge left on from the previous case would fail the next one.
        cell->Initialize(view, item, cell->gameItem, request);
        EXPECT_EQ(cell->cellState, c.state);
        EXPECT_EQ(cell->IsSelectedShown(), c.selectedShown);
        EXPECT_EQ(cell->IsOwnedShown(), c.ownedShown);
        EXPECT_EQ(cell->IsAvailableShown(), c.availableShown);
    }
}

TEST_F(StoreViewTest, AGemPriceShowsOnlyTheGems) {
    StoreView& view = OpenStore(Tab::Avatars);
    StoreItemCell* cell = CellFor(view, 2);
    ASSERT_NE(cell, nullptr);
    VirtualStoreItem item = cell->storeItem;
    // Both currencies are set on purpose: with 7 gems in the price the label must read as 7 gems,
    // and the 300 coins must not appear.
    item.price = {300, 7};
    cell->Initialize(view, item, cell->gameItem, view.updateProfileRequest);
    EXPECT_EQ(cell->purchasePriceLabel->text(), TextUtility::MakeGemText(7));
}

TEST_F(StoreViewTest, EquippingAnOwnedAvatarShowsAtOnceAndSendsTheProfileUpdate) {
    GiveItem(2);
    // Without this the client would still see item 2 as not owned, and the tap below would open
    // the purchase dialog instead of equipping it.
    RefetchOwned();
    StoreView& view = OpenStore(Tab::Avatars);
    StoreItemCell* cell = CellFor(view, 2);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->cellState, StoreCellState::Selectable);
    ASSERT_TRUE(screen.Tap(cell->node()));
    // On the device at once, before the back end answers.
    EXPECT_EQ(UserState::Profile().value()->avatarId, 2);
    EXPECT_TRUE(cell->IsSelectedShown());
    // The profile record marks the update as finished, so the journal read next is sure to hold
    // the request.
    ASSERT_TRUE(FramesUntil([&] { return !Diagnostics("Profile").empty(); }));
    const auto sent = server.Journal();
    // Searches from the end, so the latest profile update is found even if an earlier one is in
    // the journal.
    auto put = std::find_if(sent.rbegin(), sent.rend(), [](const auto& e) { return e.path == "/profile/current/update"; });
    ASSERT_NE(put, sent.rend());
    // The default of 0 makes a body without avatarId fail the comparison with 2 instead of
    // throwing.
    EXPECT_EQ(Core::Json::parse(put->body).value("avatarId", 0), 2);
    // The record lists the whole profile, not just the change: 2 is the new avatar, while 11, 21
    // and 31 are the items the user had from the start.
    EXPECT_EQ(Diagnostics("Profile").back(), "Avatar ID: 2 Cardback ID: 11 Cardfront ID: 21 Theme ID: 31 Language: en|Profile updated");

    // A tap on the avatar the profile already has withdraws the pending change.
    ASSERT_TRUE(screen.Tap(cell->node()));
    // The field becomes empty rather than going back to an older id, so the next update that is
    // sent no longer mentions the avatar.
    EXPECT_FALSE(view.updateProfileRequest.avatarId.has_value());
}

// The first update comes from the tap, the second from closing the view without a further tap. The
// pending request must therefore keep its selection after it has been sent once.
TEST_F(StoreViewTest, LeavingTheStoreSendsTheAccumulatedSelectionAgain) {
    GiveItem(12);
    RefetchOwned();
    StoreView& view = OpenStore(Tab::CardBacks);
    ASSERT_FALSE(view.cellPool.storeItemCells.ActiveObjects().empty());
    ASSERT_TRUE(screen.Tap(view.cellPool.storeItemCells.ActiveObjects().front()->node()));
    ASSERT_TRUE(FramesUntil([&] { return Requests("PUT", "/profile/current/update") == 1; }));
    // Lets the first update settle, so that the second request can be put down to leaving the
    // store.
    screen.Frames(5);
    // Deactivating the node is what counts as leaving; the view's Hide is not called here.
    view.node().SetActive(false);
    ASSERT_TRUE(FramesUntil([&] { return Requests("PUT", "/profile/current/update") == 2; }));
}

TEST_F(StoreViewTest, SelectingTheShownTabAgainDoesNotRefill) {
    StoreView& view = OpenStore(Tab::Avatars);
    // A copy of the cell pointers. The comparison below demands the same cells in the same order,
    // so a refill that handed out other cells would show.
    auto before = view.cellPool.storeItemCells.ActiveObjects();
    view.SelectTabButton(Tab::Avatars);
    screen.Frames(1);
    EXPECT_EQ(view.cellPool.storeItemCells.ActiveObjects(), before);
}

TEST_F(StoreViewTest, BuyingAnItemAsksFirstThenOwnsItAndReadsTheWalletAgain) {
    StoreView& view = OpenStore(Tab::Avatars);
    StoreItemCell* cell = CellFor(view, 2);  // 500 coins
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->cellState, StoreCellState::Purchaseable);
    // The count is taken before the tap, because the wallet has been read earlier and the wait
    // below needs to recognise a new read.
    const std::size_t walletReads = Requests("GET", "/wallet/current");
    ASSERT_TRUE(screen.Tap(cell->node()));
    screen.Frames(2);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Requests("POST", "/store/items/purchase"), 0u);  // nothing bought before the confirmation
    // The record is written when the dialog opens, before the player has confirmed.
    EXPECT_EQ(Diagnostics("StorePurchase").back(), "Pearl Diver|Avatar item");
    ConfirmLastDialog();
    // Waits for both a new read and its result: 1000 - 500 = 500 coins. The balance alone would
    // not show that the client asked the back end again.
    ASSERT_TRUE(FramesUntil([&] { return Requests("GET", "/wallet/current") > walletReads && HeldWallet().balance.coins == 500; }));
    screen.Frames(2);
    EXPECT_EQ(cell->cellState, StoreCellState::Selectable);
    EXPECT_TRUE(cell->IsOwnedShown());
    EXPECT_FALSE(cell->IsSelectedShown());  // bought, not worn
    // The client's own list of owned items must contain the purchase without a RefetchOwned from
    // the test.
    const auto& owned = *UserState::UserItems().value();
    EXPECT_NE(std::find(owned.begin(), owned.end(), 2), owned.end());
}

TEST_F(StoreViewTest, ARefusedPurchaseShowsItsDialogAndRecordsTheTypedError) {
    const struct {
        const char* name;
        int gameItem;
        // Grants the item in the double without telling the client, as if it had been bought on
        // another device. The cell stays purchaseable and the refusal has to come from the back
        // end.
        bool ownedInDouble;
        int coins;
        // A null pointer means that just the number of records is checked, not the text, as in the
        // server fault case.
        const char* error;
        bool serverFault = false;
    } cases[] = {
        {"owned elsewhere", 3, true, 5000, "StorePurchaseError.ItemAlreadyOwned"},
        {"too dear", 6, false, 10, "StorePurchaseError.InsufficientCurrency"},
        {"server fault", 6, false, 5000, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ownedInDouble) GiveItem(c.gameItem);
        // Changes the balance in the double while the client goes on holding 1000 coins. In the
        // case "too dear" the client thus believes it can pay although the double has 10; in the
        // others 5000 keeps lack of money from being the reason.
        SetBalance(c.coins, 0);
        if (c.serverFault)
            server.SetFault("POST", "/store/items/purchase", {500, R"({"errorType":"Unknown","message":"store is down"})"});
        // The records pile up over the cases of this loop, so each case compares with its own
        // starting count.
        const std::size_t recordedBefore = Diagnostics("API Error").size();
        StoreView& view = OpenStore(Tab::Avatars);
        StoreItemCell* cell = CellFor(view, c.gameItem);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->cellState, StoreCellState::Purchaseable);  // the client does not know yet
        ASSERT_TRUE(screen.Tap(cell->node()));
        screen.Frames(2);
        ConfirmLastDialog();
        ASSERT_TRUE(FramesUntil([&] { return Diagnostics("API Error").size() > recordedBefore; }));
        // The wait above ends at the first record. These 30 further frames give a second record of
        // the same error time to appear, which the count below would then catch.
        for (int i = 0; i < 30; ++i) Frame();
        const auto errors = Diagnostics("API Error");
        EXPECT_EQ(errors.size(), recordedBefore + 1) << "recorded once, last: " << errors.back();
        if (c.error) {
            EXPECT_EQ(errors.back(), c.error);
        }
        // A fault left in place would also hit the purchases of later cases.
        server.ClearFaults();
        ASSERT_NE(LastDialog(), nullptr);
        if (c.ownedInDouble) {
            // The label holds text that has already been through Shape, so the expected text has
            // to go through it as well.
            EXPECT_EQ(LastDialog()->messageLabel->text(), LanguageExtensions::Shape("You already own this item."));
        }
        EXPECT_EQ(cell->cellState, StoreCellState::Purchaseable);  // nothing local changed
        // Still the 1000 coins from sign-in: a refused purchase neither deducts the price locally
        // nor takes over the balance set in the double.
        EXPECT_EQ(HeldWallet().balance.coins, 1000);
        // Dialog and store are both closed, so the next case opens a new view and LastDialog
        // cannot return this refusal.
        LastDialog()->Hide(false);
        view.Hide(false);
        screen.Frames(2);
    }
}

TEST_F(StoreViewTest, BuyingCoinsSpendsGemsAndReadsTheWalletAgain) {
    StoreView& view = OpenStore(Tab::Coins);
    auto cells = view.cellPool.coinItemCells.ActiveObjects();
    ASSERT_EQ(cells.size(), 3u);
    // Coin offers are sorted by gem cost, so the front cell is the cheapest: 5 gems for 500 coins.
    ASSERT_EQ(cells.front()->storeCoins.costInGems, 5);
    ASSERT_TRUE(screen.Tap(cells.front()->node()));
    screen.Frames(2);
    EXPECT_EQ(Diagnostics("StorePurchase").back(), "500|Coin item");
    ConfirmLastDialog();
    // 1000 + 500 = 1500 coins. The gems are checked after this wait because both amounts come with
    // the same wallet: 20 - 5 = 15.
    ASSERT_TRUE(FramesUntil([&] { return HeldWallet().balance.coins == 1500; }));
    EXPECT_EQ(HeldWallet().balance.gems, 15);
}

}  // namespace
}  // namespace EconomyTest

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;

TEST_F(StoreViewTest, AGuestBuysACardFaceSetWithCoinsAndWearsIt) {
    StoreView& view = OpenStore(StoreView::StoreTab::CardFronts);
    // Card faces have a pool and a cell type of their own, so OfferIds and CellFor, which look at
    // the item pool, would not find this offer.
    auto cells = view.cellPool.cardFrontCells.ActiveObjects();
    ASSERT_EQ(cells.size(), 1u);
    StoreCardFrontCell& cell = *cells.front();
    ASSERT_EQ(cell.gameItem.id, 22);
    ASSERT_EQ(cell.storeItem.price.coins, 700);
    ASSERT_NE(cell.cardFrontImage->sprite(), nullptr);  // its queen of hearts, from the content address

    ASSERT_TRUE(screen.Tap(cell.node()));
    screen.Frames(2);
    ConfirmLastDialog();
    ASSERT_TRUE(FramesUntil([&] { return cell.cellState == StoreCellState::Selectable; }));
    // Ownership and wallet are awaited one after the other, since the cell may become selectable
    // before the new balance, 1000 - 700 = 300, has been read.
    ASSERT_TRUE(FramesUntil([&] { return HeldWallet().balance.coins == 300; }));
    // Gives the purchase dialog time to close, so that the next tap reaches the cell.
    screen.Seconds(0.5);
    ASSERT_TRUE(screen.Tap(cell.node()));  // now owned: a tap wears it
    EXPECT_TRUE(cell.IsSelectedShown());
    EXPECT_EQ(UserState::Profile().value()->cardFrontId, 22);
    // The local profile changes at the tap, but the double's card_front does so with the update.
    // Reading the database before this record could still find the old set.
    ASSERT_TRUE(FramesUntil([&] { return !Diagnostics("Profile").empty(); }));

    // The double: the price taken exactly once, the set owned and worn.
    server.Game().Transaction([&](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        // One row answers the three questions together: the wallet, the set worn and how often
        // item 22 is owned. The count would also reveal a purchase entered twice.
        sqlite3_prepare_v2(db,
                           "SELECT w.coins, w.gems, p.card_front, (SELECT COUNT(*) FROM owned_items o WHERE o.user_id = ?1 AND o.item_id = 22)"
                           " FROM wallets w JOIN profiles p ON p.user_id = w.user_id WHERE w.user_id = ?1",
                           -1, &s, nullptr);
        sqlite3_bind_int(s, 1, UserId());
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(s, 0), 1000 - 700);
        // The gems stay at 20, as the price of this set is in coins.
        EXPECT_EQ(sqlite3_column_int(s, 1), 20);
        EXPECT_EQ(sqlite3_column_int(s, 2), 22);
        EXPECT_EQ(sqlite3_column_int(s, 3), 1);
        sqlite3_finalize(s);
    });
}

}  // namespace
}  // namespace EconomyTest

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;

// The card-front set the package does not ship, whose archive the content address refused at
// sign-in (`refusedFetches` times in all; -1: every time), so it is in the catalogue without content.
class StoreWithContentMissing : public StoreViewTest {
protected:
    static constexpr int kFronts = 22;
    static constexpr const char* kArchive = "/content/CardFront/fronts-fourcolour/archive.zip";
    // StartBackend reads this value, so a derived fixture has to set it in its constructor; a
    // change in the test body would come too late.
    int refusedFetches = 1;

    // The fault is in place before the client signs in, so the download at sign-in meets it. With
    // the value 1 it is used up there, and the purchase's own download gets through.
    void StartBackend() override {
        server.Start(0);
        Peers::Backend::RouteFault refusal;
        refusal.status = 503;
        refusal.body = Peers::Backend::BackendServer::ErrorBody("BadGateway", "content unavailable");
        refusal.times = refusedFetches;
        server.SetFault("GET", kArchive, refusal);
    }
    std::shared_ptr<CardFrontsGameItem> Fronts() const { return GameItemCatalog::Shared().GetCardFrontGameItem(kFronts); }
    // Probes 5 x 13 = 65 places, each adding 0 or 1. A complete set gives 54 rather than 65,
    // because some places have no card.
    static int LoadedCards(const CardFrontsGameItem& fronts) {
        int present = 0;
        for (int suit = 0; suit < 5; ++suit)
            for (int rank = 0; rank < 13; ++rank) present += fronts.GetCardSprite(suit, rank) != nullptr;
        return present;
    }
    // Returns as soon as the dialog is confirmed, with purchase and download still under way, so
    // callers wait for the outcome themselves. It checks with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    StoreCardFrontCell& BuyTheSet() {
        StoreView& view = OpenStore(Tab::CardFronts);
        auto cells = view.cellPool.cardFrontCells.ActiveObjects();
        EXPECT_EQ(cells.size(), 1u);
        StoreCardFrontCell& cell = *cells.front();
        EXPECT_EQ(cell.gameItem.id, kFronts);
        EXPECT_EQ(cell.cardFrontImage->sprite(), nullptr) << "nothing to draw yet";
        // Missing pictures do not keep the set from being sold: the cell has no sprite and can
        // still be bought.
        EXPECT_EQ(cell.cellState, StoreCellState::Purchaseable);
        EXPECT_TRUE(screen.Tap(cell.node()));
        screen.Frames(2);
        ConfirmLastDialog();
        return cell;
    }
    // Asks the double's database rather than the client, and demands exactly one row: a missing
    // item and one entered twice both give false.
    bool OwnedInDouble() {
        bool owned = false;
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM owned_items WHERE user_id = ?1 AND item_id = ?2", -1, &s, nullptr);
            sqlite3_bind_int(s, 1, UserId());
            sqlite3_bind_int(s, 2, kFronts);
            owned = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 1;
            sqlite3_finalize(s);
        });
        return owned;
    }
};

// The same with the content address refusing every time, in one language; the dialog's texts as
// the player reads them.
struct FailedDownloadCase {
    // Used twice: as the name of the test instance and as the ending of the saved picture's file
    // name.
    const char* suffix;
    LanguageName language;
    const char* title;
    const char* message;
};
class StoreWithContentUnreachable : public StoreWithContentMissing, public ::testing::WithParamInterface<FailedDownloadCase> {
protected:
    // Runs before SetUp, so StartBackend already installs the fault without a limit.
    StoreWithContentUnreachable() { refusedFetches = -1; }
    // The Arabic case changes the global language, which has to be English again for the tests
    // that follow.
    void TearDown() override {
        Language::SetLanguage(LanguageName::English);
        StoreWithContentMissing::TearDown();
    }
};

TEST_F(StoreWithContentMissing, ABoughtItemWithoutContentIsDownloadedOnceExtractedAndDrawn) {
    // The starting point: the sign-in tried the download once, was refused, and left neither
    // loaded content nor a folder behind.
    ASSERT_FALSE(Fronts()->IsLoaded());
    ASSERT_EQ(Requests("GET", kArchive), 1u) << "the sign-in's attempt";
    const auto folder = GameItemArchiveInfo::GetDynamicContentPath("fronts-fourcolour");
    ASSERT_FALSE(std::filesystem::exists(folder));

    StoreCardFrontCell& cell = BuyTheSet();
    // Loading the content and redrawing the cell are separate steps. Waiting for both shows that
    // the open store picks up the pictures without being opened again.
    ASSERT_TRUE(FramesUntil([&] { return Fronts()->IsLoaded() && cell.cardFrontImage->sprite() != nullptr; }));
    for (int i = 0; i < 30; ++i) Frame();
    // One refused request at sign-in plus one for the purchase. The 30 frames before this give a
    // surplus download time to show.
    EXPECT_EQ(Requests("GET", kArchive), 2u) << "fetched exactly once for the purchase";
    EXPECT_EQ(HeldWallet().balance.coins, 300);

    // Extracted into the item's own folder, loaded from there, every card of the set drawn.
    for (const auto& row : Fronts()->config().cardFrontFiles)
        for (const auto& file : row) {
            // Empty names mark places in the table for which the set has no card, so there is no
            // file to look for.
            if (!file.empty()) {
                EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
            }
        }
    ASSERT_NE(Fronts()->assetContainer(), nullptr);
    // Shows that the sprites come from the downloaded folder and not from content shipped with the
    // package.
    EXPECT_EQ(Fronts()->assetContainer()->archiveInfo().loadSource, GameItemArchiveInfo::LoadSource::Dynamic);
    EXPECT_EQ(LoadedCards(*Fronts()), 54);
    EXPECT_EQ(cell.cardFrontImage->sprite(), Fronts()->GetCardSprite(0, 10)) << "the cell shows the set's queen of hearts";

    // Owned, not worn; a tap wears it.
    EXPECT_EQ(cell.cellState, StoreCellState::Selectable);
    EXPECT_TRUE(cell.IsOwnedShown());
    screen.Seconds(0.5);
    ASSERT_TRUE(screen.Tap(cell.node()));
    EXPECT_TRUE(cell.IsSelectedShown());
    EXPECT_EQ(UserState::Profile().value()->cardFrontId, kFronts);
}

TEST_P(StoreWithContentUnreachable, AFailedDownloadIsRecordedAndToldAndThePurchaseStands) {
    const FailedDownloadCase& c = GetParam();
    // Switched after the sign-in and before the store opens, so view and dialog are built in the
    // language of the case.
    Language::SetLanguage(c.language);
    screen.Frames(2);
    StoreCardFrontCell& cell = BuyTheSet();
    // Opening the purchase dialog already writes a StorePurchase record, so waiting for any record
    // would end too early. The wait looks for the one about the failed download.
    ASSERT_TRUE(FramesUntil([&] {
        const auto rows = Diagnostics("StorePurchase");
        return !rows.empty() && rows.back().find("not downloaded") != std::string::npos;
    }));
    // The expected record is the same for both languages: diagnostics stay in English while the
    // dialog is translated.
    EXPECT_EQ(Diagnostics("StorePurchase").back(),
              "Four Colour|Content of game item ID 22 not downloaded: Could not download archive.");
    screen.Seconds(0.5);
    ASSERT_NE(LastDialog(), nullptr) << "the player is told";
    EXPECT_EQ(LastDialog()->titleLabel->text(), LanguageExtensions::Shape(c.title));
    EXPECT_EQ(LastDialog()->messageLabel->text(), LanguageExtensions::Shape(c.message));
    screen.SavePicture(Kit::PicturePath(std::string("menu_store_content_failed_") + c.suffix));
    // One attempt at sign-in and one for the purchase; a failed download is not repeated by itself
    // while the store is open.
    EXPECT_EQ(Requests("GET", kArchive), 2u);
    ASSERT_TRUE(FramesUntil([&] { return HeldWallet().balance.coins == 300; }));

    // Bought all the same: owned here and in the double, the price taken once, nothing half written.
    EXPECT_TRUE(OwnedInDouble());
    const auto& owned = *UserState::UserItems().value();
    EXPECT_NE(std::find(owned.begin(), owned.end(), kFronts), owned.end());
    // The state follows ownership, not content: the set counts as owned and can be chosen although
    // its pictures are missing.
    EXPECT_EQ(cell.cellState, StoreCellState::Selectable);
    EXPECT_TRUE(cell.IsOwnedShown());
    EXPECT_FALSE(Fronts()->IsLoaded());
    // A failed download must not leave a folder behind that could later be taken for extracted
    // content.
    EXPECT_FALSE(std::filesystem::exists(GameItemArchiveInfo::GetDynamicContentPath("fronts-fourcolour")));

    // Once the content address answers again, the next start's update brings the content.
    server.ClearFaults();
    // Stands in for the next start of the game. This third request brings the pictures without
    // another purchase.
    Await(GameItemCatalog::Shared().UpdateGameItems(nullptr));
    EXPECT_EQ(Requests("GET", kArchive), 3u);
    EXPECT_TRUE(Fronts()->IsLoaded());
    EXPECT_EQ(LoadedCards(*Fronts()), 54);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StoreWithContentUnreachable,
    ::testing::Values(FailedDownloadCase{"en", LanguageName::English, "Store",
                                         "Four Colour is yours, but its pictures could not be downloaded. They will be downloaded the "
                                         "next time you start the game."},
                      FailedDownloadCase{"ar", LanguageName::Arabic, "المتجر",
                                         "أصبح أربعة ألوان ملكك، لكن تعذّر تنزيل صوره. سيتم تنزيلها في المرة القادمة التي تبدأ "
                                         "فيها اللعبة."}),
    [](const ::testing::TestParamInfo<FailedDownloadCase>& info) { return std::string(info.param.suffix); });

}  // namespace
}  // namespace EconomyTest

namespace EconomyTest {
namespace {

// Each time the match server reads a session from the back end: at login, and again when told the
// user's public profile changed; the user as the server then knows it.
class SessionReads final : public Peers::MatchServer::IBackendDirectory {
public:
    explicit SessionReads(std::string backendUrl) : inner_(std::move(backendUrl)) {}
    // The request to the back end runs before the lock is taken, so a slow answer does not block
    // the test's thread, which polls Avatars meanwhile. The user is recorded whatever state the
    // session has, so a refused check counts as a read too.
    Peers::MatchServer::SessionInfo CheckSession(std::int32_t userId, const std::string& accessToken) override {
        auto info = inner_.CheckSession(userId, accessToken);
        std::lock_guard lock(mutex_);
        users_.push_back(info.user);
        return info;
    }
    // Returns a copy made under the lock, so the test can examine it while the server goes on
    // recording.
    std::vector<std::int32_t> Avatars() const {
        std::lock_guard lock(mutex_);
        std::vector<std::int32_t> avatars;
        for (const auto& user : users_) avatars.push_back(user.avatarID());
        return avatars;
    }
    // Needs at least one recorded read, since back() on an empty vector is undefined. The
    // fixture's SetUp waits for the first read before a test body runs.
    Multiplayer::Shared::GameUser Last() const {
        std::lock_guard lock(mutex_);
        return users_.back();
    }

private:
    Peers::MatchServer::HttpBackendDirectory inner_;
    mutable std::mutex mutex_;
    std::vector<Multiplayer::Shared::GameUser> users_;
};

// The store with the match-server client signed in to an in-process match server that checks its
// sessions against the back-end double.
class StoreWithMatchServer : public StoreViewTest {
protected:
    // Shared with the match server, which gets it as its back end, so the test observes the very
    // reads the server makes.
    std::shared_ptr<SessionReads> sessions;
    std::unique_ptr<Peers::MatchServer::MatchServer> matchServer;

    void SetUp() override {
        // Both settings come before the base SetUp, so that the sign-in it performs already uses
        // them.
        factory.real = true;
        environment = API::Contracts::APIEnvironment::Staging;  // the address comes from the double
        StoreViewTest::SetUp();
        sessions = std::make_shared<SessionReads>(server.BaseUrl());
        Peers::MatchServer::MatchServerOptions options;
        options.backend = sessions;
        matchServer = StartMatchServer(server, options);
        ASSERT_NE(matchServer, nullptr);
        auto* client = GameServices::GameClient();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(Await(client->ConnectAsync(true)));
        // Waits for both sides: the client's matchmaker is active and the server has read a
        // session. Without the second condition a test's first count or Last() could come before
        // the login read.
        ASSERT_TRUE(FramesUntil([&] { return client->Matchmaker && client->Matchmaker->IsActive() && !sessions->Avatars().empty(); }));
    }
    // The base tears down the client side first and the match server stops afterwards. The null
    // check covers a SetUp that failed before the server was started.
    void TearDown() override {
        StoreViewTest::TearDown();
        if (matchServer) matchServer->Stop();
    }
};

TEST_F(StoreWithMatchServer, EquippingAnOwnedAvatarTellsTheMatchServerWhichReadsTheProfileAgain) {
    GiveItem(3);
    RefetchOwned();
    // Reads are compared with this count, because the login has already added some.
    const std::size_t atLogin = sessions->Avatars().size();
    StoreView& view = OpenStore(Tab::Avatars);
    StoreItemCell* cell = CellFor(view, 3);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(screen.Tap(cell->node()));
    // The profile update first, then the notice, on which the server reads the session again.
    ASSERT_TRUE(FramesUntil([&] { return sessions->Avatars().size() > atLogin; }));
    // Exactly one new read for one change of avatar; the wait above would also have accepted
    // several.
    EXPECT_EQ(sessions->Avatars().size(), atLogin + 1);
    EXPECT_EQ(sessions->Avatars().back(), 3) << "the server reads the avatar just worn";
    EXPECT_EQ(Requests("PUT", "/profile/current/update"), 1u);

    // Tapping the worn avatar again withdraws it from the pending change; a card back then changes
    // nothing the match server shows: no notice, no new read.
    ASSERT_TRUE(screen.Tap(cell->node()));
    ASSERT_FALSE(view.updateProfileRequest.avatarId.has_value());
    GiveItem(12);
    RefetchOwned();
    view.SelectTabButton(Tab::CardBacks);
    screen.Frames(2);
    StoreItemCell* back = CellFor(view, 12);
    ASSERT_NE(back, nullptr);
    // Taken right before the card back is tapped, so reads caused by the earlier steps do not
    // count.
    const std::size_t before = sessions->Avatars().size();
    ASSERT_TRUE(screen.Tap(back->node()));
    ASSERT_TRUE(FramesUntil([&] { return Requests("PUT", "/profile/current/update") == 2; }));
    // The absence of a read cannot be awaited, so 30 frames after the update give a late notice
    // the chance to show up.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(sessions->Avatars().size(), before);
}

// The session the back end hands the match server describes the player as the profile does: its
// avatar, the level of its experience and its active season score.
TEST_F(StoreWithMatchServer, TheMatchServerSeesTheProfilesAvatarLevelAndSeasonScore) {
    const auto atLogin = sessions->Last();
    EXPECT_EQ(atLogin.userId(), UserId());
    EXPECT_EQ(atLogin.avatarID(), UserState::Profile().value()->avatarId);
    EXPECT_EQ(atLogin.level(), 1);
    EXPECT_EQ(atLogin.rankScore(), 0);

    const struct {
        const char* name;
        int xp, avatar;
        // Empty means that the user has no score row at all, which must come out as a rank score
        // of 0 and not as a failed session.
        std::optional<int> seasonScore;  // in the running season
        // The levels test the edges: 499 experience is still level 3, 1400 is already level 6, and
        // 9000 stays at the top level, 10.
        int level, rankScore;
    } cases[] = {
        {"new player", 0, 1, std::nullopt, 1, 0},
        {"one below a level", 499, 4, std::nullopt, 3, 0},
        {"exactly on a level", 1400, 6, 150, 6, 150},
        {"above the top level", 9000, 5, 199, 10, 199},
    };
    // The client's own token lets the test call CheckSession directly, without signing in again
    // for each case.
    const std::string token = *GameServices::API()->apiConfigProvider().authToken();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Game().Transaction([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "UPDATE profiles SET xp = ?1, avatar = ?2 WHERE user_id = ?3", -1, &s, nullptr);
            sqlite3_bind_int(s, 1, c.xp);
            sqlite3_bind_int(s, 2, c.avatar);
            sqlite3_bind_int(s, 3, UserId());
            sqlite3_step(s);
            sqlite3_finalize(s);
            // Removes the score of the previous case, which would otherwise carry over, or stand
            // beside the new row as a second active score.
            sqlite3_prepare_v2(db, "DELETE FROM season_scores WHERE user_id = ?1", -1, &s, nullptr);
            sqlite3_bind_int(s, 1, UserId());
            sqlite3_step(s);
            sqlite3_finalize(s);
            // Leaves just the lambda, after the delete, so a case without a score runs with no
            // season row.
            if (!c.seasonScore) return;
            sqlite3_prepare_v2(db, "INSERT INTO season_scores (user_id, season_id, score, is_active, created_at) VALUES (?1, 2, ?2, 1, ?3)", -1, &s,
                               nullptr);
            sqlite3_bind_int(s, 1, UserId());
            sqlite3_bind_int(s, 2, *c.seasonScore);
            // SQLITE_STATIC tells SQLite not to copy the text, which is fine for a literal that
            // outlives the statement.
            sqlite3_bind_text(s, 3, "2026-01-01T00:00:00Z", -1, SQLITE_STATIC);
            sqlite3_step(s);
            sqlite3_finalize(s);
        });
        // Goes through the same class the match server uses, so the values checked are those the
        // server would receive after such a change in the database.
        const auto info = sessions->CheckSession(UserId(), token);
        ASSERT_EQ(info.state, Peers::MatchServer::TokenState::Valid);
        EXPECT_EQ(info.user.avatarID(), c.avatar);
        EXPECT_EQ(info.user.level(), c.level);
        EXPECT_EQ(info.user.rankScore(), c.rankScore);
    }
    // Another user's token still describes nobody.
    EXPECT_EQ(sessions->CheckSession(UserId() + 1, token).state, Peers::MatchServer::TokenState::Invalid);
}

}  // namespace
}  // namespace EconomyTest

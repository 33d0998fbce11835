// Pictures of the economy screens in both languages, for review: the store on each tab, the wallet
// panel with a change indicator, the missions popups and the daily reward's coin burst.
#include "EconomyTestSupport.h"
#include "menu/missions/MissionsButton.h"
#include "menu/rewards/RewardButtons.h"
#include "menu/store/StoreView.h"
#include "menu/store/WalletPanel.h"
#include "ui/text/Language.h"

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;

struct Case {
    const char* suffix;
    LanguageName language;
};
// The suffix ends each picture's name, so the two passes write separate files, such as
// menu_store_coins_en and menu_store_coins_ar.
const Case kLanguages[] = {{"en", LanguageName::English}, {"ar", LanguageName::Arabic}};

class EconomyPictureTest : public EconomyFixture {
protected:
    // Steps two frames after the switch, so whatever a test creates next starts on a screen that
    // has already run in the new language.
    void Use(LanguageName language) {
        Language::SetLanguage(language);
        screen.Frames(2);
    }
    // The language is set through a static call and would outlive the fixture. Resetting it here
    // also covers a test body that an ASSERT left halfway through the Arabic pass.
    void TearDown() override {
        Language::SetLanguage(LanguageName::English);
        EconomyFixture::TearDown();
    }
    // A wallet panel at the top right, as the main menu places it.
    WalletPanel& Wallet() {
        // The panel becomes a child of the current scene and stays there until the caller destroys
        // its node; a second call without that would leave two panels. With anchors and pivot both
        // at {1, 1}, the offset puts the panel's own corner 48 units left of and 24 below the
        // scene's.
        auto& panel = Template<WalletPanel>(WalletPanel::kTemplate).Instantiate(world, &scene().node());
        panel.node().rect().SetAnchors({1, 1}, {1, 1});
        panel.node().rect().SetPivot({1, 1});
        panel.node().rect().SetAnchoredPosition({-48, -24});
        return panel;
    }
};

TEST_F(EconomyPictureTest, StoreTabs) {
    // The names stand in the order of the StoreTab values, because the loop below casts its index
    // to that enum: index 4 selects the last tab and saves it as "coins".
    const char* tabs[] = {"avatars", "cardbacks", "cardfronts", "themes", "coins"};
    for (const auto& language : kLanguages) {
        Use(language.language);
        StoreView& view = scene().ShowSubView(Template<StoreView>(StoreView::kTemplate));
        // Brings the view's top edge down by 110 units, so the wallet panel has a strip of its own
        // above the store.
        view.node().rect().SetOffsetMax({0, -110});
        Wallet();
        screen.Seconds(0.6);
        for (int tab = 0; tab < 5; ++tab) {
            view.SelectTabButton(static_cast<StoreView::StoreTab>(tab));
            screen.Seconds(0.5);
            screen.SavePicture(Kit::PicturePath(std::string("menu_store_") + tabs[tab] + "_" + language.suffix));
        }
        view.Hide(false);
        // The reference from Wallet() was not kept, so the panel is looked up in the world. It has
        // to go before the next pass adds its own.
        if (auto* w = world.FindFirst<WalletPanel>()) w->node().DestroyImmediate();
        screen.Frames(2);
    }
}

TEST_F(EconomyPictureTest, WalletIndicator) {
    for (const auto& language : kLanguages) {
        Use(language.language);
        WalletPanel& panel = Wallet();
        screen.Frames(2);
        // A copy of the held wallet, taken after the panel has run two frames with the old
        // balance, so the override below reaches it as a change. Coins go up and gems go down,
        // which puts both directions in one picture.
        API::Contracts::Wallet w = *UserState::Wallet().value();
        w.balance.coins += 250;
        w.balance.gems -= 3;
        UserState::Wallet().OverrideValue(w);
        screen.Seconds(1.2);  // rising and counting
        screen.SavePicture(Kit::PicturePath(std::string("menu_wallet_indicator_") + language.suffix));
        panel.node().DestroyImmediate();
        // The same amounts are taken back once the panel is gone, so the Arabic pass starts from
        // the balance the English one had and shows the same numbers.
        w.balance.coins -= 250;
        w.balance.gems += 3;
        UserState::Wallet().OverrideValue(w);
        screen.Frames(2);
    }
}

TEST_F(EconomyPictureTest, MissionsPopups) {
    for (const auto& language : kLanguages) {
        Use(language.language);
        auto& missions = GameServices::API()->UserMissions();
        Await(missions.LoadActiveMissionsOrGeneratedSets());
        // The English pass ends with a chosen mission set, while the offers picture needs none
        // active. The set is therefore expired and the held mission data reset before the button
        // is created.
        if (missions.HasActiveMissions()) Await(missions.ExpireActiveMissionSet());
        missions.ResetUserData();
        auto& button = Template<MissionsButton>(MissionsButton::kTemplate).Instantiate(world, &scene().node());
        ASSERT_TRUE(FramesUntil([&] { return button.button->interactable(); }));
        screen.Seconds(0.4);
        ASSERT_TRUE(screen.Tap(button.node()));
        screen.Seconds(0.6);
        screen.SavePicture(Kit::PicturePath(std::string("menu_missions_offers_") + language.suffix));
        auto* offers = scene().FindSubView<MissionSetsPopup>();
        ASSERT_NE(offers, nullptr);
        ASSERT_TRUE(screen.Tap(offers->missionSetPanels[0]->selectSetButton->node()));
        // Choosing a set leads to a request, so the test waits for the popup itself and not for a
        // fixed time.
        ASSERT_TRUE(FramesUntil([&] { return scene().FindSubView<ActiveMissionSetPopup>() != nullptr; }));
        screen.Seconds(0.6);
        screen.SavePicture(Kit::PicturePath(std::string("menu_missions_active_") + language.suffix));
        if (auto* popup = scene().FindSubView<ActiveMissionSetPopup>()) popup->Hide(false);
        button.node().DestroyImmediate();
        screen.Frames(2);
    }
}

TEST_F(EconomyPictureTest, DailyRewardBurst) {
    for (const auto& language : kLanguages) {
        Use(language.language);
        // Both passes start from 1000 coins and 20 gems, whatever the reward of the pass before
        // added.
        SetBalance(1000, 20);
        server.Game().Transaction([&](sqlite3* db) {
            // Without a WHERE clause this clears the last claim of every wallet, so the Arabic
            // pass can claim again after the English one.
            sqlite3_exec(db, "UPDATE wallets SET last_daily = NULL", nullptr, nullptr, nullptr);
        });
        // The balance and the claim time were written straight to the database, so the client has
        // to fetch the wallet again before the panel and the button are built from it.
        Await(UserState::Wallet().Fetch(true));
        WalletPanel& panel = Wallet();
        auto& daily = Template<DailyRewardButton>(DailyRewardButton::kTemplate).Instantiate(world, &scene().node());
        daily.node().rect().SetAnchors({0, 0.5f}, {0, 0.5f});
        daily.node().rect().SetAnchoredPosition({260, -120});
        ASSERT_TRUE(FramesUntil([&] { return daily.button->interactable(); }));
        screen.Seconds(0.2);
        ASSERT_TRUE(screen.Tap(daily.node()));
        // The burst begins at a moment the test can't predict, so the wait ends at the first live
        // particle; the half second after it lets the coins spread before the picture.
        ASSERT_TRUE(FramesUntil([&] { return daily.coinRewardEffect->particleSystem->particleCount() > 0; }));
        screen.Seconds(0.5);
        screen.SavePicture(Kit::PicturePath(std::string("menu_daily_reward_burst_") + language.suffix));
        daily.node().DestroyImmediate();
        panel.node().DestroyImmediate();
        screen.Frames(2);
    }
}

}  // namespace
}  // namespace EconomyTest

// The wallet panel following the cached wallet: counting, change indicators and highlights, on the
// manual clock.
#include "EconomyTestSupport.h"
#include "menu/store/WalletPanel.h"
#include "ui/text/Language.h"
#include "ui/widgets/NumberWidgets.h"

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;

// Sets up a panel that has already seen a wallet of 1000 coins and 10 gems, so each later
// SetWallet counts as a change from those amounts. raised records the announced currencies in
// order.
class WalletPanelTest : public EconomyFixture {
protected:
    WalletPanel* panel = nullptr;
    std::vector<WalletPanel::Currency> raised;
    Core::Subscription raising;

    void SetUp() override {
        EconomyFixture::SetUp();
        // Must come before the panel is made: this is the wallet it starts from, and setting it
        // later would count as a change.
        SetWallet(1000, 10);
        panel = &Template<WalletPanel>(WalletPanel::kTemplate).Instantiate(world, &scene().node());
        raising = panel->OnBalanceAnimating.Subscribe([this](WalletPanel::Currency c) { raised.push_back(c); });
        screen.Frames(2);
    }
    void TearDown() override {
        // The callback captures this fixture, so the subscription ends before the rest is torn
        // down.
        raising = {};
        EconomyFixture::TearDown();
    }
    // Copies the cached wallet and replaces only the balance, then overrides the cache, which is
    // what the panel follows. A wallet has to be cached already, since the value is dereferenced.
    static void SetWallet(int coins, int gems) {
        API::Contracts::Wallet w = *UserState::Wallet().value();
        w.balance = {coins, gems};
        UserState::Wallet().OverrideValue(w);
    }
    // Indicators are direct children of the slot's node, so "Coins" and "Gems" can be counted
    // separately.
    std::vector<CurrencyNotificationIndicator*> Indicators(const char* slot) const {
        std::vector<CurrencyNotificationIndicator*> out;
        for (Engine::Node* child : panel->node().Find(slot)->children())
            if (auto* i = child->GetComponent<CurrencyNotificationIndicator>()) out.push_back(i);
        return out;
    }
    static int Shown(const Engine::Ref<TextNumberAnimator>& label) {
        return LabelNumberExtensions::GetNumber(*label->TextField(), -1);
    }
    bool HighlightOn(const char* slot) const { return panel->node().Find(std::string(slot) + "/Highlight")->activeSelf(); }
};

TEST_F(WalletPanelTest, TheFirstWalletOnlySetsTheNumbers) {
    EXPECT_EQ(Shown(panel->coinsLabel), 1000);
    EXPECT_EQ(Shown(panel->gemsLabel), 10);
    EXPECT_TRUE(Indicators("Coins").empty());
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(HighlightOn("Coins"));
}

TEST_F(WalletPanelTest, ACoinGainCountsUpWithAPlusIndicatorThatLeavesAtFivePointEightSeconds) {
    SetWallet(1250, 10);
    // Checked before any frame has run: the change is announced within SetWallet itself.
    ASSERT_EQ(raised, (std::vector<WalletPanel::Currency>{WalletPanel::Currency::Coins}));
    auto indicators = Indicators("Coins");
    ASSERT_EQ(indicators.size(), 1u);
    // The indicator is destroyed during this test. The Ref turns false when that happens, where a
    // plain pointer would dangle.
    Engine::Ref<CurrencyNotificationIndicator> indicator(indicators.front());
    EXPECT_EQ(indicator->signLabel->text(), "+");
    EXPECT_EQ(indicator->signLabel->color, indicator->positiveColor);
    EXPECT_EQ(Shown(indicator->currencyLabel), 250);
    EXPECT_EQ(indicator->currencyLabel->TextField()->color, indicator->positiveColor);

    screen.Seconds(0.7);  // still waiting to count
    EXPECT_EQ(Shown(panel->coinsLabel), 1000);
    EXPECT_TRUE(HighlightOn("Coins"));
    screen.Seconds(0.7);  // 1.4 s: counting
    const int midway = Shown(panel->coinsLabel);
    EXPECT_GT(midway, 1000);
    EXPECT_LT(midway, 1250);
    // The two numbers move in opposite directions: the indicator's 250 runs down while the panel's
    // 1000 climbs to 1250.
    EXPECT_LT(Shown(indicator->currencyLabel), 250);
    screen.Seconds(0.65);  // 2.05 s: done
    EXPECT_EQ(Shown(panel->coinsLabel), 1250);
    screen.Seconds(3.6);  // 5.65 s: leaving, still there
    EXPECT_TRUE(indicator);
    // Together with the check at 5.65 s this brackets the moment of leaving between 5.65 and 5.9
    // s.
    screen.Seconds(0.25);  // 5.9 s
    EXPECT_FALSE(indicator);
    screen.Seconds(0.5);   // the highlight goes with it
    EXPECT_FALSE(HighlightOn("Coins"));
}

TEST_F(WalletPanelTest, AGemLossShowsAMinusIndicatorAndLightsTheGems) {
    SetWallet(1000, 7);
    ASSERT_EQ(raised, (std::vector<WalletPanel::Currency>{WalletPanel::Currency::Gems}));
    auto indicators = Indicators("Gems");
    ASSERT_EQ(indicators.size(), 1u);
    EXPECT_EQ(indicators.front()->signLabel->text(), "-");
    EXPECT_EQ(indicators.front()->signLabel->color, indicators.front()->negativeColor);
    // 10 - 7 = 3, shown without a sign because the minus has a label of its own.
    EXPECT_EQ(Shown(indicators.front()->currencyLabel), 3);
    screen.Seconds(0.5);
    EXPECT_TRUE(HighlightOn("Gems"));
    EXPECT_FALSE(HighlightOn("Coins"));
    screen.Seconds(2);
    EXPECT_EQ(Shown(panel->gemsLabel), 7);
}

TEST_F(WalletPanelTest, BothCurrenciesChangingRaiseCoinsFirstAndTwoIndicators) {
    // A loss of 100 coins and a gain of 2 gems in one update: each currency gets its own
    // indicator, and coins are announced first whatever the direction.
    SetWallet(900, 12);
    EXPECT_EQ(raised, (std::vector<WalletPanel::Currency>{WalletPanel::Currency::Coins, WalletPanel::Currency::Gems}));
    EXPECT_EQ(Indicators("Coins").size(), 1u);
    EXPECT_EQ(Indicators("Gems").size(), 1u);
}

// The coins' number keeps clear of the "+" button in both languages (Arabic aligns it to the "+" side).
TEST_F(WalletPanelTest, TheCoinsNumberLeavesTheStoreButtonFree) {
    // Returns the left and right edge of a node's rectangle. Taking the smaller and larger x keeps
    // this right if the corners come mirrored.
    const auto horizontal = [](const Engine::Node& node) {
        Engine::Vec3 c[4];
        node.rect().GetWorldCorners(c);
        return std::pair{std::min(c[0].x, c[2].x), std::max(c[0].x, c[2].x)};
    };
    for (const auto language : {LanguageName::English, LanguageName::Arabic}) {
        Language::SetLanguage(language);
        // A seven-digit amount makes the number wide. In the Arabic round the wallet already holds
        // it, so only the language changes.
        SetWallet(9999999, 10);
        screen.Seconds(1.5);
        const auto number = horizontal(panel->coinsLabel->textField->node());
        const auto plus = horizontal(panel->coinsButton->node());
        EXPECT_LE(number.second, plus.first) << (language == LanguageName::Arabic ? "ar" : "en");
    }
    Language::SetLanguage(LanguageName::English);
}

TEST_F(WalletPanelTest, AnEqualWalletChangesNothing) {
    // The cache is still overridden here, so the panel has to compare amounts and not react to
    // every update.
    SetWallet(1000, 10);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(Indicators("Coins").empty());
    EXPECT_TRUE(Indicators("Gems").empty());
}

}  // namespace
}  // namespace EconomyTest

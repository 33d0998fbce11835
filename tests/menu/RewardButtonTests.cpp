// The daily and video reward buttons against the back-end double: readiness by the server clock,
// claims and refusals, the coin burst, and which watched videos pay.
#include "EconomyTestSupport.h"
#include "api/client/NetworkTime.h"
#include "menu/rewards/RewardButtons.h"
#include "menu/store/WalletPanel.h"

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;
using API::Client::NetworkTime;

class RewardButtonTest : public EconomyFixture {
protected:
    // Creates the template under the current scene and runs two frames, so the button has updated
    // its state before a test looks at it.
    template <class T>
    T& Make(const char* name) {
        auto& button = Template<T>(name).Instantiate(world, &scene().node());
        screen.Frames(2);
        return button;
    }
    // Changes only the wallet the client holds; the back end keeps its own claim time. The copy
    // keeps the balance and other fields, and a wallet must already be loaded because the value is
    // dereferenced.
    static void SetLastDaily(std::optional<Core::DateTime> when) {
        API::Contracts::Wallet w = *UserState::Wallet().value();
        w.lastClaimedDailyReward = when;
        UserState::Wallet().OverrideValue(w);
    }
    // Reads the whole constants setting, changes one number and writes it back, so the other
    // constants survive. The fetch then brings the new amount to the client.
    void SetDailyAmount(int amount) {
        auto constants = server.Game().Setting("constants").value();
        constants["dailyRewardSettings"]["rewardAmount"] = amount;
        server.Game().PutSetting("constants", constants);
        Await(GameServices::API()->Constants().Constants().Fetch(true));
    }
};

TEST(CoinBurst, TheParticleBudgetIsHalfTheAmountWithinFortyToAHundred) {
    // Half of 30 is 15, raised to 40; half of 150 is 75 and stays; half of 500 is 250, cut to 100.
    // Amounts 80 and 200 land exactly on the two limits.
    const std::pair<int, int> cases[] = {{30, 40}, {80, 40}, {150, 75}, {200, 100}, {500, 100}, {0, 40}};
    for (const auto& [amount, particles] : cases) EXPECT_EQ(CoinRewardEffect::MaxParticlesFor(amount), particles) << amount;
}

TEST_F(RewardButtonTest, AWalletThatNeverClaimedIsReadyAtOnce) {
    auto& daily = Make<DailyRewardButton>(DailyRewardButton::kTemplate);
    EXPECT_TRUE(daily.button->interactable());
    EXPECT_FALSE(daily.timerIndicator->node().activeSelf());
}

TEST_F(RewardButtonTest, ADailyClaimAtTenIsReadyAtTenTheNextDayByTheServerClock) {
    // The device clock is a day and a half off; the server says it is 09:59 the next day.
    const Core::DateTime claimed = Core::DateTime::FromCivil(2026, 3, 1, 10, 0, 0, 0, Core::DateTimeKind::Utc);
    // One minute is left until 10:00. After 59.5 seconds the button is still half a second short,
    // and one more second takes it half a second past.
    NetworkTime::SetServerTime(Core::DateTime::FromCivil(2026, 3, 2, 9, 59, 0, 0, Core::DateTimeKind::Utc));
    auto& daily = Make<DailyRewardButton>(DailyRewardButton::kTemplate);
    // The wallet changes after the button exists, so the button has to follow the held wallet and
    // not just read it once at creation.
    SetLastDaily(claimed);
    screen.Frames(1);
    EXPECT_FALSE(daily.button->interactable());
    EXPECT_TRUE(daily.timerIndicator->node().activeSelf());
    screen.Seconds(59.5);
    EXPECT_FALSE(daily.button->interactable());
    screen.Seconds(1.0);
    EXPECT_TRUE(daily.button->interactable());
    EXPECT_FALSE(daily.timerIndicator->node().activeSelf());
}

TEST_F(RewardButtonTest, ClaimingPaysTheRewardAndBurstsCoinsTowardTheWallet) {
    SetDailyAmount(30);
    auto& panel = Template<WalletPanel>(WalletPanel::kTemplate).Instantiate(world, &scene().node());
    // Keeps the wallet away from the button, so that the coins have a distance to cover.
    panel.node().rect().SetAnchoredPosition({600, 400});
    auto& daily = Make<DailyRewardButton>(DailyRewardButton::kTemplate);
    ASSERT_TRUE(screen.Tap(daily.node()));
    // The guest starts with 1000 coins, and the 30 set above makes 1030.
    ASSERT_TRUE(FramesUntil([&] { return HeldWallet().balance.coins == 1030; }));
    EXPECT_FALSE(daily.button->interactable());  // until tomorrow
    EXPECT_TRUE(daily.timerIndicator->node().activeSelf());
    Engine::ParticleSystem& particles = *daily.coinRewardEffect->particleSystem;
    // Half of 30 is under the lower limit, so the burst uses 40 particles.
    EXPECT_EQ(particles.maxParticles, 40);
    screen.Frames(2);
    EXPECT_EQ(particles.particleCount(), 40u);
    EXPECT_TRUE(daily.coinRewardEffect->attractor->enabled());
    // The test never hands the panel to the button; the effect has to find the wallet's coin icon
    // by itself.
    EXPECT_EQ(daily.coinRewardEffect->attractor->target.Get(), &panel.CoinImage()->node());
    EXPECT_EQ(Diagnostics("Reward Claimed").back(), "30|Daily Reward Claimed");
    // Coins near the end of their lives move toward the coin icon.
    const Engine::Vec3 target = panel.CoinImage()->node().rect().position();
    screen.Seconds(0.9);
    // Squared distances are compared with 150 squared, which saves a square root, and depth is
    // ignored. If no particle were left, the huge starting value would remain and the check would
    // fail.
    float nearest = 1e9f;
    for (const auto& p : particles.particles()) {
        const Engine::Vec3 d = target - p.position;
        nearest = std::min(nearest, d.x * d.x + d.y * d.y);
    }
    EXPECT_LT(nearest, 150.f * 150.f);
}

TEST_F(RewardButtonTest, ARefusedClaimShowsItsDialogAndTheButtonComesBack) {
    // The back end has a claim the client has not seen yet.
    server.Game().Transaction([&](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "UPDATE wallets SET last_daily = ?1 WHERE user_id = ?2", -1, &s, nullptr);
        const std::string now = Peers::Backend::NowIso();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text. Parameters count from 1, in
        // the order of the numbers in the statement.
        sqlite3_bind_text(s, 1, now.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, UserId());
        sqlite3_step(s);
        sqlite3_finalize(s);
    });
    auto& daily = Make<DailyRewardButton>(DailyRewardButton::kTemplate);
    // The held wallet still shows no claim, so the button accepts the tap and the refusal comes
    // from the back end.
    ASSERT_TRUE(screen.Tap(daily.node()));
    ASSERT_TRUE(FramesUntil([&] { return LastDialog() != nullptr; }));
    EXPECT_TRUE(daily.button->interactable());
    EXPECT_EQ(HeldWallet().balance.coins, 1000);
    EXPECT_EQ(Diagnostics("API Error").back(), "WalletRewardError.RewardNotReady");
}

TEST_F(RewardButtonTest, OnlyTheVideoTheButtonShowedPaysAndEachWatchedOnePaysOnce) {
    auto* adsService = GameServices::AdsService();
    // The ad has to be available before the button is made, because its shown position is checked
    // right after creation.
    ASSERT_TRUE(FramesUntil([&] { return adsService->IsVideoAdAvailable(); }));
    auto& video = Make<VideoRewardButton>(VideoRewardButton::kTemplate);
    EXPECT_FLOAT_EQ(video.node().rect().localPosition().y, VideoRewardButton::signPosY_Shown);

    // A video shown elsewhere (the single-player set-up) and watched to the end claims nothing.
    adsService->TriggerAdWasClosedEvent();
    // A few frames give a wrong claim time to go out before the requests are counted.
    screen.Frames(5);
    EXPECT_EQ(Requests("POST", "/wallet/claim/videoReward"), 0u);

    ASSERT_TRUE(screen.Tap(video.node()));
    // The tap puts the button into its waiting state. The close event before the tap claimed
    // nothing; the one after it pays 50, from 1000 to 1050.
    EXPECT_TRUE(video.IsAwaitingVideo());
    ads.FinishVideo();
    ASSERT_TRUE(FramesUntil([&] { return HeldWallet().balance.coins == 1050; }));
    EXPECT_EQ(Requests("POST", "/wallet/claim/videoReward"), 1u);
    EXPECT_EQ(Diagnostics("Reward Claimed").back(), "50|Video Reward Claimed");
    // The same event again (another video elsewhere) does not claim a second time.
    adsService->TriggerAdWasClosedEvent();
    screen.Frames(5);
    EXPECT_EQ(Requests("POST", "/wallet/claim/videoReward"), 1u);
}

}  // namespace
}  // namespace EconomyTest
